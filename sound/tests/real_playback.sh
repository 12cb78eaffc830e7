#!/bin/bash
# Plays the beep through the real audio path into a private PulseAudio server
# whose null sink is recorded, then judges the recording: one beep, whole, at
# 880 Hz. A restart mid-beep must give one cut beep followed by a whole one,
# never two on top of each other. The stream must go once the beep is over.
# The stream must say what it is to a sound panel. A beep the server could
# not start within a second must never sound late. The program stopped
# during a beep must not take that for the server's silence. Without a server
# the program must still run to its end.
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
server_pid='' anchor_pid='' recorder_pid='' player_pid='' events_pid=''
# Signals go only to what this script started, while it is still that
# process: a PID may have been handed on since.
source "$(dirname "$0")/../../tests/support/processes.sh"

# The loop only bounds how long a process that ignores the signal can hold
# the test up.
stop_process() {
    local pid=$1 signal=${2:-TERM}
    [[ -n $pid ]] || return 0
    signal_own "$signal" "$pid" || return 0
    for _ in $(seq 50); do
        gone "$pid" && break
        sleep 0.02
    done
    signal_own KILL "$pid"
    reap "$pid"
    return 0
}

cleanup() {
    stop_process "$events_pid"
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
own_process "$server_pid"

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
own_process "$anchor_pid"
wait_for anchor_playing || fail "the silent anchor stream did not start"
if ! pactl suspend-sink nullsink 1 || ! pactl suspend-sink nullsink 0; then
    fail "cannot suspend and resume the null sink"
fi

# The server's own account of streams coming and going: polling for them
# could miss a short one on a loaded machine, the events cannot. The silent
# anchor stream is older than this, so every stream counted here is
# play_beep's. A volume change that is seen shows the listener is connected;
# one made before it connected is never seen, so the change is made again
# until one is.
pactl subscribe >"$work/events" 2>/dev/null &
events_pid=$!
own_process "$events_pid"
change_seen() {
    pactl set-sink-volume nullsink 99% && pactl set-sink-volume nullsink 100% ||
        fail "cannot set the null sink's volume"
    grep -q "Event 'change' on sink #" "$work/events"
}
wait_for change_seen || fail "the server's events do not arrive"
# Streams are told apart by their number. One that comes and goes before the
# server sends its news (a stream closed as soon as it opens) is reported by
# its removal alone: the server drops the news of what is already gone.
streams() { grep -o "on sink-input #[0-9]*" "$work/events" | sort -u | wc -l; }
streams_opened_since() { (($(streams) >= $1)); }
streams_all_closed() {
    awk '$4 == "sink-input" { if ($2 == "\047new\047") open[$5] = 1; else if ($2 == "\047remove\047") delete open[$5] }
         END { for (stream in open) exit 1 }' "$work/events"
}

# Starts play_beep with ARGS, its standard input held open by this shell
# (fd $to_player), so that it runs until this script has heard enough.
start_player() {
    rm -f "$work/player.in"
    mkfifo "$work/player.in"
    "$play_beep" "$@" <"$work/player.in" >"$work/player.out" 2>"$work/player.err" &
    player_pid=$!
    own_process "$player_pid"
    exec {to_player}>"$work/player.in"
}
# Whether play_beep has handed over at least $1 sounds.
handed_over() { (($(grep -c '^played$' "$work/player.out") >= $1)); }
# Closes play_beep's standard input and expects it to end with 0.
stop_player() {
    exec {to_player}>&-
    wait_until 6000 gone "$player_pid" || fail "play_beep did not end once its input was closed"
    local status=0
    reap "$player_pid" || status=$?
    player_pid=''
    cat "$work/player.err" >&2
    ((status == 0)) || fail "play_beep exited with status $status"
}

# Whether the recording in $recording holds at least $1 bytes.
recording_grew() { (($(stat -c %s "$recording" 2>/dev/null || echo 0) >= $1)); }

# Prints the recorded sound's statistics, with the silence before and after cut
# off. Run it in this shell, not in $(...), so that a failure ends the test.
# With "long", the beep is started again as soon as the long first sound is
# seen playing.
record_playing() {
    recording=$work/recording.raw
    pacat --record -d nullsink.monitor --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=5 >"$recording" &
    recorder_pid=$!
    own_process "$recorder_pid"
    # Recording once the monitor delivers, and on until 0.2 s of sound have
    # come in after our stream went: the beep's tail is in by then.
    wait_until 1500 recording_grew 1 || fail "the recorder got no sound from the null sink"
    local opened
    opened=$(streams)
    start_player "$@"
    wait_for streams_opened_since $((opened + 1)) || fail "play_beep's stream did not open"
    if [[ $# != 0 ]]; then
        echo again >&"$to_player"
        wait_for streams_opened_since $((opened + 2)) || fail "the beep started again opened no stream"
    fi
    wait_for streams_all_closed || fail "play_beep's stream did not go"
    local tail=$(($(stat -c %s "$recording") + 44100 * 2 / 5))
    wait_until 1500 recording_grew "$tail" || fail "the recorder stopped getting sound"
    stop_player
    stop_process "$recorder_pid" INT
    recorder_pid=''
    sounding_stats
}
# The statistics of $recording with the silence before and after cut off.
sounding_stats() {
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$recording" -n \
        silence 1 0.005 2% reverse silence 1 0.005 2% reverse stat 2>&1
}

statistic() { awk -F: -v name="$1" '$1 ~ "^" name { gsub(/ /, "", $2); print $2 }'; }

# within VALUE LOW HIGH
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; }

# Whether statistics $1 show more than the silence of the anchor stream.
heard_something() { awk -v v="$(statistic 'Maximum amplitude' <<<"$1")" 'BEGIN { exit !(v > 0.1) }'; }

echo "== one beep"
# A beep the server could not start within a second is dropped (see the
# stall below), and a machine starved for minutes can make even a first beep
# that late: three tries to hear one.
for try in 1 2 3; do
    record_playing >"$work/stats"
    stats=$(<"$work/stats")
    heard_something "$stats" && break
    echo "try $try: nothing heard"
done
length=$(statistic 'Length' <<<"$stats")
frequency=$(statistic 'Rough' <<<"$stats")
peak=$(statistic 'Maximum amplitude' <<<"$stats")
echo "sounding ${length:-0} s, about ${frequency:-?} Hz, peak ${peak:-?}"
within "$length" 0.20 0.32 || fail "expected one whole beep of 0.20-0.32 s, heard ${length:-0} s"
within "$frequency" 840 920 || fail "expected about 880 Hz, heard ${frequency:-nothing}"
within "$peak" 0.35 0.6 || fail "expected a peak near 0.5, heard ${peak:-nothing}"

echo "== a beep started again while a long sound plays"
record_playing long >"$work/stats"
stats=$(<"$work/stats")
length=$(statistic 'Length' <<<"$stats")
peak=$(statistic 'Maximum amplitude' <<<"$stats")
echo "sounding ${length:-0} s, peak ${peak:-?}"
# Part of the 9.5 s sound, a short gap while the new stream starts, then the
# whole beep: at least the beep, and well short of the long sound, which a
# new sound must cut off, not wait for.
within "$length" 0.2375 9.0 || fail "expected the long sound cut and a whole beep, heard ${length:-0} s"
# Two sounds at once would add up to about twice the peak.
within "$peak" 0.35 0.6 || fail "expected one sound at a time (peak near 0.5), heard ${peak:-nothing}"

echo "== the stream goes once the beep is over"
# The stream must go when the beep has played, not when the program ends:
# play_beep runs until this script closes its input, which it does only
# after the stream is gone. That the beep is not cut short the recordings
# above show.
opened=$(streams)
start_player
wait_for streams_opened_since $((opened + 1)) || fail "the beep's stream did not open"
wait_for streams_all_closed || fail "the beep's stream was kept while play_beep ran"
! gone "$player_pid" || fail "play_beep ended before its stream went"
stop_player

echo "== the stream is an event sound, named and iconed for a sound panel"
# The long sound keeps the stream open while pactl looks at it. The stream's
# name is German, as the program's is.
opened=$(streams)
start_player long
wait_for streams_opened_since $((opened + 1)) || fail "the beep's stream did not open"
event_stream_listed() {
    LC_ALL=C timeout 30 pactl list sink-inputs 2>/dev/null | tee "$work/sink-inputs" |
        awk -v RS='Sink Input #' '/media\.role = "event"/ && /media\.name = "Signalton"/ &&
            /application\.name = "Ereignissumme"/ &&
            /application\.icon_name = "de\.eventsum\.eventsum"/ { found = 1 } END { exit !found }'
}
wait_for event_stream_listed ||
    fail "no stream named \"Signalton\" with the event role, the program's name and icon: $(cat "$work/sink-inputs")"
stop_player
wait_for streams_all_closed || fail "the stream did not go when play_beep ended"

echo "== a beep held up by a stalled server is dropped, not played late"
opened=$(streams)
start_player
wait_for streams_opened_since $((opened + 1)) || fail "the first beep's stream did not open"
wait_for streams_all_closed || fail "the first beep's stream did not go"
recording=$work/stalled.raw
# Without play_beep's input, which it would otherwise hold open.
pacat --record -d nullsink.monitor --raw --format=s16le --rate=44100 --channels=1 \
    --latency-msec=5 >"$recording" {to_player}>&- &
recorder_pid=$!
own_process "$recorder_pid"
wait_until 1500 recording_grew 1 || fail "the recorder got no sound from the null sink"
signal_own STOP "$server_pid" || fail "the server had ended before it was stopped"
echo again >&"$to_player"
wait_for handed_over 2 || fail "play_beep did not hand the second beep over"
sleep 2 # the stall: longer than the second a beep may wait to start
signal_own CONT "$server_pid"
# The held-up stream reaches the server once it runs again, and goes unplayed.
wait_for streams_opened_since $((opened + 2)) || fail "the held-up beep's stream never came"
wait_for streams_all_closed || fail "the held-up beep's stream did not go"
# The server is heard again: a new beep plays whole; three tries, as above.
for try in 1 2 3; do
    echo again >&"$to_player"
    wait_for streams_opened_since $((opened + 2 + try)) || fail "the beep after the stall opened no stream"
    wait_for streams_all_closed || fail "the beep after the stall did not go"
    wait_until 1500 recording_grew $(($(stat -c %s "$recording") + 44100 * 2 / 5)) ||
        fail "the recorder stopped getting sound"
    heard_something "$(sounding_stats)" && break
    echo "try $try: nothing heard"
done
stop_player
stop_process "$recorder_pid" INT
recorder_pid=''
length=$(sounding_stats | statistic 'Length')
echo "sounding ${length:-0} s"
# The late beep would sound before the new one, apart from it: well over one
# beep's length from the first sound to the last.
within "$length" 0.20 0.32 || fail "expected only the beep after the stall, heard ${length:-0} s"

echo "== the program stopped during a beep, not the server"
# Stopped (Ctrl+Z, a debugger) for longer than the server is given to open
# a stream and to end it, then resumed: the server ran throughout, so it
# must not be said to be silent, and the next beep plays.
opened=$(streams)
start_player
wait_for streams_opened_since $((opened + 1)) || fail "the beep's stream did not open"
signal_own STOP "$player_pid" || fail "play_beep had ended before it was stopped"
sleep 12 # the stop: longer than the server's 10 s to answer and to end a beep
signal_own CONT "$player_pid" || fail "play_beep ended while it was stopped"
wait_for streams_all_closed || fail "the beep's stream did not go once play_beep ran again"
echo again >&"$to_player"
wait_for streams_opened_since $((opened + 2)) || fail "the beep after the stop opened no stream"
wait_for streams_all_closed || fail "the beep after the stop did not go"
stop_player
[[ ! -s "$work/player.err" ]] || fail "after its own stop play_beep said: $(cat "$work/player.err")"

echo "== no sound server"
output=$(PULSE_SERVER=unix:/nonexistent/socket timeout 600 "$play_beep" 2>&1 </dev/null)
status=$?
echo "$output"
((status == 0)) || fail "without a server play_beep exited with status $status"

echo "PASS"
