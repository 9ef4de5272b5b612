#!/usr/bin/env python3
"""The game as a process at its edges: output files that cannot be written, a log whose reader
has gone, SIGTERM before and during loading, a content folder without content. Every run must
end through the game's own teardown, with a clear exit code: the save closed (SQLite removes its
write-ahead file only on a clean close) and, once the game has booted, the playtime saved (the
playtime counter writes it only as the scenes unload).

usage: process_edges_test.py SIREN_CITY [PART...]
"""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

FULL = "/dev/full"
NO_SPACE = os.strerror(28)  # ENOSPC, as the C library words it


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def saved(save):
    """The save's values, or None when there is no save file."""
    if not os.path.exists(save):
        return None
    db = sqlite3.connect(f"file:{save}?mode=ro", uri=True)
    values = dict(db.execute("SELECT key, value FROM kv").fetchall())
    db.close()
    return values


def check_torn_down(what, save, played=True):
    if os.path.exists(save + "-wal"):
        fail(f"{what}: the save was not closed (its write-ahead file is still there)")
    values = saved(save)
    if played and (values is None or "TotalPlaytime" not in values):
        fail(f"{what}: the scenes were not unloaded (no playtime saved): {values}")


def run(game, args, save, timeout=60):
    return subprocess.run([game, "--headless", "--save", save, *args], capture_output=True,
                          text=True, timeout=timeout)


def output_files(game, work):
    """A file that cannot be written is an error naming it and the fault; the run still tears
    down and exits with 1. At the end of the run and in the middle of it."""
    cases = [
        (["--frames", "60", "--screenshot", FULL], True),
        (["--frames", "60", "--screenshot", FULL, "--screenshot-frame", "30"], True),
        (["--frames", "60", "--ui-dump", FULL], True),
        (["--frames", "60", "--ui-dump", FULL, "--screenshot-frame", "30"], True),
        # The timeline's rows are written as the bot plays.
        (["--autoplay", "--seconds", "30", "--report", FULL], True),
        # A report that never got a row still fails when the file is closed.
        (["--autoplay", "--frames", "0", "--report", FULL], False),
    ]
    for n, (args, played) in enumerate(cases):
        what = " ".join(args)
        save = os.path.join(work, f"output{n}.db")
        done = run(game, args, save)
        said = done.stdout + done.stderr
        if done.returncode != 1:
            fail(f"{what}: exit code {done.returncode}, not 1:\n{said}")
        if FULL not in said or NO_SPACE not in said:
            fail(f"{what}: the error does not name {FULL} and '{NO_SPACE}':\n{said}")
        check_torn_down(what, save, played)


def closed_log(game, work):
    """The log piped into a reader that stops after one line (`| head -1`): the game goes on to
    its normal teardown and its own exit code."""
    save = os.path.join(work, "pipe.db")
    player = subprocess.Popen([game, "--headless", "--realtime", "--frames", "60", "--save", save],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    player.stdout.readline()
    player.stdout.close()
    code = player.wait(timeout=30)
    if code != 0:
        fail(f"with its log's reader gone the game ended with {code}, not 0")
    check_torn_down("log into a closed pipe", save)


def caught(pid, number):
    """Whether the process has a handler for signal `number` (from /proc)."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) >> (number - 1) & 1)
    except OSError:
        pass
    return False


def terminated(game, work):
    """SIGTERM as soon as main has begun (before the first frame: the content and the window
    are still being set up) and while the first level loads: each ends through the teardown
    with 0, as a SIGTERM at any other time does."""
    for n in range(3):
        save = os.path.join(work, f"early{n}.db")
        player = subprocess.Popen([game, "--headless", "--realtime", "--frames", "900", "--save",
                                   save], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  text=True)
        # SIGUSR1 is caught once the command line is read, before anything loads.
        end = time.monotonic() + 10
        while not caught(player.pid, signal.SIGUSR1) and time.monotonic() < end:
            time.sleep(0.0002)
        player.send_signal(signal.SIGTERM)
        output, _ = player.communicate(timeout=30)
        if player.returncode != 0:
            fail(f"SIGTERM as the game began: exit code {player.returncode}, not 0:\n{output}")
        if "Siren City: ran" not in output:
            fail(f"SIGTERM as the game began: it did not end its run:\n{output}")
        check_torn_down("SIGTERM as the game began", save, played=False)

    save = os.path.join(work, "loading.db")
    player = subprocess.Popen([game, "--headless", "--realtime", "--frames", "900", "--save", save],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    seen = ""
    while "LoadSceneState switched" not in seen:
        line = player.stdout.readline()
        if not line:
            fail(f"the level load never began:\n{seen}")
        seen += line
    player.send_signal(signal.SIGTERM)
    output, _ = player.communicate(timeout=30)
    if player.returncode != 0:
        fail(f"SIGTERM while the level loads: exit code {player.returncode}:\n{seen}{output}")
    check_torn_down("SIGTERM while the level loads", save)


def no_content(game, work):
    """A content folder without scenes or resources is refused before the save is touched."""
    empty = os.path.join(work, "empty")
    os.mkdir(empty)
    for folder in ["/etc", empty]:
        save = os.path.join(work, "content.db")
        for args in [["--frames", "10"], ["--validate"]]:
            done = run(game, ["--assets", folder, *args], save)
            said = done.stdout + done.stderr
            if done.returncode != 1 or folder not in said or "no game content" not in said:
                fail(f"--assets {folder} {' '.join(args)}: exit code {done.returncode}, not 1 "
                     f"with a message naming the folder:\n{said}")
            if os.path.exists(save) or os.path.exists(save + ".lock"):
                fail(f"--assets {folder}: the save was opened before the content was checked")


def main():
    game = sys.argv[1]
    parts = [output_files, closed_log, terminated, no_content]
    # Names after the game run only those parts.
    chosen = [part for part in parts if not sys.argv[2:] or part.__name__ in sys.argv[2:]]
    work = tempfile.mkdtemp(prefix="siren-edges-")
    try:
        for part in chosen:
            part(game, work)
        print("ok: " + ", ".join(part.__name__ for part in chosen))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
