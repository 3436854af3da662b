#!/bin/sh
# story_film_test.sh TREE WORK: makes the small story film of tests/fixtures/story_film and checks it: a
# film with a picture and a sound track as long as its narration needs, nothing made again on a second
# run, a changed picture remaking the film, and a broken recipe refused with its file and line.
set -u
tree=$1; work=$2
rm -rf "$work" && mkdir -p "$work" && cp -r "$tree/tests/fixtures/story_film" "$work/content" || exit 1
gen() { python3 "$tree/tools/generate.py" --content "$work/content" --out "$work/out" --jobs 2 "$@"; }
fail() { echo "story film: $*"; exit 1; }
gen || fail "the first run failed"
film="$work/out/assets/mini.mp4"
[ -s "$film" ] || fail "no film made"
streams=$(ffprobe -v error -show_entries stream=codec_type,width,height -of csv=p=0 "$film" | sort | tr '\n' ' ')
echo "streams: $streams"
case "$streams" in *"audio"*"video,640,360"*) ;; *) fail "expected a 640x360 picture and a sound track, got: $streams" ;; esac
length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$film")
said=$(python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(w.getnframes()/w.getframerate())" "$work/out/resources/Sounds/Films/mini_1.wav")
echo "film $length s, narration $said s"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) + 0.1 + 0.3 else 1)" "$length" "$said" \
  || fail "the shot is not long enough for its narration"
again=$(gen 2>&1) || fail "the second run failed"
echo "$again" | grep -q "0 made" || fail "a second run made something again: $again"
sed -i 's/#52b788/#2d6a4f/' "$work/content/resources/Pictures/fundal.svg"
again=$(gen 2>&1) || fail "the run after a picture changed failed"
echo "$again" | grep -q "made assets/mini.mp4" || fail "a changed picture did not remake the film: $again"
printf 'shot | 1 | Pictures/fundal\nhop | nobody | 0 1\n' > "$work/content/make/films/bad.txt"
out=$(gen 2>&1); rc=$?
echo "$out"
[ "$rc" -eq 2 ] || fail "a broken recipe gave exit code $rc, expected 2"
echo "$out" | grep -q "films/bad.txt:2: 'nobody' is not shown in this shot" || fail "the broken recipe's line is not named"
echo "story film: ok"
