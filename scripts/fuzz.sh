#!/usr/bin/env bash
# Builds the fuzz targets with clang. "smoke" gives each target a short bounded run (20000 inputs or 10 seconds) (used by the
# test command); "run NAME [SECONDS]" fuzzes one target for longer.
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
case "$mode" in
  smoke)
    for target in "$build"/fuzz/fuzz_*; do
      name=$(basename "$target"); name=${name#fuzz_}
      corpus=$(mktemp -d)
      seeds="$root/fuzz/seeds/$name"
      [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
      echo "fuzz: $name"
      "$target" -runs=20000 -max_total_time=10 -max_len=4096 -seed=1 "$corpus" >/dev/null 2>"$corpus.log" || {
        cat "$corpus.log"; exit 1; }
      rm -rf "$corpus" "$corpus.log"
    done
    echo "fuzz: all targets ran clean";;
  run)
    name=${2:?target name}; secs=${3:-60}
    mkdir -p "$build/corpus/$name"
    "$build/fuzz/fuzz_$name" -max_total_time="$secs" "$build/corpus/$name" "$root/fuzz/seeds/$name";;
esac
