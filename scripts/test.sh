#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# --sanitize builds and tests with AddressSanitizer + UndefinedBehaviorSanitizer instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test

dir="$root/build/test"; extra=()
if [ "${1:-}" = --sanitize ]; then
  dir="$root/build/asan"; extra=(-DTESSALINE_SANITIZE=ON -DTESSALINE_BENCH=OFF)
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$dir"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
