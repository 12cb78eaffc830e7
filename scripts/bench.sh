#!/usr/bin/env bash
# Builds the benchmarks and runs them against the program as built, in a
# private X server with a private PulseAudio server whose null sink takes the
# sound:
#   - what an append to a log costs in LogView and in the stock widget, and
#     the accessible text's queries on a log of 1,000,000 entries;
#   - a soak of 1,000,000 ticks: time, resident memory, memory per tick;
#   - start-up to the first full frame and resident memory against a bare
#     Qt Widgets window;
#   - wakeups and CPU time of all the program's threads while it ticks and
#     beeps for 60 s;
#   - the first beep: from the lower log's repaint to sound on the sink.
# "scripts/bench.sh NAME [ARG]" runs one of: appends, accessibility [ENTRIES],
# soak [TICKS], startup [PAIRS], ticking [SECONDS], firstbeep [RUNS].
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
if [[ -f build/CMakeCache.txt ]]; then
    cmake -S . -B build >/dev/null # keeps the build type it was given
else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
work=$(mktemp -d)
# Signals go only to what this script started, while it is still that
# process: a PID may have been handed on since.
source tests/support/processes.sh
pids=()
started() {
    own_process "$1"
    pids+=("$1")
}
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        signal_own TERM "${pids[i]}" && reap "${pids[i]}" || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

cmake --build build --parallel "$(nproc)" --target eventsum eventsum_bench eventsum_bare_window \
    eventsum_startup_bench eventsum_firstbeep_bench >"$work/build.log" ||
    { cat "$work/build.log" >&2; exit 1; }
program=$PWD/build/bin/eventsum
bench=$PWD/build/bench

# Runs command $2... every 50 ms until it succeeds, for up to $1 seconds.
wait_until() {
    local limit=$1
    shift
    local deadline=$((${EPOCHREALTIME/./} + limit * 1000000))
    until "$@"; do
        ((${EPOCHREALTIME/./} < deadline)) || return 1
        sleep 0.05
    done
}

# Runs a benchmark with its stderr kept aside: Qt's chatter stays out of the
# table, and a failed case shows what it said.
run_quietly() {
    local status=0
    "$@" 2>"$work/stderr" || status=$?
    if ((status != 0)); then
        echo "failed ($status): $*" >&2
        cat "$work/stderr" >&2
    fi
    return "$status"
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -m700 "$HOME" "$XDG_RUNTIME_DIR"

# -noreset: the benchmarks connect and leave one after another, and a server
# that resets whenever its last client leaves refuses the next one meanwhile.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
started $!
wait_until 30 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb

# The private sound server with a null sink (see the sound test for why the
# silent anchor stream and one suspend and resume).
export PULSE_SERVER=unix:$work/run/native
pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --log-target="file:$work/pulse.log" \
    -L "module-native-protocol-unix socket=$work/run/native auth-anonymous=1" \
    -L "module-null-sink sink_name=nullsink rate=44100 channels=2" </dev/null >/dev/null 2>&1 &
started $!
wait_until 30 pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; exit 1; }
pacat --playback -d nullsink --raw --format=s16le --rate=44100 --channels=1 \
    --latency-msec=10 </dev/zero &
started $!
sink_inputs() { pactl list short sink-inputs 2>/dev/null | wc -l; }
anchor_playing() { (($(sink_inputs) >= 1)); }
wait_until 30 anchor_playing || { echo "the silent anchor stream did not start" >&2; exit 1; }
pactl suspend-sink nullsink 1 && pactl suspend-sink nullsink 0

appends() {
    run_quietly "$bench/eventsum_bench"
}

# The accessible text's queries on a log of $1 entries, one line each.
accessibility() {
    run_quietly "$bench/eventsum_bench" accessibility "${1:-1000000}"
}

# The soak counts its beeps instead of playing them.
soak() {
    run_quietly "$bench/eventsum_bench" soak "${1:-1000000}"
}

startup() {
    # The bare window's own time moves by a few milliseconds from one set of
    # starts to the next; 21 pairs keep the ratio of the medians steadier.
    run_quietly "$bench/eventsum_startup_bench" "${1:-21}" "$bench/eventsum_bare_window" "$program"
}

# Prints "TID VOLUNTARY INVOLUNTARY CPU_NS NAME" for each thread of process $1:
# its voluntary context switches (it slept and was woken), its involuntary
# ones (something else was given its core) and the CPU time it ran.
thread_counters() {
    local task tid switches cpu name
    for task in /proc/"$1"/task/*; do
        tid=${task##*/}
        switches=$(awk '/^voluntary_ctxt_switches:/ { v = $2 }
                        /^nonvoluntary_ctxt_switches:/ { n = $2 }
                        END { print v + 0, n + 0 }' "$task/status" 2>/dev/null) || continue
        read -r cpu _ <"$task/schedstat" 2>/dev/null || continue
        read -r name <"$task/comm" 2>/dev/null || continue
        echo "$tid $switches $cpu ${name// /_}"
    done
}

# Prints how many beeps recording $1 (raw 16-bit mono, 44.1 kHz) holds:
# stretches of sound above 2 % of full scale, apart by at least 50 ms.
count_beeps() {
    python3 - "$1" <<'EOF'
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
gap = 44100 * 50 // 1000
beeps, quiet = 0, gap
for sample in samples:
    if abs(sample) > 655:
        if quiet >= gap:
            beeps += 1
        quiet = 0
    else:
        quiet += 1
print(beeps)
EOF
}

# The program ticking ("Start") with sound into the null sink for $1 seconds:
# wakeups per second (voluntary context switches: a thread slept and was
# woken), all context switches per second (with the preemptions of a thread
# by other processes) and CPU time per second, over all its threads and per
# thread. Threads that start or end in between count from zero or up to
# their last reading.
ticking() {
    local seconds=${1:-60}
    "$program" 2>"$work/program.err" &
    local pid=$!
    started "$pid"
    visible() { xdotool search --onlyvisible --pid "$pid" --name '^Demo$' >/dev/null 2>&1; }
    wait_until 30 visible || { echo "ticking: no window" >&2; cat "$work/program.err" >&2; return 1; }
    pacat --record -d nullsink.monitor --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=20 >"$work/ticking.raw" &
    local recorder=$!
    started "$recorder"
    xdotool mousemove --sync 74 578 click 1 # "Start"
    # Leave the start-up and the first tick behind.
    sleep 3
    declare -A first last names
    local tid voluntary involuntary cpu name sample
    while read -r tid voluntary involuntary cpu name; do
        first[$tid]="$voluntary $involuntary $cpu"
    done < <(thread_counters "$pid")
    local begun=${EPOCHREALTIME/./}
    for ((sample = 0; sample < seconds; sample++)); do
        sleep 1
        while read -r tid voluntary involuntary cpu name; do
            last[$tid]="$voluntary $involuntary $cpu"
            names[$tid]=$name
            [[ -v first[$tid] ]] || first[$tid]="0 0 0"
        done < <(thread_counters "$pid")
    done
    local ended=${EPOCHREALTIME/./}
    signal_own INT "$recorder" && reap "$recorder" || true
    signal_own TERM "$pid" && reap "$pid" || true
    if [[ -s "$work/program.err" ]]; then
        echo "ticking: the program wrote on stderr:" >&2
        cat "$work/program.err" >&2
    fi
    local beeps
    beeps=$(count_beeps "$work/ticking.raw")
    # One line per thread ("TID NAME WAKEUPS PREEMPTIONS CPU_NS"), then the sums.
    for tid in "${!last[@]}"; do
        local from_voluntary from_involuntary from_cpu
        read -r voluntary involuntary cpu <<<"${last[$tid]}"
        read -r from_voluntary from_involuntary from_cpu <<<"${first[$tid]}"
        echo "$tid ${names[$tid]} $((voluntary - from_voluntary))" \
            "$((involuntary - from_involuntary)) $((cpu - from_cpu))"
    done | sort -n | awk -v t0="$begun" -v t1="$ended" -v beeps="$beeps" '
        BEGIN { secs = (t1 - t0) / 1e6 }
        {
            printf "  thread %-16s %5.2f wakeups/s, %5.2f switches/s, CPU %.3f ms/s\n",
                   $2, $3 / secs, ($3 + $4) / secs, $5 / 1e6 / secs
            v += $3; n += $4; c += $5; threads++
        }
        END {
            printf "ticking with sound for %.0f s (%d threads, %d beeps on the sink): " \
                   "%.1f wakeups/s (%.1f context switches/s with preemptions), CPU %.2f ms/s\n",
                   secs, threads, beeps, v / secs, (v + n) / secs, c / 1e6 / secs
        }'
}

firstbeep() {
    run_quietly "$bench/eventsum_firstbeep_bench" "${1:-5}" "$program"
}

case "${1:-all}" in
appends) appends ;;
soak) soak "${2:-}" ;;
accessibility) accessibility "${2:-}" ;;
startup) startup "${2:-}" ;;
ticking) ticking "${2:-}" ;;
firstbeep) firstbeep "${2:-}" ;;
all)
    # One that fails does not keep the others from running. What a user
    # feels (start-up, ticking, the first beep) is measured first, before the
    # soak and the stock widget's long logs leave the machine memory to
    # reclaim and caches to refill.
    failed=0
    for name in startup ticking firstbeep appends soak; do
        "$name" || failed=1
        echo
    done
    exit "$failed"
    ;;
*)
    echo "usage: $0 [appends | accessibility [ENTRIES] | soak [TICKS] | startup [PAIRS] | ticking [SECONDS] | firstbeep [RUNS]]" >&2
    exit 2
    ;;
esac
