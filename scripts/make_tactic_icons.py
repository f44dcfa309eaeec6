#!/usr/bin/env python3
# Draws the twelve tactic icons of the war map's wing panels
# (assets/images/SPRITES/Bellatrox/tactics/*.png): arrows pointing towards the enemy (up),
# one per tactic and wing: frontal, flank left, flank right and penetration; plain shapes.
import math, os

from png_tools import png as write_png

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "images", "SPRITES", "Bellatrox", "tactics")
S = 48
CLEAR = (0, 0, 0, 0)
BACK = (245, 240, 220, 170)
RING = (60, 50, 40, 220)
LEAD = (200, 30, 30, 255)
FOLLOW = (230, 140, 30, 255)


def inside(pts, x, y):
    hit = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            hit = not hit
    return hit


def arrow(x0, y0, x1, y1, w=3.5, head=8.0):
    """The polygon of an arrow from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    bx, by = x1 - ux * head, y1 - uy * head
    return [(x0 + px * w, y0 + py * w), (bx + px * w, by + py * w), (bx + px * head, by + py * head), (x1, y1),
            (bx - px * head, by - py * head), (bx - px * w, by - py * w), (x0 - px * w, y0 - py * w)]


def bar(x0, y0, x1, y1, w=3.5):
    """A thick segment (an arrow's shaft without a head)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    px, py = -dy / n * w, dx / n * w
    return [(x0 + px, y0 + py), (x1 + px, y1 + py), (x1 - px, y1 - py), (x0 - px, y0 - py)]


def icon(name, shapes):
    px = bytearray()
    for y in range(S):
        for x in range(S):
            cx, cy = x + 0.5, y + 0.5
            col = CLEAR
            d = math.hypot(cx - S / 2, cy - S / 2)
            if d <= S / 2 - 1:
                col = RING if d > S / 2 - 3 else BACK
            for pts, c in shapes:
                if inside(pts, cx, cy):
                    col = c
            px += bytes(col)
    write_png(os.path.join(OUT, name + ".png"), S, S, px)


os.makedirs(OUT, exist_ok=True)
up = arrow(24, 40, 24, 8)
for wing in "LCR":
    icon("Button_Tactic_FrontalAttack_" + wing, [(up, LEAD)])
# Flank left: the left wing swings round to the west and turns in; the others follow it.
icon("Button_Tactic_LeftAttack_L", [(bar(30, 40, 30, 14), LEAD), (arrow(31, 14, 10, 14, head=7), LEAD)])
icon("Button_Tactic_LeftAttack_C", [(arrow(34, 38, 12, 14), FOLLOW)])
icon("Button_Tactic_LeftAttack_R", [(arrow(38, 38, 14, 12), FOLLOW)])
icon("Button_Tactic_RightAttack_L", [(arrow(10, 38, 34, 12), FOLLOW)])
icon("Button_Tactic_RightAttack_C", [(arrow(14, 38, 36, 14), FOLLOW)])
icon("Button_Tactic_RightAttack_R", [(bar(18, 40, 18, 14), LEAD), (arrow(17, 14, 38, 14, head=7), LEAD)])
# Penetration: the centre breaks through, both wings close in behind it.
icon("Button_Tactic_PenetrationAttack_L", [(arrow(12, 38, 30, 14), FOLLOW)])
icon("Button_Tactic_PenetrationAttack_C", [(arrow(24, 42, 24, 20), LEAD), (arrow(24, 30, 24, 6), LEAD)])
icon("Button_Tactic_PenetrationAttack_R", [(arrow(36, 38, 18, 14), FOLLOW)])
