#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/play" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGK_TESTS=OFF -DGK_BENCH=OFF
cmake --build "$root/build/play" -j"$(nproc)"
exec "$root/build/play/app/fanglerators" "$@"
