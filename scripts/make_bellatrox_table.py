#!/usr/bin/env python3
"""Writes the Bellatrox type-to-scene table, assets/data/Bellatrox/class_mapping_dict.json:
every type key of a battle (unit kinds, the army token, factions, cell kinds, strategic
places, map buildings) with the scene that makes it, or null."""
import json
import os
import sys

FAM = "scenes/AppGames/Bellatrox"
ED = {"Vetera": FAM + "/BellatroxVetera", "Aquilon": FAM + "/BellatroxAquilon",
      "Pacterra": FAM + "/BellatroxPacterra", "Ferrox": FAM + "/BellatroxFerrox",
      "Vetera4X": FAM + "/BellatroxVetera4X"}
PICTURE = {"Soldier": "Infantry", "SoldierRep": "Infantry", "RadioSupport": "Infantry", "Bomb": "Infantry",
           "Bomber": "Infantry", "Knight": "Cavalry", "FireUnit": "Cannon", "ParaSoldier": "Para"}
PEOPLE = {"ROMAN": ("Vetera", "Roman"), "CELTIC": ("Vetera", "Celtic"), "GERMANIC": ("Vetera", "Germanic"),
          "CARTHAGINIAN": ("Vetera", "Carthaginian"), "ETRUSCAN": ("Vetera", "Etruscan"),
          "FRANCE": ("Aquilon", "France"), "AUSTRIAN": ("Aquilon", "Austrian"), "RUSSIAN": ("Aquilon", "Russian"),
          "ENGLISH": ("Aquilon", "English"), "PRUSSIAN": ("Aquilon", "Prussian"),
          "ITALY-SARDINIA": ("Pacterra", "Italian"), "Voluntine_ITALY-SARDINIA": ("Pacterra", "ItalianVoluntine"),
          "REGALIS": ("Pacterra", "Regalis"), "GERMANY": ("Ferrox", "Germany"), "AMERICAN": ("Ferrox", "American"),
          "ITALY": ("Ferrox", "Italy"), "BRITISH": ("Ferrox", "British")}
VETERA_BORROW = ("ATHENIAN", "SPARTAN", "GREEK")
FACTIONS = ["ROMAN", "CELTIC", "ROMAN2", "GERMANIC", "CARTHAGINIAN", "ATHENIAN", "SPARTAN", "GREEK", "TROJAN",
            "PERSIAN", "ETRUSCAN", "FRANCE", "AUSTRIAN", "RUSSIAN", "ENGLISH", "PRUSSIAN", "ITALY-SARDINIA",
            "REGALIS", "GERMANY", "ITALY", "AMERICAN", "BRITISH"]
VETERA_FACTIONS = ["ROMAN", "ROMAN2", "GERMANIC", "CELTIC", "CARTHAGINIAN", "ATHENIAN", "GREEK", "SPARTAN",
                   "TROJAN", "PERSIAN", "ETRUSCAN"]


def unit_scene(kind, people_key):
    edition, people = PEOPLE[people_key]
    return ED[edition] + "/Scene_BL_Unit_" + PICTURE.get(kind, kind) + "_" + people


def units():
    t = {}
    five = ["Soldier", "Elite", "Knight", "Archer", "King"]
    seven = ["Soldier", "SoldierRep", "Elite", "Knight", "Velites", "Archer", "King"]
    for k in seven:
        t[k + "_ROMAN"] = unit_scene(k, "ROMAN")
    for k in seven:
        t[k + "_ROMAN_2"] = unit_scene(k, "ROMAN")
    for f in ["CELTIC", "GERMANIC"] + list(VETERA_BORROW) + ["ETRUSCAN", "PERSIAN"]:
        for k in five:
            if f in VETERA_BORROW:
                t[k + "_" + f] = {"Soldier": unit_scene("Soldier", "CELTIC"), "Elite": unit_scene("Knight", "CELTIC"),
                                  "Knight": unit_scene("Knight", "CELTIC"), "Archer": unit_scene("Archer", "CELTIC"),
                                  "King": unit_scene("King", "ROMAN")}[k]
            elif f == "PERSIAN":
                t[k + "_" + f] = unit_scene(k, "GERMANIC")
            elif f == "ETRUSCAN" and k == "Elite":
                t[k + "_" + f] = unit_scene("Knight", "ETRUSCAN")
            else:
                t[k + "_" + f] = unit_scene(k, f)
    for k in five + ["Elephant"]:
        t[k + "_CARTHAGINIAN"] = unit_scene(k, "CARTHAGINIAN")
    for f in ["FRANCE", "AUSTRIAN", "RUSSIAN", "ENGLISH", "PRUSSIAN"]:
        for k in ["Soldier", "FireUnit", "Knight", "Elite", "King"]:
            t[k + "_" + f] = unit_scene(k, f)
    for k in ["Soldier", "FireUnit", "Knight", "Elite"]:
        t[k + "_ITALY-SARDINIA"] = unit_scene(k, "ITALY-SARDINIA")
        t[k + "_Voluntine_ITALY-SARDINIA"] = unit_scene(k, "Voluntine_ITALY-SARDINIA")
    t["King_ITALY-SARDINIA"] = unit_scene("King", "ITALY-SARDINIA")
    for k in ["Soldier", "FireUnit", "Knight", "Elite", "King"]:
        t[k + "_REGALIS"] = unit_scene(k, "REGALIS")
    for f in ["GERMANY", "AMERICAN", "ITALY", "BRITISH"]:
        for k in ["Soldier", "AntiTank", "MachineGun", "Cannon", "Tank", "Elite", "RadioSupport", "Bunker", "King",
                  "ParaSoldier"]:
            t[k + "_" + f] = unit_scene(k, f)
    t["Bomb_GERMANY"] = unit_scene("Bomb", "GERMANY")
    for f in ["AMERICAN", "ITALY", "BRITISH"]:
        t["Bomber_" + f] = unit_scene("Bomber", f)
    return t


def players():
    t = {}
    for f in FACTIONS:
        if f == "ROMAN2":
            t[f] = ED["Vetera"] + "/Scene_BL_Player_Roman_2"
        elif f in VETERA_BORROW + ("TROJAN",):
            t[f] = ED["Vetera"] + "/Scene_BL_Player_Celtic"
        elif f == "PERSIAN":
            t[f] = ED["Vetera"] + "/Scene_BL_Player_Germanic"
        else:
            edition, people = PEOPLE[f]
            t[f] = ED[edition] + "/Scene_BL_Player_" + people
    return t


def cells():
    static = "scenes/AppGames/Scene_MapCell_Static"
    t = {}
    for k in ["GenericAccessible", "Unknown"]:
        t[k] = None
    t["GenericNotAccessible"] = static
    t["UnknownNA"] = static
    t["UnknownForced"] = None
    t["Fortified"] = static
    t["BuildingAccessibile"] = None
    for k in ["Water", "WaterSea", "Grass", "Hill", "Mountain", "MountainRocks", "Sand"]:
        t[k] = FAM + "/Scene_MapCell_" + k
    t["Sand2"] = t["Sand3"] = FAM + "/Scene_MapCell_Sand"
    for k in ["Forest", "Road"]:
        t[k] = FAM + "/Scene_MapCell_" + k
    t["Hill_BellatroxFerrox"] = ED["Ferrox"] + "/Scene_MapCell_Hill"
    t["Mountain_BellatroxFerrox"] = ED["Ferrox"] + "/Scene_MapCell_Mountain"
    for k in ["PlusDefend", "PlusAttack", "PlusRange"]:
        t[k] = FAM + "/Scene_MapCell_" + k
    t["PlusRange2"] = FAM + "/Scene_MapCell_PlusRange"
    for k in ["PlusAttackRange", "PlusVelocity"]:
        t[k] = FAM + "/Scene_MapCell_" + k
    t["StrategicNoPlayerOwner"] = FAM + "/Scene_MapCell_Strategic"
    for k in ["Bridge", "Port", "Tower"]:
        t[k] = FAM + "/Scene_MapCell_" + k
    return t


def strategic():
    t = {"Strategic": FAM + "/APPLICATION_TITLE_KEYNAME/Scene_MapCell_Strategic"}
    for f in VETERA_FACTIONS:
        t["Strategic" + f] = ED["Vetera"] + "/Scene_MapCell_Strategic"
    for f in FACTIONS:
        if f in VETERA_FACTIONS:
            continue
        t["Strategic" + f] = ED[PEOPLE[f][0]] + "/Scene_MapCell_Strategic" + f
    return t


def buildings():
    b = FAM + "/MapBuildings/Scene_MapCell_"
    t = {"city04_building": b + "StrategicCity1", "city06_building": b + "StrategicCity2",
         "city05_building": b + "StrategicCamp", "tree01_building": b + "TopDown_TreeBig",
         "tree02_building": b + "TopDown_Tree", "grass01_building": b + "TopDown_GrassBig",
         "grass02_building": b + "TopDown_Grass", "flag_building": "scenes/MapBuildings/Scene_MapCell_StrategicFlag",
         "CityStrategic": b + "StrategicCity1", "CityPortStrategic": b + "StrategicCityPort"}
    for r in ["", "Fish", "Food", "Gold", "Meat", "Vase", "Wood"]:
        t["Resource" + r + "Strategic"] = ED["Vetera4X"] + "/MapBuildings/Scene_MapCell_StrategicResource" + r
    return t


def table():
    families = [units(), {"Army": FAM + "/Scene_Army"}, players(), cells(), strategic(), buildings()]
    counts = [len(f) for f in families]
    assert counts == [138, 1, 22, 30, 23, 17], counts
    out = {}
    for f in families:
        out.update(f)
    assert len(out) == 231
    return out, families


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    t, _ = table()
    path = os.path.join(root, "assets/data/Bellatrox/class_mapping_dict.json")
    with open(path, "w") as f:
        json.dump(t, f, indent=1)
        f.write("\n")
    print(path, len(t), file=sys.stderr)
