#!/usr/bin/env python3
"""Draws the pictures of the sample items (coin, potion, trap, sword), 24 x 24 pixels each.
Run from the repository root; it rewrites assets/images/items/*.png."""
import math

from png_tools import png

S = 24


def picture(shade):
    """shade(x, y) gives (r, g, b, a) for the pixel centre (x + .5, y + .5) from the middle."""
    px = []
    for y in range(S):
        for x in range(S):
            px += shade(x + 0.5 - S / 2, y + 0.5 - S / 2)
    return px


def coin(x, y):
    d = math.hypot(x, y)
    if d > 10:
        return (0, 0, 0, 0)
    if d > 8.5:
        return (150, 100, 10, 255)
    if abs(x) < 1.5 and abs(y) < 5:  # the mark in the middle
        return (180, 120, 20, 255)
    return (240, 200, 40, 255)


def potion(x, y):
    if abs(x) < 2.5 and -10 < y < -5:  # the neck
        return (200, 200, 220, 255)
    d = math.hypot(x, y + 1)
    if d <= 7:
        return (60, 20, 20, 255) if d > 5.8 else (220, 40, 50, 255)
    return (0, 0, 0, 0)


def trap(x, y):
    if abs(y - 6) < 3 and abs(x) < 10:  # the base
        return (80, 80, 90, 255)
    for cx in (-6, 0, 6):  # three spikes
        if -9 < y <= 4 and abs(x - cx) < (y + 9) / 13 * 3:
            return (170, 170, 185, 255)
    return (0, 0, 0, 0)


def sword(x, y):
    u, v = (x + y) / math.sqrt(2), (x - y) / math.sqrt(2)  # along and across the diagonal
    if -11 < u < 5 and abs(v) < 1.6:
        return (210, 215, 230, 255)
    if 5 <= u < 7 and abs(v) < 5:
        return (120, 80, 30, 255)
    if 7 <= u < 11 and abs(v) < 1.4:
        return (90, 60, 20, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    for name, shade in (("coin", coin), ("potion", potion), ("trap", trap), ("sword", sword)):
        png("assets/images/items/%s.png" % name, S, S, picture(shade))
