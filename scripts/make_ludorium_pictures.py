#!/usr/bin/env python3
"""Draws the pictures of the Ludorium school class and space ranger: the classroom door (closed
and open), the blackboard, the love letter and the ranger's ship sheet (frames of 64 x 64
pixels, four a row, the rows in the walker's order: Default, Idle, Move and Die, each for Up,
Down, Left, Right, Up_Left, Up_Right, Down_Left and Down_Right). Run from the repository root;
it rewrites assets/images/ludorium/*.png."""
import math
import os

from png_tools import png


def picture(w, h, shade):
    """shade(x, y) gives (r, g, b, a) for the pixel (x, y) counted from the top left."""
    px = []
    for y in range(h):
        for x in range(w):
            px += shade(x + 0.5, y + 0.5)
    return px


def door_closed(x, y):
    if 2 < y < 62:
        return (150, 95, 45, 255) if 2 < x < 14 else (90, 55, 25, 255)
    return (90, 55, 25, 255)


def door_open(x, y):
    if y < 4 or y > 60:
        return (90, 55, 25, 255)
    if x > 11:  # the door turned against the frame
        return (150, 95, 45, 255)
    return (0, 0, 0, 0)


def blackboard(x, y):
    if x < 4 or x > 124 or y < 4 or y > 44:
        return (120, 80, 40, 255)
    return (30, 70, 45, 255)


def letter(x, y):
    if 3 < x < 21 and 6 < y < 18:
        if abs((y - 7) - abs(x - 12) * 0.6) < 0.8:
            return (200, 60, 90, 255)
        return (250, 240, 220, 255)
    return (0, 0, 0, 0)


FRAME = 64
FACINGS = ((0, -1), (0, 1), (-1, 0), (1, 0), (-0.7, -0.7), (0.7, -0.7), (-0.7, 0.7), (0.7, 0.7))


def ship(action, facing, k):
    fx, fy = facing
    n = math.hypot(fx, fy)
    fx, fy = fx / n, fy / n
    flame = action == 2 and k % 2 == 0
    hull = (190, 200, 215) if action != 3 else (110 - k * 10, 110 - k * 10, 110 - k * 10)

    def shade(x, y):
        x, y = x - FRAME / 2, y - FRAME / 2
        u, v = x * fx + y * fy, -x * fy + y * fx  # along the facing and across it
        if u > -14 and u < 22 - abs(v) * 1.6 and abs(v) < 9:
            if 4 < u < 12 and abs(v) < 3.5:
                return (80, 200, 240, 255)
            return hull + (255,)
        if -12 < u < 4 and abs(v) < 22 - (u + 12) * 0.9 and abs(v) > 6:
            return (200, 60, 60, 255) if action != 3 else hull + (255,)
        if flame and -24 < u <= -14 and abs(v) < 4 - (-14 - u) * 0.3:
            return (250, 170, 40, 255)
        return (0, 0, 0, 0)
    return shade


def sheet():
    rows = []
    for action in range(4):
        for facing in FACINGS:
            frames = [picture(FRAME, FRAME, ship(action, facing, k)) for k in range(4)]
            for y in range(FRAME):
                row = []
                for f in frames:
                    row += f[y * FRAME * 4:(y + 1) * FRAME * 4]
                rows.append(row)
    return [c for r in rows for c in r]


if __name__ == "__main__":
    out = "assets/images/ludorium"
    os.makedirs(out, exist_ok=True)
    png(out + "/door_closed.png", 16, 64, picture(16, 64, door_closed))
    png(out + "/door_open.png", 16, 64, picture(16, 64, door_open))
    png(out + "/blackboard.png", 128, 48, picture(128, 48, blackboard))
    png(out + "/love_letter.png", 24, 24, picture(24, 24, letter))
    png(out + "/ship.png", FRAME * 4, FRAME * 32, sheet())
