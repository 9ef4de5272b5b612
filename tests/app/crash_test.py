#!/usr/bin/env python3
"""Progress survives kill -9. A save with the first station open is played headless at full
speed by the autoplay bot (its cars earn with every mission, it buys upgrades and districts,
each change written at once) and is killed at a random moment, again and again. After every
kill the save must open (no moved-aside file, SQLite's own check clean), keep what it held, and
what the player has bought (station levels, districts, global upgrades) must never go back
below what an earlier run had already saved: a restart shows at most the change that was being
written when the kill came, never an older state.

usage: crash_test.py SIREN_CITY [RUNS]
"""

import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

INT, STRING = 1, 3


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def seed(save):
    """City 1 with its first station open, as a player leaves it after the first minute."""
    db = sqlite3.connect(save)
    db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
               "WITHOUT ROWID")
    rows = [("1DistrictUnlocked_0", INT, 1), ("1PoliceStationLevel_Classic", INT, 3),
            ("1PoliceStationStarsCount_Classic", INT, 0), ("Money", STRING, "40"),
            ("LevelCount", INT, 1)]
    db.executemany("INSERT INTO kv VALUES (?, ?, ?)", rows)
    db.commit()
    db.close()


def read(save):
    db = sqlite3.connect(f"file:{save}?mode=ro", uri=True)
    check = db.execute("PRAGMA quick_check").fetchone()[0]
    values = dict(db.execute("SELECT key, value FROM kv").fetchall())
    db.close()
    return check, values


def money(text):
    return float(text)


def bought(values):
    """Everything the player has bought so far: upgrades, districts, global upgrades."""
    total = 0
    for key, value in values.items():
        if key.startswith("1PoliceStationLevel_") or key.startswith("1DistrictUnlocked_") or \
                (key.startswith("1GlobalUpgrade") and isinstance(value, int)):
            total += int(value)
    return total


def main():
    game = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    rng = random.Random(int(os.environ.get("SIREN_CRASH_SEED", "16")))
    work = tempfile.mkdtemp(prefix="siren-crash-")
    try:
        save = os.path.join(work, "progress.db")
        seed(save)
        best = bought(read(save)[1])
        rises = 0
        for run in range(runs):
            log = open(os.path.join(work, f"run{run}.log"), "w+")
            player = subprocess.Popen([game, "--headless", "--save", save, "--seed", str(run + 1),
                                       "--frames", "10000000", "--autoplay"],
                                      stdout=log, stderr=subprocess.STDOUT)
            time.sleep(rng.uniform(0.25, 0.9))
            if player.poll() is not None:
                log.seek(0)
                fail(f"run {run} ended by itself with {player.returncode}:\n{log.read()}")
            player.send_signal(signal.SIGKILL)
            player.wait()
            log.seek(0)
            output = log.read()
            if "could not be read" in output:
                fail(f"run {run} found the save unreadable:\n{output}")
            leftovers = [f for f in os.listdir(work) if ".unreadable" in f or "moved" in f]
            if leftovers:
                fail(f"after run {run} a save was moved aside: {leftovers}")
            check, values = read(save)
            if check != "ok":
                fail(f"after run {run} SQLite finds the save damaged: {check}")
            if values.get("1DistrictUnlocked_0") != 1 or int(values.get(
                    "1PoliceStationLevel_Classic", 0)) < 3:
                fail(f"after run {run} the save lost the open station: {values}")
            cash = money(values["Money"])
            if not cash >= 0:
                fail(f"after run {run} the saved money is {values['Money']}")
            now = bought(values)
            if now < best:
                fail(f"after run {run} the purchases went back from {best} to {now}: {values}")
            rises += now > best
            best = now
        if rises == 0:
            fail(f"nothing was bought in {runs} runs: nothing was being written when killed")
        # The last save still starts the game.
        done = subprocess.run([game, "--headless", "--save", save, "--frames", "200"],
                              capture_output=True, text=True, timeout=60)
        if done.returncode != 0 or "could not be read" in done.stdout:
            fail(f"the save does not start the game after {runs} kills:\n{done.stdout}{done.stderr}")
        print(f"ok: {runs} kills, purchases rose in {rises} of them to {best}, the save always opened")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
