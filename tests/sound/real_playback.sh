#!/bin/bash
# Plays the beep through the real audio path into a private PulseAudio server
# whose null sink is recorded, then judges the recording: one beep, whole, at
# 880 Hz. A restart mid-beep must give one cut beep followed by a whole one,
# never two on top of each other. The stream must go once the beep is over.
# Without a server the program must still run to its end.
#
# Usage: real_playback.sh PATH/TO/play_beep
set -uo pipefail

play_beep=$1
for tool in pulseaudio pactl pacat sox timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (scripts/setup.sh --test installs it)"
        exit 1
    fi
done

work=$(mktemp -d)
server_pid='' anchor_pid='' recorder_pid='' player_pid=''

# Our own children are reaped by `wait`; the loop only bounds how long a
# process that ignores SIGTERM can hold the test up.
stop_process() {
    local pid=$1 signal=${2:-TERM}
    [[ -n $pid ]] || return 0
    kill "-$signal" "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        [[ -e /proc/$pid && $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) != Z ]] || break
        sleep 0.02
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    stop_process "$player_pid" KILL
    stop_process "$recorder_pid" INT
    stop_process "$anchor_pid"
    stop_process "$server_pid"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The daemon and every client below see only this private setup, never the
# user's own sound server or home folder.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/run/native
mkdir -m700 "$HOME" "$XDG_RUNTIME_DIR"

pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --log-target="file:$work/pulse.log" \
    -L "module-native-protocol-unix socket=$work/run/native auth-anonymous=1" \
    -L "module-null-sink sink_name=nullsink rate=44100 channels=2" </dev/null >/dev/null 2>&1 &
server_pid=$!

# Runs command $2... every 20 ms until it succeeds, for up to $1 tries; the
# limits are generous because a busy machine may hold a test back for seconds.
wait_until() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.02
    done
    return 1
}
wait_for() { wait_until 1500 "$@"; }
server_ready() { timeout 30 pactl info >/dev/null 2>&1; }
anchor_playing() { timeout 30 pactl list short sink-inputs 2>/dev/null | grep -q .; }

wait_for server_ready || fail "the private PulseAudio server did not start"

# Without a stream that keeps the sink busy, and one suspend and resume, the
# monitor hands out audio in bursts and a recording loses its start.
pacat --playback -d nullsink --raw --format=s16le --rate=44100 --channels=1 \
    --latency-msec=10 </dev/zero &
anchor_pid=$!
wait_for anchor_playing || fail "the silent anchor stream did not start"
if ! pactl suspend-sink nullsink 1 || ! pactl suspend-sink nullsink 0; then
    fail "cannot suspend and resume the null sink"
fi

# Prints the recorded sound's statistics, with the silence before and after cut
# off. Run it in this shell, not in $(...), so that a failure ends the test.
record_playing() {
    local recording=$work/recording.raw
    pacat --record -d nullsink.monitor --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=5 >"$recording" &
    recorder_pid=$!
    # Recording once the monitor delivers, and on until 0.2 s of sound have
    # come in after the player ended: the beep's tail is in by then.
    recording_grew() { (($(stat -c %s "$recording") >= $1)); }
    wait_until 1500 recording_grew 1 || fail "the recorder got no sound from the null sink"
    timeout 600 "$play_beep" "$@" || fail "play_beep $* exited with status $?"
    local tail=$(($(stat -c %s "$recording") + 44100 * 2 / 5))
    wait_until 1500 recording_grew "$tail" || fail "the recorder stopped getting sound"
    stop_process "$recorder_pid" INT
    recorder_pid=''
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$recording" -n \
        silence 1 0.005 2% reverse silence 1 0.005 2% reverse stat 2>&1
}

statistic() { awk -F: -v name="$1" '$1 ~ "^" name { gsub(/ /, "", $2); print $2 }'; }

# within VALUE LOW HIGH
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; }

echo "== one beep"
record_playing >"$work/stats"
stats=$(<"$work/stats")
length=$(statistic 'Length' <<<"$stats")
frequency=$(statistic 'Rough' <<<"$stats")
peak=$(statistic 'Maximum amplitude' <<<"$stats")
echo "sounding ${length:-0} s, about ${frequency:-?} Hz, peak ${peak:-?}"
within "$length" 0.20 0.32 || fail "expected one whole beep of 0.20-0.32 s, heard ${length:-0} s"
within "$frequency" 840 920 || fail "expected about 880 Hz, heard ${frequency:-nothing}"
within "$peak" 0.35 0.6 || fail "expected a peak near 0.5, heard ${peak:-nothing}"

echo "== a beep started again after 100 ms"
record_playing 100 >"$work/stats"
stats=$(<"$work/stats")
length=$(statistic 'Length' <<<"$stats")
peak=$(statistic 'Maximum amplitude' <<<"$stats")
echo "sounding ${length:-0} s, peak ${peak:-?}"
# 100 ms of the first, a short gap while the new stream starts, the whole second.
within "$length" 0.30 0.45 || fail "expected a cut beep and a whole one (0.30-0.45 s), heard ${length:-0} s"
# Two beeps sounding at once would add up to about twice the peak.
within "$peak" 0.35 0.6 || fail "expected one beep at a time (peak near 0.5), heard ${peak:-nothing}"

echo "== the stream goes once the beep is over"
# play_beep quits 800 ms after it starts the beep; its stream must be gone well
# before that, not just when the program ends. The server reports the end once
# the last sample has played (the recordings above show the beep whole), so the
# stream may go as soon as the beep's length after it was seen to open.
"$play_beep" &
player_pid=$!
appeared='' went=''
deadline=$(awk -v now="$EPOCHREALTIME" 'BEGIN { printf "%.6f", now + 120 }')
while [[ -z $went && -e /proc/$player_pid && $(awk '{print $3}' "/proc/$player_pid/stat" 2>/dev/null) != Z ]]; do
    within "$EPOCHREALTIME" 0 "$deadline" || fail "play_beep did not end within 120 s"
    count=$(timeout 30 pactl list short sink-inputs 2>/dev/null | wc -l)
    if [[ -z $appeared ]]; then
        ((count == 2)) && appeared=$EPOCHREALTIME
    elif ((count == 1)); then
        went=$EPOCHREALTIME
    fi
    sleep 0.01
done
wait "$player_pid" || fail "play_beep exited with status $?"
player_pid=''
[[ -n $appeared && -n $went ]] || fail "the beep's stream was not seen to come and go"
kept=$(awk -v a="$appeared" -v w="$went" 'BEGIN { printf "%.3f", w - a }')
echo "stream kept for $kept s"
within "$kept" 0.20 0.65 || fail "expected the stream to be let go 0.20-0.65 s after it opened"

echo "== no sound server"
output=$(PULSE_SERVER=unix:/nonexistent/socket timeout 600 "$play_beep" 2>&1)
status=$?
echo "$output"
((status == 0)) || fail "without a server play_beep exited with status $status"

echo "PASS"
