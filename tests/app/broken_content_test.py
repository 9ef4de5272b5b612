#!/usr/bin/env python3
"""Broken content is refused, and content that is not refused boots.

1. --validate on the broken content folder names every broken file with its fault, and
   nothing else: one file per fault, the table below.
2. Mutations of the shipped content that break its start: --validate refuses each, and a
   headless run of it ends at once with exit code 1, naming the file and the fault, where
   it used to wait on the loading screen for ever and exit 0. Asked for a screenshot, the
   run draws the message on a plain card.

usage: broken_content_test.py SIREN_CITY BROKEN_CONTENT_FOLDER SHIPPED_CONTENT_FOLDER
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_helpers import fail, read_png  # noqa: E402

# Each file of the broken folder and what --validate says of it.
BROKEN_FILES = [
    "Resources/Audio/NegativePitch.json:1: class SimpleAudioData, field _pitch: -1 is out of "
    "range: it must be above 0",
    "Resources/Audio/NegativeVolume.json:1: class SimpleAudioData, field _volume: -0.5 is out "
    "of range: it must be from 0 to 1",
    "Resources/Audio/NoFile.json:1: class AudioClip, field File: required, but not given",
    "Resources/Boosters/NegativeCooldown.json:1: class IncomeBooster, field _cooldownTime: -180 "
    "is out of range: it must be at least 0",
    "Resources/Broken.json:1: unknown class 'NoSuchClass'",
    "Resources/Prefabs/Hud.json:1: object 'Hud', component Canvas, field MatchWidthOrHeight: "
    "1.5 is out of range: it must be from 0 to 1",
    "Resources/Prefabs/Marker.json:1: object 'Marker', component NewCarMarker, field showTime: "
    "-2 is out of range: it must be at least 0",
    "Resources/Sprites/EmptySvg.json:1: class Sprite, field File: 'Art/Empty.svg': the file is "
    "empty",
    "Resources/Sprites/FolderAsFile.json:1: class Sprite, field File: 'Art' is a folder, not a "
    "file",
    "Resources/Sprites/HugeSize.json:1: class Sprite, field Size[1]: 4294967296 is out of "
    "range: it must be from 1 to 8192",
    "Resources/Sprites/NegativeSize.json:1: class Sprite, field Size[0]: -1000000000 is out of "
    "range: it must be from 1 to 8192",
    "Resources/Sprites/NoFile.json:1: class Sprite, field File: required, but not given",
    "Resources/Sprites/NotSvg.json:1: class Sprite, field File: 'Art/Notes.svg': not an SVG "
    "picture: no <svg> element",
    "Resources/Upgrades/ChanceAboveOne.json:1: class SuccessChanceUpgrade, field _value: 1.5 is "
    "out of range: it must be from 0 to 1",
    "Resources/Upgrades/NegativePrice.json:1: class GlobalIncomeMultiplierUpgrade, field Cost: "
    "-1E+09 is out of range: it must be at least 0",
    "Scenes/LoadsNowhere.json:1: object 'Boot', component BI_LoadScene, field SceneName: no "
    "scene 'Nowhere': there is no file Scenes/Nowhere.json",
    "Scenes/Twice.json:1: object 'B': duplicate id 'a' (first used on line 1)",
]


def components(objects):
    """Every component of a scene's objects, depth first."""
    for o in objects:
        yield from o.get("components", [])
        yield from components(o.get("children", []))


def edit_scene(folder, scene, change):
    path = os.path.join(folder, "Scenes", scene + ".json")
    with open(path) as f:
        document = json.load(f)
    change(document["objects"])
    with open(path, "w") as f:
        json.dump(document, f, indent=1)


def component_of(objects, class_name):
    for c in components(objects):
        if c["class"] == class_name:
            return c
    fail(f"the shipped content has no {class_name} to break")


def rename_class(folder, scene, old, new):
    edit_scene(folder, scene, lambda objects: component_of(objects, old).update({"class": new}))


def set_field(folder, scene, class_name, field, value):
    def change(objects):
        component_of(objects, class_name).setdefault("fields", {})[field] = value
    edit_scene(folder, scene, change)


def drop_field(folder, scene, class_name, field):
    edit_scene(folder, scene, lambda objects: component_of(objects, class_name)["fields"].pop(field))


def write(folder, relative, text):
    with open(os.path.join(folder, relative), "w") as f:
        f.write(text)


STATE = "Resources/ScriptableObjects/GameStates/EmptyState.json"

# What breaks, what --validate says, and what the headless run says as it ends.
MUTATIONS = [
    ("a level scene the boot loads is missing",
     lambda d: os.remove(os.path.join(d, "Scenes/Level1.json")),
     r"Scenes/Boot.json: object 'Boot/LoadLevel', component BI_LoadSceneFromProgress: the level "
     r"scene Scenes/Level1.json is missing",
     r"loading scene 'Level1' failed: there is no scene file Scenes/Level1.json"),
    ("a level scene that does not build",
     lambda d: rename_class(d, "Level1", "Level", "Levle"),
     r"Scenes/Level1.json:\d+: object '[^']+': unknown class 'Levle'",
     r"loading scene 'Level1' failed: Scenes/Level1.json:\d+: object '[^']+': unknown class "
     r"'Levle'"),
    ("the first scene does not build",
     lambda d: rename_class(d, "Boot", "BI_SetupProject", "BI_SetupProjekt"),
     r"Scenes/Boot.json:\d+: object 'Boot/SetupProject': unknown class 'BI_SetupProjekt'",
     r"loading scene 'Boot' failed: Scenes/Boot.json:\d+: object 'Boot/SetupProject': unknown "
     r"class 'BI_SetupProjekt'"),
    ("a boot step of the level without its level",
     lambda d: set_field(d, "Level1", "BI_RegisterSceneServices", "_level", None),
     r"Scenes/Level1.json: object '[^']+', component BI_RegisterSceneServices, field _level: "
     r"empty",
     r"Scenes/Level1.json: the boot stopped at object '[^']+', component "
     r"BI_RegisterSceneServices: BI_RegisterSceneServices: _level is not set"),
    ("the loading screen without its cover",
     lambda d: drop_field(d, "Boot", "LoadingScreen", "_canvasGroup"),
     r"Scenes/Boot.json:\d+: object 'Bootstrap/LoadingScreen', component LoadingScreen, field "
     r"_canvasGroup: required, but not given",
     r"loading scene 'Boot' failed: Scenes/Boot.json:\d+: object 'Bootstrap/LoadingScreen', "
     r"component LoadingScreen, field _canvasGroup: required, but not given"),
    ("a game state that does not read",
     lambda d: write(d, STATE, '{"class": "EmptyStat"}'),
     re.escape(STATE) + r":1: unknown class 'EmptyStat'",
     r"Scenes/Boot.json: object 'Bootstrap', component BootstrapGame: the game root cannot be "
     r"built: " + re.escape(STATE) + r":1: unknown class 'EmptyStat'"),
]


def run(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=120)


def check_broken_folder(game, broken):
    result = run([game, "--validate", "--assets", broken])
    if result.returncode != 1:
        fail(f"--validate of the broken folder exited {result.returncode}")
    lines = result.stderr.splitlines()
    expected = BROKEN_FILES + [f"{len(BROKEN_FILES)} content errors in {broken}"]
    if lines != expected:
        missing = [e for e in expected if e not in lines]
        extra = [line for line in lines if line not in expected]
        fail("--validate of the broken folder said otherwise:\n  missing: " +
             "\n           ".join(missing) + "\n  extra:   " + "\n           ".join(extra))


def check_mutation(game, shipped, work, name, mutate, refused, stopped):
    folder = os.path.join(work, re.sub(r"\W+", "-", name))
    shutil.copytree(shipped, folder)
    mutate(folder)
    validated = run([game, "--validate", "--assets", folder])
    if validated.returncode != 1 or not re.search(refused, validated.stderr):
        fail(f"{name}: --validate exited {validated.returncode} without naming the fault "
             f"/{refused}/:\n{validated.stderr}")
    shot = os.path.join(folder, "shot.png")
    played = run([game, "--headless", "--frames", "5000", "--assets", folder,
                  "--screenshot", shot])
    said = played.stdout + played.stderr
    if played.returncode != 1:
        fail(f"{name}: the run exited {played.returncode}:\n{said[-2000:]}")
    if not re.search(r"Siren City cannot start: " + stopped, said):
        fail(f"{name}: the run did not say why it ended /{stopped}/:\n{said[-2000:]}")
    if "frames headless" in said:
        fail(f"{name}: the run went on after its start failed:\n{said[-2000:]}")
    return shot


def check_panel(shot):
    """The card is drawn in its own colour in the middle, with the red title above."""
    width, height, channels, rows = read_png(shot)
    middle = rows[height // 2]
    card = tuple(middle[(width // 2) * channels:(width // 2) * channels + 3])
    if card != (0xf7, 0xf3, 0xea):
        fail(f"the screenshot shows no card in the middle: {card}")
    reds = 0
    for row in rows:
        for i in range(0, len(row) - 2, channels):
            r, g, b = row[i], row[i + 1], row[i + 2]
            reds += r > 150 and g < 90 and b < 90
    if reds < 200:
        fail(f"the screenshot shows no title ({reds} red pixels)")


def main():
    game, broken, shipped = sys.argv[1:4]
    check_broken_folder(game, broken)
    work = tempfile.mkdtemp(prefix="siren-broken-")
    try:
        shots = [check_mutation(game, shipped, work, *m) for m in MUTATIONS]
        check_panel(shots[0])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(BROKEN_FILES)} broken files and {len(MUTATIONS)} broken starts refused")


if __name__ == "__main__":
    main()
