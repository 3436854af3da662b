#!/usr/bin/env python3
"""A lesson film playing in a real window (a private Xvfb): the app's VideoPlayer scene opened straight (it
plays "cap1part2.mp4") against a plain SDL + libav player of the same film (bench/floor/film_sdl.cpp),
run in turn, the app with a filled picture cache. Each side's CPU time (all threads) is read from /proc over the same stretch of the film, from
1 s after its first frame (each marks it on standard error) for 7 s, with the peak resident memory.

usage: bench/film_cpu.py BUILD_DIR [ROUNDS] [--table]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from start_path import start_xvfb  # noqa: E402

FILM = "cap1part2.mp4"
AFTER, SPAN = 1.0, 7.0


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return int(parts[11]) + int(parts[12])  # utime + stime


def status_kb(pid, key):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def one(cmd, display, env_extra):
    env = dict(os.environ, DISPLAY=display, REVISTA_TRACE_START="1", **env_extra)
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    first = threading.Event()

    def reader():
        for line in p.stderr:
            parts = line.split()
            if len(parts) == 4 and parts[:3] == ["trace", "film", "first_frame"]:
                first.set()
    threading.Thread(target=reader, daemon=True).start()
    try:
        if not first.wait(60):
            return None
        time.sleep(AFTER)
        hz = os.sysconf("SC_CLK_TCK")
        t0, c0 = time.monotonic(), ticks(p.pid)
        time.sleep(SPAN)
        t1, c1 = time.monotonic(), ticks(p.pid)
        return 100.0 * (c1 - c0) / hz / (t1 - t0), status_kb(p.pid, "VmHWM")
    except OSError:
        return None
    finally:
        p.terminate()
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def fill_cache(app, display, data, cache):
    """One uncounted run that fills the picture cache, as the first launch after installing does: it runs
    until the app says every picture is cached."""
    env = dict(os.environ, DISPLAY=display, REVISTA_TRACE_START="1", XDG_CACHE_HOME=cache)
    p = subprocess.Popen([app, "--data-dir", data], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    done = threading.Event()

    def reader():
        for line in p.stderr:
            if line.startswith("trace picture_cache"):
                done.set()
    threading.Thread(target=reader, daemon=True).start()
    done.wait(240)
    p.terminate()
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 3
    table = "--table" in sys.argv
    app = os.path.join(build, "app", "revista")
    floor = os.path.join(build, "bench", "floor_film_sdl")
    film = os.path.join(build, "content", "assets", FILM)
    x, display = start_xvfb()
    res = {"app": [], "floor": []}
    try:
        with tempfile.TemporaryDirectory() as d:
            fill_cache(app, display, os.path.join(d, "data-fill"), os.path.join(d, "cache"))
            for i in range(rounds):
                a = one([app, "--data-dir", os.path.join(d, f"data{i}"), "--scene", "VideoPlayer"], display,
                        {"XDG_CACHE_HOME": os.path.join(d, "cache")})
                f = one([floor, film], display, {})
                for side, got in (("app", a), ("floor", f)):
                    if got:
                        res[side].append(got)
                    else:
                        print(f"film_cpu: round {i + 1}: the {side} never showed the film's first frame", file=sys.stderr)
    finally:
        x.terminate()
        x.wait()
    if not res["app"] or not res["floor"]:
        print("film_cpu: a side did not play", file=sys.stderr)
        return
    cpu = {k: statistics.median(c for c, _ in v) for k, v in res.items()}
    mem = {k: statistics.median(m for _, m in v) / 1024 for k, v in res.items()}
    if table:
        print(f"TABLE|CPU, lesson film playing in a window, % of a core (vs plain SDL + libav)|{cpu['app']:.0f} %|"
              f"{cpu['floor']:.0f} %|{cpu['floor'] / cpu['app']:.2f}|>= 1.0 (<= 1.0x the plain player)")
        print(f"TABLE|peak memory, lesson film playing in a window (vs plain SDL + libav)|{mem['app']:.0f} MB|"
              f"{mem['floor']:.0f} MB|{mem['floor'] / mem['app']:.2f}|<= 150 MB")
    else:
        for k, v in res.items():
            print(k, "cpu %", [round(c, 1) for c, _ in v], "peak MB", [round(m / 1024) for _, m in v])


if __name__ == "__main__":
    main()
