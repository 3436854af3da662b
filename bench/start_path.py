#!/usr/bin/env python3
"""The start path in a real window (a private Xvfb): time from exec to the first drawn frame, time from exec
to the interactive main menu, and the peak and steady resident memory of every scene on the way. The app
marks its progress on standard error (REVISTA_TRACE_START): the film's first frame and its end, each fade of
the loading screen and the menu's buttons (start and end), the scenes loaded, the file pictures going to and
leaving the GPU, and the taps the screen takes. From the menu's load on, the script taps an empty spot of it
every 20 ms; the child's wait ends when the menu takes a tap and shows itself (the first tap taken, or the
start of the loading screen's fade-out over the menu if a tap is taken while the screen still covers it: taps
reach the menu while that screen fades out). The wait a child has beyond the logo film (exec to then, less
the film's playing time) is split, in order, into each fade as measured and each gap between them; the gaps
together are the program's own share, given also before and after the film. Each scene's memory is set beside
a plain SDL program showing the same pictures at the same sizes (the largest set the scene held on the GPU
at once), or for the film scene a plain SDL + libav player of the logo film, run after each warm run. Memory
is sampled from /proc every 10 ms and put to the scene that was showing.

Every run has a picture cache folder of its own (XDG_CACHE_HOME): warm runs share one that a first, uncounted
run filled; cold runs each start with an empty one, either with a copy of the warm runs' data folder (the time
rows: the same path with an empty cache) or with a fresh one (the first launch after installing, which goes on
from the menu to the intro film: the memory rows). They run in turn.

usage: bench/start_path.py APP [RUNS] [--table] [--time]   (--table prints TABLE| rows for bench/run_all.py;
       --time measures the time rows only, without the memory floors and the first launches after installing)
"""
import os
import shutil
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


TAP_AT = (300, 620)  # a spot of the menu's grass where no button is: a tap there is taken and goes nowhere


def tapper(display, stop):
    """Taps the window every 20 ms (as a child who wants the menu now) until stopped."""
    env = dict(os.environ, DISPLAY=display)
    while not stop.is_set():
        try:
            subprocess.run(["xdotool", "mousemove", str(TAP_AT[0]), str(TAP_AT[1]), "click", "--repeat", "25", "--delay", "20", "1"],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            return


def one_run(app, display, data, cache, settle=1.5, until_warmed=False):
    marks = []  # (what, detail, seconds since exec)
    mem = {}  # scene -> list of rss samples
    pictures = {}  # scene -> the largest set of file pictures on the GPU at once while it showed
    tapping = threading.Event()
    stop_taps = threading.Event()
    if True:
        env = dict(os.environ, DISPLAY=display, REVISTA_TRACE_START="1", XDG_CACHE_HOME=cache)
        t0 = time.monotonic()
        p = subprocess.Popen([app, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        scene = ["(launch)"]
        menu, warmed = [False], [False]
        done = threading.Event()

        live = {}  # source -> (width, height)

        def keep_largest():
            area = lambda d: sum(w * h for w, h in d.values())
            if area(live) > area(pictures.get(scene[0], {})):
                pictures[scene[0]] = dict(live)

        def reader():
            for line in p.stderr:
                parts = line.split()
                if len(parts) == 4 and parts[0] == "trace":
                    marks.append((parts[1], parts[2], float(parts[3]) / 1e3 - t0))
                    if parts[1] in ("picture_uploaded", "picture_released"):
                        src, _, size = parts[2].rpartition("@")
                        src = src.replace("%20", " ")
                        if parts[1] == "picture_uploaded":
                            w, _, h = size.partition("x")
                            live[src] = (int(w), int(h))
                            keep_largest()
                        else:
                            live.pop(src, None)
                    if parts[1] == "scene_loaded":
                        scene[0] = parts[2]
                        keep_largest()
                        if parts[2] == "Interface" and not tapping.is_set():
                            tapping.set()
                            threading.Thread(target=tapper, args=(display, stop_taps), daemon=True).start()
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
        stop_taps.set()
        p.terminate()
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    return marks, mem, peak, pictures


def floor_memory(cmd, display):
    """Peak and final resident kB of a plain SDL floor program (it prints them itself)."""
    try:
        out = subprocess.run(cmd, env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, timeout=120).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[0] in ("floor_memory", "floor_film"):
            return int(parts[-2]), int(parts[-1])
    return None


def scene_floors(build_bench, app, display, pictures, tmp):
    """Each scene's plain SDL floor: the same pictures at the same sizes; for the film scene, a plain SDL +
    libav player of the logo film. Returns scene -> peak kB."""
    out = {}
    for scene, pics in pictures.items():
        if scene == "VideoPlayer":
            film = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(app))), "content", "assets", "logo.mp4")
            r = floor_memory([os.path.join(build_bench, "floor_film_sdl"), film], display)
        else:
            listing = os.path.join(tmp, f"pictures-{scene}.txt")
            with open(listing, "w") as f:
                for src, (w, h) in sorted(pics.items()):
                    f.write(f"{w} {h} {src}\n")
            r = floor_memory([os.path.join(build_bench, "floor_pictures_sdl"), listing, "2"], display)
        if r:
            out[scene] = r[0]
    return out


def floor_first_present(floor, display):
    env = dict(os.environ, DISPLAY=display)
    t0 = time.monotonic()
    p = subprocess.run([floor], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=60)
    for line in p.stderr.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[0] == "trace" and parts[1] == "first_present":
            return float(parts[3]) / 1e3 - t0
    return None


def fade_intervals(marks):
    """Every fade the path shows, from the marks: (name, start, end) in seconds. The loading screen's fades are
    named by the scene they lead into or uncover; the menu's game buttons fade in together (one interval from
    the first one's start to the last one's end)."""
    fades, scene, going_to = [], "(launch)", None
    open_fade = {}
    entrance = [None, None]
    for w, dd, t in marks:
        if w == "scene_loaded":
            scene = dd
        elif w == "scene_switch":
            going_to = dd
        elif w == "loading_screen" and dd in ("fade_in", "fade_out"):
            open_fade[dd] = (t, scene)
        elif w == "loading_screen" and dd in ("shown", "gone"):
            kind = "fade_in" if dd == "shown" else "fade_out"
            if kind in open_fade:
                t0, sc = open_fade.pop(kind)
                fades.append([("loading screen in, over " if kind == "fade_in" else "loading screen out, over ") + sc,
                              t0, t])
        elif w == "menu_entrance":
            if dd == "start" and entrance[0] is None:
                entrance[0] = t
            elif dd == "end":
                entrance[1] = t
    if None not in entrance:
        fades.append(["menu's game buttons fade in", entrance[0], entrance[1]])
    return sorted(fades, key=lambda f: f[1])


def analyse(marks):
    """The measured marks of one run (seconds from exec). The child's wait runs from exec until the menu takes a
    tap while it shows itself: the first tap it takes (taps come every 20 ms from its load), or the start of its
    loading screen's fade-out if a tap is taken before anything of the menu can be seen. The wait beyond the logo
    film is that minus the film's playing time; the program's own share is what of it no fade covers: each gap
    between the fades, the film and the wait's ends."""
    marks = sorted(marks, key=lambda m: m[2])  # a mark held back a moment (by another thread's output) is put back in its place
    get = lambda what, detail=None, after=-1.0: next(
        (t for w, dd, t in marks if w == what and (detail is None or dd == detail) and t > after), None)
    r = {"first": get("first_present")}
    film_start = get("film", "first_frame")
    film_end = get("film", "finished", film_start) if film_start is not None else None
    menu_loaded = get("scene_loaded", "Interface", film_end) if film_end is not None else None
    if None in (film_start, film_end, menu_loaded):
        return r
    shows = get("loading_screen", "fade_out", menu_loaded)
    gone = get("loading_screen", "gone", menu_loaded)
    tap = get("tap", "accepted", menu_loaded)
    if shows is None or gone is None:
        return r
    end = max(tap, shows) if tap is not None else gone
    if tap is not None:
        r["tap"] = tap
        r["tap_before_shows"] = shows - tap
        r["tap_after_gone"] = tap - gone
    fades = fade_intervals(marks)
    # Each moment of [0, end] is the film's, a fade's or the program's own: the film first (a fade under the
    # playing film costs nothing), then the loading screen's fades. The menu's buttons fade in under that
    # screen and its fade-out, and hold nothing up.
    screen = [(a, b, n) for n, a, b in fades if n.startswith("loading screen")]
    cuts = sorted({0.0, end, film_start, film_end} | {min(max(x, 0.0), end) for a, b, _ in screen for x in (a, b)})
    cuts = [c for c in cuts if 0.0 <= c <= end]
    segments, fade_sum = [], 0.0
    for lo, hi in zip(cuts, cuts[1:]):
        if hi <= lo:
            continue
        mid = (lo + hi) / 2
        if film_start <= mid <= film_end:
            kind, what = "film", "film"
        else:
            what = next((n for a, b, n in screen if a <= mid <= b), None)
            kind = "fade" if what else "gap"
        if kind == "fade":
            fade_sum += hi - lo
        if segments and segments[-1][0] == kind and segments[-1][3] == what:
            k, d, t0, w = segments[-1]
            segments[-1] = (k, d + hi - lo, t0, w)
        else:
            segments.append((kind, hi - lo, lo, what))
    segments = [(k, d, (t0 if k == "gap" else w)) for k, d, t0, w in segments]
    gaps = [(d, t) for k, d, t in segments if k == "gap"]
    r.update(film=film_end - film_start, interactive=end, beyond=end - (film_end - film_start), fades=fade_sum,
             own=sum(d for d, _ in gaps), own_before=sum(d for d, t in gaps if t < film_start),
             own_after=sum(d for d, t in gaps if t >= film_end), segments=segments,
             hidden_film=max(0.0, (get("loading_screen", "fade_out", get("scene_loaded", "VideoPlayer") or film_start)
                                   or film_start) - film_start),
             fades_all=[(n, b - a) for n, a, b in fades])
    # What happens in each gap, by the marks inside it (scene switches, the film opening, the first frame).
    r["gap_marks"] = [[(w, dd, t) for w, dd, t in marks if t0 <= t <= t0 + d and w not in ("picture_uploaded", "picture_released", "tap")]
                      for d, t0 in gaps]
    return r


def describe(r):
    """One line: each fade and each gap of the wait in order, in ms."""
    out = []
    for kind, d, what in r["segments"]:
        if kind == "gap":
            out.append(f"gap {d * 1e3:.0f}")
        elif kind == "fade":
            out.append(f"[{what} {d * 1e3:.0f}]")
        else:
            out.append(f"(film {d * 1e3:.0f})")
    return " ".join(out)


def main():
    app = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 5
    table = "--table" in sys.argv
    x, display = start_xvfb()
    time_only = "--time" in sys.argv  # the time rows only: no memory floors, no first launches after installing
    warm, cold, scenes, peaks, cold_peaks, floor = [], [], {}, [], [], []
    cold_cache = []  # launches with an empty picture cache and a used data folder
    scene_floor = {}  # scene -> peaks of its plain SDL floor, run in turn with the app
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
            marks, mem, peak, pictures = one_run(app, display, data, warm_cache)
            warm.append(analyse(marks))
            # In turn: the same launch with an empty picture cache (emptied by the system, or content changed
            # since): the data folder is a copy of the warm runs', so the path is the same (a first launch
            # after installing goes from the menu to the intro film, not to the child's first tap).
            cdata = os.path.join(tmp.name, f"data-cache-cold{i}")
            shutil.copytree(data, cdata)
            cold_cache.append(analyse(one_run(app, display, cdata, os.path.join(tmp.name, f"cache-only-cold{i}"))[0]))
            if os.path.exists(floor_exe):  # in turn with the app: plain SDL's own first frame
                f = floor_first_present(floor_exe, display)
                if f is not None:
                    floor.append(f)
            if time_only:
                continue
            for sc, kb in scene_floors(os.path.dirname(floor_exe), app, display, pictures, tmp.name).items():
                scene_floor.setdefault(sc, []).append(kb)
            peaks.append(peak)
            for s, v in mem.items():
                v = [k for k in v if k]
                if v:
                    scenes.setdefault(s, []).append((max(v), statistics.median(v[len(v) // 2:])))
            # In turn: a first launch with an empty cache and a fresh data folder.
            cmarks, _, cpeak, _ = one_run(app, display, os.path.join(tmp.name, f"data-cold{i}"),
                                       os.path.join(tmp.name, f"cache-cold{i}"))
            cold.append(analyse(cmarks))
            cold_peaks.append(cpeak)
    finally:
        x.terminate()
        x.wait()
        tmp.cleanup()
    med = lambda v: statistics.median(v) if v else float("nan")
    pick = lambda rs, k: med([r[k] for r in rs if r.get(k) is not None])
    first, interactive = pick(warm, "first"), pick(warm, "interactive")
    beyond, fades, own, film = pick(warm, "beyond"), pick(warm, "fades"), pick(warm, "own"), pick(warm, "film")
    cold_interactive = pick(cold_cache, "interactive")
    own_before, own_after, cold_own = pick(warm, "own_before"), pick(warm, "own_after"), pick(cold_cache, "own")
    ms = lambda v: f"{v * 1e3:.0f} ms"
    if table:
        print(f"TABLE|first drawn frame from exec, window ({runs} runs, median; vs plain SDL)|{first * 1e3:.0f} ms|"
              f"{med(floor) * 1e3:.0f} ms|{med(floor) / first:.2f}|<= 100 ms")
        print(f"TABLE|a child's wait beyond the logo film ({film:.2f} s played), exec until the menu takes a tap: all of it "
              f"(fades in it {ms(fades)}, measured)|{ms(beyond)}|||info")
        print(f"TABLE|that wait less its fades: the program's own share (before the film {ms(own_before)}, after it "
              f"{ms(own_after)}; empty picture cache {ms(cold_own)})|{ms(own)}|||<= 200 ms")
        typical = min((r for r in warm if "segments" in r), key=lambda r: abs(r["own"] - own), default=None)
        if typical:
            print(f"TABLE|the wait in order (the warm run nearest the median): {describe(typical).replace('|', '/')}|"
                  f"{ms(typical['beyond'])}|||info")
        print(f"TABLE|launch with an empty picture cache: exec until the menu takes a tap (vs warm)|{ms(cold_interactive)}|"
              f"{ms(interactive)}|{interactive / cold_interactive:.2f}|>= 0.91 (within 1.1x)")
        print(f"TABLE|first launch with an empty picture cache: peak memory (vs warm)|{med(cold_peaks) / 1024:.0f} MB|"
              f"{med(peaks) / 1024:.0f} MB|{med(peaks) / med(cold_peaks):.2f}|>= 0.91 (within 1.1x)")
        tap_before = pick(warm, "tap_before_shows")
        print(f"TABLE|first tap the menu takes, from the start of its loading screen's fade-out (negative: before it; "
              f"taps every 20 ms from the menu's load; it takes them while that screen fades out)|{ms(-tap_before)}|||info")
        for s in scenes:
            pk = med([a for a, _ in scenes[s]]) / 1024
            st = med([b for _, b in scenes[s]]) / 1024
            fl = med(scene_floor.get(s, [])) / 1024
            what = "plain SDL + libav, logo film" if s == "VideoPlayer" else "plain SDL, same pictures at the same sizes"
            if s in scene_floor:
                print(f"TABLE|memory in a window, scene {s}: peak (steady {st:.0f} MB; vs {what})|{pk:.0f} MB|{fl:.0f} MB|"
                      f"{fl / pk:.2f}|<= 150 MB")
            else:
                print(f"TABLE|memory in a window, scene {s}: peak (steady {st:.0f} MB)|{pk:.0f} MB|||<= 150 MB")
        print(f"TABLE|peak memory in a window, whole start path|{med(peaks) / 1024:.0f} MB|||<= 150 MB")
    else:
        print("first present ms:", [round(r["first"] * 1e3) for r in warm if r.get("first")], "median", round(first * 1e3))
        print("plain SDL first present ms:", [round(t * 1e3) for t in floor], "median", round(med(floor) * 1e3))
        for name, rs in (("warm", warm), ("empty picture cache", cold_cache), ("first launch after installing", cold)):
            print(f"{name}: until the menu takes a tap ms", [round(r["interactive"] * 1e3) for r in rs if r.get("interactive")],
                  "beyond film", [round(r["beyond"] * 1e3) for r in rs if r.get("beyond")],
                  "fades", [round(r["fades"] * 1e3) for r in rs if r.get("fades") is not None],
                  "own", [round(r["own"] * 1e3) for r in rs if r.get("own") is not None],
                  "(before the film", [round(r["own_before"] * 1e3) for r in rs if r.get("own") is not None],
                  "after it", [round(r["own_after"] * 1e3) for r in rs if r.get("own") is not None], ")")
            for r in rs:
                if "segments" not in r:
                    continue
                print("   ", describe(r))
                print("     every fade:", ", ".join(f"{n} {d * 1e3:.0f}" for n, d in r["fades_all"]),
                      f"; film's head under the covered screen {r['hidden_film'] * 1e3:.0f}")
                for g in r["gap_marks"]:
                    print("     in a gap:", " ".join(f"{w}:{dd}@{t * 1e3:.0f}" for w, dd, t in g))
        print("first tap the menu takes, from the start of its loading screen's fade-out ms (negative: before it)",
              [round(-r["tap_before_shows"] * 1e3) for r in warm if "tap_before_shows" in r])
        for s in scenes:
            print(f"scene {s}: peak MB {[round(a / 1024) for a, _ in scenes[s]]} steady {[round(b / 1024) for _, b in scenes[s]]}"
                  f" floor MB {[round(k / 1024) for k in scene_floor.get(s, [])]}")
        print("VmHWM MB warm", [round(k / 1024) for k in peaks], "cold", [round(k / 1024) for k in cold_peaks])


if __name__ == "__main__":
    main()
