#!/usr/bin/env python3
"""Draws the top-down car of the rigid-body actor, nose up (the body's ahead): an orange
body, a blue windscreen near the nose, a dark rear window and four black wheels. Run from
the repository root; it rewrites assets/images/actors/car.png."""

from png_tools import png

W, H = 28, 44
BODY = (230, 140, 30, 255)
GLASS = (70, 150, 230, 255)
REAR = (60, 60, 70, 255)
WHEEL = (20, 20, 20, 255)


px = bytearray(W * H * 4)


def rect(x0, y0, x1, y1, col):
    for y in range(y0, y1):
        for x in range(x0, x1):
            px[(y * W + x) * 4:(y * W + x) * 4 + 4] = bytes(col)


for wy in (6, 30):  # wheels, front and rear
    rect(0, wy, 4, wy + 9, WHEEL)
    rect(W - 4, wy, W, wy + 9, WHEEL)
rect(3, 1, W - 3, H - 1, BODY)
rect(6, 8, W - 6, 15, GLASS)
rect(7, 32, W - 7, 37, REAR)
png("assets/images/actors/car.png", W, H, px)
