#!/usr/bin/env python3
"""Plants each kind of layering fault in a small tree and expects check_layers.py to name it."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")

# A tree that keeps the rules: downward includes, folders in one direction only.
CLEAN = {
    "src/engine/engine.h": '#include "engine/scene/scene.h"\n',
    "src/engine/core/math.h": "#include <cmath>\n",
    "src/engine/scene/scene.h": '#include "engine/core/math.h"\n',
    "src/engine/backend/sdl/window.cpp": "#include <SDL.h>\n",
    "src/framework/boot/boot.h": '#include "framework/container/container.h"\n',
    "src/framework/container/container.h": '#include "engine/engine.h"\n',
    "src/game/data/progress.h": '#include "framework/boot/boot.h"\n#include "game/numbers/amount.h"\n',
    "src/app/main.cpp": '#include "game/data/progress.h"\n',
    "tests/engine/scene_test.cpp": '#include "engine/scene/scene.h"\n',
    # The game's folders, tier by tier: the city and its economy include each other (one
    # model), the presentation's folders likewise, and the top includes everything.
    "src/game/numbers/amount.h": "#include <cmath>\n",
    "src/game/city/station.h": '#include "game/data/progress.h"\n#include "game/economy/booster.h"\n',
    "src/game/economy/booster.h": '#include "game/numbers/amount.h"\n',
    "src/game/economy/booster.cpp": '#include "game/city/station.h"\n',
    "src/game/ui/world/station_popup.h": '#include "game/city/station.h"\n#include "game/ui/hud/hud.h"\n',
    "src/game/ui/hud/hud.h": '#include "game/economy/booster.h"\n',
    "src/game/ui/hud/hud.cpp": '#include "game/ui/world/station_popup.h"\n',
    "src/game/boot/instructions.cpp": '#include "game/ui/hud/hud.h"\n#include "game/autoplay/bot.h"\n',
    "src/game/autoplay/bot.h": '#include "game/boot/instructions.h"\n',
    "src/game/game_classes.cpp": '#include "game/boot/instructions.h"\n',
    "tests/game/ui/station_popup_test.cpp": '#include "game/ui/world/station_popup.h"\n',
    "tests/game/city/station_test.cpp": '#include "game/city/station.h"\n#include "support/harness.h"\n',
    # The harness makes a whole city, presentation and all, for any test.
    "tests/support/harness.h": '#include "game/ui/world/station_popup.h"\n#include "game/boot/instructions.h"\n',
}

# (what, the file added to the clean tree, a text the fault's line must hold)
FAULTS = [
    ("engine includes the game", {"src/engine/scene/oops.cpp": '#include "game/data/progress.h"\n'},
     'src/engine/scene/oops.cpp:1: engine includes "game/data/progress.h"'),
    ("framework includes the app", {"src/framework/boot/oops.h": '#include "app/cli.h"\n'},
     'framework includes "app/cli.h"'),
    ("an engine test includes the framework",
     {"tests/engine/oops_test.cpp": '\n#include "framework/boot/boot.h"\n'},
     "tests/engine/oops_test.cpp:2: engine includes"),
    ("two engine folders in a circle", {"src/engine/core/oops.h": '#include "engine/scene/scene.h"\n'},
     "engine: the folders core, scene include one another in a circle"),
    ("framework folders in a circle",
     {"src/framework/container/oops.cpp": '#include "framework/boot/boot.h"\n'},
     "framework: the folders boot, container include one another in a circle"),
    ("SDL outside the backend", {"src/engine/scene/draw.cpp": "#include <SDL_ttf.h>\n"},
     "src/engine/scene/draw.cpp:1: includes <SDL_ttf.h>"),
    ("the model includes the presentation",
     {"src/game/city/district.cpp": '#include "game/city/station.h"\n#include "game/ui/world/station_popup.h"\n'},
     'src/game/city/district.cpp:2: game/city (model) includes "game/ui/world/station_popup.h" '
     "of game/ui (presentation) above it"),
    ("a model test includes the presentation",
     {"tests/game/economy/booster_test.cpp": '#include "game/economy/booster.h"\n#include "game/ui/hud/hud.h"\n'},
     'tests/game/economy/booster_test.cpp:2: game/economy (model) includes "game/ui/hud/hud.h"'),
    ("the data include the model", {"src/game/data/oops.h": '#include "game/city/station.h"\n'},
     'src/game/data/oops.h:1: game/data (data) includes "game/city/station.h" of game/city (model)'),
    ("the numbers include the data", {"src/game/numbers/oops.cpp": '#include "game/data/progress.h"\n'},
     'game/numbers (numbers) includes "game/data/progress.h" of game/data (data) above it'),
    ("the presentation includes the boot instructions",
     {"src/game/ui/hud/oops.cpp": '#include "game/boot/instructions.h"\n'},
     'game/ui (presentation) includes "game/boot/instructions.h" of game/boot (top) above it'),
    ("a game folder without a tier", {"src/game/cheats/money.cpp": "#include <cmath>\n"},
     "src/game/cheats/money.cpp: game/cheats/ has no tier in the game's direction"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stderr


def main():
    failures = []
    code, out = run(CLEAN)
    if code != 0:
        failures.append(f"the clean tree was refused: {out}")
    for what, extra, expected in FAULTS:
        code, out = run({**CLEAN, **extra})
        if code != 1 or expected not in out:
            failures.append(f"{what}: exit {code}, expected a line with '{expected}', got: {out!r}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
