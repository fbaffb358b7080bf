#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test; runs
# the threaded sound tests under ThreadSanitizer.
# Then builds the fuzz targets with clang, gives each its fixed pass over its seeds and shows that
# the pass finds a fault planted in a reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh"
"$root/scripts/lint.sh"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DGK_SANITIZE=ON -DGK_WERROR=ON -DGK_BENCH=ON
cmake --build "$root/build/test" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build/test" --output-on-failure -j"$jobs"
# The threaded sound tests under ThreadSanitizer, in a small build of their own.
cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DGK_TSAN=ON -DGK_WERROR=ON -DGK_BENCH=OFF
cmake --build "$root/build/tsan" -j"$jobs" --target sound_tsan_tests
TSAN_OPTIONS=halt_on_error=1 "$root/build/tsan/tests/sound_tsan_tests"
"$root/scripts/xvfb-check.sh" "$root/build/test/app/fanglerators" "$root/build/test/xvfb-check"
"$root/scripts/fuzz.sh" smoke
# The smoke pass finds a fault planted in a reader.
"$root/scripts/fuzz.sh" planted
