#!/bin/sh
# Idle CPU of a still screen in a real window (Xvfb): starts the app on the scene, lets it settle, then
# reads the process's own CPU time (all its threads, the GL rasteriser's included) over a window of
# seconds. Prints "idle_cpu <scene> <percent of one core> <peak resident kB>".
# usage: bench/idle_cpu.sh APP [SCENE] [SETTLE_SECONDS] [MEASURE_SECONDS]
set -eu
app=${1:?app binary}
scene=${2:-Interface}
settle=${3:-8}
measure=${4:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
xvfb-run -a -s "-screen 0 1280x720x24" sh -c "exec \"$app\" --data-dir \"$dir/data\" --scene \"$scene\" >\"$dir/log\" 2>&1 & echo \$! >\"$dir/pid\"; wait" &
runner=$!
sleep "$settle"
pid=$(cat "$dir/pid")
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks "$pid")
sleep "$measure"
t1=$(ticks "$pid")
peak=$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status")
kill "$pid" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
echo "idle_cpu $scene $(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$measure" 'BEGIN{printf "%.1f", (b-a)/hz/s*100}') $peak"
