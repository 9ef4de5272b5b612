#!/usr/bin/env python3
"""Golden screenshots of the first city, drawn headless on the offscreen renderer from a fresh
save with a fixed seed: at the start (the first station's offer) and after an hour of autoplay.
Each is compared region by region with its reference in tests/data/city_golden/: a region fails
when more than 0.5 % of its pixels differ by more than 8 in a channel, and every region must show
more than one colour. A failure writes the actual, expected and difference pictures to the
output folder. SIREN_REFRESH_GOLDENS=1 rewrites the references instead (look at them first).

usage: city_golden_test.py SIREN_CITY OUTPUT_FOLDER
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_helpers import fail, read_png  # noqa: E402

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "city_golden")
# Pixels from the top-left of the 1080 x 1920 frame.
REGIONS = [("top bar", 0, 0, 1080, 220), ("city", 0, 220, 1080, 1260),
           ("bottom bar", 0, 1480, 1080, 440)]
TOLERANCE = 8
SHARE = 0.005
# name, extra arguments: a few frames into a fresh game, and an hour of the bot's play.
MOMENTS = [("start", ["--frames", "400"]),
           ("hour", ["--autoplay", "--seconds", "3600"])]


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6,
                                                                  0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def changed(a, b, i, channels):
    return any(abs(a[i + c] - b[i + c]) > TOLERANCE for c in range(channels))


def compare(actual, expected):
    """The names of the regions that differ, and a difference picture."""
    width, height, ch, got = actual
    want = expected[3]
    diff = [bytearray(width * 4) for _ in range(height)]
    bad = []
    for name, x0, y0, w, h in REGIONS:
        count = 0
        for y in range(y0, y0 + h):
            a, b = got[y], want[y]
            if a[x0 * ch:(x0 + w) * ch] == b[x0 * ch:(x0 + w) * ch]:
                continue
            for x in range(x0, x0 + w):
                if changed(a, b, x * ch, ch):
                    count += 1
                    diff[y][x * 4:x * 4 + 4] = b"\xff\x30\x30\xff"
        if count > SHARE * w * h:
            bad.append(f"{name} ({count} pixels)")
    return bad, diff


def varied(image, region):
    _, _, ch, rows = image
    _, x0, y0, w, h = region
    first = rows[y0][x0 * ch:x0 * ch + ch]
    for y in range(y0, y0 + h, 7):
        row = rows[y]
        for x in range(x0, x0 + w, 7):
            if any(abs(row[x * ch + c] - first[c]) > TOLERANCE for c in range(ch)):
                return True
    return False


def main():
    game, out = sys.argv[1], sys.argv[2]
    refresh = os.environ.get("SIREN_REFRESH_GOLDENS") == "1"
    work = tempfile.mkdtemp(prefix="siren-city-golden-")
    failures = []
    try:
        for name, extra in MOMENTS:
            shot = os.path.join(work, f"{name}.png")
            run = subprocess.run([game, "--headless", "--seed", "1", "--save",
                                  os.path.join(work, f"{name}.db"), "--screenshot", shot, *extra],
                                 capture_output=True, text=True, timeout=600)
            if run.returncode != 0:
                fail(f"{name}: the game exited with {run.returncode}:\n{run.stdout}{run.stderr}")
            reference = os.path.join(GOLDEN, f"{name}.png")
            if refresh:
                shutil.copy(shot, reference)
                print(f"rewrote {reference}")
                continue
            actual = read_png(shot)
            for region in REGIONS:
                if not varied(actual, region):
                    failures.append(f"{name}: the {region[0]} is blank")
            if not os.path.exists(reference):
                failures.append(f"{name}: no reference {reference}")
                continue
            expected = read_png(reference)
            if actual[:3] != expected[:3]:
                failures.append(f"{name}: {actual[:2]} pixels, the reference has {expected[:2]}")
                continue
            bad, diff = compare(actual, expected)
            if bad:
                os.makedirs(out, exist_ok=True)
                shutil.copy(shot, os.path.join(out, f"city_{name}_actual.png"))
                shutil.copy(reference, os.path.join(out, f"city_{name}_expected.png"))
                write_png(os.path.join(out, f"city_{name}_difference.png"), actual[0], actual[1], diff)
                failures.append(f"{name}: changed {', '.join(bad)}; pictures in {out}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        fail("\n".join(failures))
    print("ok: " + ("references rewritten" if refresh else
                    "the first city at the start and after an hour of autoplay match"))


if __name__ == "__main__":
    main()
