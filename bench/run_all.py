#!/usr/bin/env python3
"""Runs every benchmark and prints one table: measure | project | baseline | ratio | goal.

Benchmark programs print rows as "TABLE|measure|project|baseline|ratio|goal"; whole-process figures
(idle CPU of a still screen in a window, headless memory over many frames) are measured here, the start
path in a window (first frame, start to menu, memory per scene) by start_path.py, a lesson film's CPU and
memory against a plain SDL + libav player by film_cpu.py, the slowest scene's frame time of the whole
product walked through by playthrough.py and the peers' sprite workload by peers/run.py. A ratio is always
baseline / project (higher is better), and a row without a
baseline has none (its goal column says what it is held to). usage: bench/run_all.py BUILD_DIR [--quick]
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


for name in ["render_sprites", "motion_bench", "media_mix", "media_decode", "scene_build", "picture_cache"]:
    exe = os.path.join(build, "bench", "bench_" + name)
    if not os.path.exists(exe):
        rows.append([name, "not built", "", "", ""])
        continue
    print(f"running {name} ...", file=sys.stderr)
    for line in run([exe]).splitlines():
        if line.startswith("TABLE|"):
            rows.append(line.split("|")[1:6])


def memory_within_scene(args):
    """Runs the app and samples its resident memory every 10 ms; returns the samples taken after the last
    scene switch (time, kB) and that scene's name, so that growth is read within one scene."""
    import threading
    import time
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, REVISTA_TRACE_START="1", XDG_CACHE_HOME=os.path.join(d, "cache"))
        p = subprocess.Popen([app, "--data-dir", os.path.join(d, "data")] + args, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        switched = [time.monotonic(), "(launch)"]

        def reader():
            for line in p.stderr:
                parts = line.split()
                if len(parts) == 4 and parts[0] == "trace" and parts[1] == "scene_loaded":
                    switched[:] = [time.monotonic(), parts[2]]
        th = threading.Thread(target=reader, daemon=True)
        th.start()
        samples = []
        while p.poll() is None:
            try:
                with open(f"/proc/{p.pid}/status") as f:
                    kb = next((int(l.split()[1]) for l in f if l.startswith("VmRSS:")), 0)
            except OSError:
                kb = 0
            if kb:
                samples.append((time.monotonic(), kb))
            time.sleep(0.01)
        th.join(timeout=5)
        return [(t, k) for t, k in samples if t >= switched[0]], switched[1]


if os.path.exists(app):
    print("running headless memory ...", file=sys.stderr)
    for scene in ["Interface", "RenderSample"]:
        # A still headless scene draws nothing again and runs thousands of frames a second: a long run
        # (50,000 frames, about 14 minutes of the scene's own time) gives enough samples to read growth.
        samples, seen = memory_within_scene(["--headless", "--frames", "50000", "--scene", scene])
        if len(samples) < 20:
            rows.append([f"headless memory within scene {scene}, 50000 frames", f"only {len(samples)} samples", "", "",
                         "<= +5% (flat)"])
        else:
            t0, t1 = samples[0][0], samples[-1][0]
            at = lambda share: min(samples, key=lambda s: abs(s[0] - (t0 + share * (t1 - t0))))[1]
            early, late = at(0.1), at(0.9)
            rows.append([f"headless memory within scene {seen}, 50000 frames: at 90% of the run (at 10%: {early / 1024:.0f} MB)",
                         f"{late / 1024:.0f} MB ({100 * (late - early) / early:+.1f}%)", "", "", "<= +5% (flat)"])
    print("running the playthrough ...", file=sys.stderr)
    for line in run([sys.executable, os.path.join(here, "playthrough.py"), build, "1" if quick else "3", "--table"],
                    timeout=3600).splitlines():
        if line.startswith("TABLE|"):
            rows.append(line.split("|")[1:6])
    if not quick:
        print("running the start path in Xvfb ...", file=sys.stderr)
        for line in run([sys.executable, os.path.join(here, "start_path.py"), app, "5", "--table"], timeout=900).splitlines():
            if line.startswith("TABLE|"):
                rows.append(line.split("|")[1:6])
        print("running the lesson film against a plain SDL + libav player in Xvfb ...", file=sys.stderr)
        for line in run([sys.executable, os.path.join(here, "film_cpu.py"), build, "3", "--table"], timeout=900).splitlines():
            if line.startswith("TABLE|"):
                rows.append(line.split("|")[1:6])
        print("running the peers in Xvfb ...", file=sys.stderr)
        for line in run([sys.executable, os.path.join(here, "peers", "run.py"), build, "3", "--table"], timeout=1800).splitlines():
            if line.startswith("TABLE|"):
                rows.append(line.split("|")[1:6])
        print("running idle CPU in Xvfb ...", file=sys.stderr)
        for scene in ["Interface", "Cantec"]:
            out = run(["sh", os.path.join(here, "idle_cpu.sh"), app, scene, "8", "5"], timeout=120).split()
            if len(out) >= 4:
                if scene == "Cantec":  # the song starts by itself: only its seek handle moves
                    rows.append(["CPU, song screen playing in a window (% of a core)", out[2] + " %", "", "", "<= 15 %"])
                else:
                    rows.append([f"idle CPU, still {scene} in a window (% of a core)", out[2] + " %", "", "", "<= 10 %"])
                rows.append([f"peak memory in a window, {scene}", f"{int(out[3]) / 1024:.0f} MB", "", "", "<= 150 MB"])

head = ["measure", "project", "baseline", "ratio", "goal"]
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(5)]
fmt = " | ".join("{:<%d}" % w for w in widths)
print(fmt.format(*head))
print("-+-".join("-" * w for w in widths))
for r in rows:
    print(fmt.format(*(list(r) + [""] * (5 - len(r)))[:5]))
