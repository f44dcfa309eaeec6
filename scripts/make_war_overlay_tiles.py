#!/usr/bin/env python3
"""Draws the war map's unit-overlay tiles (one strip, a tinted square with a frame per tile)
and adds them, named, to the indicator layer's tile set after the cell kinds' tiles; the
scene generator calls it too, so the tile set keeps them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_tools import png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TILESET = "scenes/AppGames/Bellatrox/war_indicators.tileset"
PICTURE = "assets/images/SPRITES/Bellatrox/scenes/Overlay_Tiles.png"
MARK = "; The unit overlay's tiles"
FIRST_ID = 100
TILES = [
    ("color_GAME_FORBIDDENMOVES", (200, 30, 30)),
    ("place_Movable", (120, 230, 120)),
    ("color_GAME_HIGHLIGHT", (250, 220, 60)),
    ("color_GAME_GREEN", (40, 170, 60)),
    ("place_Attack", (255, 90, 20)),
    ("place_AttackRange", (230, 120, 200)),
    ("place_AttackRangeMovable", (170, 120, 230)),
    ("place_KingHome", (255, 200, 0)),
    ("supplyTruck", (130, 95, 60)),
    ("supplyTruckMovable", (160, 210, 120)),
    ("unit_outOfSupplyTruck", (90, 90, 90)),
]


def main():
    w, h = 64 * len(TILES), 64
    px = bytearray(w * h * 4)
    for i, (_, (r, g, b)) in enumerate(TILES):
        for y in range(h):
            for x in range(64):
                edge = x < 3 or y < 3 or x > 60 or y > 60
                o = (y * w + i * 64 + x) * 4
                px[o:o + 4] = bytes((r, g, b, 210 if edge else 90))
    png(os.path.join(ROOT, PICTURE), w, h, px)
    path = os.path.join(ROOT, TILESET)
    with open(path) as f:
        text = f.read()
    if MARK in text:
        text = text[:text.index(MARK)]
    text = text.rstrip("\n") + "\n\n" + MARK + ", named as the overlay paints them.\n"
    for i, (name, _) in enumerate(TILES):
        text += '[%s]\nid = %d\ntexture = "%s"\nregion = Rect2( %d, 0, 64, 64 )\n\n' % (
            name, FIRST_ID + i, PICTURE, 64 * i)
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
