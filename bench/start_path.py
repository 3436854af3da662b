#!/usr/bin/env python3
"""The start path in a real window (a private Xvfb): time from exec to the first drawn frame, time from exec
to the interactive main menu beyond the logo film and the loading screen's fades, and the peak and steady
resident memory of every scene on the way. The app marks its progress on standard error
(REVISTA_TRACE_START); memory is sampled from /proc every 10 ms and put to the scene that was showing.

usage: bench/start_path.py APP [RUNS] [--table]   (--table prints TABLE| rows for bench/run_all.py)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

FADE = 0.5  # the loading screen's fade, each way


def film_seconds(app):
    assets = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(app))), "content", "assets", "logo.mp4")
    try:
        out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", assets],
                             stdout=subprocess.PIPE, text=True, timeout=30).stdout
        return float(out.strip())
    except (OSError, ValueError, subprocess.TimeoutExpired):
        return None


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


def one_run(app, display, data, settle=1.5):
    marks = []  # (what, detail, seconds since exec)
    mem = {}  # scene -> list of rss samples
    if True:
        env = dict(os.environ, DISPLAY=display, REVISTA_TRACE_START="1")
        t0 = time.monotonic()
        p = subprocess.Popen([app, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        scene = ["(launch)"]
        done = threading.Event()

        def reader():
            for line in p.stderr:
                parts = line.split()
                if len(parts) == 4 and parts[0] == "trace":
                    marks.append((parts[1], parts[2], float(parts[3]) / 1e3 - t0))
                    if parts[1] == "scene_loaded":
                        scene[0] = parts[2]
                        if parts[2] == "Interface":
                            done.set()
        th = threading.Thread(target=reader, daemon=True)
        th.start()
        deadline = time.monotonic() + 60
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


def main():
    app = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 5
    table = "--table" in sys.argv
    film = film_seconds(app)
    x, display = start_xvfb()
    first, menu, scenes, peaks, floor = [], [], {}, [], []
    floor_exe = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(app))), "bench", "floor_first_frame_sdl")
    # One data folder for all runs, as a tablet keeps its own: the first run, not counted, fills the
    # picture cache the way the first launch after installing does.
    tmp = tempfile.TemporaryDirectory()
    data = os.path.join(tmp.name, "data")
    try:
        one_run(app, display, data, settle=4)
        for _ in range(runs):
            marks, mem, peak = one_run(app, display, data)
            if os.path.exists(floor_exe):  # in turn with the app: plain SDL's own first frame
                f = floor_first_present(floor_exe, display)
                if f is not None:
                    floor.append(f)
            peaks.append(peak)
            get = lambda what, detail=None: next((t for w, dd, t in marks if w == what and (detail is None or dd == detail)), None)
            if get("first_present") is not None:
                first.append(get("first_present"))
            menu_loaded = get("scene_loaded", "Interface")
            if menu_loaded is not None and film is not None:
                # Interactive once the loading screen's fade-out over the menu has ended. The film plays under
                # the fade-out before it, so what is left beyond the film and three fades (in before the
                # film, in and out before the menu) is the system's own time, the first frame included.
                menu.append(menu_loaded + FADE - film - 3 * FADE)
            for s, v in mem.items():
                v = [k for k in v if k]
                if v:
                    scenes.setdefault(s, []).append((max(v), statistics.median(v[len(v) // 2:])))
    finally:
        x.terminate()
        x.wait()
        tmp.cleanup()
    med = lambda v: statistics.median(v) if v else float("nan")
    if table:
        print(f"TABLE|first drawn frame from exec, window ({runs} runs, median; vs plain SDL)|{med(first) * 1e3:.0f} ms|"
              f"{med(floor) * 1e3:.0f} ms|{med(floor) / med(first):.2f}|<= 100 ms")
        print(f"TABLE|start to interactive menu beyond film ({film:.2f} s) and fades|{med(menu) * 1e3:.0f} ms||{200 / max(med(menu) * 1e3, 1):.2f}|<= 200 ms")
        for s in scenes:
            pk = med([a for a, _ in scenes[s]]) / 1024
            st = med([b for _, b in scenes[s]]) / 1024
            print(f"TABLE|memory in a window, scene {s}: peak (steady {st:.0f} MB)|{pk:.0f} MB||{150 / pk:.2f}|<= 150 MB")
        print(f"TABLE|peak memory in a window, whole start path|{med(peaks) / 1024:.0f} MB||{150 / (med(peaks) / 1024):.2f}|<= 150 MB")
    else:
        print("first present ms:", [round(t * 1e3) for t in first], "median", round(med(first) * 1e3))
        print("plain SDL first present ms:", [round(t * 1e3) for t in floor], "median", round(med(floor) * 1e3))
        print("menu overhead ms:", [round(t * 1e3) for t in menu], "median", round(med(menu) * 1e3), "film", film)
        for s in scenes:
            print(f"scene {s}: peak MB {[round(a / 1024) for a, _ in scenes[s]]} steady {[round(b / 1024) for _, b in scenes[s]]}")
        print("VmHWM MB", [round(k / 1024) for k in peaks])


if __name__ == "__main__":
    main()
