#!/usr/bin/env python3
"""Draws the AI pet's pictures: its sheet (frames of 96 x 96 pixels, four a row, the rows in
the walker's order: Default, Idle, Move and Die, each for Up, Down, Left, Right, Up_Left,
Up_Right, Down_Left and Down_Right), its bowls, the love toy, the two wastes, the trash bin,
the bed and the ten humour icons. Run from the repository root; it rewrites
assets/images/pet/*.png."""
import math
import os

from png_tools import png


def picture(size, shade):
    """shade(x, y) gives (r, g, b, a) for the pixel centre (x + .5, y + .5) from the middle."""
    px = []
    for y in range(size):
        for x in range(size):
            px += shade(x + 0.5 - size / 2, y + 0.5 - size / 2)
    return px


def bowl(fill):
    def shade(x, y):
        if 1 < y < 8 and abs(x) < 11 - (y - 1) * 0.6:
            return (120, 70, 30, 255)
        if -2 < y <= 1 and abs(x) < 10:
            return fill
        return (0, 0, 0, 0)
    return shade


def heart(x, y):
    y = -y + 2
    v = (x * x + y * y - 60) ** 3 - x * x * y ** 3 * 8
    return (235, 80, 150, 255) if v < 0 else (0, 0, 0, 0)


def waste_solid(x, y):
    for cy, r in ((5, 8), (0, 6), (-4, 4)):
        if math.hypot(x, (y - cy) * 1.4) < r:
            return (110, 70, 30, 255)
    return (0, 0, 0, 0)


def waste_liquid(x, y):
    return (230, 210, 40, 220) if math.hypot(x, y * 2.2) < 10 else (0, 0, 0, 0)


def trash(x, y):
    if -20 < y < -15 and abs(x) < 18:
        return (70, 75, 80, 255)
    if -15 <= y < 22 and abs(x) < 15 - (y + 15) * 0.08:
        return (150, 155, 160, 255) if int(x + 20) % 8 else (110, 115, 120, 255)
    return (0, 0, 0, 0)


def bed(x, y):
    if abs(x) < 26 and -26 < y < -14:
        return (240, 240, 240, 255)
    if abs(x) < 26 and -14 <= y < 26:
        return (60, 90, 200, 255)
    if abs(x) < 29 and abs(y) < 29:
        return (120, 70, 30, 255)
    return (0, 0, 0, 0)


HUMOURS = {
    "HAPPY": ((250, 210, 40), "smile"),
    "LOVE": ((240, 110, 170), "smile"),
    "INTERESTED": ((90, 200, 240), "o"),
    "AGREE": ((110, 210, 90), "smile"),
    "EXCITED": ((250, 140, 30), "o"),
    "SAD": ((110, 130, 220), "frown"),
    "ANGRY": ((220, 50, 40), "frown"),
    "BORED": ((170, 170, 170), "flat"),
    "DISAPPOINTED": ((150, 110, 190), "frown"),
    "TIRED": ((130, 100, 70), "flat"),
}


def face(colour, mouth):
    def shade(x, y):
        d = math.hypot(x, y)
        if d > 9.5:
            return (0, 0, 0, 0)
        if d > 8.3:
            return (40, 40, 40, 255)
        if abs(y + 2.5) < 1.3 and abs(abs(x) - 3.2) < 1.3:
            return (30, 30, 30, 255)
        if mouth == "smile" and abs(math.hypot(x, y - 0.5) - 4.5) < 0.9 and y > 2:
            return (30, 30, 30, 255)
        if mouth == "frown" and abs(math.hypot(x, y - 8.5) - 4.5) < 0.9 and y < 5:
            return (30, 30, 30, 255)
        if mouth == "flat" and abs(y - 4) < 0.8 and abs(x) < 3.5:
            return (30, 30, 30, 255)
        if mouth == "o" and abs(math.hypot(x, y - 4) - 1.8) < 0.8:
            return (30, 30, 30, 255)
        return colour + (255,)
    return shade


FRAME = 96
FACINGS = ((0, -1), (0, 1), (-1, 0), (1, 0), (-0.7, -0.7), (0.7, -0.7), (-0.7, 0.7), (0.7, 0.7))


def pet(action, facing, k):
    """One frame of the pet: action 0 Default, 1 Idle, 2 Move, 3 Die; k the frame 0 to 3."""
    fx, fy = facing
    px, py = -fy, fx  # across the facing
    bob = 3 if action == 2 and k % 2 else 0
    wag = (4, 0, -4, 0)[k] if action == 1 else 0
    squash = 1 + k * 0.35 if action == 3 else 1
    fur, dark = ((220, 150, 70), (120, 70, 30)) if action != 3 else ((150 - k * 15,) * 3, (80, 80, 80))

    def shade(x, y):
        y = (y - 16) * squash + 16 + bob
        hx, hy = fx * 16, -10 + fy * 10
        for ex in (-1, 1):  # eyes, unless it looks away
            if fy > -0.9 and math.hypot(x - hx - fx * 8 - px * 6 * ex, y - hy - fy * 6 - py * 6 * ex) < 3:
                return (20, 20, 20, 255)
        if math.hypot(x - hx, y - hy) < 17:
            return fur + (255,)
        for ex in (-1, 1):  # ears
            if math.hypot(x - hx - px * 12 * ex + fx * 2, y - hy + 14 - py * 12 * ex) < 7:
                return dark + (255,)
        if (x / 30) ** 2 + ((y - 10) / 19) ** 2 < 1:
            return fur + (255,)
        tx, ty = -fx * 30 + px * wag, 10 - fy * 18 + py * wag
        if math.hypot(x - tx, y - ty) < 7:
            return dark + (255,)
        step = (k % 2) * 4 - 2 if action == 2 else 0
        for lx, ly, s in ((-18, 27, 1), (18, 27, -1), (-8, 29, -1), (8, 29, 1)):
            if math.hypot(x - lx, y - ly - step * s) < 5:
                return dark + (255,)
        return (0, 0, 0, 0)
    return shade


def sheet():
    w, h = FRAME * 4, FRAME * 32
    rows = []
    for action in range(4):
        for facing in FACINGS:
            frames = [picture(FRAME, pet(action, facing, k)) for k in range(4)]
            for y in range(FRAME):
                row = []
                for f in frames:
                    row += f[y * FRAME * 4:(y + 1) * FRAME * 4]
                rows.append(row)
    return w, h, [c for r in rows for c in r]


if __name__ == "__main__":
    out = "assets/images/pet"
    os.makedirs(out, exist_ok=True)
    for name, size, shade in (("food_bowl", 24, bowl((240, 150, 40, 255))),
                              ("water_bowl", 24, bowl((60, 140, 240, 255))),
                              ("heart", 24, heart), ("waste_solid", 24, waste_solid),
                              ("waste_liquid", 24, waste_liquid), ("trash", 48, trash), ("bed", 64, bed)):
        png("%s/%s.png" % (out, name), size, size, picture(size, shade))
    for name, (colour, mouth) in HUMOURS.items():
        png("%s/humor_%s.png" % (out, name), 20, 20, picture(20, face(colour, mouth)))
    w, h, px = sheet()
    png("%s/pet.png" % out, w, h, px)
