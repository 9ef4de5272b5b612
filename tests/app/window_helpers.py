"""What the window tests share: a virtual X server, the game started in a window on it with
the mouse and keyboard of xdotool, the UI dump read back, and the PNG reader for screenshots.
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


# How long any one wait may last. Each wait is for a sign from the game itself (a log line, a
# dump, a file), so a passing run never sits out this bound; it only ends a run that will not
# pass. It is wide because the sanitizer build on two loaded cores can take tens of seconds
# where a plain build on an idle machine takes a tenth of one.
PATIENCE = 180

# The game's log line once its window shows a frame (engine/backend/sdl).
READY = "the window shows its first frame"


def wait_for(what, condition, timeout=PATIENCE, alive=None):
    """CONDITION's first true value, polled until TIMEOUT; fails at once when ALIVE (a
    callable) says the game has gone."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if alive is not None and not alive():
            fail(f"the game ended while waiting for {what}")
        if time.monotonic() >= end:
            fail(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.02)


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
    end = time.monotonic() + PATIENCE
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


def whole_png(path):
    """True once PATH holds a PNG to its last chunk: the game writes a picture in place."""
    try:
        with open(path, "rb") as f:
            f.seek(-12, os.SEEK_END)
            return f.read() == b"\0\0\0\0IEND\xaeB`\x82"
    except OSError:
        return False


def colours_in(image):
    """How many colours a read_png image shows, sampling every 16th pixel of every 16th row."""
    _, _, channels, rows = image
    seen = set()
    for row in rows[::16]:
        for i in range(0, len(row), channels * 16):
            seen.add(row[i:i + 3])
    return len(seen)


class GameWindow:
    """The game in a window on a virtual X server of its own, with a work folder beside it
    (`dump` and `shot` are the UI dump's and the screenshot's paths there). Skips the test when
    Xvfb or xdotool is missing. As a context manager it kills what is left of the game and the
    server and removes the folder."""

    def __init__(self, prefix):
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                print(f"skipped: {tool} is not installed")
                sys.exit(SKIP)
        self.prefix = prefix
        self.player = None
        self.window = None
        self.told = False

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix=self.prefix)
        try:
            self.xvfb, display = start_xvfb()
        except BaseException:
            shutil.rmtree(self.work, ignore_errors=True)
            raise
        self.env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
                        SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.path("audio.raw"))
        # Under the leak checker: system libraries' own leaks are not the game's.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_leaks.supp")
        self.env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"),
                                                           "suppressions=" + suppressions]))
        self.dump = self.path("ui.json")
        self.shot = self.path("shot.png")
        # Appended to, whatever the test reads meanwhile through a file of its own.
        self.log = open(self.path("game.log"), "a")
        return self

    def __exit__(self, *exc):
        if self.player and self.player.poll() is None:
            self.player.kill()
            self.player.wait()
        self.xvfb.terminate()
        try:
            self.xvfb.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)
        return False

    def path(self, name):
        return os.path.join(self.work, name)

    def start(self, command):
        """Starts the game, its output into the log, and waits until its window shows a frame
        (the game says so in its log). On failure the game's output is printed."""
        self.player = subprocess.Popen(command, env=self.env, stdout=self.log,
                                       stderr=subprocess.STDOUT)
        self.wait_for("the game's first frame in its window", lambda: READY in self.output())
        self.window = self.wait_for("the window on the X server", self._window_id)

    def running(self):
        return self.player.poll() is None

    def wait_for(self, what, condition, timeout=PATIENCE):
        """wait_for with the game: fails at once when it has ended, and prints its output."""
        try:
            return wait_for(what, condition, timeout, alive=self.running)
        except SystemExit:
            # Once, from the innermost wait.
            if not self.told:
                self.told = True
                print("the game's output:\n" + self.output()
                      + ("" if self.running() else f"\nexit code {self.player.returncode}"))
            raise

    def output(self):
        with open(self.path("game.log")) as f:
            return f.read()

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=PATIENCE)

    def _window_id(self):
        found = self.xdo("search", "--name", "^Siren City$").stdout.split()
        return found[0] if found else None

    def click(self, x, y):
        """A press and a release at window point (x, y), each taken in a frame of its own."""
        self.xdo("mousemove", "--window", self.window, str(int(x)), str(int(y)))
        self.next_frame()
        self.xdo("mousedown", "1")
        self.next_frame()
        self.xdo("mouseup", "1")

    def next_frame(self):
        """Returns once the game has begun a frame after this call, and so read what came in
        before it: the dump asked for now is written at the end of a frame that may have
        begun before, so a second one is asked for."""
        self.fresh_dump()
        self.fresh_dump()

    def read_dump(self):
        """The UI dump as the file stands, or None while it is missing or half written."""
        try:
            with open(self.dump) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def fresh_dump(self):
        """A dump written after this call (the game writes it at the end of its next frame)."""
        try:
            os.remove(self.dump)
        except FileNotFoundError:
            pass
        self.player.send_signal(signal.SIGUSR1)
        return self.wait_for("a UI dump asked for with SIGUSR1", self.read_dump)

    def settled(self, what, find):
        """What FIND picks from a fresh dump (an element or a tap target), once two dumps in a
        row show it the same: a popup growing in or a camera gliding has come to rest."""
        last = None

        def still():
            nonlocal last
            now = find(self.fresh_dump())
            if now is not None and now == last:
                return now
            last = now
            return None
        return self.wait_for(what + ", at rest", still)

    def quit_with_escape(self):
        """Escape must close the game with exit code 0; returns its output."""
        self.xdo("windowfocus", "--sync", self.window)
        self.xdo("key", "--window", self.window, "Escape")
        try:
            code = self.player.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            fail(f"Escape did not close the game within {PATIENCE} s")
        text = self.output()
        if code != 0:
            fail(f"the game exited with {code}:\n{text}")
        return text
