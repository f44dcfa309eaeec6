#!/usr/bin/env python3
# Draws the UI kit's small pictures (assets/images/ui/*.png): plain shapes, no sources.
import math, os

from png_tools import png as write_png

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "images", "ui")

def png(name, w, h, fn):
    px = b"".join(bytes(fn(x + 0.5, y + 0.5)) for y in range(h) for x in range(w))
    write_png(os.path.join(OUT, name + ".png"), w, h, px)

CLEAR = (0, 0, 0, 0)

def disc(cx, cy, r, col, ring=None, ring_w=0):
    def fn(x, y):
        d = math.hypot(x - cx, y - cy)
        if ring and r - ring_w <= d <= r: return ring
        return col if d <= r else CLEAR
    return fn

def poly_inside(pts, x, y):
    inside = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1: inside = not inside
    return inside

def shape(pts, col):
    return lambda x, y: col if poly_inside(pts, x, y) else CLEAR

def star(cx, cy, r1, r2):
    return [(cx + (r1 if i % 2 == 0 else r2) * math.sin(i * math.pi / 5), cy - (r1 if i % 2 == 0 else r2) * math.cos(i * math.pi / 5)) for i in range(10)]

png("joypad_back", 128, 128, disc(64, 64, 63, (40, 40, 48, 150), (200, 200, 210, 220), 4))
png("joypad_stick", 48, 48, disc(24, 24, 23, (230, 230, 240, 230), (90, 90, 110, 255), 3))
png("icon_points", 24, 24, shape(star(12, 13, 11, 5), (250, 200, 30, 255)))
png("icon_life", 24, 24, lambda x, y: (220, 40, 50, 255) if (math.hypot(x - 8, y - 9) < 5.5 or math.hypot(x - 16, y - 9) < 5.5 or poly_inside([(3, 11), (21, 11), (12, 21)], x, y)) else CLEAR)
png("icon_money", 24, 24, disc(12, 12, 10, (240, 190, 40, 255), (170, 120, 20, 255), 2))
png("icon_food", 24, 24, disc(12, 13, 9, (200, 60, 40, 255)))
png("icon_wood", 24, 24, lambda x, y: (140, 90, 40, 255) if 4 <= x <= 20 and 8 <= y <= 16 else CLEAR)
png("icon_mineral", 24, 24, shape([(12, 2), (21, 12), (12, 22), (3, 12)], (120, 160, 210, 255)))
png("icon_production", 24, 24, disc(12, 12, 10, (150, 150, 150, 255), (80, 80, 80, 255), 3))
png("icon_house", 24, 24, shape([(3, 12), (12, 3), (21, 12), (18, 12), (18, 21), (6, 21), (6, 12)], (190, 120, 80, 255)))
png("icon_ok", 24, 24, shape([(3, 12), (7, 8), (10, 12), (18, 3), (22, 7), (10, 20)], (40, 190, 60, 255)))
png("icon_cancel", 24, 24, lambda x, y: (210, 40, 40, 255) if (abs(x - y) < 3 or abs(x + y - 24) < 3) and 3 < x < 21 else CLEAR)
png("tree_folder", 16, 16, lambda x, y: (230, 190, 80, 255) if (2 <= x <= 14 and 5 <= y <= 13) or (2 <= x <= 7 and 3 <= y <= 5) else CLEAR)
png("tree_leaf", 16, 16, disc(8, 8, 4, (170, 170, 180, 255)))
png("tree_leaf_selected", 16, 16, disc(8, 8, 6, (60, 220, 90, 255), (20, 120, 40, 255), 2))
png("grid_infantry", 32, 32, lambda x, y: (60, 90, 200, 255) if (math.hypot(x - 16, y - 7) < 5 or poly_inside([(9, 13), (23, 13), (21, 30), (11, 30)], x, y)) else CLEAR)
png("inventory_cursor", 48, 48, lambda x, y: (255, 230, 0, 255) if min(x, y, 48 - x, 48 - y) < 3 else CLEAR)
