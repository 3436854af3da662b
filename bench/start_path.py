#!/usr/bin/env python3
"""The start path in a real window (a private Xvfb): time from exec to the first drawn frame, time from exec
to the interactive main menu, and the peak and steady resident memory of every scene on the way. The app
marks its progress on standard error (REVISTA_TRACE_START): the film's first frame and its end, each fade of
the loading screen (start and end), the scenes loaded. The wait a child has beyond the logo film is split
into the fades as measured and the program's own share. Memory is sampled from /proc every 10 ms and put to
the scene that was showing.

Every run has a picture cache folder of its own (XDG_CACHE_HOME): warm runs share one that a first, uncounted
run filled; cold runs each start with an empty one, the first launch after installing. They run in turn.

usage: bench/start_path.py APP [RUNS] [--table]   (--table prints TABLE| rows for bench/run_all.py)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

def start_xvfb():
    r, w = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                         pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    num = b""
    while not num.endswith(b"\n"):
        c = os.read(r, 1)
        if not c:
            break
        num += c
    os.close(r)
    return x, ":" + num.decode().strip()


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def one_run(app, display, data, cache, settle=1.5, until_warmed=False):
    marks = []  # (what, detail, seconds since exec)
    mem = {}  # scene -> list of rss samples
    if True:
        env = dict(os.environ, DISPLAY=display, REVISTA_TRACE_START="1", XDG_CACHE_HOME=cache)
        t0 = time.monotonic()
        p = subprocess.Popen([app, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        scene = ["(launch)"]
        menu, warmed = [False], [False]
        done = threading.Event()

        def reader():
            for line in p.stderr:
                parts = line.split()
                if len(parts) == 4 and parts[0] == "trace":
                    marks.append((parts[1], parts[2], float(parts[3]) / 1e3 - t0))
                    if parts[1] == "scene_loaded":
                        scene[0] = parts[2]
                    if parts[1] == "loading_screen" and parts[2] == "gone" and scene[0] == "Interface":
                        menu[0] = True
                    if parts[1] == "picture_cache":
                        warmed[0] = True
                    if menu[0] and (warmed[0] or not until_warmed):
                        done.set()
        th = threading.Thread(target=reader, daemon=True)
        th.start()
        deadline = time.monotonic() + (240 if until_warmed else 60)
        end_at = None
        while p.poll() is None and time.monotonic() < deadline:
            mem.setdefault(scene[0], []).append(rss_kb(p.pid))
            if done.is_set() and end_at is None:
                end_at = time.monotonic() + settle
            if end_at and time.monotonic() > end_at:
                break
            time.sleep(0.01)
        peak = 0
        try:
            with open(f"/proc/{p.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = int(line.split()[1])
        except OSError:
            pass
        p.terminate()
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    return marks, mem, peak


def floor_first_present(floor, display):
    env = dict(os.environ, DISPLAY=display)
    t0 = time.monotonic()
    p = subprocess.run([floor], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=60)
    for line in p.stderr.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[0] == "trace" and parts[1] == "first_present":
            return float(parts[3]) / 1e3 - t0
    return None


def analyse(marks):
    """The measured marks of one run: first frame, film, fades and the interactive menu (seconds)."""
    get = lambda what, detail=None, after=-1.0: next(
        (t for w, dd, t in marks if w == what and (detail is None or dd == detail) and t > after), None)
    r = {"first": get("first_present")}
    film_start, film_end = get("film", "first_frame"), get("film", "finished")
    menu_loaded = get("scene_loaded", "Interface")
    gone = get("loading_screen", "gone", menu_loaded) if menu_loaded is not None else None
    if None in (film_start, film_end, gone):
        return r
    fades, start = 0.0, None
    for w, dd, t in marks:
        if t > gone:
            break
        if w == "loading_screen" and dd in ("fade_in", "fade_out"):
            start = t
        elif w == "loading_screen" and dd in ("shown", "gone") and start is not None:
            # Only what the fade adds to the wait: a fade under the playing film costs the child nothing.
            lo, hi = start, t
            if hi > film_start and lo < film_end:
                lo = max(lo, film_end) if hi > film_end else hi
            fades += max(0.0, hi - lo)
            start = None
    r.update(film=film_end - film_start, interactive=gone, beyond=gone - (film_end - film_start), fades=fades)
    r["own"] = r["beyond"] - fades
    return r


def main():
    app = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 5
    table = "--table" in sys.argv
    x, display = start_xvfb()
    warm, cold, scenes, peaks, cold_peaks, floor = [], [], {}, [], [], []
    floor_exe = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(app))), "bench", "floor_first_frame_sdl")
    tmp = tempfile.TemporaryDirectory()
    warm_cache = os.path.join(tmp.name, "cache-warm")
    try:
        # One data folder for the warm runs, as a tablet keeps its own; the first run, not counted, fills
        # their picture cache the way the first launch after installing does (it runs until the app says
        # every picture is cached).
        data = os.path.join(tmp.name, "data")
        one_run(app, display, data, warm_cache, until_warmed=True)
        for i in range(runs):
            marks, mem, peak = one_run(app, display, data, warm_cache)
            warm.append(analyse(marks))
            peaks.append(peak)
            for s, v in mem.items():
                v = [k for k in v if k]
                if v:
                    scenes.setdefault(s, []).append((max(v), statistics.median(v[len(v) // 2:])))
            # In turn: a first launch with an empty cache and a fresh data folder.
            cmarks, _, cpeak = one_run(app, display, os.path.join(tmp.name, f"data-cold{i}"),
                                       os.path.join(tmp.name, f"cache-cold{i}"))
            cold.append(analyse(cmarks))
            cold_peaks.append(cpeak)
            if os.path.exists(floor_exe):  # in turn with the app: plain SDL's own first frame
                f = floor_first_present(floor_exe, display)
                if f is not None:
                    floor.append(f)
    finally:
        x.terminate()
        x.wait()
        tmp.cleanup()
    med = lambda v: statistics.median(v) if v else float("nan")
    pick = lambda rs, k: med([r[k] for r in rs if r.get(k) is not None])
    first, interactive = pick(warm, "first"), pick(warm, "interactive")
    beyond, fades, own, film = pick(warm, "beyond"), pick(warm, "fades"), pick(warm, "own"), pick(warm, "film")
    cold_interactive = pick(cold, "interactive")
    if table:
        print(f"TABLE|first drawn frame from exec, window ({runs} runs, median; vs plain SDL)|{first * 1e3:.0f} ms|"
              f"{med(floor) * 1e3:.0f} ms|{med(floor) / first:.2f}|<= 100 ms")
        print(f"TABLE|start to interactive menu beyond the film ({film:.2f} s played): all of it (fades {fades * 1e3:.0f} ms, "
              f"measured)|{beyond * 1e3:.0f} ms|||info")
        print(f"TABLE|start to interactive menu beyond the film and the fades: the program's own share|{own * 1e3:.0f} ms|||<= 200 ms")
        print(f"TABLE|first launch with an empty picture cache: exec to interactive menu (vs warm)|{cold_interactive * 1e3:.0f} ms|"
              f"{interactive * 1e3:.0f} ms|{interactive / cold_interactive:.2f}|>= 0.91 (within 1.1x)")
        print(f"TABLE|first launch with an empty picture cache: peak memory (vs warm)|{med(cold_peaks) / 1024:.0f} MB|"
              f"{med(peaks) / 1024:.0f} MB|{med(peaks) / med(cold_peaks):.2f}|>= 0.91 (within 1.1x)")
        for s in scenes:
            pk = med([a for a, _ in scenes[s]]) / 1024
            st = med([b for _, b in scenes[s]]) / 1024
            print(f"TABLE|memory in a window, scene {s}: peak (steady {st:.0f} MB)|{pk:.0f} MB|||<= 150 MB")
        print(f"TABLE|peak memory in a window, whole start path|{med(peaks) / 1024:.0f} MB|||<= 150 MB")
    else:
        print("first present ms:", [round(r["first"] * 1e3) for r in warm if r.get("first")], "median", round(first * 1e3))
        print("plain SDL first present ms:", [round(t * 1e3) for t in floor], "median", round(med(floor) * 1e3))
        for name, rs in (("warm", warm), ("cold", cold)):
            print(f"{name}: interactive ms", [round(r["interactive"] * 1e3) for r in rs if r.get("interactive")],
                  "beyond film", [round(r["beyond"] * 1e3) for r in rs if r.get("beyond")],
                  "fades", [round(r["fades"] * 1e3) for r in rs if r.get("fades") is not None],
                  "own", [round(r["own"] * 1e3) for r in rs if r.get("own") is not None])
        for s in scenes:
            print(f"scene {s}: peak MB {[round(a / 1024) for a, _ in scenes[s]]} steady {[round(b / 1024) for _, b in scenes[s]]}")
        print("VmHWM MB warm", [round(k / 1024) for k in peaks], "cold", [round(k / 1024) for k in cold_peaks])


if __name__ == "__main__":
    main()
