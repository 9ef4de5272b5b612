#!/usr/bin/env python3
"""Progress survives kill -9. A save with the first station open is played headless at full
speed by the autoplay bot (its cars earn with every mission, it buys upgrades and districts,
each change written at once) and is killed at a random moment, again and again. After every
kill the save must open (no moved-aside file, SQLite's own check clean), keep what it held, and
what the player has bought (station levels, districts, global upgrades) must never go back
below what an earlier run had already saved: a restart shows at most the change that was being
written when the kill came, never an older state.

And every purchase is in the save with its payment, or neither is: the city's purchase count,
saved in the commit of each payment, matches what the save holds as bought. A purchase takes
microseconds, so besides the kills above come kills in the middle of a buying spree: a save
with money for everything, killed soon after the city starts, while the bot buys well over a
thousand things a second.

usage: crash_test.py SIREN_CITY [RUNS [SPREE_RUNS]]
"""

import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

INT, STRING = 1, 3


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def seed(save, cash="40"):
    """City 1 with its first station open, as a player leaves it after the first minute."""
    db = sqlite3.connect(save)
    db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
               "WITHOUT ROWID")
    rows = [("1DistrictUnlocked_0", INT, 1), ("1PoliceStationLevel_Classic", INT, 3),
            ("1PoliceStationStarsCount_Classic", INT, 0), ("Money", STRING, cash),
            ("1PurchaseCount", INT, 3), ("LevelCount", INT, 1)]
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


def bought(values, city=1):
    """Everything the player has bought so far in a city: upgrades, districts, global upgrades."""
    total = 0
    for key, value in values.items():
        if key.startswith(f"{city}PoliceStationLevel_") or \
                key.startswith(f"{city}DistrictUnlocked_") or \
                (key.startswith(f"{city}GlobalUpgrade") and isinstance(value, int)):
            total += int(value)
    return total


def check_payments(label, values):
    """In each city the save knows, the purchases paid with money (all but the first district,
    which a city opens for free) match the payments counted with the money."""
    for city in range(1, int(values.get("LevelCount", 1)) + 1):
        paid_for = max(bought(values, city) - 1, 0)
        payments = int(values.get(f"{city}PurchaseCount", 0))
        if payments != paid_for:
            fail(f"after {label} the save holds {paid_for} paid purchases in city {city} but "
                 f"{payments} payments: {values}")


def sprees(game, work, rng, runs):
    """Kills while the bot buys as fast as it can; returns the purchases found in the saves."""
    found = 0
    for run in range(runs):
        save = os.path.join(work, f"spree{run}.db")
        seed(save, cash="1e30")
        start = bought(read(save)[1])
        player = subprocess.Popen([game, "--headless", "--save", save, "--seed", str(run + 1),
                                   "--frames", "10000000", "--autoplay"],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        started = threading.Event()
        output = []

        def drain():
            # Read to the end, so that the game never waits on a full pipe.
            for line in player.stdout:
                output.append(line)
                if "CityPatrollingState switched" in line:
                    started.set()

        reader = threading.Thread(target=drain, daemon=True)
        reader.start()
        if not started.wait(30):
            player.kill()
            player.wait()
            fail(f"spree {run}: the city did not start:\n{''.join(output)}")
        # The first city's few hundred purchases take about a quarter of a second.
        time.sleep(rng.uniform(0.0, 0.25))
        player.send_signal(signal.SIGKILL)
        player.wait()
        reader.join()
        check, values = read(save)
        if check != "ok":
            fail(f"after spree {run} SQLite finds the save damaged: {check}")
        check_payments(f"spree {run}", values)
        found += bought(values) - start
    return found


def main():
    game = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    spree_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 12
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
            # No money key is the starting money: travel to the next city removes it.
            cash = money(values.get("Money", "30"))
            if not cash >= 0:
                fail(f"after run {run} the saved money is {values['Money']}")
            check_payments(f"run {run}", values)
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
        bought_in_sprees = sprees(game, work, rng, spree_runs)
        if spree_runs and bought_in_sprees == 0:
            fail(f"nothing was bought in {spree_runs} sprees: the kills came before the buying")
        print(f"ok: {runs} kills, purchases rose in {rises} of them to {best}, the save always "
              f"opened; {spree_runs} kills mid-spree after {bought_in_sprees} purchases in all, "
              f"each with its payment")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
