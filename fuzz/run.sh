#!/usr/bin/env bash
# Runs every harness of build dir $1 for $FUZZ_SECONDS seconds each (default 60), seeded from the
# content and the test fixtures, with its dictionary. Any crash fails the run; its input is kept in
# $1/fuzz-crashes/. Prints each harness's count of executions.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
seeds() {
  case $1 in
    save_document_fuzz) echo fuzz/seeds/save_document ;;
    scene_fuzz) find content/scenes content/prefabs tests/fixtures -path '*/scenes/*.json' -o -path '*/prefabs/*.json' ;;
    project_fuzz) find content tests/fixtures -maxdepth 2 -name project.json ;;
    loading_text_fuzz) find content tests/fixtures -name 'loadingScreenTextConfig*' ;;
    material_fuzz) find content tests/fixtures -name '*.material' ;;
    shader_fuzz) find content tests/fixtures -name '*.shader' ;;
    atlas_fuzz) find content tests/fixtures -name '*.atlas' ;;
    font_fuzz) find content tests/fixtures -name '*.font' ;;
    rich_text_fuzz) echo fuzz/seeds/rich_text ;;
  esac
}
# intercept_tls_get_addr=0 as in the tests (tests/support/sanitizer_options.cpp says why).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# No GL context per engine: the software renderer starts in a fraction of the time.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$BUILD/fuzz-crashes"
status=0
for bin in "$BUILD"/fuzz/*_fuzz; do
  name=$(basename "$bin")
  corpus="$BUILD/fuzz-corpus/$name"
  mkdir -p "$corpus"
  for s in $(seeds "$name"); do
    if [ -d "$s" ]; then cp -r "$s"/. "$corpus"/; else cp "$s" "$corpus/seed-$(echo "$s" | tr '/' '_')"; fi
  done
  log="$BUILD/fuzz-$name.log"
  if "$bin" "$corpus" -dict="fuzz/dict/$name.dict" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="$BUILD/fuzz-crashes/$name-" -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions, no crash"
  else
    echo "fuzz $name: FAILED (see $log)"; tail -30 "$log"; status=1
  fi
done
exit $status
