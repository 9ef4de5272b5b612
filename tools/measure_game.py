#!/usr/bin/env python3
"""The game's start-up and memory figures, measured on the shipped content.

  - start-up to the first presented frame (the loading screen) in the window, on its own Xvfb
    (budget 150 ms);
  - headless with --frames 1, the whole process (budget 50 ms);
  - start to the level's boot list finished, headless held to the wall clock (budget: the
    loading cover's fades, 0.5 s in and 0.5 s out, plus 150 ms);
  - peak memory of play: a minute in the window (software renderer), an hour headless (budgets
    80 MiB and 40 MiB for an hour).

usage: python3 tools/measure_game.py [SIREN_CITY]   (default build/src/app/siren-city)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app"))
import crash_test  # noqa: E402  (its seed: a save with the first station open)
from window_helpers import start_xvfb  # noqa: E402


def stat(output, key):
    for line in output.splitlines():
        if key in line:
            return line.split("stats: ", 1)[-1]
    return "(not reported)"


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "src", "app",
                                                               "siren-city")
    work = tempfile.mkdtemp(prefix="siren-measure-")
    try:
        spans = []
        for i in range(5):
            began = time.monotonic()
            subprocess.run([game, "--headless", "--frames", "1", "--save",
                            os.path.join(work, f"one{i}.db")], capture_output=True, check=True)
            spans.append((time.monotonic() - began) * 1e3)
        print(f"headless --frames 1: {min(spans):.1f} to {max(spans):.1f} ms")

        spans = []
        for i in range(3):
            began = time.monotonic()
            player = subprocess.Popen([game, "--headless", "--realtime", "--frames", "400",
                                       "--save", os.path.join(work, f"boot{i}.db")],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            for line in player.stdout:
                if "OpenPoliceStationState switched" in line or "CityPatrollingState switched" in line:
                    spans.append(time.monotonic() - began)
                    break
            player.kill()
            player.wait()
        print("start to the level's boot list finished: " +
              ", ".join(f"{s:.3f} s" for s in spans))

        hour = os.path.join(work, "hour.db")
        crash_test.seed(hour)
        began = time.monotonic()
        # The bot plays the hour, so the city grows as a player's would (an idle city barely
        # changes in an hour).
        out = subprocess.run([game, "--headless", "--save", hour, "--autoplay", "--seconds", "3600",
                              "--stats"],
                             capture_output=True, text=True, check=True).stdout
        print(f"an hour of play headless: {stat(out, 'peak resident memory')}, "
              f"{time.monotonic() - began:.1f} s of wall time")

        if not shutil.which("Xvfb"):
            print("the window's figures: skipped, Xvfb is not installed")
            return
        xvfb, display = start_xvfb()
        try:
            env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
                       SDL_AUDIODRIVER="dummy")
            for i in range(3):
                out = subprocess.run([game, "--window", "--frames", "120", "--stats", "--save",
                                      os.path.join(work, f"win{i}.db")], env=env,
                                     capture_output=True, text=True, timeout=60).stdout
                print(f"window start {i + 1}: {stat(out, 'first frame presented')}; "
                      f"{stat(out, 'peak resident memory')}")
            minute = os.path.join(work, "minute.db")
            crash_test.seed(minute)
            out = subprocess.run([game, "--window", "--frames", "5460", "--stats", "--save", minute],
                                 env=env, capture_output=True, text=True, timeout=180).stdout
            print(f"a minute of play in the window: {stat(out, 'peak resident memory')}; "
                  f"{stat(out, 'render stage')}")
        finally:
            xvfb.terminate()
            xvfb.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
