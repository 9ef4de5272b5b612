#!/usr/bin/env python3
"""The game itself in a real window on a virtual X server, from a fresh save: the first
station's offer is clicked open where the UI dump shows its button, then the station where the
dump shows it in the city; its upgrade popup must open, and its upgrade button, clicked, must buy
a level that the save file then holds. Screenshots along the way must show a picture.

usage: game_window_test.py SIREN_CITY [SCREENSHOT_FOLDER]
Skips (exit code 77) only when Xvfb or xdotool cannot be found. With a folder, the
screenshots are kept there (for the README's pictures).
"""

import glob
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import SKIP, fail, read_png, start_xvfb, wait_for  # noqa: E402


def colours_of(path):
    width, height, channels, rows = read_png(path)
    seen = set()
    for row in rows[::16]:
        for i in range(0, len(row), channels * 16):
            seen.add(row[i:i + 3])
    return len(seen)


def main():
    game = sys.argv[1]
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            sys.exit(SKIP)

    work = tempfile.mkdtemp(prefix="siren-game-window-")
    xvfb, display = start_xvfb()
    player = None
    try:
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.path.join(work, "audio.raw"))
        # Under the leak checker: system libraries' own leaks are not the game's.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_leaks.supp")
        env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"),
                                                      "suppressions=" + suppressions]))
        dump = os.path.join(work, "ui.json")
        shot = os.path.join(work, "shot.png")
        save = os.path.join(work, "progress.db")
        log = open(os.path.join(work, "game.log"), "w+")
        player = subprocess.Popen([game, "--window", "--save", save, "--frames", "20000",
                                   "--ui-dump", dump, "--screenshot", shot, "--stats"],
                                  env=env, stdout=log, stderr=subprocess.STDOUT)

        def output():
            log.seek(0)
            return log.read()

        def xdo(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                                  timeout=10)

        def window_id():
            found = xdo("search", "--name", "^Siren City$").stdout.split()
            return found[0] if found else None

        window = wait_for("the window", window_id, 40)

        def fresh_dump():
            try:
                os.remove(dump)
            except FileNotFoundError:
                pass
            player.send_signal(signal.SIGUSR1)
            end = time.monotonic() + 2
            while time.monotonic() < end:
                try:
                    with open(dump) as f:
                        return json.load(f)
                except (OSError, ValueError):
                    time.sleep(0.02)
            return None

        def click(x, y):
            xdo("mousemove", "--window", window, str(int(x)), str(int(y)))
            time.sleep(0.05)
            xdo("mousedown", "1")
            time.sleep(0.05)
            xdo("mouseup", "1")

        def button(name, path_part=""):
            def find():
                d = fresh_dump()
                if not d:
                    return None
                for e in d["elements"]:
                    if (e["name"] == name and e["kind"] == "Button" and e["interactable"]
                            and path_part in e["path"]):
                        return e
                return None
            return find

        def centre(e):
            r = e["windowRect"]
            return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2

        try:
            offer = wait_for("the station-opening offer's button", button("OpenButton"), 15)
        except SystemExit:
            print("the game's output:\n" + output())
            raise
        # The offer grows in; click once it stands still.
        time.sleep(0.6)
        offer = wait_for("the offer's button", button("OpenButton"), 5)
        click(*centre(offer))

        def station():
            d = fresh_dump()
            if not d or any(e["name"] == "OpenButton" for e in d["elements"]):
                return None
            for t in d["tapTargets"]:
                if t["name"] == "PoliceStation" and "District0" in t["path"]:
                    return t
            return None

        target = wait_for("the open station in the dump", station, 10)
        # The camera may still glide; read the station's place again once it rests.
        time.sleep(1.0)
        target = wait_for("the open station in the dump", station, 5)
        if keep:
            player.send_signal(signal.SIGUSR1)
        click(*target["windowCenter"])
        upgrade = wait_for("the station's upgrade popup", button("UpgradeButton"), 10)
        time.sleep(1.2)
        upgrade = wait_for("the upgrade button", button("UpgradeButton"), 5)
        click(*centre(upgrade))

        # The label counts upgrades bought: a station just opened shows "LVL 0", so one
        # purchase shows "LVL 1".
        def bought():
            d = fresh_dump()
            return d and any(e["name"] == "Level" and e["text"] == "LVL 1" for e in d["elements"])

        wait_for("the popup to show one upgrade bought", bought, 3)
        # A picture asked for while the game runs comes beside the one of the end.
        player.send_signal(signal.SIGUSR2)
        stem, ext = os.path.splitext(shot)
        taken = wait_for("the screenshot asked for with SIGUSR2",
                         lambda: glob.glob(f"{stem}-*{ext}"), 5)
        time.sleep(0.3)
        if colours_of(taken[0]) < 40:
            fail(f"the screenshot asked for with SIGUSR2 is close to blank: {taken[0]}")
        # The store keeps its file to itself while the game runs: read it once the game is gone.
        time.sleep(0.5)
        xdo("windowfocus", "--sync", window)
        xdo("key", "--window", window, "Escape")
        try:
            code = player.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("Escape did not close the game")
        text = output()
        if code != 0:
            fail(f"the game exited with {code}:\n{text}")
        db = sqlite3.connect(f"file:{save}?mode=ro", uri=True)
        saved = dict(db.execute("SELECT key, value FROM kv").fetchall())
        db.close()
        level = int(saved.get("1PoliceStationLevel_Classic", 0))
        if level != 1:
            fail(f"no upgrade was bought: the save holds {saved}\n{text}")
        count = colours_of(shot)
        if count < 40:
            fail(f"the screenshot is close to blank ({count} colours)")
        first = [line for line in text.splitlines() if "first frame presented" in line]
        memory = [line for line in text.splitlines() if "peak resident memory" in line]
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(shot, os.path.join(keep, "window_after_purchase.png"))
        print(f"ok: offer opened, station clicked, level {level} saved, {count} colours; "
              + "; ".join(s.replace("stats: ", "") for s in first + memory))
    finally:
        if player and player.poll() is None:
            player.kill()
            player.wait()
        xvfb.terminate()
        try:
            xvfb.wait(timeout=5)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
