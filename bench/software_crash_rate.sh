#!/bin/sh
# How often a headless run on SDL's software renderer (no GL: SDL_VIDEODRIVER=dummy) dies, scene by
# scene: each scene runs RUNS times for FRAMES frames on a fresh data folder; a run that ends on a
# signal counts as a crash. Prints "software_crashes <scene> <crashed>/<runs>" per scene.
# usage: bench/software_crash_rate.sh APP [RUNS] [FRAMES] [SCENE...]
# (default scenes: the three magazines, the main menu and the song)
set -u
app=${1:?app binary}
runs=${2:-50}
frames=${3:-60}
shift $(( $# < 3 ? $# : 3 ))
[ $# -gt 0 ] || set -- Cap1Revista Cap2Revista Cap3Revista Interface Cantec
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for scene in "$@"; do
  crashed=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    rm -rf "$dir/data"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --data-dir "$dir/data" --scene "$scene" --frames "$frames" \
      --screenshot "$dir/shot.png" >"$dir/log" 2>&1
    rc=$?
    # A shell reports a run killed by a signal as 128 + the signal.
    [ "$rc" -gt 128 ] && crashed=$((crashed + 1))
    i=$((i + 1))
  done
  echo "software_crashes $scene $crashed/$runs"
done
