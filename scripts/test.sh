#!/usr/bin/env bash
# The test command. Sets up and checks the house rules; builds the optimised program players get
# (RelWithDebInfo) with its data and runs every test in it; builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, the data made by the optimised gk, the fuzz targets in the same
# tree) and runs every test again; runs the threaded sound tests under ThreadSanitizer; checks the
# game under Xvfb; gives each fuzz target its fixed pass and shows that the pass finds a fault
# planted in a reader. Prints each phase's time at the end, failed or not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
names=() current="" since=0 since_cpu=0 ticks=$(getconf CLK_TCK)
declare -A spent=() cpu=()
# The processor time the command's finished children have used, in clock ticks (user
# and system): beside each phase's time, it shows how much of it was work on a loaded machine.
children_cpu() {
  local stat
  read -r -a stat </proc/$$/stat
  echo $((stat[15] + stat[16]))
}
# Runs one step of the command, `phase NAME COMMAND...`, adding its time to the phase NAME.
phase() {
  current=$1 since=${EPOCHREALTIME/./} since_cpu=$(children_cpu)
  shift
  echo "test: $current: $*"
  [ -n "${spent[$current]:-}" ] || names+=("$current")
  spent[$current]=${spent[$current]:-0} cpu[$current]=${cpu[$current]:-0}
  "$@"
  spent[$current]=$((spent[$current] + ${EPOCHREALTIME/./} - since))
  cpu[$current]=$((cpu[$current] + $(children_cpu) - since_cpu))
  current=""
}
# Starts `beside NAME COMMAND...` in the background, its output kept until `join_beside` prints it
# and takes its status. The job holds its exit until it is joined, so that its processor time is
# counted in its own phase and not in the one it happened to end in.
aside="" aside_dir="" aside_pid="" aside_since=0 failed=""
beside() {
  aside=$1 aside_dir=$(mktemp -d) aside_since=${EPOCHREALTIME/./}
  shift
  echo "test: $aside: $* (beside the phases that follow)"
  (
    status=0
    "$@" >"$aside_dir/output" 2>&1 &
    echo $! >"$aside_dir/pid"
    wait $! || status=$?
    echo "${EPOCHREALTIME/./}" >"$aside_dir/ended"
    until [ -e "$aside_dir/joined" ]; do sleep 0.2; done
    exit "$status"
  ) &
  aside_pid=$!
}
# Waits for the job `beside` started, prints its output and fails when it failed. Its phase's wall
# time runs from its start to its end.
join_beside() {
  local status=0 since_cpu
  names+=("$aside")
  since_cpu=$(children_cpu)
  touch "$aside_dir/joined"
  wait "$aside_pid" || status=$?
  aside_pid=""
  echo "test: $aside: joined"
  cat "$aside_dir/output"
  spent[$aside]=$(($(cat "$aside_dir/ended") - aside_since))
  cpu[$aside]=$(($(children_cpu) - since_cpu))
  rm -rf "$aside_dir"
  [ "$status" -eq 0 ] || failed=$aside
  return "$status"
}
# The phases' times, the one that failed included. A job still running beside them is stopped.
report() {
  local status=$? name
  if [ -n "$aside_pid" ]; then
    echo "test: $aside: stopped unfinished"
    kill "$(cat "$aside_dir/pid" 2>/dev/null)" 2>/dev/null || true
    touch "$aside_dir/joined"
    wait "$aside_pid" || true
    rm -rf "$aside_dir"
  fi
  if [ -n "$current" ]; then
    failed=$current
    spent[$current]=$((spent[$current] + ${EPOCHREALTIME/./} - since))
    cpu[$current]=$((cpu[$current] + $(children_cpu) - since_cpu))
  fi
  echo "test: phase times in seconds, $jobs jobs (wall, and processor time used)"
  for name in "${names[@]}"; do
    printf '  %-16s %6d.%d %8d%s\n' "$name" $((spent[$name] / 1000000)) $((spent[$name] / 100000 % 10)) \
      $((cpu[$name] / ticks)) "$([ "$name" = "$failed" ] && echo "  (failed)")"
  done
  printf '  %-16s %6d %8d\n' total "$SECONDS" $(($(children_cpu) / ticks))
  if [ "$status" -eq 0 ]; then echo "test: passed"; else echo "test: FAILED"; fi
  exit "$status"
}
trap report EXIT
# Stopped by a signal, the command fails (the report would otherwise read the status of the step
# the signal cut short).
trap 'exit 130' INT
trap 'exit 143' TERM
# New build trees use Ninja where it is installed (existing ones keep their generator), and lld.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
linker=()
if command -v ld.lld >/dev/null; then
  linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
fi
configure() { cmake -S "$root" -B "$@" -DGK_WERROR=ON "${linker[@]}" >/dev/null; }
rel="$root/build/rel" san="$root/build/sanitize" tsan="$root/build/tsan"
phase setup "$root/scripts/setup.sh"
phase lint "$root/scripts/lint.sh"
# The optimised build first: its gk makes the data both builds use. The library, the game and the
# tools are compiled as the players' build is (debug information does not change what the compiler
# makes, so it keeps line tables only); the test programs' own files at -O1. GCC 12 takes some
# std::string concatenations it inlines there for writes out of bounds, which they are not: those
# stay warnings (the sanitised tree checks every access).
phase gk configure "$rel" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGK_BENCH=ON -DGK_TEST_OPTIONS=-O1 \
  -DCMAKE_CXX_FLAGS=-Wno-error=array-bounds \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
phase gk cmake --build "$rel" -j"$jobs" --target gk
phase data cmake --build "$rel" -j"$jobs" --target fang_data
phase "optimised build" cmake --build "$rel" -j"$jobs"
phase "optimised tests" ctest --test-dir "$rel" --output-on-failure -j"$jobs"
# The sanitised tree: clang, so that the fuzz targets link the same libraries the tests run; line
# tables are all the sanitizers' reports need.
CC=clang CXX=clang++ phase "sanitizer build" configure "$san" -DCMAKE_BUILD_TYPE=Debug -DGK_SANITIZE=ON \
  -DGK_FUZZ=ON -DGK_BENCH=OFF -DGK_DATA_TOOL="$rel/tools/gk" \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only
phase data cmake --build "$san" -j"$jobs" --target fang_data
phase "sanitizer build" cmake --build "$san" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase "sanitizer tests" ctest --test-dir "$san" --output-on-failure -j"$jobs"
# The Xvfb check spends most of its time waiting on the window manager and the game's windows: it
# runs beside the ThreadSanitizer build and the fuzz passes, which take the processor at a lower
# priority so that the game runs as fast as it would alone.
beside "xvfb check" "$root/scripts/xvfb-check.sh" "$san/app/fanglerators" "$san/xvfb-check"
low=(nice -n 10)
# The threaded sound tests under ThreadSanitizer, in a small build of their own.
phase tsan configure "$tsan" -DCMAKE_BUILD_TYPE=Debug -DGK_TSAN=ON -DGK_BENCH=OFF
phase tsan "${low[@]}" cmake --build "$tsan" -j"$jobs" --target sound_tsan_tests
TSAN_OPTIONS=halt_on_error=1 phase tsan "${low[@]}" "$tsan/tests/sound_tsan_tests"
export GK_FUZZ_BUILD="$san"
phase "fuzz smoke" "${low[@]}" "$root/scripts/fuzz.sh" smoke
phase "fuzz planted" "${low[@]}" "$root/scripts/fuzz.sh" planted
join_beside
