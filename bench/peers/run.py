#!/usr/bin/env python3
"""The sprite workload in plain SDL, in LÖVE and in the engine, each in a window of a private Xvfb, run in
turn (SDL, LÖVE, engine, SDL, ...) for N = 100, 1000 and 5000. Each side presents every frame without vsync;
on the software rasteriser a present finishes the frame, so frames are synced. Prints one table and, with
--table, TABLE| rows of the engine against each peer (speed ratio: peer time / engine time).

usage: bench/peers/run.py BUILD_DIR [ROUNDS] [--table]
"""
import os
import shutil
import statistics
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(here))
from start_path import start_xvfb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 3
table = "--table" in sys.argv
FRAMES = "90"


def side(cmd, display):
    try:
        out = subprocess.run(cmd, env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, timeout=300).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    for line in out.splitlines():
        p = line.split()
        if len(p) == 4 and p[0] == "peer":
            return float(p[3])
    return None


def main():
    sides = {
        "plain SDL": lambda n: [os.path.join(build, "bench", "floor_sprites_sdl"), str(n), FRAMES],
        "LÖVE": (lambda n: ["love", os.path.join(here, "love"), str(n), FRAMES]) if shutil.which("love") else None,
        "engine": lambda n: [os.path.join(build, "bench", "peer_sprites_engine"), str(n), FRAMES],
    }
    sides = {k: v for k, v in sides.items() if v}
    x, display = start_xvfb()
    res = {}
    try:
        for n in (100, 1000, 5000):
            for _ in range(rounds):
                for name, cmd in sides.items():
                    t = side(cmd(n), display)
                    if t is not None:
                        res.setdefault((name, n), []).append(t)
    finally:
        x.terminate()
        x.wait()
    med = {k: statistics.median(v) for k, v in res.items()}
    if table:
        for n in (100, 1000, 5000):
            e = med.get(("engine", n))
            for peer in [k for k in sides if k != "engine"]:
                p = med.get((peer, n))
                if e and p:
                    goal = ">= 0.95" if peer == "plain SDL" else "info"
                    print(f"TABLE|peers: sprites N={n} in a window (vs {peer})|{e:.2f} ms|{p:.2f} ms|{p / e:.2f}|{goal}")
    else:
        print("ms a frame (median of %d runs in turn)" % rounds)
        print("%-6s" % "N" + "".join("%12s" % k for k in sides))
        for n in (100, 1000, 5000):
            print("%-6d" % n + "".join("%12s" % ("%.2f" % med[(k, n)] if (k, n) in med else "-") for k in sides))


if __name__ == "__main__":
    main()
