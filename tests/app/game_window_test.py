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
import os
import shutil
import signal
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_helpers import GameWindow, colours_in, fail, read_png, whole_png  # noqa: E402


def colours_of(path):
    return colours_in(read_png(path))


def main():
    game = sys.argv[1]
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    with GameWindow("siren-game-window-") as w:
        save = w.path("progress.db")
        # The frame cap only ends a run that the test failed to close.
        w.start([game, "--window", "--save", save, "--frames", "200000",
                 "--ui-dump", w.dump, "--screenshot", w.shot, "--stats"])

        def button(name, path_part=""):
            def find(d):
                for e in d["elements"]:
                    if (e["name"] == name and e["kind"] == "Button" and e["interactable"]
                            and path_part in e["path"]):
                        return e
                return None
            return find

        def centre(e):
            r = e["windowRect"]
            return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2

        # The offer grows in; click once it stands still.
        offer = w.settled("the station-opening offer's button", button("OpenButton"))
        w.click(*centre(offer))

        def station(d):
            if any(e["name"] == "OpenButton" for e in d["elements"]):
                return None
            for t in d["tapTargets"]:
                if t["name"] == "PoliceStation" and "District0" in t["path"]:
                    return t
            return None

        # The camera may glide to the station; its place counts once it rests.
        target = w.settled("the open station in the dump", station)
        if keep:
            w.player.send_signal(signal.SIGUSR1)
        w.click(*target["windowCenter"])
        upgrade = w.settled("the station's upgrade popup", button("UpgradeButton"))
        w.click(*centre(upgrade))

        # The label counts upgrades bought: a station just opened shows "LVL 0", so one
        # purchase shows "LVL 1".
        def bought():
            d = w.fresh_dump()
            return any(e["name"] == "Level" and e["text"] == "LVL 1" for e in d["elements"])

        w.wait_for("the popup to show one upgrade bought", bought)
        # A picture asked for while the game runs comes beside the one of the end.
        w.player.send_signal(signal.SIGUSR2)
        stem, ext = os.path.splitext(w.shot)
        taken = w.wait_for("the screenshot asked for with SIGUSR2",
                           lambda: [f for f in glob.glob(f"{stem}-*{ext}") if whole_png(f)])
        if colours_of(taken[0]) < 40:
            fail(f"the screenshot asked for with SIGUSR2 is close to blank: {taken[0]}")
        # The store keeps its file to itself while the game runs: read it once the game is gone.
        text = w.quit_with_escape()
        db = sqlite3.connect(f"file:{save}?mode=ro", uri=True)
        saved = dict(db.execute("SELECT key, value FROM kv").fetchall())
        db.close()
        level = int(saved.get("1PoliceStationLevel_Classic", 0))
        if level != 1:
            fail(f"no upgrade was bought: the save holds {saved}\n{text}")
        count = colours_of(w.shot)
        if count < 40:
            fail(f"the screenshot is close to blank ({count} colours)")
        first = [line for line in text.splitlines() if "first frame presented" in line]
        memory = [line for line in text.splitlines() if "peak resident memory" in line]
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(w.shot, os.path.join(keep, "window_after_purchase.png"))
        print(f"ok: offer opened, station clicked, level {level} saved, {count} colours; "
              + "; ".join(s.replace("stats: ", "") for s in first + memory))


if __name__ == "__main__":
    main()
