#!/usr/bin/env bash
# Installs what running needs, builds the program (only the program) and
# starts it. Quiet unless something fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p build
log=build/run-build.log
echo "Building eventsum (log: $log)"
# An already configured build keeps its build type; a new one gets the
# project's default.
if ! { cmake -S . -B build && cmake --build build --target eventsum --parallel "$(nproc)"; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "error: the build failed; the whole log is in $log" >&2
    exit 1
fi
exec build/bin/eventsum
