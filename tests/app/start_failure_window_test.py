#!/usr/bin/env python3
"""A start that fails in a real window on a virtual X server: the window shows the message on
its card where the loading screen was, and stays until the player closes it; then the game
exits with code 1, having said why.

usage: start_failure_window_test.py SIREN_CITY SHIPPED_CONTENT_FOLDER
Skips (exit code 77) only when Xvfb or xdotool cannot be found.
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from broken_content_test import check_panel  # noqa: E402
from window_helpers import GameWindow, fail, wait_for  # noqa: E402


def main():
    game, shipped = sys.argv[1], sys.argv[2]
    with GameWindow("siren-start-failure-") as w:
        content = w.path("content")
        shutil.copytree(shipped, content)
        os.remove(os.path.join(content, "Scenes", "Level1.json"))
        w.start([game, "--window", "--fixed-step", "--assets", content,
                 "--save", w.path("progress.db"), "--screenshot", w.shot])

        # The screenshot is taken as the message first shows.
        wait_for("the message's screenshot", lambda: os.path.exists(w.shot), 30)
        time.sleep(0.2)  # written whole
        check_panel(w.shot)
        time.sleep(0.5)
        if w.player.poll() is not None:
            fail(f"the game closed by itself with {w.player.poll()}:\n{w.output()}")

        w.xdo("windowfocus", "--sync", w.window)
        w.xdo("key", "--window", w.window, "Escape")
        try:
            code = w.player.wait(timeout=10)
        except Exception:
            fail("closing the window did not end the game")
        text = w.output()
        if code != 1:
            fail(f"the game exited with {code}, not 1:\n{text}")
        said = ("Siren City cannot start: loading scene 'Level1' failed: there is no scene file "
                "Scenes/Level1.json")
        if said not in text:
            fail(f"the game did not say why it could not start:\n{text}")
    print("the message showed until the window was closed; exit code 1")


if __name__ == "__main__":
    main()
