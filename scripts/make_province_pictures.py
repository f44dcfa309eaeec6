#!/usr/bin/env python3
"""Draws the pictures of the Vetera 4X province map: the army token and its boat, the
worker, the village and the city, and the three general portraits of the create-army
popup. Run from the repository root; it rewrites
assets/images/SPRITES/Bellatrox/BellatroxVetera4X/*.png."""
import math

from png_tools import png

OUT = "assets/images/SPRITES/Bellatrox/BellatroxVetera4X/"


class Pic:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def put(self, x, y, col):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            self.px[i:i + 4] = bytes(col)

    def rect(self, x0, y0, x1, y1, col):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, col)

    def disc(self, cx, cy, r, col, ry=None):
        ry = r if ry is None else ry
        for y in range(int(cy - ry - 1), int(cy + ry + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if ((x + 0.5 - cx) / r) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                    self.put(x, y, col)

    def poly(self, pts, col):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.put(x, y, col)

    def save(self, name):
        png(OUT + name, self.w, self.h, self.px)


DARK = (30, 26, 22, 255)
RED = (190, 40, 34, 255)
GOLD = (232, 190, 60, 255)
STEEL = (190, 196, 206, 255)
SKIN = (236, 196, 156, 255)
WOOD = (140, 90, 48, 255)
ROOF = (176, 64, 40, 255)
WALL = (236, 222, 190, 255)
SEA = (40, 90, 170, 255)


def army():
    """A legion's token, drawn five times its shown size: a standard over three shields."""
    p = Pic(320, 320)
    p.disc(160, 170, 150, DARK)
    p.disc(160, 170, 140, (120, 96, 60, 255))
    p.rect(152, 30, 168, 250, WOOD)  # the standard's pole
    p.poly([(168, 40), (250, 60), (168, 92)], RED)
    p.disc(160, 34, 16, GOLD)
    for cx in (90, 160, 230):
        p.rect(cx - 34, 170, cx + 34, 280, DARK)
        p.rect(cx - 28, 176, cx + 28, 274, RED)
        p.rect(cx - 6, 176, cx + 6, 274, GOLD)
        p.disc(cx, 225, 12, STEEL)
    p.save("Province_Army.png")


def navy():
    """The same army at sea: a galley with its sail, five times its shown size."""
    p = Pic(320, 320)
    p.disc(160, 170, 150, DARK)
    p.disc(160, 170, 140, SEA)
    p.poly([(40, 200), (280, 200), (240, 260), (80, 260)], WOOD)
    p.rect(154, 60, 166, 200, DARK)
    p.poly([(100, 80), (220, 80), (210, 180), (110, 180)], WALL)
    p.rect(110, 120, 210, 140, RED)
    for x in range(70, 260, 30):
        p.rect(x, 260, x + 6, 290, DARK)  # the oars
    p.save("Province_ArmyNavy.png")


def worker():
    """A worker with his hammer."""
    p = Pic(48, 48)
    p.disc(24, 40, 14, (0, 0, 0, 90), ry=5)
    p.rect(16, 20, 32, 40, (70, 120, 60, 255))
    p.disc(24, 14, 8, SKIN)
    p.rect(14, 6, 34, 10, (120, 84, 40, 255))
    p.rect(32, 14, 36, 38, WOOD)
    p.rect(28, 10, 42, 18, STEEL)
    p.save("Province_Worker.png")


def house(p, x, y, s):
    p.rect(x, y + s * 0.45, x + s, y + s, WALL)
    p.poly([(x - s * 0.15, y + s * 0.5), (x + s / 2, y), (x + s * 1.15, y + s * 0.5)], ROOF)
    p.rect(x + s * 0.4, y + s * 0.65, x + s * 0.6, y + s, DARK)


def village():
    """Three houses."""
    p = Pic(64, 64)
    house(p, 6, 30, 22)
    house(p, 34, 26, 24)
    house(p, 20, 6, 22)
    p.save("Province_Village.png")


def city():
    """A walled town with a temple."""
    p = Pic(64, 64)
    p.rect(4, 20, 60, 60, (150, 140, 120, 255))
    p.rect(8, 24, 56, 56, WALL)
    for x in range(4, 60, 10):
        p.rect(x, 14, x + 5, 20, (150, 140, 120, 255))
    p.poly([(16, 34), (32, 22), (48, 34)], ROOF)
    p.rect(18, 34, 46, 38, WALL)
    for x in range(19, 46, 6):
        p.rect(x, 38, x + 3, 54, (220, 210, 190, 255))
    p.rect(14, 54, 50, 57, (180, 170, 150, 255))
    p.save("Province_City.png")


def general(k, crest, cloak):
    """A general's portrait: helmet crest and cloak differ."""
    p = Pic(96, 96)
    p.rect(0, 0, 96, 96, (60, 70, 90, 255))
    p.poly([(14, 96), (26, 62), (70, 62), (82, 96)], cloak)
    p.rect(36, 60, 60, 70, STEEL)
    p.disc(48, 44, 18, SKIN)
    p.disc(48, 34, 20, STEEL, ry=14)
    p.rect(28, 34, 68, 40, STEEL)
    p.disc(41, 46, 2.5, DARK)
    p.disc(55, 46, 2.5, DARK)
    p.rect(42, 54, 54, 56, (150, 80, 70, 255))
    for i in range(-20, 21, 4):
        h = 12 + 6 * math.cos(i / 20 * math.pi / 2)
        p.rect(48 + i - 2, 20 - h, 48 + i + 2, 22, crest)
    p.save("General%d.png" % k)


if __name__ == "__main__":
    army()
    navy()
    worker()
    village()
    city()
    general(1, RED, (150, 30, 30, 255))
    general(2, GOLD, (90, 40, 120, 255))
    general(3, (30, 30, 30, 255), (40, 90, 50, 255))
