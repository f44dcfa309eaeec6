#!/usr/bin/env python3
"""Draws the sprite sheets of the sample actors (walker, fighter, archer) and writes their
scenes with one animation per action and direction, in the layouts the actor plays:
the walker in eight directions, the fighter left and right, the archer in one mirrored
direction. Run from the repository root; it rewrites assets/images/actors/*.png and
src/AppGames/Sprite{Walker,Fighter,Archer}.scene."""
import math

from png_tools import png

F = 32  # frame size in pixels
FRAMES = 4
STEP = 0.15  # seconds a frame

DIRS8 = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0), "Up_Left": (-0.7, -0.7),
         "Up_Right": (0.7, -0.7), "Down_Left": (-0.7, 0.7), "Down_Right": (0.7, 0.7)}

# name, loops
ACTIONS = {"Default": True, "Idle": True, "Move": True, "Attack": False, "Attack2": False, "Damage": False,
           "Die": False}


class Sheet:
    def __init__(self, rows):
        self.w, self.h = F * FRAMES, F * rows
        self.px = bytearray(self.w * self.h * 4)

    def dot(self, ox, oy, cx, cy, r, col, ry=None):
        ry = r if ry is None else ry
        for y in range(int(cy - ry - 1), int(cy + ry + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if 0 <= x < F and 0 <= y < F and ((x + 0.5 - cx) / r) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                    i = ((oy + y) * self.w + ox + x) * 4
                    self.px[i:i + 4] = bytes(col)

    def line(self, ox, oy, x0, y0, x1, y1, col, width=1.5):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for k in range(n + 1):
            t = k / n
            self.dot(ox, oy, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width, col)


def draw(sheet, row, frame, action, d, body, weapon):
    ox, oy = frame * F, row * F
    dx, dy = d
    c = F / 2
    px, py = -dy, dx  # across the facing
    dark = (30, 30, 30, 255)
    skin = (240, 200, 160, 255)
    if action == "Die":
        k = frame / (FRAMES - 1)
        grey = tuple(int(v * (1 - k) + 90 * k) for v in body[:3]) + (255,)
        sheet.dot(ox, oy, c, c + 4 * k, 10, dark, ry=10 - 6 * k)
        sheet.dot(ox, oy, c, c + 4 * k, 9, grey, ry=9 - 6 * k)
        return
    bob = 1 if action in ("Move", "Idle") and frame % 2 else 0
    col = body
    if action == "Damage":
        col = (255, 255, 255, 255) if frame % 2 == 0 else (230, 40, 40, 255)
    if action == "Move":
        s = 4 if frame % 2 == 0 else -4
        sheet.dot(ox, oy, c + px * 5 + dx * s, c + py * 5 + dy * s + 6, 3, dark)
        sheet.dot(ox, oy, c - px * 5 - dx * s, c - py * 5 - dy * s + 6, 3, dark)
    sheet.dot(ox, oy, c, c + bob, 10, dark)
    sheet.dot(ox, oy, c, c + bob, 9, col)
    sheet.dot(ox, oy, c + dx * 7, c + dy * 7 + bob, 4, skin)
    if action in ("Attack", "Attack2"):
        reach = [4, 9, 13, 8][frame] if action == "Attack" else [3, 6, 12, 12][frame]
        sheet.line(ox, oy, c + dx * 6, c + dy * 6, c + dx * (6 + reach) + px * 2, c + dy * (6 + reach) + py * 2, weapon)
    else:
        sheet.line(ox, oy, c + px * 8, c + py * 8, c + px * 8 + dx * 5, c + py * 8 + dy * 5, weapon, 1.2)


SIGHT_SIGNALS = ["area_entered", "area_exited", "body_entered", "body_exited"]


def scene_text(name, comment, png_path, rows, layout, props, sight):
    anims = []
    for r, (anim, loop) in enumerate(rows):
        n = 1 if anim.startswith("Default") else FRAMES
        keys = ", ".join("[ %.2f, %d ]" % (k * STEP, r * FRAMES + k) for k in range(n))
        length = STEP * n
        anims.append('"%s": { "length": %.2f, "loop": %s, "tracks": [\n'
                     '  { "type": "value", "path": "AnimatedSpriteSheet:frame", "interp": "nearest", '
                     '"keys": [ %s ] } ] }' % (anim, length, "true" if loop else "false", keys))
    out = ["; %s" % comment, "; Drawn by scripts/make_actor_sheets.py.", '[scene base="src/AppGames/Sprite"]', "",
           '[node name="%s"]' % name]
    out += ["%s = %s" % kv for kv in props + layout]
    if sight:
        out += ["", '[node name="LookAroundArea" parent="." instance="src/AppGames/SpriteLookAroundArea"]']
    out += ["", '[node name="AnimatedSpriteSheet" parent="."]', 'texture = Res( "%s" )' % png_path,
            "hframes = %d" % FRAMES, "vframes = %d" % len(rows), "",
            '[node name="AnimationPlayer" parent="."]', "animations = {", ",\n".join(anims), "}", ""]
    if sight:
        out += ['[connection from="LookAroundArea" signal="%s" to="." method="_on_LookAroundArea_%s"]' % (sg, sg)
                for sg in SIGHT_SIGNALS] + [""]
    return "\n".join(out)


def make(name, comment, body, weapon, dirs, actions, layout, props, sight=False):
    rows = []
    for a in actions:
        for dn in dirs:
            rows.append((a + ("_" + dn if dn else ""), ACTIONS[a], a, DIRS8[dn or "Right"]))
    sheet = Sheet(len(rows))
    for r, (_, _, a, d) in enumerate(rows):
        for f in range(FRAMES):
            draw(sheet, r, f, a, d, body, weapon)
    path = "assets/images/actors/%s.png" % name.lower()
    png(path, sheet.w, sheet.h, sheet.px)
    text = scene_text("Sprite" + name, comment, path, [(n, l) for n, l, _, _ in rows], layout, props, sight)
    open("src/AppGames/Sprite%s.scene" % name, "w").write(text)


make("Walker", "A walker: eight directions, idle, walk and death.", (70, 170, 80, 255), (120, 90, 50, 255),
     list(DIRS8), ["Default", "Idle", "Move", "Die"], [],
     [("categoryDesc", '"Civil"'), ("speed", "120"), ("useAIPathPlanner", "true"),
      ("activateAIPathPlannerAtDist", "100")])
make("Fighter", "A fighter: left and right, with two attacks, damage and death, and sight four cells around.", (200, 60, 60, 255),
     (200, 200, 210, 255), ["Left", "Right"], ["Default", "Move", "Attack", "Attack2", "Damage", "Die"],
     [("anim_8_dir", "false"), ("anim_2_dir", "true")],
     [("categoryDesc", '"Army"'), ("speed", "140"), ("attackPoints", "15"), ("defendPoints", "5"),
      ("useAIPathPlanner", "true"), ("activateAIPathPlannerAtDist", "100")], sight=True)
make("Archer", "An archer: one direction mirrored to the left, shooting, damage and death, and sight four cells around.", (60, 90, 200, 255),
     (150, 100, 40, 255), [""], ["Default", "Move", "Attack", "Damage", "Die"],
     [("anim_8_dir", "false"), ("anim_1_dirFlipped", "true")],
     [("categoryDesc", '"Army"'), ("speed", "110"), ("attackPoints", "12"), ("defendPoints", "2"),
      ("useAIPathPlanner", "true"), ("activateAIPathPlannerAtDist", "100")], sight=True)
