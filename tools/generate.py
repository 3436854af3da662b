#!/usr/bin/env python3
"""Builds the product's media from the small lists in content/make/ into the build tree.

    python3 content/make/generate.py --content content --out build/content

narration.txt -> espeak-ng clips, effects.txt and music.txt -> sox clips (all into <out>/resources/...,
as .wav), films.txt -> ffmpeg films (into <out>/assets/...), and each story recipe films/<name>.txt ->
<out>/assets/<name>.mp4 (see story_film.py), made after the clips it names. A product author adds a
line, not a file.
Each output remembers the recipe it was made from (<out>/.media-manifest.json); running again rebuilds
only outputs whose line (or this script's recipe version) changed, and removes outputs whose line went.
Tools run with argument lists, never through a shell.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path, PurePosixPath

sys.path.insert(0, str(Path(__file__).resolve().parent))
import story_film  # noqa: E402

# Bump when a recipe's output changes for the same line, so everything made by it is rebuilt.
RECIPE_VERSION = 3
RATE = 48000
FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
MANIFEST = ".media-manifest.json"


class ListError(Exception):
    pass


def read_list(path):
    """Yields (line number, [fields]) of a list file: '|'-separated, '#' comments, blank lines skipped."""
    if not path.exists():
        return
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        yield number, [f.strip() for f in line.split("|")]


def safe_relative(text, where):
    """A relative path that stays inside its folder (no absolute paths, no '..')."""
    p = PurePosixPath(text)
    if not text or p.is_absolute() or ".." in p.parts or "\\" in text or "\0" in text:
        raise ListError(f"{where}: '{text}' is not a plain relative path")
    return p


def number(text, where, low, high):
    try:
        v = float(text)
    except ValueError:
        raise ListError(f"{where}: '{text}' is not a number") from None
    if not (low <= v <= high):
        raise ListError(f"{where}: {text} is outside {low}..{high}")
    return v


def fmt(v):
    return f"{v:g}"


class Job:
    def __init__(self, kind, output, recipe, build):
        self.kind, self.output, self.recipe, self.build = kind, output, recipe, build
        self.weight = 0.0  # a guess of the work, so that long items start first

    def key(self):
        text = json.dumps([RECIPE_VERSION, self.kind, self.recipe], ensure_ascii=False)
        return hashlib.sha256(text.encode("utf-8")).hexdigest()


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({result.returncode}): {result.stderr.strip()[-800:]}")


SOX_WAV = ["-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer"]


def narration(path, voice, text):
    def build(out):
        # espeak-ng writes its own rate; sox brings it to the mixer's rate and evens the level.
        raw = out.with_suffix(".espeak.wav")
        run(["espeak-ng", "-v", voice, "-s", "150", "-w", str(raw), "--", text])
        run(["sox", str(raw)] + SOX_WAV + [str(out), "norm", "-3"])
        raw.unlink()
    return build


def effect(recipe, where, voice=None, word=None):
    """A sox sound; with a voice and a word, the word spoken by espeak-ng right after the sound."""
    parts = recipe.split()
    if not parts:
        raise ListError(f"{where}: missing recipe")
    name, a = parts[0], parts[1:]

    def want(n):
        if len(a) != n:
            raise ListError(f"{where}: '{name}' takes {n} values")

    if name == "tone":
        want(2)
        f, s = number(a[0], where, 20, 20000), number(a[1], where, 0.01, 30)
        synth = ["synth", fmt(s), "sine", fmt(f), "fade", "q", "0.01", fmt(s), "0.03"]
    elif name == "chime":
        want(3)
        f1, f2, s = number(a[0], where, 20, 20000), number(a[1], where, 20, 20000), number(a[2], where, 0.02, 30)
        half = fmt(s / 2)
        synth = ["synth", half, "pluck", fmt(f1), ":", "synth", half, "pluck", fmt(f2)]
    elif name == "fanfare":
        # Four rising plucked notes of a major chord, the last held twice as long.
        want(1)
        s = number(a[0], where, 0.1, 30)
        beat = s / 5
        synth = []
        for i, (note, length) in enumerate((("C5", beat), ("E5", beat), ("G5", beat), ("C6", 2 * beat))):
            if i:
                synth.append(":")
            synth += ["synth", fmt(length), "pluck", note]
    elif name == "sweep":
        want(3)
        f1, f2, s = number(a[0], where, 20, 20000), number(a[1], where, 20, 20000), number(a[2], where, 0.01, 30)
        synth = ["synth", fmt(s), "sine", f"{fmt(f1)}-{fmt(f2)}", "fade", "q", "0.01", fmt(s), "0.05"]
    elif name == "click":
        want(0)
        synth = ["synth", "0.03", "square", "2000", "fade", "q", "0", "0.03", "0.025"]
    elif name == "pop":
        want(0)
        synth = ["synth", "0.12", "sine", "600-150", "fade", "q", "0.002", "0.12", "0.1"]
    elif name == "noise":
        want(1)
        s = number(a[0], where, 0.01, 30)
        synth = ["synth", fmt(s), "pinknoise", "fade", "h", fmt(s / 3), fmt(s), fmt(s / 2)]
    else:
        raise ListError(f"{where}: unknown recipe '{name}'")

    if voice is not None and voice not in ("ro", "en"):
        raise ListError(f"{where}: voice '{voice}' is not ro or en")
    if voice is not None and not word:
        raise ListError(f"{where}: empty spoken word")

    def build(out):
        if voice is None:
            run(["sox", "-n"] + SOX_WAV + [str(out)] + synth + ["norm", "-3"])
            return
        tone, raw, speech = (out.with_suffix(x) for x in (".tone.wav", ".espeak.wav", ".voice.wav"))
        try:
            run(["sox", "-n"] + SOX_WAV + [str(tone)] + synth + ["norm", "-3"])
            run(["espeak-ng", "-v", voice, "-s", "150", "-w", str(raw), "--", word])
            run(["sox", str(raw)] + SOX_WAV + [str(speech), "norm", "-3"])
            run(["sox", str(tone), str(speech)] + SOX_WAV + [str(out)])
        finally:
            for f in (tone, raw, speech):
                if f.exists():
                    f.unlink()
    return build


NOTE = re.compile(r"^(R|[A-G][#b]?[0-8])(?::(\d+(?:\.\d+)?))?$")


def note_chains(notes_text, beat, voice, where):
    """sox synth chains, one a note ("R" a rest), joined with ':' into one sequence."""
    chains = []
    for token in notes_text.split():
        m = NOTE.match(token)
        if not m:
            raise ListError(f"{where}: '{token}' is not a note")
        length = beat * float(m.group(2) or 1)
        if m.group(1) == "R":
            chains.append(["synth", fmt(length), "sine", "0", "vol", "0"])
        else:
            # A short fade, so that notes do not click into each other.
            chains.append(["synth", fmt(length), voice, m.group(1), "fade", "q", "0.005", fmt(length), fmt(min(0.08, length / 3))])
    if not chains:
        raise ListError(f"{where}: no notes")
    args = []
    for i, c in enumerate(chains):
        if i:
            args.append(":")
        args += c
    return args


def song(bpm_text, notes_text, where, bass_text=None, voice=None, line=None):
    """A plucked tune; with a bass line and a spoken line, the three mixed into one song."""
    bpm = number(bpm_text, where, 30, 300)
    beat = 60.0 / bpm
    melody = note_chains(notes_text, beat, "pluck", where)
    bass = note_chains(bass_text, beat, "sine", where) if bass_text is not None else None
    if voice is not None and voice not in ("ro", "en"):
        raise ListError(f"{where}: voice '{voice}' is not ro or en")
    if line is not None and not line:
        raise ListError(f"{where}: empty spoken line")

    def build(out):
        parts = out.with_suffix(".parts.wav")
        if bass is None:
            run(["sox", "-n"] + SOX_WAV + [str(out)] + melody)
            # A light reverb makes it a song rather than beeps.
            run(["sox", str(out), str(parts), "reverb", "30", "norm", "-3"])
            parts.replace(out)
            return
        tune, low, raw, speech = (out.with_suffix(x) for x in (".tune.wav", ".bass.wav", ".espeak.wav", ".voice.wav"))
        try:
            run(["sox", "-n"] + SOX_WAV + [str(tune)] + melody + ["reverb", "30", "norm", "-6"])
            run(["sox", "-n"] + SOX_WAV + [str(low)] + bass + ["norm", "-12"])
            inputs = ["-v", "1", str(tune), "-v", "1", str(low)]
            if line:
                # The line comes in after the first bar, over the tune.
                run(["espeak-ng", "-v", voice, "-s", "140", "-w", str(raw), "--", line])
                run(["sox", str(raw)] + SOX_WAV + [str(speech), "norm", "-2", "pad", fmt(beat * 4)])
                inputs += ["-v", "1.2", str(speech)]
            run(["sox", "-m"] + inputs + SOX_WAV + [str(parts), "norm", "-3"])
            parts.replace(out)
        finally:
            for f in (tune, low, raw, speech):
                if f.exists():
                    f.unlink()
    return build


def drawtext_escape(path):
    # Inside a filter graph: backslash, colon, quote and comma are special.
    return re.sub(r"([\\:',\[\];])", r"\\\1", str(path))


def film(seconds_text, tone_text, title, where):
    seconds = number(seconds_text, where, 0.5, 120)
    tone = number(tone_text, where, 20, 20000)

    def build(out):
        with tempfile.TemporaryDirectory() as tmp:
            text = Path(tmp) / "title.txt"
            text.write_text(title, encoding="utf-8")
            font = f":fontfile={drawtext_escape(FONT)}" if os.path.exists(FONT) else ""
            video = (
                f"testsrc2=size=640x360:rate=25:duration={fmt(seconds)},"
                f"drawbox=y=ih/2-50:w=iw:h=100:color=black@0.6:t=fill,"
                f"drawtext=textfile={drawtext_escape(text)}{font}:fontsize=44:fontcolor=white:"
                f"x=(w-text_w)/2:y=(h-text_h)/2"
            )
            audio = f"sine=frequency={fmt(tone)}:sample_rate={RATE}:duration={fmt(seconds)},volume=0.3"
            run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                 "-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio,
                 "-c:v", "libx264", "-preset", "veryfast", "-crf", "30", "-pix_fmt", "yuv420p", "-g", "25",
                 "-c:a", "aac", "-b:a", "64k", "-ac", "2", "-shortest", "-movflags", "+faststart",
                 "-f", "mp4", str(out)])
    return build


def picture_film(seconds_text, title, pictures_text, voice, line, where, resources):
    """A film made of the product's own pictures: a few shots, each one picture moved and zoomed, a title,
    a spoken line over a small tune."""
    seconds = number(seconds_text, where, 0.5, 120)
    pictures = [p.strip() for p in pictures_text.split(",") if p.strip()]
    if not pictures:
        raise ListError(f"{where}: no pictures")
    files = []
    for p in pictures:
        rel = safe_relative(p, where)
        f = resources / (str(rel) + ".svg")
        if not f.is_file():
            raise ListError(f"{where}: picture {p} is not in resources")
        files.append(f)
    if voice not in ("ro", "en"):
        raise ListError(f"{where}: voice '{voice}' is not ro or en")

    def build(out):
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            shot = seconds / len(files)
            frames = max(1, round(shot * 25))
            inputs, chains = [], []
            for i, f in enumerate(files):
                png = tmp / f"p{i}.png"
                run(["rsvg-convert", "-w", "1280", "-h", "720", "--keep-aspect-ratio", "-b", "white", "-o", str(png), str(f)])
                inputs += ["-loop", "1", "-framerate", "25", "-t", fmt(shot), "-i", str(png)]
                # Shots alternate: zoom in on the middle, then drift across a zoomed picture.
                if i % 2 == 0:
                    zoom = f"z='1+0.25*on/{frames}':x='iw/2-(iw/zoom/2)':y='ih/2-(ih/zoom/2)'"
                else:
                    zoom = f"z='1.3':x='(iw-iw/zoom)*on/{frames}':y='(ih-ih/zoom)/2'"
                chains.append(f"[{i}:v]scale=1280:720,setsar=1,zoompan={zoom}:d=1:s=640x360:fps=25,"
                              f"trim=duration={fmt(shot)},setpts=PTS-STARTPTS[v{i}]")
            text = tmp / "title.txt"
            text.write_text(title, encoding="utf-8")
            font = f":fontfile={drawtext_escape(FONT)}" if os.path.exists(FONT) else ""
            joined = "".join(f"[v{i}]" for i in range(len(files)))
            chains.append(f"{joined}concat=n={len(files)}:v=1:a=0,"
                          f"drawbox=y=ih-74:w=iw:h=60:color=black@0.55:t=fill,"
                          f"drawtext=textfile={drawtext_escape(text)}{font}:fontsize=34:fontcolor=white:"
                          f"x=(w-text_w)/2:y=h-66,format=yuv420p[v]")
            speech = tmp / "line.wav"
            run(["espeak-ng", "-v", voice, "-s", "150", "-w", str(speech), "--", line])
            n = len(files)
            # A little tune: a pentatonic step every half second, soft under the voice.
            tune = (f"aevalsrc='0.08*sin(2*PI*t*(262*pow(2,(floor(mod(t*2,5))*2+floor(mod(t*2,5)/3))/12)))':"
                    f"s={RATE}:d={fmt(seconds)}")
            chains.append(f"[{n}:a]aresample={RATE},adelay=400|400,apad[voice]")
            chains.append(f"{tune},aformat=channel_layouts=mono[tune]")
            chains.append(f"[voice][tune]amix=inputs=2:duration=shortest:normalize=0,"
                          f"atrim=duration={fmt(seconds)},aformat=channel_layouts=stereo[a]")
            run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"] + inputs + ["-i", str(speech),
                 "-filter_complex", ";".join(chains), "-map", "[v]", "-map", "[a]",
                 "-c:v", "libx264", "-preset", "veryfast", "-crf", "30", "-pix_fmt", "yuv420p", "-g", "25", "-r", "25",
                 "-c:a", "aac", "-b:a", "64k", "-t", fmt(seconds), "-movflags", "+faststart",
                 "-f", "mp4", str(out)])
    return build


def collect(make_dir):
    jobs = []

    def add(kind, rel, recipe, build, folder, ext):
        output = PurePosixPath(folder) / (str(rel) + ext if ext else str(rel))
        jobs.append(Job(kind, output, recipe, build))

    for n, f in read_list(make_dir / "narration.txt"):
        where = f"narration.txt:{n}"
        if len(f) != 3:
            raise ListError(f"{where}: expected 'path | voice | text'")
        rel, voice, text = safe_relative(f[0], where), f[1], f[2]
        if voice not in ("ro", "en", "en-gb", "en-us"):
            raise ListError(f"{where}: voice '{voice}' is not ro or en")
        if not text:
            raise ListError(f"{where}: empty text")
        add("narration", rel, [voice, text], narration(rel, voice, text), "resources", ".wav")
    for n, f in read_list(make_dir / "effects.txt"):
        where = f"effects.txt:{n}"
        if len(f) not in (2, 4):
            raise ListError(f"{where}: expected 'path | recipe' or 'path | recipe | voice | spoken word'")
        rel = safe_relative(f[0], where)
        if len(f) == 2:
            add("effect", rel, [f[1]], effect(f[1], where), "resources", ".wav")
        else:
            add("effect", rel, f[1:], effect(f[1], where, f[2], f[3]), "resources", ".wav")
    for n, f in read_list(make_dir / "music.txt"):
        where = f"music.txt:{n}"
        if len(f) not in (3, 6):
            raise ListError(f"{where}: expected 'path | bpm | notes' or 'path | bpm | notes | bass | voice | spoken line'")
        rel = safe_relative(f[0], where)
        if len(f) == 3:
            add("music", rel, [f[1], f[2]], song(f[1], f[2], where), "resources", ".wav")
        else:
            add("music", rel, f[1:], song(f[1], f[2], where, f[3], f[4], f[5]), "resources", ".wav")
    for n, f in read_list(make_dir / "films.txt"):
        where = f"films.txt:{n}"
        if len(f) not in (4, 6):
            raise ListError(f"{where}: expected 'file | seconds | tone | title' or "
                            f"'file | seconds | title | pictures | voice | spoken line'")
        rel = safe_relative(f[0], where)
        if rel.suffix.lower() != ".mp4":
            raise ListError(f"{where}: films are .mp4 files")
        if len(f) == 4:
            add("film", rel, [f[1], f[2], f[3]], film(f[1], f[2], f[3], where), "assets", "")
        else:
            resources = make_dir.parent / "resources"
            # The pictures' own text is part of the recipe, so a changed picture remakes its films.
            digest = hashlib.sha256()
            for p in f[3].split(","):
                pic = resources / (p.strip() + ".svg")
                if p.strip() and pic.is_file():
                    digest.update(pic.read_bytes())
            add("picture-film", rel, [f[1], f[2], f[3], f[4], f[5], digest.hexdigest()],
                picture_film(f[1], f[2], f[3], f[4], f[5], where, resources), "assets", "")
    collect_stories(make_dir, jobs, add)
    seen = {}
    for j in jobs:
        if str(j.output) in seen:
            raise ListError(f"{j.output} is made twice")
        seen[str(j.output)] = j
    return jobs


def collect_stories(make_dir, jobs, add):
    """One job per story recipe in films/ (cast.txt is the shared cast, not a film)."""
    folder = make_dir / "films"
    if not folder.is_dir():
        return
    resources = make_dir.parent / "resources"
    cast_file = folder / "cast.txt"
    clip_jobs = {str(PurePosixPath(*j.output.parts[1:]).with_suffix("")): j
                 for j in jobs if j.kind in ("narration", "effect", "music")}
    captions = {str(PurePosixPath(*j.output.parts[1:]).with_suffix("")): j.recipe[1]
                for j in jobs if j.kind == "narration"}
    for path in sorted(folder.glob("*.txt")):
        if path.name == "cast.txt":
            continue
        try:
            recipe = story_film.parse(path, cast_file)
        except story_film.RecipeError as e:
            raise ListError(str(e)) from None
        where = f"films/{path.name}"
        chunks = [path.read_bytes(), cast_file.read_bytes() if cast_file.is_file() else b""]
        for p in recipe.pictures():
            f = resources / (p + ".svg")
            if not f.is_file():
                raise ListError(f"{where}: picture {p} is not in resources")
            chunks.append(p.encode() + f.read_bytes())
        for c in recipe.clips():
            if c in clip_jobs:
                chunks.append(c.encode() + clip_jobs[c].key().encode())
            elif (resources / (c + ".wav")).is_file():
                chunks.append(c.encode() + (resources / (c + ".wav")).read_bytes())
            else:
                raise ListError(f"{where}: clip {c} is made by no list and is not in resources")
        for s in recipe.shots:
            for c, _ in s.says:
                if c not in captions:
                    raise ListError(f"{where}: '{c}' is said but is not a line of narration.txt (its text is the caption)")

        def find_clip(c, resources=resources):
            return (OUT_DIR[0] / "resources" / (c + ".wav")) if c in clip_jobs else resources / (c + ".wav")

        builder = story_film.Builder(recipe, lambda p, r=resources: r / (p + ".svg"), find_clip, captions.get)
        add("story-film", PurePosixPath(path.stem), [story_film.recipe_digest(*chunks)],
            lambda out, b=builder: b.build(out), "assets", ".mp4")
        jobs[-1].weight = sum(s.seconds for s in recipe.shots)


# Where the clips are made (set by main before anything is built); story films read them from there.
OUT_DIR = [Path(".")]


def needed_tools(jobs):
    tools = set()
    for j in jobs:
        tools |= {"narration": {"espeak-ng", "sox"}, "effect": {"sox", "espeak-ng"}, "music": {"sox", "espeak-ng"}, "film": {"ffmpeg"},
                  "picture-film": {"ffmpeg", "espeak-ng", "rsvg-convert"},
                  "story-film": {"ffmpeg", "rsvg-convert"}}[j.kind]
    return sorted(tools)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", required=True, type=Path, help="the content folder (holds make/)")
    ap.add_argument("--out", required=True, type=Path, help="where the media go (the build's content overlay)")
    ap.add_argument("--force", action="store_true", help="rebuild everything")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--quiet", action="store_true")
    opts = ap.parse_args()

    make_dir = opts.content / "make"
    out = opts.out
    OUT_DIR[0] = out.resolve()
    try:
        jobs = collect(make_dir)
    except ListError as e:
        print(f"generate: {e}", file=sys.stderr)
        return 2
    missing = [t for t in needed_tools(jobs) if shutil.which(t) is None]
    if missing:
        print(f"generate: missing tools: {', '.join(missing)} (run tools/install_deps.sh)", file=sys.stderr)
        return 3

    out.mkdir(parents=True, exist_ok=True)
    manifest_path = out / MANIFEST
    try:
        manifest = json.loads(manifest_path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        manifest = {}

    # Outputs whose line is gone are removed.
    wanted = {str(j.output) for j in jobs}
    for old in sorted(set(manifest) - wanted):
        target = out / old
        if target.is_file():
            target.unlink()
        manifest.pop(old, None)

    todo = [j for j in jobs if opts.force or manifest.get(str(j.output)) != j.key() or not (out / j.output).is_file()]

    def make(job):
        target = out / job.output
        target.parent.mkdir(parents=True, exist_ok=True)
        # Made beside the target and moved into place, so an interrupted run never leaves half a file.
        tmp = target.with_name(f".{target.stem}.tmp{target.suffix}")
        try:
            job.build(tmp)
            tmp.replace(target)
        finally:
            for leftover in tmp.parent.glob(f".{target.stem}.tmp*"):
                leftover.unlink()
        return job

    failures = []
    # Story films are made from the clips, so after them.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for phase in ([j for j in todo if j.kind != "story-film"], [j for j in todo if j.kind == "story-film"]):
            phase.sort(key=lambda j: -j.weight)
            futures = {pool.submit(make, j): j for j in phase}
            for fut in concurrent.futures.as_completed(futures):
                job = futures[fut]
                try:
                    fut.result()
                    manifest[str(job.output)] = job.key()
                    if not opts.quiet:
                        print(f"generate: made {job.output}")
                except Exception as e:  # one failed item does not stop the others
                    manifest.pop(str(job.output), None)
                    failures.append(f"{job.output}: {e}")

    tmp_manifest = manifest_path.with_suffix(".tmp")
    tmp_manifest.write_text(json.dumps(manifest, indent=1, sort_keys=True, ensure_ascii=False), encoding="utf-8")
    tmp_manifest.replace(manifest_path)
    if not opts.quiet:
        print(f"generate: {len(todo) - len(failures)} made, {len(jobs) - len(todo)} up to date")
    for f in failures:
        print(f"generate: failed {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
