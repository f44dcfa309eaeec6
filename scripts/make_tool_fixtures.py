#!/usr/bin/env python3
"""The pictures the editor tools' demo and tests read: a painted map in the PNG import's
eight terrain colours (with a colour of no terrain and the deep-water colour at alpha 128),
and a sprite sheet of the eight direction columns."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_tools import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The tool's default colours (red, green, blue), by the letters of the map below.
COLOURS = {
    "~": (152, 179, 202),  # deep water
    "w": (179, 194, 186),  # water
    "g": (221, 222, 180),  # grass
    "f": (189, 199, 156),  # forest
    "h": (154, 171, 129),  # hill
    "m": (126, 142, 106),  # mountain
    "r": (100, 113, 84),   # mountain rocks
    "s": (232, 231, 201),  # sand
    "x": (200, 40, 40),    # a colour of no terrain
    "a": (152, 179, 202, 128),  # deep water at alpha 128: no terrain either
}

MAP = [
    "~~~~~~~~~~~~~~~a",
    "~~~ssgggss~~~~~~",
    "~~sgggffggs~~~~~",
    "~sggffffhhgs~~~~",
    "~sgwwffhmmhgs~~~",
    "~sgwwghmrrmhgs~~",
    "~~sggghhmmhgxs~~",
    "~~~ssggggggss~~~",
    "~~~~~ssssss~~~~~",
]


def painted_map(path):
    h, w = len(MAP), len(MAP[0])
    px = []
    for row in MAP:
        for c in row:
            px += list(COLOURS[c]) + ([255] if len(COLOURS[c]) == 3 else [])
    png(path, w, h, px)


def sprite_sheet(path, frame=16, columns=8, rows=26):
    """Column d holds direction d; each row a frame, drawn as a bar whose length is the
    row number, in the column's hue."""
    hues = [(220, 60, 60), (230, 150, 40), (220, 220, 60), (60, 180, 70),
            (60, 190, 200), (60, 90, 220), (150, 70, 210), (220, 80, 170)]
    w, h = frame * columns, frame * rows
    px = [0] * (w * h * 4)
    for y in range(h):
        r = y // frame
        for x in range(w):
            d, fx, fy = x // frame, x % frame, y % frame
            inside = 2 <= fy < frame - 2 and 1 <= fx <= 1 + (r * (frame - 2)) // (rows - 1)
            border = fx in (0, frame - 1) or fy in (0, frame - 1)
            colour = hues[d] + (255,) if inside else (40, 40, 40, 255) if border else (0, 0, 0, 0)
            px[(y * w + x) * 4:(y * w + x) * 4 + 4] = colour
    png(path, w, h, px)


if __name__ == "__main__":
    os.makedirs(os.path.join(ROOT, "assets/images/MAPS/Tools"), exist_ok=True)
    painted_map(os.path.join(ROOT, "assets/images/MAPS/Tools/painted_map.png"))
    os.makedirs(os.path.join(ROOT, "assets/images/SPRITES/Tools/Knight"), exist_ok=True)
    sprite_sheet(os.path.join(ROOT, "assets/images/SPRITES/Tools/Knight/knight_sheet.png"))
