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
    "src/game/data/progress.h": '#include "framework/boot/boot.h"\n',
    "src/app/main.cpp": '#include "game/data/progress.h"\n',
    "tests/engine/scene_test.cpp": '#include "engine/scene/scene.h"\n',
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
