#!/usr/bin/env bash
# The simulation keeps going, with sums that agree with its logs, and the
# window keeps answering, whatever happens to its sound; and the real program
# writes no file.
#
# One row per fault: a function fault_NAME, run in the order of the lists below.
# A row runs the tick probe (every other tick beeps, see tick_probe.cpp) or the
# real program, breaks something, and checks what came of it. Waits are for
# conditions, with generous deadlines; a fixed sleep only ever sets how long a
# fault lasts.
source "$(dirname "$0")/lib.sh"
probe=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
built_resources=$(cd "$(dirname "$program")/../Resources" && pwd)

export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 -p "$HOME" "$XDG_RUNTIME_DIR"
no_server="unix:$WORK/no-such-socket"
private_server="unix:$WORK/run/native"

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds.
wait_until() {
    local limit=$1 what=$2
    local deadline=$((SECONDS + limit))
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || fail "$what did not happen within $limit s"
        sleep 0.05
    done
}

# run_probe NAME ARGS...: runs the probe offscreen, bounded in time, and
# expects it to pass; its output goes to $WORK/NAME.out and .err, its peak
# resident memory in KiB to $WORK/NAME.peak.
run_probe() {
    local name=$1 status=0
    shift
    QT_QPA_PLATFORM=offscreen timeout "$((PATIENCE * 5))" /usr/bin/time -f %M -o "$WORK/$name.peak" \
        "$probe" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || status=$?
    [[ $status == 0 ]] || fail "$name: probe exited with $status: $(cat "$WORK/$name.out" "$WORK/$name.err")"
    grep -q 'invariant=ok' "$WORK/$name.out" || fail "$name: $(cat "$WORK/$name.out")"
}

# expect_one_line NAME PATTERN: exactly one message of ours, matching PATTERN.
expect_one_line() {
    local ours
    ours=$(grep '^eventsum:' "$WORK/$1.err" || true)
    [[ $(grep -c . <<<"$ours") == 1 ]] || fail "$1: expected one message of ours, got: $(cat "$WORK/$1.err")"
    grep -qE "$2" <<<"$ours" || fail "$1: expected a message matching '$2', got: $ours"
}

# A normal run's peak memory, for the rows that must not use much more: the
# same ticks with the built beep, played without a server.
normal_peak_kib=''
expect_peak_near_normal() {
    local peak
    if [[ -z $normal_peak_kib ]]; then
        PULSE_SERVER=$no_server run_probe normal 12 20 "$built_resources"
        normal_peak_kib=$(tail -1 "$WORK/normal.peak")
    fi
    peak=$(tail -1 "$WORK/$1.peak")
    echo "peak memory $((peak / 1024)) MiB, a normal run $((normal_peak_kib / 1024)) MiB"
    ((peak <= normal_peak_kib + 20 * 1024)) || fail "$1: peak memory $peak KiB, more than 20 MiB over a normal run"
}

# A private PulseAudio server with a null sink; sets `pulse`.
start_pulse() {
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
        --log-target="file:$WORK/pulse.log" \
        -L "module-native-protocol-unix socket=$WORK/run/native auth-anonymous=1" \
        -L "module-null-sink sink_name=nullsink rate=44100 channels=2" </dev/null >/dev/null 2>&1 &
    pulse=$!
    started "$pulse"
    wait_until "$PATIENCE" "the private sound server's start" pactl_quietly info
}
stop_pulse() {
    stop_own "$pulse"
}
pactl_quietly() { PULSE_SERVER=$private_server timeout 30 pactl "$@" >/dev/null 2>&1; }
ours_connected() {
    PULSE_SERVER=$private_server timeout 30 pactl list clients 2>/dev/null |
        grep -q 'application.name = "Ereignissumme"'
}

# Records the null sink into $WORK/$1.raw until stop_recording; a silent
# stream and one suspend and resume first make the monitor deliver at once.
start_recording() {
    PULSE_SERVER=$private_server pacat --playback -d nullsink --raw --format=s16le --rate=44100 \
        --channels=1 --latency-msec=10 </dev/zero &
    anchor=$!
    started "$anchor"
    wait_until "$PATIENCE" "the silent anchor stream's start" has_sink_input
    pactl_quietly suspend-sink nullsink 1 && pactl_quietly suspend-sink nullsink 0 ||
        fail "cannot suspend and resume the null sink"
    PULSE_SERVER=$private_server pacat --record -d nullsink.monitor --raw --format=s16le \
        --rate=44100 --channels=1 --latency-msec=5 >"$WORK/$1.raw" &
    recorder=$!
    started "$recorder"
}
has_sink_input() { PULSE_SERVER=$private_server timeout 30 pactl list short sink-inputs 2>/dev/null | grep -q .; }
loudest_in() {
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$WORK/$1.raw" -n stat 2>&1 |
        awk -F: '/^Maximum amplitude/ { gsub(/ /, "", $2); print $2 }'
}

ensure_display() {
    [[ -n ${display_started:-} ]] && return 0
    display_started=1
    start_xvfb
}

fault_no_server() {
    PULSE_SERVER=$no_server run_probe no-server 20 20
    expect_one_line no-server 'no sound: cannot reach the sound server'
}

fault_beep_missing() {
    mkdir "$WORK/empty"
    PULSE_SERVER=$no_server run_probe missing 12 20 "$WORK/empty"
    expect_one_line missing 'beep-02\.mp3: the file does not exist'
}

fault_beep_broken() {
    mkdir "$WORK/broken"
    head -c 4096 /dev/urandom >"$WORK/broken/beep-02.mp3"
    PULSE_SERVER=$no_server run_probe broken 12 20 "$WORK/broken"
    expect_one_line broken 'beep-02\.mp3: it is not MP3 audio|beep-02\.mp3: it holds no MP3 audio'
}

# Half an hour of real MP3 audio at a low rate fits in under 2 MiB, so only
# its length can tell that it is no beep; it must be refused before decoding.
fault_beep_30_minutes() {
    mkdir "$WORK/long"
    # Ten seconds encoded once and repeated: encoding all 30 minutes costs
    # seconds of CPU, many minutes on a loaded machine. Without lame's info
    # frame the copies read as one constant-rate stream.
    sox -n -t raw -r 8000 -c 1 -b 16 -e signed - synth 10 sine 440 vol 0.5 |
        lame --quiet -t -r -s 8 --bitwidth 16 --signed --little-endian -m m -b 8 - \
            "$WORK/ten-seconds.mp3" 2>"$WORK/lame.log" ||
        fail "sox and lame could not make the long MP3: $(cat "$WORK/lame.log")"
    local i
    for i in $(seq 180); do cat "$WORK/ten-seconds.mp3"; done >"$WORK/long/beep-02.mp3"
    PULSE_SERVER=$no_server run_probe long 12 20 "$WORK/long"
    expect_one_line long 'beep-02\.mp3: its audio is too long'
    expect_peak_near_normal long
}

fault_beep_4_gib() {
    mkdir "$WORK/huge"
    truncate -s 4G "$WORK/huge/beep-02.mp3"
    PULSE_SERVER=$no_server run_probe huge 12 20 "$WORK/huge"
    expect_one_line huge 'beep-02\.mp3: the file is too big'
    expect_peak_near_normal huge
}

fault_server_killed() {
    start_pulse
    QT_QPA_PLATFORM=offscreen PULSE_SERVER=$private_server timeout "$((PATIENCE * 5))" "$probe" 40 50 \
        >"$WORK/killed.out" 2>"$WORK/killed.err" &
    local ticking=$!
    started "$ticking"
    wait_until "$PATIENCE" "the probe's first beep" ours_connected
    signal_own KILL "$pulse" || fail "killed: the sound server had ended before it was killed"
    local status=0
    wait_for_exit "$ticking" "$((PATIENCE * 5))" || status=$?
    [[ $status == 0 ]] || fail "killed: probe exited with $status: $(cat "$WORK/killed.out" "$WORK/killed.err")"
    grep -q 'ticks=40 invariant=ok' "$WORK/killed.out" || fail "killed: $(cat "$WORK/killed.out")"
    expect_one_line killed 'no sound: the sound server went away'
}

# After 10 s without a server, a new one on the same socket is heard again.
# The probe ticks until this function closes its input: on a loaded machine
# the new server may take long to come up, and a probe that had run out of
# ticks meanwhile would never beep on it.
fault_server_restarted() {
    start_pulse
    mkfifo "$WORK/restarted.in"
    QT_QPA_PLATFORM=offscreen PULSE_SERVER=$private_server timeout "$((PATIENCE * 5))" "$probe" 0 200 \
        <"$WORK/restarted.in" >"$WORK/restarted.out" 2>"$WORK/restarted.err" &
    local ticking=$!
    started "$ticking"
    exec {to_probe}>"$WORK/restarted.in"
    wait_until "$PATIENCE" "the probe's first beep" ours_connected
    stop_own "$pulse" KILL
    sleep 10 # the outage
    # Started without the probe's input: a server or recorder holding it open
    # would keep the probe from ever seeing it close.
    start_pulse {to_probe}>&-
    start_recording restarted {to_probe}>&-
    wait_until "$PATIENCE" "the probe's return to the new server" ours_connected
    heard_on_new_server() { awk -v v="$(loudest_in restarted)" 'BEGIN { exit !(v > 0.3) }'; }
    wait_until "$PATIENCE" "a beep on the new server" heard_on_new_server
    exec {to_probe}>&-
    local status=0
    wait_for_exit "$ticking" "$((PATIENCE * 5))" || status=$?
    [[ $status == 0 ]] || fail "restarted: probe exited with $status: $(cat "$WORK/restarted.out" "$WORK/restarted.err")"
    grep -q 'invariant=ok' "$WORK/restarted.out" || fail "restarted: $(cat "$WORK/restarted.out")"
    stop_own "$recorder" INT
    stop_own "$anchor"
    stop_pulse
    local loudest
    loudest=$(loudest_in restarted)
    echo "loudest after the restart: ${loudest:-nothing}"
    awk -v v="${loudest:-0}" 'BEGIN { exit !(v > 0.3) }' || fail "restarted: no beep was heard on the new server"
    expect_one_line restarted 'no sound: the sound server went away'
}

fault_writes_no_file() {
    ensure_display
    export XDG_CONFIG_HOME="$HOME/config" XDG_CACHE_HOME="$HOME/cache" XDG_DATA_HOME="$HOME/data"
    mkdir -p "$WORK/cwd"
    local before after pid wid
    before=$(find "$HOME" "$XDG_RUNTIME_DIR" "$WORK/cwd" "$built_resources" | sort)
    (cd "$WORK/cwd" && PULSE_SERVER=$no_server exec "$program") 2>"$WORK/program.err" &
    pid=$!
    started "$pid"
    wid=$(wait_for_window "$pid")
    click_on "$wid" "$START_BUTTON" # a tick every two seconds
    screen=$(screen_hash)
    # Two ticks: the window changes twice.
    wait_until "$PATIENCE" "a tick" screen_changed
    wait_until "$PATIENCE" "a second tick" screen_changed
    xdotool windowfocus --sync "$wid"
    [[ $(xdotool getwindowfocus) == "$wid" ]] || fail "the program's window did not take the keyboard focus"
    xdotool key ctrl+q
    local status=0
    wait_for_exit "$pid" "$PATIENCE" || status=$?
    [[ $status == 0 ]] || fail "the program ended with status $status: $(cat "$WORK/program.err")"
    after=$(find "$HOME" "$XDG_RUNTIME_DIR" "$WORK/cwd" "$built_resources" | sort)
    [[ "$before" == "$after" ]] || fail "files appeared: $(diff <(echo "$before") <(echo "$after"))"
}
screen_hash() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum; }
screen_changed() {
    local now
    now=$(screen_hash)
    [[ $now != "$screen" ]] || return 1
    screen=$now
}

# The server stopped (SIGSTOP) for 40 s while the program beeps: the window
# keeps answering, and "Beenden" ends the program while the server is still
# stopped. A window that waited for the stopped server would answer only when
# the sound library gives up on it (30 s) or never; an answer within
# $answer_limit s leaves a loaded machine room and still tells the two apart.
answer_limit=20
fault_server_stalled() {
    ensure_display
    start_accessibility_bus
    start_pulse
    PULSE_SERVER=$private_server QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
    wait_for_window "$pid" >/dev/null
    "$here/faults_client.py" "$pid" Start "$answer_limit" || fail "stalled: \"Start\" did not answer: $(cat "$WORK/stderr")"
    wait_until "$PATIENCE" "the program's first beep" ours_connected
    signal_own STOP "$pulse" || fail "stalled: the sound server had ended before it was stopped"
    local stopped=$SECONDS
    # The first beep while the server is stopped is dropped, and said so.
    wait_until "$PATIENCE" "a beep while the server was stopped" grep -q '^eventsum: no sound' "$WORK/stderr"
    "$here/faults_client.py" "$pid" Stop "$answer_limit" || fail "stalled: the window did not answer in time"
    local left=$((40 - (SECONDS - stopped)))
    ((left <= 0)) || sleep "$left" # the rest of the outage
    "$here/faults_client.py" "$pid" Beenden "$answer_limit" || fail "stalled: \"Beenden\" did not answer in time"
    local status=0
    wait_for_exit "$pid" "$PATIENCE" || status=$?
    [[ $status == 0 ]] || fail "stalled: the program ended with status $status: $(cat "$WORK/stderr")"
    [[ $(awk '{print $3}' "/proc/$pulse/stat") == T ]] ||
        fail "stalled: the server was no longer stopped when the program ended"
    signal_own CONT "$pulse"
    cp "$WORK/stderr" "$WORK/stalled.err"
    expect_one_line stalled 'no sound: the sound server does not answer'
}

# --- the display and the process's surroundings ---

# The real program without a sound server: a step of two says so in our one
# line, and Qt's own echo of it is not printed beside.
fault_real_program_without_server() {
    ensure_display
    PULSE_SERVER=$no_server start_program "$program"
    local wid
    wid=$(wait_for_window "$pid")
    click_on "$wid" "$START_BUTTON"
    wait_until "$PATIENCE" "a step of two" lower_log_has_entries
    wait_until "$PATIENCE" "our message" grep -q '^eventsum: ' "$WORK/stderr"
    quit_with_ctrl_q "$pid" "$wid"
    [[ $(wc -l <"$WORK/stderr") == 1 ]] || fail "expected our one line, got: $(cat "$WORK/stderr")"
}

# A copy of the program and its sound under a folder whose name is not valid
# UTF-8 (bytes 0xFF 0xFE, as an old archive unpacked with Latin-1 names
# leaves it): the beep is found beside the program's folder, and a message
# about it names the folder it was looked for in. Without a sound server a
# beep that loaded is said to go unheard; one that did not, to be missing.
fault_folder_name_not_utf8() {
    ensure_display
    # A message shows each of those bytes as \xHH.
    local odd=$WORK/$'\xff\xfe' shown=$WORK/'\\xFF\\xFE' wid beep
    mkdir -p "$odd/bin" "$odd/Resources"
    cp "$program" "$odd/bin/"
    cp "$built_resources/beep-02.mp3" "$odd/Resources/"
    for beep in found missing; do
        [[ $beep == found ]] || rm "$odd/Resources/beep-02.mp3"
        PULSE_SERVER=$no_server start_program "$odd/bin/$(basename "$program")"
        wid=$(wait_for_window "$pid")
        click_on "$wid" "$START_BUTTON"
        wait_until "$PATIENCE" "a message after a step of two" grep -q '^eventsum: ' "$WORK/stderr"
        quit_with_ctrl_q "$pid" "$wid"
        cp "$WORK/stderr" "$WORK/odd-$beep.err"
    done
    expect_one_line odd-found '^eventsum: no sound: cannot reach the sound server'
    expect_one_line odd-missing "^eventsum: cannot load the sound $shown/Resources/beep-02\.mp3: the file does not exist\$"
}

# settled_screenshot FILE: the screen once the window is drawn and two
# screenshots in a row agree.
settled_screenshot() {
    rm -f "$1"
    drawn_and_settled() {
        import -window root -depth 8 "$WORK/shot.ppm" || return 1
        if [[ $(convert "$WORK/shot.ppm" -format "%[hex:p{${WINDOW_COLOUR_POINT/ /,}}]" info: | cut -c1-6) == "$WINDOW_COLOUR" ]] &&
            cmp -s "$WORK/shot.ppm" "$1"; then
            return 0
        fi
        mv "$WORK/shot.ppm" "$1"
        return 1
    }
    poll_until "$PATIENCE" drawn_and_settled "$1" || fail "the window's picture did not settle"
}

# Qt's own options on the command line do nothing: the program reads none.
fault_qt_options() {
    ensure_display
    local wid
    PULSE_SERVER=$no_server start_program "$program"
    wid=$(wait_for_window "$pid")
    settled_screenshot "$WORK/plain.ppm"
    quit_with_ctrl_q "$pid" "$wid"
    PULSE_SERVER=$no_server start_program "$program" -platform offscreen -stylesheet /nonexistent -reverse
    wid=$(wait_for_window "$pid") # on this X display, so not offscreen
    settled_screenshot "$WORK/options.ppm"
    cmp -s "$WORK/plain.ppm" "$WORK/options.ppm" || fail "with Qt's options the window looks different"
    quit_with_ctrl_q "$pid" "$wid"
    [[ ! -s "$WORK/stderr" ]] || fail "with Qt's options the program printed: $(cat "$WORK/stderr")"
}

# Without a session bus none is launched (that one would outlive the
# program), and a fresh HOME gets only the sound client library's files,
# which are not the program's to prevent.
fault_no_session_bus() {
    ensure_display
    local fresh=$WORK/fresh-home wid other environment appeared
    mkdir -m 700 "$fresh" "$WORK/fresh-run"
    (
        unset DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
        export HOME="$fresh" XDG_RUNTIME_DIR="$WORK/fresh-run" PULSE_SERVER=$no_server
        exec "$program"
    ) 2>"$WORK/stderr" &
    pid=$!
    started "$pid"
    wid=$(wait_for_window "$pid")
    click_on "$wid" "$START_BUTTON"
    quit_with_ctrl_q "$pid" "$wid"
    [[ $(grep -vc '^eventsum: no sound' "$WORK/stderr") == 0 ]] || fail "the program printed: $(cat "$WORK/stderr")"
    for other in $(pgrep -x 'dbus-daemon|dbus-launch' || true); do
        environment=$(tr '\0' '\n' <"/proc/$other/environ" 2>/dev/null || true)
        if grep -qxF "HOME=$fresh" <<<"$environment"; then
            fail "a bus launched by the program outlives it: $(tr '\0' ' ' <"/proc/$other/cmdline")"
        fi
    done
    appeared=$(cd "$fresh" && find . -mindepth 1 |
        grep -vxE '\./\.config|\./\.config/pulse|\./\.config/pulse/[0-9a-f]+-runtime(\.tmp)?|\./\.config/pulse/cookie' || true)
    [[ -z "$appeared" ]] || fail "files appeared in a fresh HOME: $appeared"
}

# Started with its standard streams closed, or on a pipe whose reader has
# gone, as some launchers, service managers and log readers that ended leave
# them, the program's first message (no sound server here) must neither reach
# a connection that took a closed stream's place nor end the program: the
# window steps on past it and Ctrl+Q ends it with status 0.
# steps_past_message WHAT [DESCRIPTOR...]: the program, just started (pid),
# is checked so; each descriptor given was closed at the start and must be
# on the null device, not a connection that took its number.
steps_past_message() {
    local what=$1 wid client_status=0 descriptor
    shift
    : >"$WORK/stderr" # the program's own stderr is elsewhere
    wid=$(wait_for_window "$pid")
    for descriptor in "$@"; do
        [[ $(readlink "/proc/$pid/fd/$descriptor") == /dev/null ]] ||
            fail "$what: descriptor $descriptor is $(readlink "/proc/$pid/fd/$descriptor"), not /dev/null"
    done
    timeout "$((PATIENCE * 5))" /usr/bin/python3 "$here/step_past_beep.py" "$pid" || client_status=$?
    [[ $client_status == 0 ]] || fail "$what: the window did not step on past its message (status $client_status)"
    quit_with_ctrl_q "$pid" "$wid"
}
# Starts the program with the caller's redirections and sets `pid`; with
# "without-stdin" its standard input is closed too (bash gives a command in
# the background /dev/null for one).
start_accessible_program() {
    (
        export PULSE_SERVER=$no_server QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
        [[ ${1:-} != without-stdin ]] || exec 0<&-
        exec "$program"
    ) &
    pid=$!
    started "$pid"
}
ensure_accessibility_bus() {
    ensure_display
    [[ -n ${accessibility_bus_started:-} ]] && return 0
    accessibility_bus_started=1
    start_accessibility_bus
}

fault_stderr_closed() {
    ensure_accessibility_bus
    start_accessible_program 2>&-
    steps_past_message "with stderr closed" 2
}

fault_stdout_and_stderr_closed() {
    ensure_accessibility_bus
    start_accessible_program 1>&- 2>&-
    steps_past_message "with stdout and stderr closed" 1 2
}

fault_standard_streams_closed() {
    ensure_accessibility_bus
    start_accessible_program without-stdin 1>&- 2>&-
    steps_past_message "with all three standard streams closed" 0 1 2
}

# A pipe whose only reader is gone before the program starts: every write
# to it fails.
fault_stderr_to_dead_pipe() {
    local reader writer
    ensure_accessibility_bus
    mkfifo "$WORK/dead-pipe"
    exec {reader}<>"$WORK/dead-pipe" # a reader, so that opening the writer does not wait
    exec {writer}>"$WORK/dead-pipe"
    exec {reader}>&-
    start_accessible_program >&"$writer" 2>&1 {writer}>&-
    exec {writer}>&-
    steps_past_message "with stdout and stderr a pipe without a reader"
}

# Without a null device (a broken chroot) a closed stream cannot be made
# safe: the program says so and ends with status 1 before it opens anything
# else. /dev is hidden in a mount namespace of the row's own; where none can
# be made (inside a chroot, without user namespaces) the row is skipped.
fault_no_null_device() {
    local hide status=0
    for hide in "unshare --mount" "unshare --user --map-root-user --mount" ''; do
        [[ -n $hide ]] && $hide true 2>/dev/null && break
    done
    if [[ -z $hide ]]; then
        echo "skipped: no mount namespace can be made here"
        return 0
    fi
    ensure_display
    PULSE_SERVER=$no_server timeout "$PATIENCE" $hide sh -c 'mount -t tmpfs none /dev && exec "$0"' \
        "$program" 0<&- 2>"$WORK/stderr" || status=$?
    [[ $status == 1 ]] || fail "without /dev/null the exit status was $status, not 1: $(cat "$WORK/stderr")"
    [[ $(cat "$WORK/stderr") == "eventsum: cannot start: /dev/null cannot be opened (No such file or directory)" ]] ||
        fail "without /dev/null the program said: $(cat "$WORK/stderr")"
}

# The X server goes away under the running program: Qt ends the process
# from inside its plug-in; status 1, one line, no core.
fault_display_lost() {
    local display_file=$WORK/lost-display lost_xvfb status=0
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    lost_xvfb=$!
    started "$lost_xvfb"
    wait_for_file "$display_file" || fail "the second Xvfb did not start"
    mkdir -p "$WORK/lost-cwd"
    (cd "$WORK/lost-cwd" && ulimit -c unlimited && PULSE_SERVER=$no_server \
        DISPLAY=":$(cat "$display_file")" exec "$program") 2>"$WORK/lost.err" &
    pid=$!
    started "$pid"
    DISPLAY=":$(cat "$display_file")" wait_for_window "$pid" >/dev/null
    signal_own TERM "$lost_xvfb" || fail "the second Xvfb had ended before it was stopped"
    wait_for_exit "$pid" "$PATIENCE" || status=$?
    [[ $status == 1 ]] || fail "after the display went away the exit status was $status, not 1: $(cat "$WORK/lost.err")"
    [[ $(wc -l <"$WORK/lost.err") == 1 ]] || fail "expected one line, got: $(cat "$WORK/lost.err")"
    [[ -z "$(ls -A "$WORK/lost-cwd")" ]] || fail "files left behind, a core?: $(ls -A "$WORK/lost-cwd")"
}

# The rows in two groups that can run side by side: the beep and the sound
# server; the real program and its surroundings.
SOUND_FAULTS=(
    no_server
    beep_missing
    beep_broken
    beep_30_minutes
    beep_4_gib
    server_killed
    server_restarted
    server_stalled
)
PROCESS_FAULTS=(
    writes_no_file
    real_program_without_server
    folder_name_not_utf8
    qt_options
    no_session_bus
    display_lost
    stderr_closed
    stdout_and_stderr_closed
    standard_streams_closed
    stderr_to_dead_pipe
    no_null_device
)
# After the two paths: nothing for every row, "sound" or "process" for a
# group, or rows by name, e.g. "server_stalled".
case ${3:-} in
'') FAULTS=("${SOUND_FAULTS[@]}" "${PROCESS_FAULTS[@]}") ;;
sound) FAULTS=("${SOUND_FAULTS[@]}") ;;
process) FAULTS=("${PROCESS_FAULTS[@]}") ;;
*) FAULTS=("${@:3}") ;;
esac
for fault in "${FAULTS[@]}"; do
    echo "== ${fault//_/ }"
    "fault_$fault"
done
echo "ok: ${#FAULTS[@]} faults: each left the sums right and the window answering, or ended as it should"
