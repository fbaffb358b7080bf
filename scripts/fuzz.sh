#!/usr/bin/env bash
# Builds the fuzz targets with clang. "smoke" gives each target a short bounded run over its seeds
# (used by the test command), with the seconds of the table below; "run NAME [SECONDS]" fuzzes one
# target for longer; "planted" shows that the smoke pass finds a fault planted in a reader. A
# crash, a leak or any undefined-behaviour report fails the run, with its log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-smoke}
if ! command -v clang++ >/dev/null || [ -z "$(ls "$root"/fuzz/*.cpp 2>/dev/null)" ]; then
  echo "fuzz: no clang or no targets; skipped"
  exit 0
fi
# Configures and builds the fuzz targets of the tree at $1 in $2 (only fuzz_$3 when given), with
# GK_FUZZ_JOBS jobs (default: one per core).
build_targets() {
  local src=$1 out=$2 only=${3:-} targets=() source name
  CC=clang CXX=clang++ cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGK_FUZZ=ON \
    -DGK_TESTS=OFF -DGK_BENCH=OFF >/dev/null
  for source in "$src"/fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    [ -z "$only" ] || [ "$name" = "$only" ] && targets+=(--target "fuzz_$name")
  done
  cmake --build "$out" -j"${GK_FUZZ_JOBS:-$(nproc)}" "${targets[@]}" >/dev/null
}
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Seconds per target in the smoke pass. Readers whose inputs reach far (tables, animations,
# fonts, sounds, volumes, settings files) get the time; small parsers that a few seconds already
# saturate get little. Every other target: 4 seconds.
declare -A seconds=([animation]=20 [bitmap_table]=20 [font]=15 [ini]=20 [volume]=15 [sound_play]=12
  [wave_stream]=12 [midi]=10 [chunk_file]=8 [compressed_wave]=6 [wave]=6)
declare -A length=([font]=8192 [midi]=8192)
# The smoke pass's run of one built target over its seeds; fails, with its log, on a crash, a
# leak or any undefined-behaviour report.
smoke_one() {
  local target=$1 name corpus seeds secs status=0
  name=$(basename "$target"); name=${name#fuzz_}
  corpus=$(mktemp -d)
  seeds="$root/fuzz/seeds/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  secs=${seconds[$name]:-4}
  echo "fuzz: $name (${secs}s)"
  "$target" -max_total_time="$secs" -max_len="${length[$name]:-4096}" -seed=1 "$corpus" \
    >/dev/null 2>"$corpus.log" || status=$?
  # A UB report fails the run even where the sanitizer was told to carry on.
  if [ "$status" -ne 0 ] || grep -q "runtime error:" "$corpus.log"; then
    cat "$corpus.log"; rm -rf "$corpus" "$corpus.log"; echo "fuzz: $name FAILED"; return 1
  fi
  grep -h "^Done " "$corpus.log" || true
  rm -rf "$corpus" "$corpus.log"
}
build="$root/build/fuzz"
case "$mode" in
  smoke)
    build_targets "$root" "$build"
    for target in "$build"/fuzz/fuzz_*; do smoke_one "$target" || exit 1; done
    echo "fuzz: all targets ran clean";;
  run)
    build_targets "$root" "$build"
    name=${2:?target name}; secs=${3:-60}
    mkdir -p "$build/corpus/$name"
    "$build/fuzz/fuzz_$name" -max_total_time="$secs" "$build/corpus/$name" "$root/fuzz/seeds/$name";;
  planted)
    # Shows that the smoke pass finds a fault planted in a reader: a copy of the working tree whose
    # run-encoded image check no longer makes sure a run's data lies inside the image is built, and
    # the smoke pass's run of run_bitmap must fail on it. Not part of the test command: it builds a
    # second tree (a few minutes).
    copy="$root/build/planted"
    rm -rf "$copy/src" && mkdir -p "$copy/src"
    (cd "$root" && git ls-files -z | xargs -0 tar -cf -) | tar -xf - -C "$copy/src"
    check="$copy/src/graphics/GKRunBitmap.cpp"
    grep -q "if (size - at < data) return false;" "$check" || { echo "fuzz: nothing to plant"; exit 1; }
    sed -i "s/if (size - at < data) return false;//" "$check"
    build_targets "$copy/src" "$copy/build" run_bitmap
    if (cd "$copy" && smoke_one "$copy/build/fuzz/fuzz_run_bitmap") >"$copy/smoke.log" 2>&1; then
      echo "fuzz: the planted fault was NOT found"; exit 1
    fi
    grep -m1 "ERROR: AddressSanitizer" "$copy/smoke.log" || true
    echo "fuzz: the planted fault was found (log: $copy/smoke.log)";;
esac
