#!/usr/bin/env python3
"""The window's measured run: the showcase in a window on a virtual X server (started here and
stopped again), five runs per setting, medians printed.

  start-up      launch of the process to the first frame presented      budget 150 ms
  draw          drawing and presenting the showcase frame (mean)          budget 8 ms at 540x960
  render stage  building the draw list, drawing and presenting (mean)
  peak memory   resident, of a windowed run                               budget 80 MiB
                and of a headless run (frame drawn offscreen once)        budget 40 MiB

The budgets hold for SDL's software renderer drawing straight to the window surface (what a
machine without a GPU gets); the OpenGL renderer is measured beside it without a budget.

usage: python3 tools/measure_window.py [path/to/siren-city]   (default build/src/app/siren-city)
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SHOWCASE = os.path.join(ROOT, "tests", "data", "showcase")
RUNS = 5
FRAMES = 300


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1200x2100x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        xvfb.wait()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def run(game, args, env, work):
    launched = time.time()
    out = subprocess.run([game, *args, "--assets", SHOWCASE, "--frames", str(FRAMES), "--stats",
                          "--save", os.path.join(work, "progress.db")],
                         env=env, capture_output=True, text=True, timeout=120).stdout
    figures = {}
    m = re.search(r"first frame presented at ([0-9.]+)", out)
    if m:
        figures["start-up ms"] = (float(m.group(1)) - launched) * 1e3
    m = re.search(r"draw and present mean ([0-9.]+) ms", out)
    if m:
        figures["draw ms"] = float(m.group(1))
    m = re.search(r"render stage mean ([0-9.]+) ms", out)
    if m:
        figures["render stage ms"] = float(m.group(1))
    m = re.search(r"peak resident memory ([0-9.]+) MiB", out)
    if m:
        figures["peak MiB"] = float(m.group(1))
    m = re.search(r"renderer ([^,\s]+)", out)
    figures["renderer"] = m.group(1) if m else "-"
    return figures


def median_of(game, args, env, work):
    runs = [run(game, args, env, work) for _ in range(RUNS)]
    result = {"renderer": runs[-1]["renderer"]}
    for key in ("start-up ms", "draw ms", "render stage ms", "peak MiB"):
        values = [r[key] for r in runs if key in r]
        if values:
            result[key] = statistics.median(values)
    return result


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "src", "app",
                                                              "siren-city")
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="siren-measure-")
    try:
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
        rows = [
            ("window 540x960, software", ["--window"], dict(env, SIREN_RENDERER="software")),
            ("window 1080x1920, software", ["--window", "--window-size", "1080x1920"],
             dict(env, SIREN_RENDERER="software")),
            ("window 540x960, OpenGL", ["--window"], dict(env, SIREN_RENDERER="gpu")),
            ("window 1080x1920, OpenGL", ["--window", "--window-size", "1080x1920"],
             dict(env, SIREN_RENDERER="gpu")),
            ("headless", ["--headless", "--screenshot", os.path.join(work, "shot.png")], env),
        ]
        print(f"{RUNS} runs of {FRAMES} frames each, medians; load average "
              f"{os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
        print(f"{'setting':30} {'renderer':10} {'start-up':>10} {'draw':>9} {'render':>9} "
              f"{'peak':>9}")
        for name, args, run_env in rows:
            f = median_of(game, args, run_env, work)

            def cell(key, unit):
                return f"{f[key]:.1f} {unit}" if key in f else "-"
            print(f"{name:30} {f['renderer']:10} {cell('start-up ms', 'ms'):>10} "
                  f"{cell('draw ms', 'ms'):>9} {cell('render stage ms', 'ms'):>9} "
                  f"{cell('peak MiB', 'MiB'):>9}")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
