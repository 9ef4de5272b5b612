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
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, condition, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def start_xvfb():
    """Xvfb on a display number it picks itself among the free ones; returns (process, display)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Xvfb writes the number once it accepts connections.
    number = b""
    end = time.monotonic() + 10
    os.set_blocking(read_end, False)
    while time.monotonic() < end and not number.endswith(b"\n"):
        try:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        except BlockingIOError:
            time.sleep(0.01)
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        xvfb.wait()
        fail("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        fail(f"{path}: unexpected PNG layout {header}")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    game, showcase = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            sys.exit(SKIP)

    work = tempfile.mkdtemp(prefix="siren-window-")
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
        log = open(os.path.join(work, "game.log"), "w+")
        # The frame cap only ends a run that the test failed to close.
        # A save of its own: a windowed run keeps progress, and never in the player's file.
        player = subprocess.Popen([game, "--window", "--fixed-step", "--assets", showcase,
                                   "--save", os.path.join(work, "progress.db"),
                                   "--frames", "3000", "--ui-dump", dump, "--screenshot", shot],
                                  env=env, stdout=log, stderr=subprocess.STDOUT)

        def xdo(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                                  timeout=10)

        def window_id():
            found = xdo("search", "--name", "^Siren City$").stdout.split()
            return found[0] if found else None

        window = wait_for("the window", window_id, 40)

        def read_dump():
            try:
                with open(dump) as f:
                    return json.load(f)
            except (OSError, ValueError):
                return None

        # A fresh dump from the running game.
        player.send_signal(signal.SIGUSR1)
        try:
            ui = wait_for("the UI dump", read_dump, 10)
        except SystemExit:
            log.seek(0)
            print("the game's output:\n" + log.read() + f"\nexit code {player.poll()}")
            raise
        buttons = [e for e in ui["elements"] if e["name"] == "BuyButton" and e["kind"] == "Button"]
        if not buttons:
            fail("the dump lists no BuyButton: " + json.dumps(ui)[:400])
        button = buttons[0]
        if not button["interactable"]:
            fail("BuyButton is not interactable in the dump")
        r = button["windowRect"]
        x, y = int(r["x"] + r["width"] / 2), int(r["y"] + r["height"] / 2)

        xdo("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.05)
        xdo("mousedown", "1")
        time.sleep(0.05)
        xdo("mouseup", "1")

        def clicked():
            log.seek(0)
            return "Showcase button 'BuyButton' clicked (1)" in log.read()

        wait_for("the click to reach the button", clicked, 5)
        # Let the sound play out into the disk driver's file.
        time.sleep(0.4)

        # Wider than portrait: the game keeps its shape between bars on the sides. A press in
        # a bar goes nowhere; the button is where the new dump says.
        xdo("windowsize", window, "1000", "960")

        def widened():
            player.send_signal(signal.SIGUSR1)
            time.sleep(0.05)
            d = read_dump()
            return d if d and d["window"]["width"] == 1000 else None

        ui = wait_for("the dump of the widened window", widened, 5)
        button = [e for e in ui["elements"] if e["name"] == "BuyButton" and e["kind"] == "Button"][0]
        old, r = r, button["windowRect"]
        if abs(r["x"] - old["x"] - 230) > 1 or abs(r["y"] - old["y"]) > 1:
            fail(f"the button should sit 230 points further right, between the bars: {old} -> {r}")
        bar_y = int(r["y"] + r["height"] / 2)
        xdo("mousemove", "--window", window, "100", str(bar_y))
        xdo("click", "1")
        x, y = int(r["x"] + r["width"] / 2), bar_y
        xdo("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.05)
        xdo("mousedown", "1")
        time.sleep(0.05)
        xdo("mouseup", "1")

        def clicked_twice():
            log.seek(0)
            return "Showcase button 'BuyButton' clicked (2)" in log.read()

        wait_for("the click between the bars", clicked_twice, 5)

        xdo("windowfocus", "--sync", window)
        xdo("key", "--window", window, "Escape")
        try:
            code = player.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("Escape did not close the game")
        log.seek(0)
        output = log.read()
        if code != 0:
            fail(f"the game exited with {code}:\n{output}")

        final = read_dump()
        labels = [e for e in final["elements"] if e["path"].endswith("BuyButton/Label")]
        if not labels or labels[0]["text"] != "Bought 2":
            fail("the button's label in the final dump is not 'Bought 2' (the press in the bar "
                 "must not count): " + json.dumps(labels))

        width, height, channels, rows = read_png(shot)
        if (width, height) != (1000, 960):
            fail(f"the screenshot is {width}x{height}, not the window's 1000x960")
        colours = set()
        for row in rows[::16]:
            for i in range(0, len(row), channels * 16):
                colours.add(row[i:i + 3])
        if len(colours) < 20:
            fail(f"the screenshot is close to blank ({len(colours)} colours)")

        with open(os.path.join(work, "audio.raw"), "rb") as f:
            audio = f.read()
        loud = sum(1 for i in range(0, len(audio) - 1, 2)
                   if abs(struct.unpack_from("<h", audio, i)[0]) > 64)
        if loud < 500:
            fail(f"the click's sound was not heard: {loud} loud samples in {len(audio) // 2}")
        print(f"ok: clicked at ({x}, {y}), {len(colours)} colours on screen, "
              f"{loud} loud samples")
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
