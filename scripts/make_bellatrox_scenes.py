#!/usr/bin/env python3
"""Writes a scene for every entry of the Bellatrox type-to-scene table, each a few lines over
one template per family, and draws their pictures (one unit picture per kind mark and faction,
one flag per faction, one picture per cell kind) under assets/images/SPRITES/Bellatrox/."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_bellatrox_table import table  # noqa: E402
from png_tools import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAM = "scenes/AppGames/Bellatrox"
PICS = "assets/images/SPRITES/Bellatrox/scenes"
T_UNIT, T_PLAYER, T_CELL = FAM + "/Templates/Scene_BL_Unit", FAM + "/Templates/Scene_BL_Player", \
    FAM + "/Templates/Scene_MapCell"
ARROW = FAM + "/Scene_BL_Bullet_Arrow"

PEOPLE_COLOR = {"Roman": (200, 40, 40), "Celtic": (40, 150, 60), "Germanic": (120, 90, 50),
                "Carthaginian": (150, 60, 170), "Etruscan": (220, 140, 40), "France": (40, 70, 200),
                "Austrian": (230, 230, 230), "Russian": (40, 120, 60), "English": (200, 30, 60),
                "Prussian": (30, 30, 60), "Italian": (40, 160, 80), "ItalianVoluntine": (230, 60, 40),
                "Regalis": (60, 110, 200), "Germany": (90, 100, 90), "American": (120, 130, 70),
                "Italy": (150, 140, 90), "British": (130, 110, 70), "Roman_2": (230, 180, 40)}
CELL_COLOR = {"Water": (60, 110, 200), "WaterSea": (30, 60, 160), "Grass": (90, 170, 70), "Hill": (150, 140, 80),
              "Mountain": (120, 110, 100), "MountainRocks": (100, 95, 90), "Sand": (220, 200, 130),
              "Forest": (30, 110, 40), "Road": (170, 150, 120), "PlusDefend": (90, 170, 200),
              "PlusAttack": (200, 90, 90), "PlusRange": (200, 170, 60), "PlusAttackRange": (200, 120, 60),
              "PlusVelocity": (120, 200, 200), "Strategic": (230, 210, 60), "Bridge": (140, 100, 60),
              "Port": (90, 90, 140), "Tower": (130, 130, 130), "Static": (60, 60, 60)}
# What a cell kind changes: move bonus, defence bonus, attack bonus, accessible.
CELL_RULES = {"Forest": (-1, 2, 0, True), "Hill": (-1, 1, 1, True), "Mountain": (-2, 3, 0, True),
              "MountainRocks": (0, 0, 0, False), "Water": (0, 0, 0, False), "WaterSea": (0, 0, 0, False),
              "Road": (2, 0, 0, True), "PlusDefend": (0, 2, 0, True), "PlusAttack": (0, 0, 2, True),
              "PlusVelocity": (1, 0, 0, True), "Tower": (0, 2, 1, True), "Sand": (-1, 0, 0, True)}


FIRING = ("Archer", "Cannon", "MachineGun", "AntiTank", "Tank", "Bunker")


def animations(firing):
    """The unit's animations, both facings: the attack calls the attack hooks by method keys
    (a firing unit's bullet hook, a melee unit's damage hook); the die animation lays it down."""
    hit = "_updateAnimatedSpriteFireBullet" if firing else "_updateAnimatedSpriteDamageEffect"
    out = []
    for side in ("Left", "Right"):
        out.append('"Default_%s": { "length": 0.20, "loop": true, "tracks": [\n'
                   '  { "type": "value", "path": "AnimatedSpriteSheet:rotation_degrees", "interp": "nearest", '
                   '"keys": [ [ 0.00, 0 ] ] } ] }' % side)
        out.append('"Move_%s": { "length": 0.40, "loop": true, "tracks": [\n'
                   '  { "type": "value", "path": "AnimatedSpriteSheet:rotation_degrees", "interp": "nearest", '
                   '"keys": [ [ 0.00, -6 ], [ 0.20, 6 ] ] } ] }' % side)
        lunge = -12 if side == "Left" else 12
        out.append('"Attack_%s": { "length": 0.60, "loop": false, "tracks": [\n'
                   '  { "type": "value", "path": "AnimatedSpriteSheet:rotation_degrees", "interp": "nearest", '
                   '"keys": [ [ 0.00, 0 ], [ 0.15, %d ], [ 0.45, 0 ] ] },\n'
                   '  { "type": "method", "path": ".", "keys": [ [ 0.05, "_updateAnimatedSpriteAttack", [ ] ], '
                   '[ 0.10, "_updateAnimatedSpriteSoundEffect", [ ] ], [ 0.30, "%s", [ ] ] ] } ] }' % (side, lunge, hit))
        out.append('"Die_%s": { "length": 0.60, "loop": false, "tracks": [\n'
                   '  { "type": "value", "path": "AnimatedSpriteSheet:rotation_degrees", "interp": "linear", '
                   '"keys": [ [ 0.00, 0 ], [ 0.50, 90 ] ] } ] }' % side)
    return "animations = {\n" + ",\n".join(out) + "\n}\n"


def write(path, text):
    full = os.path.join(ROOT, path + ".scene")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def picture(path, w, h, fn):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    px = bytearray()
    for y in range(h):
        for x in range(w):
            px += bytes(fn(x, y))
    png(full, w, h, px)


def unit_picture(mark, people):
    path = PICS + "/Unit_%s_%s.png" % (mark, people)
    r, g, b = PEOPLE_COLOR.get(people, (128, 128, 128))

    def fn(x, y):
        cx, cy = x - 23.5, y - 23.5
        inside = {"Infantry": cx * cx + cy * cy < 18 * 18, "Cavalry": abs(cx) < 20 - (cy + 20) / 2 and -20 < cy < 20,
                  "Archer": abs(cx) + abs(cy) < 21, "King": abs(cx) < 19 and abs(cy) < 19}.get(
            mark, abs(cx) < 17 and abs(cy) < 14)
        edge = inside and not ({"Infantry": cx * cx + cy * cy < 15 * 15}.get(mark, abs(cx) < 15 and abs(cy) < 12)
                               if mark in ("Infantry",) else (abs(cx) < 14 and abs(cy) < 11))
        if not inside:
            return (0, 0, 0, 0)
        if mark == "King" and abs(cx) < 8 and -14 < cy < -4:
            return (250, 220, 40, 255)
        if edge:
            return (20, 20, 20, 255)
        return (r, g, b, 255)
    picture(path, 48, 48, fn)
    return path


def flag_picture(people):
    path = PICS + "/Flag_%s.png" % people
    r, g, b = PEOPLE_COLOR.get(people, (128, 128, 128))
    picture(path, 24, 16, lambda x, y: (20, 20, 20, 255) if x < 2 or y in (0, 15) or x == 23 else (r, g, b, 255))
    return path


def cell_picture(kind):
    path = PICS + "/Cell_%s.png" % kind
    r, g, b = CELL_COLOR.get(kind, (128, 128, 128))

    def fn(x, y):
        if kind == "Strategic" and 22 < x < 42 and 16 < y < 48:
            return (120, 60, 30, 255) if (x + y) % 6 else (60, 30, 10, 255)
        shade = 12 if (x * 7 + y * 13) % 17 == 0 else 0
        return (max(r - shade, 0), max(g - shade, 0), max(b - shade, 0), 255)
    picture(path, 64, 64, fn)
    return path


def main():
    t, families = table()
    units, army, players, cells, strategic, buildings = families
    write(T_UNIT, """; The war unit's family template: the unit actor with the map actor's children, its
; sheet picture with the owner's flag and the animations, whose attack calls the
; attack hooks by method-call keys, and its sight circle (sized at the scenario start) that
; watches the world layer, and the panic and flank markers. Unit scenes give the picture
; and the settings.
[node name="Unit" class="Unit" groups=[ "persistent" ]]
categoryDesc = "Army"
attackRangeQ = 2
anim_8_dir = false
anim_2_dir = true

[node name="AnimatedSpriteSheet" parent="." class="Sprite2D"]

[node name="Flag" parent="AnimatedSpriteSheet" class="Sprite2D"]
position = Vector2( 14, -14 )

[node name="AnimationPlayer" parent="." class="AnimationPlayer"]
""" + animations(False) + """
[node name="CollisionShape2D" parent="." class="CollisionShape2D"]
shape = { "type": "CircleShape2D", "radius": 12 }

[node name="RayCast2D" parent="." class="RayCast2D"]
enabled = false
cast_to = Vector2( 0, 56 )

[node name="Label" parent="." class="Label"]
rect_position = Vector2( -32, -30 )
visible = false

[node name="LabelDamage" parent="." class="Label"]
visible = false

[node name="Tween" parent="LabelDamage" class="Tween"]

[node name="Tween" parent="." class="Tween"]

[node name="Sprite_PanicSpread" parent="." class="ColorRect"]
rect_position = Vector2( -30, -30 )
rect_size = Vector2( 10, 10 )
color = Color( 1, 0.85, 0, 1 )
visible = false
mouse_filter = 2

[node name="Sprite_FlankAttack" parent="." class="ColorRect"]
rect_position = Vector2( 20, -30 )
rect_size = Vector2( 10, 10 )
color = Color( 1, 0.45, 0, 1 )
visible = false
mouse_filter = 2

[node name="VisibilityLongRange_Area2D" parent="." class="Area2D"]
collision_layer = 0
collision_mask = 1
monitorable = false

[node name="CollisionShape2D" parent="VisibilityLongRange_Area2D" class="CollisionShape2D"]
shape = { "type": "CircleShape2D", "radius": 128 }

[connection from="VisibilityLongRange_Area2D" signal="body_entered" to="." method="_on_VisibilityLongRange_Area2D_body_entered"]
[connection from="VisibilityLongRange_Area2D" signal="body_exited" to="." method="_on_VisibilityLongRange_Area2D_body_exited"]
[connection from="VisibilityLongRange_Area2D" signal="area_entered" to="." method="_on_VisibilityLongRange_Area2D_area_entered"]
[connection from="VisibilityLongRange_Area2D" signal="area_exited" to="." method="_on_VisibilityLongRange_Area2D_area_exited"]
""")
    write(ARROW, """; The war units' arrow: the projectile of every firing unit of the war scenes; what it does
; to the unit it reaches is the war rules' (the shooter's damage step).
[scene base="src/AppGames/Bullet"]

[node name="Scene_BL_Bullet_Arrow"]
onCollision_Explosion = false
""")
    write(T_PLAYER, """; The war player's family template: the side with its flag picture.
[node name="Player" class="WarPlayer"]

[node name="TextureRect" parent="." class="TextureRect"]
""")
    write(T_CELL, """; The war cells' family template: the map cell with its picture and flag.
[scene base="src/AppGames/MapCell"]

[node name="MapCell"]
""")
    write(FAM + "/Scene_UI_Elite_Bookmark", """; The bookmark badge above an elite or king unit: its picture and the unit's name.
[node name="Scene_UI_Elite_Bookmark" class="Sprite2D"]

[node name="Label" parent="." class="Label"]
rect_position = Vector2( -40, 18 )
rect_size = Vector2( 80, 16 )
align = 1
custom_colors/font_color = Color( 1, 1, 1, 1 )
mouse_filter = 2
""")
    # The side bookmarks of the first battle's elites and kings.
    for edition, sides in (("BellatroxVetera", ("ROMAN", "CELTIC", "GERMANIC")),):
        for side in sides:
            people = side.capitalize()
            r, g, b = PEOPLE_COLOR[people]
            picture("assets/images/SPRITES/Bellatrox/%s/%s/Bookmark_%s.png" % (edition, side, side), 32, 32,
                    lambda x, y: (250, 220, 60, 255) if (x < 2 or x > 29 or y < 2) else
                    ((r, g, b, 255) if y < 22 + (abs(x - 15.5) // 2) else (0, 0, 0, 0)))
    done = set()
    for key, path in units.items():
        if path in done:
            continue
        done.add(path)
        mark, people = path.rsplit("/", 1)[1][len("Scene_BL_Unit_"):].split("_", 1)
        pic = unit_picture({"Infantry": "Infantry", "Cavalry": "Cavalry", "Archer": "Archer", "King": "King",
                            "Elite": "Cavalry"}.get(mark, "Other"), people)
        firing = mark in FIRING
        write(path, """; %s unit of the %s people (a template over the war unit).
[scene base="%s"]

[node name="Scene_BL_Unit_%s_%s"]
categoryDesc = "%s_%s"
%s%s
[node name="AnimatedSpriteSheet" parent="."]
texture = Res( "%s" )
""" % (mark, people, T_UNIT, mark, people, mark, people,
       "category = 0\n" if mark == "King" else "",
       "isFiringSprite = true\nbulletTypeSceneObj = \"%s\"\nattackRangeQ = 8\n\n[node name=\"AnimationPlayer\" parent=\".\"]\n"
       % ARROW + animations(True)
       if firing else "", pic))
    write(army["Army"], """; The army token of the strategy map.
[scene base="%s"]

[node name="Scene_Army"]

[node name="AnimatedSpriteSheet" parent="."]
texture = Res( "%s" )
""" % (T_UNIT, unit_picture("Other", "Army")))
    for key, path in players.items():
        if path in done:
            continue
        done.add(path)
        people = path.rsplit("/", 1)[1][len("Scene_BL_Player_"):]
        write(path, """; The side of the %s people.
[scene base="%s"]

[node name="Scene_BL_Player_%s"]

[node name="TextureRect" parent="."]
texture = Res( "%s" )
""" % (people, T_PLAYER, people, flag_picture(people)))
    cell_paths = {p: k for k, p in list(cells.items()) + list(strategic.items()) + list(buildings.items()) if p}
    cell_paths[FAM + "/BellatroxVetera/Scene_MapCell_Strategic"] = "Strategic"
    for ed in ("BellatroxAquilon", "BellatroxPacterra", "BellatroxFerrox", "BellatroxVetera4X"):
        cell_paths[FAM + "/" + ed + "/Scene_MapCell_Strategic"] = "Strategic"
    for path, key in cell_paths.items():
        if "APPLICATION_TITLE_KEYNAME" in path or path in done:
            continue
        done.add(path)
        name = path.rsplit("/", 1)[1]
        kind = name[len("Scene_MapCell_"):]
        look = "Static" if path.endswith("Scene_MapCell_Static") else (
            "Strategic" if kind.startswith("Strategic") else kind)
        lines = []
        if path.endswith("Scene_MapCell_Static"):
            lines.append("isAccessible = false")
        if kind.startswith("Strategic"):
            lines.append("category = 1")
            lines.append('categoryDesc = "Strategic"')
        move, defend, attack, access = CELL_RULES.get(kind, (0, 0, 0, True))
        if move:
            lines.append("moveVelocityAddedPoints = %d" % move)
        if defend:
            lines.append("defendAddedPoints = %d" % defend)
        if attack:
            lines.append("attackAddedPoints = %d" % attack)
        if not access:
            lines.append("isAccessible = false")
        write(path, """; The %s cell.
[scene base="%s"]

[node name="%s"]
%s
[node name="Sprite" parent="."]
texture = Res( "%s" )
position = Vector2( 32, 32 )
""" % (kind or name, T_CELL, name, "".join(l + "\n" for l in lines), cell_picture(look)))
    # The indicator layer's tiles: one per cell kind that has a picture, named by the kind.
    names = ["Strategic"] + [k for k in cells if k in CELL_COLOR] + ["Sand2", "Sand3", "PlusRange2"]
    with open(os.path.join(ROOT, FAM + "/war_indicators.tileset"), "w") as f:
        f.write("; The war map's indicator tiles, one per cell kind, named by the kind.\n")
        for i, k in enumerate(names):
            look = k.rstrip("23") if k.startswith(("Sand", "PlusRange")) else k
            f.write('[%s]\nid = %d\ntexture = "%s"\nregion = Rect2( 0, 0, 64, 64 )\n\n' % (k, i, cell_picture(look)))
    import make_war_overlay_tiles
    make_war_overlay_tiles.main()
    print(len(done), "scenes", file=sys.stderr)


if __name__ == "__main__":
    main()
