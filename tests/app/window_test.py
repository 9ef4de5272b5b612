#!/usr/bin/env python3
"""The game in a real window on a virtual X server: a mouse click on a showcase button must
reach the button's handler (its log line and its label in the UI dump), its sound must be
played (SDL's disk audio driver writes what the mixer plays); in a widened window the game
sits between bars, a press in a bar goes nowhere and the button is where the dump says; Escape
must quit cleanly with exit code 0, and the screenshot taken at the end must show a picture.

usage: window_test.py SIREN_CITY SHOWCASE_FOLDER
Skips (exit code 77) only when Xvfb or xdotool cannot be found.
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_helpers import GameWindow, colours_in, fail, read_png  # noqa: E402


# Samples of the click's sound above the noise floor that show it was played.
LOUD = 500


def loud_samples(path):
    """Samples of SDL's disk audio file (16-bit, signed) louder than a whisper."""
    try:
        with open(path, "rb") as f:
            audio = f.read()
    except FileNotFoundError:
        return 0
    return sum(1 for (s,) in struct.iter_unpack("<h", audio[:len(audio) // 2 * 2]) if abs(s) > 64)


def main():
    game, showcase = sys.argv[1], sys.argv[2]
    with GameWindow("siren-window-") as w:
        # The frame cap only ends a run that the test failed to close.
        # A save of its own: a windowed run keeps progress, and never in the player's file.
        w.start([game, "--window", "--fixed-step", "--assets", showcase,
                 "--save", w.path("progress.db"),
                 "--frames", "200000", "--ui-dump", w.dump, "--screenshot", w.shot])

        ui = w.fresh_dump()
        buttons = [e for e in ui["elements"] if e["name"] == "BuyButton" and e["kind"] == "Button"]
        if not buttons:
            fail("the dump lists no BuyButton: " + json.dumps(ui)[:400])
        button = buttons[0]
        if not button["interactable"]:
            fail("BuyButton is not interactable in the dump")
        r = button["windowRect"]
        x, y = int(r["x"] + r["width"] / 2), int(r["y"] + r["height"] / 2)
        w.click(x, y)

        def clicked():
            return "Showcase button 'BuyButton' clicked (1)" in w.output()

        w.wait_for("the click to reach the button", clicked)
        # The disk driver writes what the mixer plays as it plays it.
        w.wait_for("the click's sound in the disk driver's file",
                   lambda: loud_samples(w.path("audio.raw")) >= LOUD)

        # Wider than portrait: the game keeps its shape between bars on the sides. A press in
        # a bar goes nowhere; the button is where the new dump says.
        w.xdo("windowsize", w.window, "1000", "960")

        def widened():
            d = w.fresh_dump()
            return d if d["window"]["width"] == 1000 else None

        ui = w.wait_for("the dump of the widened window", widened)
        button = [e for e in ui["elements"] if e["name"] == "BuyButton" and e["kind"] == "Button"][0]
        old, r = r, button["windowRect"]
        if abs(r["x"] - old["x"] - 230) > 1 or abs(r["y"] - old["y"]) > 1:
            fail(f"the button should sit 230 points further right, between the bars: {old} -> {r}")
        bar_y = int(r["y"] + r["height"] / 2)
        w.click(100, bar_y)
        x, y = int(r["x"] + r["width"] / 2), bar_y
        w.click(x, y)

        def clicked_twice():
            return "Showcase button 'BuyButton' clicked (2)" in w.output()

        w.wait_for("the click between the bars", clicked_twice)
        w.quit_with_escape()

        final = w.read_dump()
        labels = [e for e in final["elements"] if e["path"].endswith("BuyButton/Label")]
        if not labels or labels[0]["text"] != "Bought 2":
            fail("the button's label in the final dump is not 'Bought 2' (the press in the bar "
                 "must not count): " + json.dumps(labels))

        image = read_png(w.shot)
        width, height = image[0], image[1]
        if (width, height) != (1000, 960):
            fail(f"the screenshot is {width}x{height}, not the window's 1000x960")
        colours = colours_in(image)
        if colours < 20:
            fail(f"the screenshot is close to blank ({colours} colours)")

        loud = loud_samples(w.path("audio.raw"))
        if loud < LOUD:
            fail(f"the click's sound was not heard: {loud} loud samples")
        print(f"ok: clicked at ({x}, {y}), {colours} colours on screen, "
              f"{loud} loud samples")


if __name__ == "__main__":
    main()
