#!/usr/bin/env bash
# Builds the fuzz targets with clang. "smoke" gives each target a short bounded run over its seeds
# (used by the test command), with the seconds of the table below; "run NAME [SECONDS]" fuzzes one
# target for longer. A crash, a leak or any undefined-behaviour report fails the run, with its log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-smoke}
if ! command -v clang++ >/dev/null || [ -z "$(ls "$root"/fuzz/*.cpp 2>/dev/null)" ]; then
  echo "fuzz: no clang or no targets; skipped"
  exit 0
fi
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGK_FUZZ=ON \
  -DGK_TESTS=OFF -DGK_BENCH=OFF >/dev/null
targets=()
for source in "$root"/fuzz/*.cpp; do name=$(basename "$source" .cpp); targets+=(--target "fuzz_$name"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}" >/dev/null
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Seconds per target in the smoke pass. Readers whose inputs reach far (tables, animations,
# fonts, sounds, volumes, settings files) get the time; small parsers that a few seconds already
# saturate get little. Every other target: 4 seconds.
declare -A seconds=([animation]=20 [bitmap_table]=20 [font]=15 [ini]=20 [volume]=15 [sound_play]=12
  [wave_stream]=12 [midi]=10 [chunk_file]=8 [compressed_wave]=6 [wave]=6)
declare -A length=([font]=8192 [midi]=8192)
case "$mode" in
  smoke)
    for target in "$build"/fuzz/fuzz_*; do
      name=$(basename "$target"); name=${name#fuzz_}
      corpus=$(mktemp -d)
      seeds="$root/fuzz/seeds/$name"
      [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
      secs=${seconds[$name]:-4}
      echo "fuzz: $name (${secs}s)"
      status=0
      "$target" -max_total_time="$secs" -max_len="${length[$name]:-4096}" -seed=1 "$corpus" \
        >/dev/null 2>"$corpus.log" || status=$?
      # A UB report fails the run even where the sanitizer was told to carry on.
      if [ "$status" -ne 0 ] || grep -q "runtime error:" "$corpus.log"; then
        cat "$corpus.log"; echo "fuzz: $name FAILED"; exit 1
      fi
      grep -h "^Done " "$corpus.log" || true
      rm -rf "$corpus" "$corpus.log"
    done
    echo "fuzz: all targets ran clean";;
  run)
    name=${2:?target name}; secs=${3:-60}
    mkdir -p "$build/corpus/$name"
    "$build/fuzz/fuzz_$name" -max_total_time="$secs" "$build/corpus/$name" "$root/fuzz/seeds/$name";;
esac
