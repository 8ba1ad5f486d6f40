#!/usr/bin/env python3
"""Checks that every #include "..." points down the layer order of ARCHITECTURE.md.

Each source file belongs to the layer of its longest matching path prefix; a `model/` or `pieces/` part
inside a subsystem folder belongs to the model or the pieces layer. An include fails when its target sits
in a higher layer, or in another screen's folder. Prints file:line and both layers for each, exits 1.

    python3 scripts/check_layers.py [TOP]
"""
import os
import re
import sys

# (prefix, layer number, layer name). The longest prefix wins; `*/model/` and `*/pieces/` parts are
# matched below, before the folder's own prefix.
LAYERS = [
    ("platform/", 0, "platform"),
    ("foundation/", 1, "foundation"),
    ("core/records/", 2, "model"),
    ("server/", 3, "server"),
    ("core/", 4, "pieces"),
    ("cards/", 4, "pieces"),
    ("accounts/", 4, "pieces"),
    ("deck/", 5, "screen deck"),
    ("shop/", 5, "screen shop"),
    ("battle/", 5, "screen battle"),
    ("hall/", 5, "screen hall"),
    ("dungeon/", 5, "screen dungeon"),
    ("app/", 6, "app"),
    ("bench/", 7, "bench"),
    ("tests/", 7, "tests"),
]
SUBSYSTEMS = ("core/", "server/", "cards/", "accounts/", "deck/", "shop/", "battle/", "hall/", "dungeon/")
PARTS = {"model/": (2, "model"), "pieces/": (4, "pieces")}
SCREEN = 5

# Includes allowed against the order: (including file, included file): reason. Keep it empty unless a
# design truly needs one.
EXCEPTIONS = {}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def layer_of(path):
    """(number, name) of the layer a path relative to the top belongs to, or None outside every layer."""
    for sub in SUBSYSTEMS:
        for part, found in PARTS.items():
            if path.startswith(sub + part):
                return found
    best = None
    for prefix, number, name in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, number, name)
    return None if best is None else (best[1], best[2])


def resolve(top, including, target):
    """The included file relative to the top, searched as the compiler does: the including file's folder,
    then the top (and tests/ for the test program); None for a file outside the tree."""
    candidates = [os.path.join(os.path.dirname(including), target), target]
    if including.startswith("tests/"):
        candidates.append(os.path.join("tests", target))
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(top, candidate)):
            return candidate
    return None


def violations(top):
    found = []
    roots = sorted({prefix.split("/")[0] for prefix, _, _ in LAYERS})
    for root in roots:
        for folder, dirs, files in os.walk(os.path.join(top, root)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(folder, name), top)
                own = layer_of(path)
                if own is None:
                    continue
                with open(os.path.join(top, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = resolve(top, path, match.group(1))
                        if target is None:
                            continue
                        theirs = layer_of(target)
                        if theirs is None:
                            continue
                        up = theirs[0] > own[0]
                        sideways = own[0] == theirs[0] == SCREEN and own[1] != theirs[1]
                        if (up or sideways) and (path, target) not in EXCEPTIONS:
                            found.append((path, number, own, target, theirs, "up" if up else "sideways"))
    return found


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(os.path.abspath(top))
    for path, number, own, target, theirs, kind in found:
        print(f"{path}:{number}: {own[1]} (layer {own[0]}) includes {target}, {theirs[1]} (layer {theirs[0]}): {kind}")
    if found:
        print(f"{len(found)} include(s) against the layer order (see ARCHITECTURE.md)")
        return 1
    print("layers: every include points down the order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
