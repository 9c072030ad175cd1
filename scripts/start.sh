#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given arguments
# (for example: scripts/start.sh check FILE, scripts/start.sh run FILE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTESSALINE_TESTS=OFF -DTESSALINE_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target tessaline >/dev/null
exec "$root/build/release/app/tessaline" "$@"
