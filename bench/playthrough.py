#!/usr/bin/env python3
"""Frame time of the whole product walked through: runs the playthrough test program (every chapter,
every action, headless, off screen, 640 x 360) RUNS times and reports the slowest scene's 99th
percentile of the frame time (update + render), median over the runs, against the frame budget of
60 frames a second. Use a build without sanitizers.

usage: bench/playthrough.py BUILD_DIR [RUNS] [--table]
  --table  also print the row as TABLE|measure|project|baseline|ratio|goal (for bench/run_all.py)
"""
import os
import re
import statistics
import subprocess
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
build = args[0] if args else "build"
runs = int(args[1]) if len(args) > 1 else 3
table = "--table" in sys.argv
exe = os.path.join(build, "tests", "test_product_playthrough")
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if not os.path.exists(exe):
    sys.exit(f"{exe} is not built (make build BUILD={build})")

env = dict(os.environ)
env.update({"REVISTA_SOURCE_DIR": source, "REVISTA_GENERATED_DIR": os.path.join(os.path.abspath(build), "content"),
            "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy", "LP_NUM_THREADS": "0",
            "MESA_SHADER_CACHE_DISABLE": "true"})
env.pop("REVISTA_SCREENS", None)

figures = []
for i in range(runs):
    p = subprocess.run([exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env, timeout=1800)
    m = re.search(r"PLAYTHROUGH slowest scene p99: ([0-9.]+) ms \((.*)\)", p.stdout)
    if p.returncode != 0 or not m:
        sys.exit(f"run {i + 1}: the playthrough failed (exit {p.returncode})\n{p.stdout[-3000:]}")
    figures.append((float(m.group(1)), m.group(2)))
    if i == 0:
        print(p.stdout[p.stdout.index("frame time by scene"):m.start()].rstrip())
    print(f"run {i + 1}: slowest scene p99 {m.group(1)} ms ({m.group(2)})", file=sys.stderr)

p99 = statistics.median(f for f, _ in figures)
scene = sorted(figures)[len(figures) // 2][1]
budget = 1000 / 60
print(f"slowest scene p99 over {runs} runs (median): {p99:.2f} ms ({scene}); budget {budget:.2f} ms")
if table:
    print(f"TABLE|playthrough: slowest scene's p99 frame time, 640x360 off screen|{p99:.2f} ms ({scene})|||"
          f"<= {budget:.2f} ms (60 fps)")
