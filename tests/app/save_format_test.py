#!/usr/bin/env python3
"""The game and its save format version. A save from before saves carried a version starts the
game and is brought to version 2: the first city's criminals, which a list sorted by name had
unlocked from the middle of their chain, unlock from the chain's first again, with the shipped
content read at start. A save of a newer version is refused at start with exit code 1 and a
message saying so, and its file stays byte for byte as it was (it is not even switched to
write-ahead logging, which would rewrite its header).

usage: save_format_test.py SIREN_CITY
"""

import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

INT, STRING = 1, 3


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def make_save(path, rows):
    # Python's own journal mode: a rollback journal, as a save copied from elsewhere may have.
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
               "WITHOUT ROWID")
    db.executemany("INSERT INTO kv VALUES (?, ?, ?)", rows)
    db.commit()
    db.close()


def play(game, save):
    return subprocess.run([game, "--headless", "--save", save, "--frames", "5"],
                          capture_output=True, text=True, timeout=60)


def main():
    game = sys.argv[1]
    work = tempfile.mkdtemp(prefix="siren-save-format-")
    try:
        old = os.path.join(work, "old", "progress.db")
        os.makedirs(os.path.dirname(old))
        make_save(old, [("Money", STRING, "40"), ("LevelCount", INT, 1),
                        ("1CriminalUnlocked_LydiaCorvane", INT, 1)])
        run = play(game, old)
        if run.returncode != 0:
            fail(f"a save from before versions did not start the game:\n{run.stdout}{run.stderr}")
        db = sqlite3.connect(f"file:{old}?mode=ro", uri=True)
        rows = dict((key, (kind, value)) for key, kind, value in
                    db.execute("SELECT key, type, value FROM kv").fetchall())
        db.close()
        if rows.get("SaveFormatVersion") != (INT, 2):
            fail(f"the save was not brought to version 2: {rows}")
        criminals = {k: v for k, v in rows.items() if "Criminal" in k}
        if criminals != {"1CriminalUnlocked_PimTallow": (INT, 1)}:
            fail(f"the criminals do not unlock from their chain's first: {criminals}")
        if rows.get("Money") != (STRING, "40"):
            fail(f"the money changed: {rows}")

        newer = os.path.join(work, "newer", "progress.db")
        os.makedirs(os.path.dirname(newer))
        make_save(newer, [("SaveFormatVersion", INT, 3), ("Money", STRING, "40")])
        with open(newer, "rb") as f:
            before = f.read()
        run = play(game, newer)
        output = run.stdout + run.stderr
        if run.returncode != 1:
            fail(f"a newer save gave exit code {run.returncode}, not 1:\n{output}")
        expected = (f"the save file {newer} was written by a newer version of the game "
                    "(save format 3; this build reads up to 2)")
        if expected not in output:
            fail(f"the refusal does not say '{expected}':\n{output}")
        with open(newer, "rb") as f:
            if f.read() != before:
                fail("the newer save's bytes changed")
        left = sorted(os.listdir(os.path.dirname(newer)))
        if left != ["progress.db", "progress.db.lock"]:
            fail(f"files beside the newer save: {left}")
        print("ok: an old save became version 2 with its criminals by their chain, a newer one "
              "was refused untouched")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
