#!/usr/bin/env python3
"""The generated content is what its generator writes today: each generator in tools/ runs into
a folder of its own under a temporary one, and every file it writes must be in the repository,
byte for byte. A hand edit of a generated file shows up here, with the generator to change
and rerun instead.

usage: generated_content_test.py [REPOSITORY]
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

# Each generator and the folder of the repository its output belongs in.
GENERATORS = [
    ("tools/city_gen.py", "assets"),
    ("tools/synth_sounds.py", "assets"),
    ("tools/hud_art.py", "assets"),
    ("tools/hud_templates.py", "assets"),
    ("tools/ui_art.py", "assets"),
    ("tools/showcase_scene.py", "tests/data/showcase"),
]


def first_difference(written, kept):
    """Where two files part, as 'line N' for text and 'byte N' otherwise."""
    with open(written, "rb") as f:
        a = f.read()
    with open(kept, "rb") as f:
        b = f.read()
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    if b"\0" in a[:4096]:
        return f"byte {at}"
    line = a.count(b"\n", 0, at) + 1
    return f"line {line}"


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    work = tempfile.mkdtemp(prefix="siren-generated-")
    try:
        # Side by side: the sounds take a few seconds, the rest a fraction of one.
        runs = []
        for script, _ in GENERATORS:
            out = os.path.join(work, os.path.splitext(os.path.basename(script))[0])
            os.makedirs(out)
            runs.append(subprocess.Popen([sys.executable, os.path.join(repo, script), "--out", out],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                         text=True))
        problems, files = [], 0
        for (script, target), run in zip(GENERATORS, runs):
            _, errors = run.communicate(timeout=300)
            if run.returncode != 0:
                problems.append(f"{script} --out failed with exit code {run.returncode}:\n{errors}")
                continue
            out = run.args[-1]
            for folder, _, names in os.walk(out):
                for name in sorted(names):
                    written = os.path.join(folder, name)
                    relative = os.path.join(target, os.path.relpath(written, out))
                    kept = os.path.join(repo, relative)
                    files += 1
                    if not os.path.isfile(kept):
                        problems.append(f"{relative} is missing: run python3 {script}")
                    elif not filecmp.cmp(written, kept, shallow=False):
                        problems.append(f"{relative} differs from what {script} writes (from "
                                        f"{first_difference(written, kept)}): change the "
                                        f"generator rather than the file, and run python3 {script}")
        if problems:
            print("FAIL: generated content is out of date\n" + "\n".join(problems))
            return 1
        print(f"ok: {files} files of {len(GENERATORS)} generators as written")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
