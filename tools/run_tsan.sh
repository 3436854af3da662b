#!/usr/bin/env bash
# Runs the given test programs of a ThreadSanitizer build; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$1; shift
export REVISTA_SOURCE_DIR=$PWD REVISTA_GENERATED_DIR=$PWD/$BUILD/content
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# As in the other tests: the software rasteriser draws on the calling thread and keeps no disk cache.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
export TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp:halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0"
status=0
for t in "$@"; do
  if "$BUILD/tests/$t" >"$BUILD/tsan-$t.log" 2>&1; then
    echo "tsan $t: $(grep -o '\[  PASSED  \] [0-9]* tests' "$BUILD/tsan-$t.log")"
  else
    echo "tsan $t: FAILED (see $BUILD/tsan-$t.log)"; grep -A40 -m1 "WARNING: ThreadSanitizer\|FAILED" "$BUILD/tsan-$t.log" | head -60; status=1
  fi
done
exit $status
