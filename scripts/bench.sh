#!/usr/bin/env bash
# Builds the benchmark and runs it in a private X server: what an append to a
# log costs in LogView and in the stock widget, and then a soak of 1,000,000
# ticks ("scripts/bench.sh soak N" runs only the soak, with N ticks).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target eventsum_bench

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
# The soak counts its beeps instead of playing them; nothing needs a server.
export PULSE_SERVER="unix:$work/no-sound-server" DBUS_SESSION_BUS_ADDRESS=disabled:

if [[ "${1:-}" == soak ]]; then
    build/bench/eventsum_bench soak "${2:-1000000}" 2>/dev/null
else
    build/bench/eventsum_bench 2>/dev/null
    echo
    build/bench/eventsum_bench soak 1000000 2>/dev/null
fi
