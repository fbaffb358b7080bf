#!/usr/bin/env bash
# Builds the fuzz targets with clang.
#   build              builds every target.
#   smoke [NAME...]    runs every target (or the named ones) for a fixed number of inputs from a
#                      fixed random seed over its seeds, so that every machine, fast or slow, gives
#                      the same verdict; the test command's pass. GK_FUZZ_JOBS targets at a time.
#   run NAME [SECONDS] fuzzes one target for longer, keeping what it finds in build/fuzz/corpus.
#   planted            shows that the smoke pass finds a fault planted in a reader.
# A crash, a leak or any undefined-behaviour report fails the run, with its log; the input that
# failed is kept under the fuzz build's artifacts/, never in the checkout. Every fuzzing process
# works in a folder of its own that is removed after it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-smoke}
[ $# -gt 0 ] && shift
if ! command -v clang++ >/dev/null || [ -z "$(ls "$root"/fuzz/*.cpp 2>/dev/null)" ]; then
  echo "fuzz: no clang or no targets; skipped"
  exit 0
fi
# The fuzz build: build/fuzz, or the clang tree configured with GK_FUZZ that GK_FUZZ_BUILD names
# (the test command's sanitised tree, so that the targets share its libraries).
build=${GK_FUZZ_BUILD:-$root/build/fuzz}
jobs=${GK_FUZZ_JOBS:-$(nproc)}
# Configures the fuzz build (unless it is one made elsewhere) and builds the given targets in it,
# with `jobs` jobs.
build_targets() {
  local targets=() name
  if [ -z "${GK_FUZZ_BUILD:-}" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGK_FUZZ=ON \
      -DGK_TESTS=OFF -DGK_BENCH=OFF >/dev/null
  fi
  for name in "$@"; do targets+=(--target "$name"); done
  cmake --build "$build" -j"$jobs" "${targets[@]}" >/dev/null
}
# The target names the arguments ask for: every fuzz/*.cpp when there are none.
target_names() {
  local source
  if [ $# -gt 0 ]; then printf '%s\n' "$@"; return; fi
  for source in "$root"/fuzz/*.cpp; do basename "$source" .cpp; done
}
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Inputs per target in the smoke pass, chosen so that the pass stays cheap: a few seconds of one
# loaded core each under the sanitizers, so that cheap readers (saves, cursors, waves) get ten
# thousand or more and costly ones (tables of pictures, streamed sounds, goal-state lookups) a
# few thousand. sim_scene runs a whole machine of up to 60 parts for 300 frames with
# the world's invariants checked after every frame (about 0.1 s an input): a few dozen inputs,
# its seeds and their first mutations; longer campaigns are `run`'s. A target missing here: 4000.
declare -A runs=([animation]=2000 [bitmap_table]=1500 [bmp]=3000 [chunk_file]=8000 [compressed_wave]=10000
  [cursor_file]=10000 [font]=1500 [ini]=8000 [input_script]=8000 [interface]=1000 [level_file]=3000
  [lz_block]=8000 [midi]=2000 [palette]=8000 [popup_info]=1500 [part_file]=5000 [prog_part_choices]=3000 [run_bitmap]=10000 [save_file]=20000
  [sim_scene]=40 [solve_states]=1500 [sound_play]=2500 [string_list]=3000 [text_table]=5000 [volume]=3000
  [wave]=10000 [wave_stream]=1500)
declare -A length=([font]=24576 [midi]=8192 [popup_info]=1024 [sim_scene]=512)
# Runs the program $1 (built from fuzz/$2.cpp) as the smoke pass does, writing its log to $3; fails
# on a crash, a leak or any undefined-behaviour report.
smoke_one() {
  local program=$1 name=$2 log=$3 work status=0 seeds=() list=()
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/tmp" "$build/artifacts"
  # The seeds in name order: libFuzzer keeps the order it is given among seeds of one size, so
  # every machine starts from the same queue whatever order its file system lists them in.
  [ -d "$root/fuzz/seeds/$name" ] && mapfile -t seeds < <(find "$root/fuzz/seeds/$name" -type f | LC_ALL=C sort)
  if [ ${#seeds[@]} -gt 0 ]; then
    (IFS=,; echo "${seeds[*]}") >"$work/seeds"
    list=(-seed_inputs=@"$work/seeds")
  fi
  # Everything the target writes goes under its own folder, removed with it. Addresses are not
  # randomised where the system allows it, so that nothing keyed by an address changes the path
  # an input takes from one run to the next; the corpus is never reread on a timer.
  (cd "$work" && TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/tmp" "${fixed[@]}" "$program" -runs="${runs[$name]:-4000}" \
    -seed=1 -shuffle=0 -reload=0 -max_len="${length[$name]:-4096}" "${list[@]}" \
    -artifact_prefix="$build/artifacts/$(basename "$program")-" "$work/corpus") >"$log" 2>&1 || status=$?
  rm -rf "$work"
  # A UB report fails the run even where the sanitizer was told to carry on.
  [ "$status" -eq 0 ] && ! grep -q "runtime error:" "$log"
}
# The smoke pass over the targets named (all when none), `jobs` at a time; their results are
# printed in name order once all have run.
smoke() {
  local names logs name failed=0 running=0
  mapfile -t names < <(target_names "$@")
  build_targets "${names[@]/#/fuzz_}"
  logs=$(mktemp -d)
  for name in "${names[@]}"; do
    (smoke_one "$build/fuzz/fuzz_$name" "$name" "$logs/$name.log" && touch "$logs/$name.ok") &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait || true
  for name in "${names[@]}"; do
    if [ -e "$logs/$name.ok" ]; then
      echo "fuzz: $name ($(grep -h -m1 -o "^Done .*" "$logs/$name.log" || echo "no summary"))"
    else
      cat "$logs/$name.log"; echo "fuzz: $name FAILED"; failed=1
    fi
  done
  rm -rf "$logs"
  [ "$failed" -eq 0 ] && echo "fuzz: all targets ran clean"
  return "$failed"
}
case "$mode" in
  build)
    mapfile -t names < <(target_names)
    build_targets "${names[@]/#/fuzz_}";;
  smoke) smoke "$@";;
  run)
    name=${1:?target name}; secs=${2:-60}
    build_targets "fuzz_$name"
    mkdir -p "$build/corpus/$name" "$build/artifacts"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    TMPDIR="$work" XDG_RUNTIME_DIR="$work" "$build/fuzz/fuzz_$name" -max_total_time="$secs" \
      -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "$root/fuzz/seeds/$name";;
  planted)
    # The fuzz build's planted_run_bitmap is the run_bitmap target over a copy of the run-encoded
    # image reader whose check that a run's data lies inside the image is taken out: the smoke
    # pass's run of run_bitmap must fail on it.
    build_targets planted_run_bitmap 2>/dev/null || { echo "fuzz: nothing to plant"; exit 1; }
    log="$build/planted.log"
    if smoke_one "$build/fuzz/planted_run_bitmap" run_bitmap "$log"; then
      echo "fuzz: the planted fault was NOT found"; exit 1
    fi
    grep -m1 "ERROR: AddressSanitizer" "$log" || true
    echo "fuzz: the planted fault was found (log: $log)";;
  *) echo "usage: fuzz.sh build | smoke [NAME...] | run NAME [SECONDS] | planted" >&2; exit 2;;
esac
