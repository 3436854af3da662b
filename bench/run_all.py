#!/usr/bin/env python3
"""Runs every benchmark and prints one table: measure | project | baseline | ratio | goal.

Benchmark programs print rows as "TABLE|measure|project|baseline|ratio|goal"; whole-process figures
(idle CPU of a still screen in a window, headless memory over many frames) are measured here, the start
path in a window (first frame, start to menu, memory per scene) by start_path.py and the peers' sprite
workload by peers/run.py. Ratios are
speeds (higher is better) or, for memory, baseline/project. usage: bench/run_all.py BUILD_DIR [--quick]
"""
import os
import re
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
quick = "--quick" in sys.argv
here = os.path.dirname(os.path.abspath(__file__))
app = os.path.join(build, "app", "revista")
rows = []


def run(cmd, timeout=900):
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=timeout)
        return p.stdout
    except (OSError, subprocess.TimeoutExpired) as e:
        print(f"  {cmd[0]}: {e}", file=sys.stderr)
        return ""


for name in ["render_sprites", "motion_bench", "media_mix", "media_decode"]:
    exe = os.path.join(build, "bench", "bench_" + name)
    if not os.path.exists(exe):
        rows.append([name, "not built", "", "", ""])
        continue
    print(f"running {name} ...", file=sys.stderr)
    for line in run([exe]).splitlines():
        if line.startswith("TABLE|"):
            rows.append(line.split("|")[1:6])


def peak_kb(args):
    with tempfile.TemporaryDirectory() as d:
        out = subprocess.run(["/usr/bin/time", "-f", "%M", app, "--data-dir", os.path.join(d, "data")] + args,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600).stderr
        nums = re.findall(r"^(\d+)\s*$", out, re.M)
        return int(nums[-1]) if nums else 0


if os.path.exists(app):
    print("running headless memory ...", file=sys.stderr)
    for scene in ["Start", "RenderSample"]:
        a = peak_kb(["--headless", "--frames", "600", "--scene", scene])
        b = peak_kb(["--headless", "--frames", "5000", "--scene", scene])
        if a and b:
            rows.append([f"headless peak memory, {scene}, 5000 frames (vs 600)", f"{b / 1024:.0f} MB",
                         f"{a / 1024:.0f} MB", f"{a / b:.2f}", ">= 0.95 (flat)"])
    if not quick:
        print("running the start path in Xvfb ...", file=sys.stderr)
        for line in run([sys.executable, os.path.join(here, "start_path.py"), app, "5", "--table"], timeout=900).splitlines():
            if line.startswith("TABLE|"):
                rows.append(line.split("|")[1:6])
        print("running the peers in Xvfb ...", file=sys.stderr)
        for line in run([sys.executable, os.path.join(here, "peers", "run.py"), build, "3", "--table"], timeout=1800).splitlines():
            if line.startswith("TABLE|"):
                rows.append(line.split("|")[1:6])
        print("running idle CPU in Xvfb ...", file=sys.stderr)
        for scene in ["Interface"]:
            out = run(["sh", os.path.join(here, "idle_cpu.sh"), app, scene, "8", "5"], timeout=120).split()
            if len(out) >= 4:
                rows.append([f"idle CPU, still {scene} in a window (% of a core)", out[2] + " %", "", "", "<= 10 %"])
                rows.append([f"peak memory in a window, {scene}", f"{int(out[3]) / 1024:.0f} MB", "", "", "<= 150 MB"])

head = ["measure", "project", "baseline", "ratio", "goal"]
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(5)]
fmt = " | ".join("{:<%d}" % w for w in widths)
print(fmt.format(*head))
print("-+-".join("-" * w for w in widths))
for r in rows:
    print(fmt.format(*(list(r) + [""] * (5 - len(r)))[:5]))
