"""Story films: a small text file of shots (content/make/films/<name>.txt) turned into assets/<name>.mp4.

A shot is a background picture with characters and things on it; they appear, walk, hop, shake, change
their face and leave at times given in the shot; a narrator's clip is spoken over a soft tune and its text
shown as a caption at the top of the picture (the player's control bar takes the bottom band, its back and
skip buttons the top corners). Pictures are the product's own SVG parts (rsvg-convert), sound the clips the
other lists make (espeak-ng, sox); ffmpeg puts the shots together. Used by generate.py.

Recipe lines ('|'-separated, '#' starts a comment; x y are fractions of the picture's width and height,
the point where a figure stands, its height a fraction of the picture's height; times in seconds from
the start of the shot):

    cast  | name | body picture [| face picture prefix | x y width]   a figure; a face is drawn at x y
                                                        (fractions of the body's width) over the body,
                                                        the prefix followed by the mood ("vesel" first)
    tune  | clip                                        the tune under the whole film (looped)
    shot  | seconds | background picture                a new shot (longer when its narration needs it)
    show  | who | x y | height [| at]                   who: a cast name, "name:mood", a picture path, or
                                                        "name=picture path"
    move  | who | x y | from to                         walks there
    hop   | who | from to [| hops]
    shake | who | from to
    face  | who | mood | at
    hide  | who | at
    say   | clip | at                                   a narration clip; its line is the caption
    sfx   | clip | at
    title | text | from to                              a big title under the caption's place
"""
import hashlib
import json
import os
import re
import struct
import subprocess
import tempfile
import wave
from pathlib import Path, PurePosixPath

# Bump when the film made from the same recipe changes.
STORY_VERSION = 1
# Kept small: every film of the product is made on each fresh build.
WIDTH, HEIGHT, FPS = 640, 360, 25
RATE = 48000
FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
DEFAULT_MOOD = "vesel"
FADE = 0.25          # appearing and leaving
CAPTION_SIZE = 22    # pixels at HEIGHT
CAPTION_CHARS = 40   # a caption line's length before it wraps
CAPTION_TOP = 0.035  # the first caption line's top, a fraction of the height
TITLE_SIZE = 34


class RecipeError(Exception):
    pass


def _fields(path):
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        yield number, [f.strip() for f in line.split("|")]


def _num(text, where, low, high):
    try:
        v = float(text)
    except ValueError:
        raise RecipeError(f"{where}: '{text}' is not a number") from None
    if not (low <= v <= high):
        raise RecipeError(f"{where}: {text} is outside {low}..{high}")
    return v


def _pair(text, where, low=-1.0, high=2.0):
    parts = text.split()
    if len(parts) != 2:
        raise RecipeError(f"{where}: expected two numbers, got '{text}'")
    return _num(parts[0], where, low, high), _num(parts[1], where, low, high)


def _path(text, where):
    p = PurePosixPath(text)
    if not text or p.is_absolute() or ".." in p.parts or "\\" in text or "\0" in text:
        raise RecipeError(f"{where}: '{text}' is not a plain relative path")
    return str(p)


class Cast:
    def __init__(self, body, face=None, fx=0.0, fy=0.0, fw=1.0):
        self.body, self.face, self.fx, self.fy, self.fw = body, face, fx, fy, fw


def read_cast(path, cast, where_prefix):
    for n, f in _fields(path):
        where = f"{where_prefix}:{n}"
        if f[0] != "cast":
            continue
        if len(f) not in (3, 5):
            raise RecipeError(f"{where}: expected 'cast | name | body picture [| face prefix | x y width]'")
        if len(f) == 3:
            cast[f[1]] = Cast(_path(f[2], where))
        else:
            parts = f[4].split()
            if len(parts) != 3:
                raise RecipeError(f"{where}: the face's place is 'x y width'")
            cast[f[1]] = Cast(_path(f[2], where), _path(f[3], where), *(_num(p, where, -2, 3) for p in parts))


class Figure:
    """One figure of a shot: its pictures, where it stands, and what it does when."""

    def __init__(self, name, body, face, face_place, mood, x, y, height, at, where):
        self.name, self.body, self.face, self.face_place, self.where = name, body, face, face_place, where
        self.x, self.y, self.height, self.at = x, y, height, at
        self.moves, self.hops, self.shakes, self.faces = [], [], [], [(0.0, mood)]
        self.leave = None


class Shot:
    def __init__(self, seconds, background, where):
        self.seconds, self.background, self.where = seconds, background, where
        self.figures = {}
        self.says, self.sfx, self.titles = [], [], []


class Recipe:
    def __init__(self):
        self.tune = None
        self.shots = []

    def pictures(self):
        out = set()
        for s in self.shots:
            out.add(s.background)
            for f in s.figures.values():
                out.add(f.body)
                if f.face:
                    for _, mood in f.faces:
                        out.add(f.face + mood)
        return sorted(out)

    def clips(self):
        out = set()
        if self.tune:
            out.add(self.tune)
        for s in self.shots:
            out.update(c for c, _ in s.says)
            out.update(c for c, _ in s.sfx)
        return sorted(out)


def parse(path, cast_file=None):
    """Reads a recipe (and the shared cast list); raises RecipeError naming file and line."""
    label = f"films/{path.name}"
    cast = {}
    if cast_file is not None and cast_file.is_file():
        read_cast(cast_file, cast, f"films/{cast_file.name}")
    read_cast(path, cast, label)
    recipe = Recipe()
    shot = None
    for n, f in _fields(path):
        where = f"{label}:{n}"
        cmd, args = f[0], f[1:]

        def want(*counts):
            if len(args) not in counts:
                raise RecipeError(f"{where}: '{cmd}' takes {' or '.join(str(c) for c in counts)} fields")

        def figure(who):
            name = who.split(":")[0].split("=")[0]
            if shot is None or name not in shot.figures:
                raise RecipeError(f"{where}: '{name}' is not shown in this shot")
            return shot.figures[name]

        if cmd == "cast":
            continue
        if cmd == "tune":
            want(1)
            recipe.tune = _path(args[0], where)
            continue
        if cmd == "shot":
            want(2)
            shot = Shot(_num(args[0], where, 0.5, 60), _path(args[1], where), where)
            recipe.shots.append(shot)
            continue
        if shot is None:
            raise RecipeError(f"{where}: '{cmd}' before the first shot")
        if cmd == "show":
            want(3, 4)
            who = args[0]
            mood = DEFAULT_MOOD
            if "=" in who:
                name, picture = who.split("=", 1)
                body, face, place = _path(picture, where), None, None
            else:
                name = who
                if ":" in who:
                    name, mood = who.split(":", 1)
                if name in cast:
                    c = cast[name]
                    body, face, place = c.body, c.face, (c.fx, c.fy, c.fw)
                elif "/" in name:
                    body, face, place = _path(name, where), None, None
                else:
                    raise RecipeError(f"{where}: '{name}' is neither in the cast nor a picture path")
            if name in shot.figures:
                raise RecipeError(f"{where}: '{name}' is already in this shot")
            x, y = _pair(args[1], where)
            height = _num(args[2], where, 0.02, 2)
            at = _num(args[3], where, 0, 60) if len(args) == 4 else 0.0
            shot.figures[name] = Figure(name, body, face, place, mood, x, y, height, at, where)
        elif cmd == "move":
            want(3)
            fig = figure(args[0])
            x, y = _pair(args[1], where)
            t0, t1 = _pair(args[2], where, 0, 60)
            if t1 <= t0:
                raise RecipeError(f"{where}: a move ends after it starts")
            if fig.moves and t0 < fig.moves[-1][1]:
                raise RecipeError(f"{where}: moves of '{fig.name}' overlap or are out of order")
            fig.moves.append((t0, t1, x, y))
        elif cmd in ("hop", "shake"):
            want(2, 3) if cmd == "hop" else want(2)
            fig = figure(args[0])
            t0, t1 = _pair(args[1], where, 0, 60)
            if t1 <= t0:
                raise RecipeError(f"{where}: '{cmd}' ends after it starts")
            if cmd == "hop":
                hops = int(_num(args[2], where, 1, 20)) if len(args) == 3 else 1
                fig.hops.append((t0, t1, hops))
            else:
                fig.shakes.append((t0, t1))
        elif cmd == "face":
            want(3)
            fig = figure(args[0])
            if not fig.face:
                raise RecipeError(f"{where}: '{fig.name}' has no face to change")
            if not re.fullmatch(r"[a-z_]+", args[1]):
                raise RecipeError(f"{where}: '{args[1]}' is not a mood")
            fig.faces.append((_num(args[2], where, 0, 60), args[1]))
            fig.faces.sort()
        elif cmd == "hide":
            want(2)
            figure(args[0]).leave = _num(args[1], where, 0, 60)
        elif cmd in ("say", "sfx"):
            want(2)
            (shot.says if cmd == "say" else shot.sfx).append((_path(args[0], where), _num(args[1], where, 0, 60)))
        elif cmd == "title":
            want(2)
            t0, t1 = _pair(args[1], where, 0, 60)
            if not args[0]:
                raise RecipeError(f"{where}: empty title")
            shot.titles.append((args[0], t0, t1))
        else:
            raise RecipeError(f"{where}: unknown command '{cmd}'")
    if not recipe.shots:
        raise RecipeError(f"{label}: no shots")
    return recipe


# --- making the film -------------------------------------------------------------------------------

def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({result.returncode}): {result.stderr.strip()[-800:]}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise RuntimeError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def wav_seconds(path):
    with wave.open(str(path), "rb") as w:
        return w.getnframes() / float(w.getframerate())


def escape(text):
    # Inside a filter graph: backslash, colon, quote, comma, brackets and semicolons are special.
    return re.sub(r"([\\:',\[\];])", r"\\\1", str(text))


def wrap(text, width):
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    if line:
        lines.append(line)
    return lines


def _f(v):
    return f"{v:.4f}".rstrip("0").rstrip(".") if v != int(v) else str(int(v))


def _ease(t0, t1):
    s = f"((t-{_f(t0)})/{_f(t1 - t0)})"
    return f"({s}*{s}*(3-2*{s}))"


def position_expr(start, moves, axis):
    """The figure's x (axis 0) or y (axis 1) in pixels as an expression of the shot's time t."""
    size = WIDTH if axis == 0 else HEIGHT
    values = [start[axis] * size]
    for m in moves:
        values.append((m[2] if axis == 0 else m[3]) * size)
    expr = _f(values[-1])
    for i in range(len(moves) - 1, -1, -1):
        t0, t1 = moves[i][0], moves[i][1]
        a, b = values[i], values[i + 1]
        lerp = f"{_f(a)}+({_f(b - a)})*{_ease(t0, t1)}"
        expr = f"if(lt(t,{_f(t0)}),{_f(a)},if(lt(t,{_f(t1)}),{lerp},{expr}))"
    return expr


def offset_terms(fig, axis, figure_height):
    """Walking bob, hops (y) and shakes (x), added to the place."""
    terms = []
    if axis == 1:
        for t0, t1, _, _ in fig.moves:
            steps = max(1, round((t1 - t0) * 3))
            terms.append(f"-{_f(figure_height * 0.05)}*abs(sin(PI*{steps}*{_ease(t0, t1)}))*between(t,{_f(t0)},{_f(t1)})")
        for t0, t1, hops in fig.hops:
            terms.append(f"-{_f(figure_height * 0.22)}*abs(sin(PI*{hops}*(t-{_f(t0)})/{_f(t1 - t0)}))*between(t,{_f(t0)},{_f(t1)})")
    else:
        for t0, t1 in fig.shakes:
            terms.append(f"{_f(WIDTH * 0.012)}*sin(2*PI*6*(t-{_f(t0)}))*between(t,{_f(t0)},{_f(t1)})")
    return "".join(f"+{t}" if not t.startswith("-") else t for t in terms)


class Builder:
    def __init__(self, recipe, find_picture, find_clip, caption_of):
        self.recipe, self.find_picture, self.find_clip, self.caption_of = recipe, find_picture, find_clip, caption_of

    def build(self, out):
        with tempfile.TemporaryDirectory() as tmp:
            self._build(Path(tmp), out)

    def _build(self, tmp, out):
        rendered = {}

        def render(picture, width=None, height=None):
            key = (picture, width, height)
            if key in rendered:
                return rendered[key]
            png = tmp / f"p{len(rendered)}.png"
            size = (["-w", str(width)] if width else []) + (["-h", str(height)] if height else [])
            keep = ["--keep-aspect-ratio"] if not (width and height) else []
            run(["rsvg-convert"] + size + keep + ["-o", str(png), str(self.find_picture(picture))])
            rendered[key] = png
            return png

        # Each shot lasts long enough for what is said in it.
        lengths = {}
        for clip in self.recipe.clips():
            lengths[clip] = wav_seconds(self.find_clip(clip))
        durations = []
        for s in self.recipe.shots:
            need = max([s.seconds] + [at + lengths[c] + 0.5 for c, at in s.says])
            durations.append(need)
        total = sum(durations)

        inputs, graph = [], []

        def add_input(png, seconds):
            inputs.extend(["-loop", "1", "-framerate", str(FPS), "-t", _f(seconds), "-i", str(png)])
            return len(inputs) // 8 - 1

        for si, (shot, seconds) in enumerate(zip(self.recipe.shots, durations)):
            bg = add_input(render(shot.background, WIDTH, HEIGHT), seconds)
            current = f"s{si}b"
            graph.append(f"[{bg}:v]format=yuv420p,setsar=1[{current}]")
            k = 0
            # Figures further back (higher on the picture) are drawn first.
            for fig in sorted(shot.figures.values(), key=lambda f: f.y):
                bh = max(2, round(fig.height * HEIGHT))
                body_png = render(fig.body, height=bh)
                bw, bh = png_size(body_png)
                x_expr = position_expr((fig.x, fig.y), fig.moves, 0) + offset_terms(fig, 0, bh)
                y_expr = position_expr((fig.x, fig.y), fig.moves, 1) + offset_terms(fig, 1, bh)
                end = fig.leave + FADE if fig.leave is not None else seconds
                parts = [(body_png, 0.0, 0.0, fig.at, end)]
                if fig.face:
                    fx, fy, fwidth = fig.face_place
                    fw = max(2, round(bw * fwidth))
                    for i, (t, mood) in enumerate(fig.faces):
                        t_start = max(t, fig.at)
                        t_end = fig.faces[i + 1][0] if i + 1 < len(fig.faces) else end
                        if t_end <= t_start:
                            continue
                        face_png = render(fig.face + mood, width=fw)
                        parts.append((face_png, fx * bw, fy * bw, t_start, t_end))
                for png, dx, dy, t0, t1 in parts:
                    idx = add_input(png, seconds)
                    label = f"s{si}p{k}"
                    fades = []
                    if fig.at > 0 and t0 <= fig.at + 0.001:
                        fades.append(f"fade=t=in:st={_f(fig.at)}:d={FADE}:alpha=1")
                    if fig.leave is not None:
                        fades.append(f"fade=t=out:st={_f(fig.leave)}:d={FADE}:alpha=1")
                    graph.append(f"[{idx}:v]format=rgba{''.join(',' + x for x in fades)}[{label}]")
                    x = f"{x_expr}-{_f(bw / 2)}+{_f(dx)}"
                    y = f"{y_expr}-{_f(bh)}+{_f(dy)}"
                    nxt = f"s{si}o{k}"
                    graph.append(f"[{current}][{label}]overlay=x='{x}':y='{y}':"
                                 f"enable='between(t,{_f(t0)},{_f(t1)})':format=yuv420[{nxt}]")
                    current = nxt
                    k += 1
            graph.append(f"[{current}]trim=duration={_f(seconds)},setpts=PTS-STARTPTS[s{si}]")

        # Captions and titles, on the film's time line.
        font = f":fontfile={escape(FONT)}" if os.path.exists(FONT) else ""
        text_files = []
        texts = []
        offset = 0.0
        for shot, seconds in zip(self.recipe.shots, durations):
            for clip, at in shot.says:
                lines = wrap(self.caption_of(clip), CAPTION_CHARS)
                t0, t1 = offset + at, offset + at + lengths[clip] + 0.3
                for li, line in enumerate(lines):
                    texts.append((line, t0, t1, CAPTION_SIZE, f"{_f(CAPTION_TOP * HEIGHT)}+{li}*{_f(CAPTION_SIZE * 1.45)}",
                                  ":box=1:boxcolor=black@0.5:boxborderw=6"))
            for title, a, b in shot.titles:
                texts.append((title, offset + a, offset + b, TITLE_SIZE, f"{_f(HEIGHT * 0.30)}",
                              ":box=1:boxcolor=0x1d3557@0.7:boxborderw=12"))
            offset += seconds
        draw = []
        for i, (line, t0, t1, size, y, box) in enumerate(texts):
            f = tmp / f"t{i}.txt"
            f.write_text(line, encoding="utf-8")
            text_files.append(f)
            draw.append(f"drawtext=textfile={escape(f)}{font}:fontsize={size}:fontcolor=white:"
                        f"x=(w-text_w)/2:y={y}{box}:enable='between(t,{_f(t0)},{_f(t1)})'")
        n = len(self.recipe.shots)
        chain = "".join(f"[s{i}]" for i in range(n)) + f"concat=n={n}:v=1:a=0"
        for d in draw:
            chain += "," + d
        chain += f",fade=t=in:st=0:d=0.4,fade=t=out:st={_f(max(0, total - 0.5))}:d=0.5,format=yuv420p[v]"
        graph.append(chain)

        # Sound: the narration and effects at their times over the tune.
        voices = []
        offset = 0.0
        for shot, seconds in zip(self.recipe.shots, durations):
            for clip, at in shot.says:
                voices.append((clip, offset + at, 1.0))
            for clip, at in shot.sfx:
                voices.append((clip, offset + at, 0.6))
            offset += seconds
        first_audio = len(inputs) // 8
        audio_inputs = []
        labels = []
        for i, (clip, at, vol) in enumerate(voices):
            audio_inputs += ["-i", str(self.find_clip(clip))]
            ms = round(at * 1000)
            graph.append(f"[{first_audio + i}:a]aresample={RATE},aformat=channel_layouts=mono,"
                         f"volume={_f(vol)},adelay={ms}:all=1[a{i}]")
            labels.append(f"[a{i}]")
        if self.recipe.tune:
            audio_inputs += ["-stream_loop", "-1", "-i", str(self.find_clip(self.recipe.tune))]
            graph.append(f"[{first_audio + len(voices)}:a]aresample={RATE},aformat=channel_layouts=mono,"
                         f"volume=0.22,atrim=duration={_f(total)}[tune]")
            labels.append("[tune]")
        if not labels:
            graph.append(f"anullsrc=r={RATE}:cl=mono,atrim=duration={_f(total)}[silence]")
            labels.append("[silence]")
        graph.append(f"{''.join(labels)}amix=inputs={len(labels)}:duration=longest:normalize=0,"
                     f"apad,atrim=duration={_f(total)},afade=t=in:d=0.3,afade=t=out:st={_f(max(0, total - 0.6))}:d=0.6,"
                     f"aformat=sample_rates={RATE}:channel_layouts=stereo[a]")

        script = tmp / "graph.txt"
        script.write_text(";\n".join(graph), encoding="utf-8")
        run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"] + inputs + audio_inputs +
            ["-filter_complex_script", str(script), "-map", "[v]", "-map", "[a]",
             "-c:v", "libx264", "-preset", "veryfast", "-tune", "animation", "-crf", "28", "-pix_fmt", "yuv420p",
             "-g", str(FPS * 2), "-r", str(FPS),
             "-c:a", "aac", "-b:a", "64k", "-t", _f(total), "-movflags", "+faststart", "-f", "mp4", str(out)])


def recipe_digest(*chunks):
    h = hashlib.sha256()
    h.update(json.dumps(["story", STORY_VERSION, WIDTH, HEIGHT, FPS]).encode())
    for c in chunks:
        h.update(hashlib.sha256(c).digest())
    return h.hexdigest()
