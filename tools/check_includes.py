#!/usr/bin/env python3
"""Include direction check: a lower layer or area never includes a higher one.

Layers, lowest first: engine, framework, product, app. A file may include headers of its own layer and
of lower layers only. Inside the engine and the framework each area (the folder below the layer) has a
level, declared below: an area may include its own headers and those of areas on lower levels only.
Every #include line counts, in headers as in sources (a header-only use is still a use). Tests and
benchmarks sit above everything and are not checked.

    tools/check_includes.py [TREE]     check the tree (default: the one this script is in)
    tools/check_includes.py --self-test  show that a planted upward include is caught
"""
import os
import re
import sys
import tempfile

LAYERS = ["engine", "framework", "product", "app"]

# Area levels; a new area needs a line here (the check says so).
AREA_LEVELS = {
    "engine": {
        "core": 0,
        "io": 1, "render": 1,
        "audio": 2, "net": 2, "input": 2, "physics": 2,
        "ui": 3, "fx": 3,
        "tween": 4, "video": 4,
        "testing": 5,
    },
    "framework": {
        "common": 0,
        "net": 1, "input": 1, "gameutil": 1,
        "logging": 2, "visual": 2,
        "data": 3,
        # Exercises draw with the randomizer; the number keyboard stands on pointer events and sequences.
        "math": 3,
        # Navigation and its events (interface/navigation, interface/events) sit below the sound area,
        # whose song screen goes back to the chapter interface, and below the film player, which the
        # rest of the interface (menu, chapters, game bases) uses.
        "interface/navigation": 4,
        "sound": 5,
        "video": 6,
        "interface": 7,
        "magazine": 8, "characters": 8,
    },
}

# Known upward includes that are being removed; each is reported, and the check still passes.
KNOWN: set = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def place(path):
    """(layer, area) of a path relative to the tree, or None outside the checked layers."""
    parts = path.replace(os.sep, "/").split("/")
    if not parts or parts[0] not in LAYERS:
        return None
    area = parts[1] if len(parts) > 2 else ""
    if parts[0] == "framework" and area == "interface" and len(parts) > 3 and parts[2] in ("navigation", "events"):
        area = "interface/navigation"
    return parts[0], area


def check(tree):
    problems, known_seen = [], set()
    for layer in LAYERS:
        top = os.path.join(tree, layer)
        for root, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(root, name)
                rel = os.path.relpath(full, tree).replace(os.sep, "/")
                src = place(rel)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        dst = place(m.group(1))
                        if dst is None:
                            continue
                        why = judge(src, dst)
                        if not why:
                            continue
                        pair = (f"{src[0]}/{src[1]}", f"{dst[0]}/{dst[1]}")
                        if pair in KNOWN:
                            known_seen.add(pair)
                            continue
                        problems.append(f"{rel}:{number}: includes \"{m.group(1)}\": {why}")
    return problems, known_seen


def judge(src, dst):
    (sl, sa), (dl, da) = src, dst
    if LAYERS.index(dl) > LAYERS.index(sl):
        return f"the {sl} layer may not include the higher {dl} layer"
    if dl != sl or sl not in AREA_LEVELS or sa == da:
        return None
    levels = AREA_LEVELS[sl]
    for a in (sa, da):
        if a and a not in levels:
            return f"the area {sl}/{a} has no level; give it one in tools/check_includes.py"
    if not sa or not da:
        return None
    if levels[da] >= levels[sa]:
        return f"{sl}/{sa} (level {levels[sa]}) may include only areas of lower levels, not {sl}/{da} (level {levels[da]})"
    return None


def run(tree):
    problems, known_seen = check(tree)
    for a, b in sorted(known_seen):
        print(f"include check: known upward include, being removed: {a} -> {b}")
    for a, b in sorted(KNOWN - known_seen):
        print(f"include check: {a} -> {b} is gone; drop it from KNOWN in tools/check_includes.py")
    for p in problems:
        print(p)
    print(f"include check: {len(problems)} upward include(s)" if problems else "include check: no upward include")
    return 1 if problems else 0


def self_test():
    cases = [
        # (file, its include, caught?)
        ("framework/common/a.h", "framework/interface/b.h", True),  # area upward, header only
        ("engine/core/a.cpp", "framework/common/b.h", True),  # layer upward
        ("product/a.cpp", "app/b.h", True),
        ("engine/render/a.h", "engine/ui/b.h", True),
        ("engine/io/a.h", "engine/render/b.h", True),  # same level
        ("framework/newarea/a.h", "framework/common/b.h", True),  # an area without a level
        ("framework/interface/a.cpp", "framework/data/b.h", False),
        ("product/games/x/a.cpp", "framework/interface/b.h", False),
        ("engine/ui/a.cpp", "engine/ui/b.h", False),
    ]
    failed = 0
    for file, include, caught in cases:
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.dirname(os.path.join(tree, file)), exist_ok=True)
            with open(os.path.join(tree, file), "w", encoding="utf-8") as f:
                f.write(f'#pragma once\n#include "{include}"\n')
            problems, _ = check(tree)
            if bool(problems) != caught:
                failed += 1
                print(f"self-test: {file} including {include}: expected {'a problem' if caught else 'none'}, got {problems}")
    print("include check self-test: " + ("failed" if failed else f"{len(cases)} cases as expected"))
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        sys.exit(self_test())
    sys.exit(run(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
