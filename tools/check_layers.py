#!/usr/bin/env python3
"""Refuses includes that break the layering of the sources.

Layers depend downward only: engine <- framework <- game <- app. A file under src/<layer>/ (and
its mirror under tests/<layer>/) may include headers of its own layer and the layers below it.
Inside the engine and the framework, the folders (engine/core, engine/scene, ...) must not
include one another in a circle; the files at a layer's top (engine/engine.h, the class
registration lists) tie the folders together and stand outside that rule. Inside the game the
folders have a direction of their own, tier by tier (GAME_TIERS): a folder includes its own
tier and the tiers below it, and its tests under tests/game/<folder>/ do the same; a folder
the table does not place is refused until it is placed. Only src/engine/backend/ may include
SDL headers.

Usage: check_layers.py ROOT  (the repository, or any tree with src/ and tests/ in it)
Exit status 1 with one line per fault when something is wrong.
"""
import os
import re
import sys

LAYERS = ["engine", "framework", "game", "app"]
# Layers whose folders must form no circle of includes.
ACYCLIC = {"engine", "framework"}
# The game's folders, bottom to top. Folders of one tier may include one another (the city and
# its economy are one model); a tier never includes one above it. The model raises events and
# offers commands; the presentation listens and calls them; the top drives the whole.
GAME_TIERS = [
    ("numbers", ["numbers"]),
    ("data", ["data"]),
    ("model", ["city", "economy", "events", "goals"]),
    ("presentation", ["ui", "tutorial", "analytics"]),
    ("top", ["boot", "autoplay"]),
]
GAME_TIER = {folder: i for i, (_, folders) in enumerate(GAME_TIERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = (".h", ".hpp", ".cpp", ".cc")


def sources(root):
    for top in ("src", "tests", "bench"):
        base = os.path.join(root, top)
        for folder, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith(SOURCE):
                    path = os.path.join(folder, name)
                    yield top, os.path.relpath(path, root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def find_cycles(edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def game_folder(parts):
    """The game folder a path under src/game/ or tests/game/ (or an include "game/...") lies
    in; None for the files at the game's top, which tie the folders together."""
    return parts[0] if len(parts) > 1 else None


def unplaced(where, folder):
    return (f"{where}: game/{folder}/ has no tier in the game's direction; place it in "
            f"GAME_TIERS in tools/check_layers.py")


def check_game_direction(where, folder, target):
    tfolder = game_folder(target.split("/")[1:])
    if folder is None or tfolder is None or folder == tfolder or folder not in GAME_TIER:
        return None
    if tfolder not in GAME_TIER:
        return unplaced(where, tfolder)
    tier, ttier = GAME_TIER[folder], GAME_TIER[tfolder]
    if ttier > tier:
        return (f'{where}: game/{folder} ({GAME_TIERS[tier][0]}) includes "{target}" of '
                f"game/{tfolder} ({GAME_TIERS[ttier][0]}) above it")
    return None


def check(root):
    faults = []
    # (layer, from folder) -> {to folder: first "path:line" seen}
    folder_edges = {}
    unplaced_folders = set()
    for top, path in sources(root):
        parts = path.split(os.sep)
        layer = parts[1] if len(parts) > 2 and parts[1] in LAYERS else None
        in_backend = top == "src" and parts[1:3] == ["engine", "backend"]
        folder = game_folder(parts[2:]) if layer == "game" else None
        if folder and folder not in GAME_TIER and folder not in unplaced_folders:
            unplaced_folders.add(folder)
            faults.append(unplaced(path, folder))
        for number, kind, target in includes(root, path):
            where = f"{path}:{number}"
            if kind == "<" and target.startswith("SDL") and not in_backend:
                faults.append(f"{where}: includes <{target}>; only src/engine/backend/ may use SDL")
                continue
            if kind != '"':
                continue
            tparts = target.split("/")
            if tparts[0] not in LAYERS:
                continue
            if layer and LAYERS.index(tparts[0]) > LAYERS.index(layer):
                faults.append(f'{where}: {layer} includes "{target}" of the {tparts[0]} layer above it')
                continue
            if layer == "game" and tparts[0] == "game":
                fault = check_game_direction(where, folder, target)
                if fault:
                    faults.append(fault)
                    continue
            if (top == "src" and layer in ACYCLIC and tparts[0] == layer
                    and len(parts) > 3 and len(tparts) > 2 and parts[2] != tparts[1]):
                key = (layer, parts[2])
                folder_edges.setdefault(key, {}).setdefault(tparts[1], where)
    for layer in sorted(ACYCLIC):
        edges = {f: set(t) for (l, f), t in folder_edges.items() if l == layer}
        for group in find_cycles(edges):
            members = set(group)
            links = []
            for f in group:
                for t, where in sorted(folder_edges.get((layer, f), {}).items()):
                    if t in members:
                        links.append(f"{f} -> {t} ({where})")
            faults.append(f"{layer}: the folders {', '.join(group)} include one another in a "
                          f"circle: " + "; ".join(links))
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(f"layering: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
