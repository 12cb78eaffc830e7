# Shared by the tests that drive the real program in a real X server.
# Everything started here is stopped by PID when the test ends, and only while
# that PID is still the process that was started (see processes.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/processes.sh"
source "$(dirname "${BASH_SOURCE[0]}")/facts.sh"

WORK=$(mktemp -d)
# What this script started, in order; see `started`. Processes started for
# us by one of them, which we must not leave behind either (the accessibility
# bus that at-spi-bus-launcher forks), are noted by adopt_children.
PIDS=()

# started PID: a process this script has just started in the background ($!)
# is stopped when the test ends.
started() {
    own_process "$1"
    PIDS+=("$1")
}

cleanup() {
    local i pid
    # Last started goes first, so the program never outlives the servers it uses.
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        # A process stopped by a test (a stalled sound server) only acts on
        # the signal once it runs again.
        signal_own TERM "${PIDS[i]}" && signal_own CONT "${PIDS[i]}" || true
    done
    for pid in "${PIDS[@]}"; do
        collect "$pid"
    done
    # Not ours to wait for.
    for pid in "${!ADOPTED_PROCESSES[@]}"; do
        signal_own TERM "$pid" || continue
        poll_until 2 gone "$pid" || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Deadlines are generous: at nice 19 beside busy loops a test may get a
# hundredth of a core for minutes, and only something broken takes this long.
PATIENCE=${PATIENCE:-120}

# Runs command $2... every 50 ms until it succeeds, for up to $1 seconds;
# returns 1 if it never did.
poll_until() {
    local limit=$1
    shift
    local deadline=$((${EPOCHREALTIME/./} + limit * 1000000))
    until "$@"; do
        ((${EPOCHREALTIME/./} < deadline)) || return 1
        sleep 0.05
    done
}

# Waits for file $1 to hold something; a server started with --displayfd or
# --print-address writes there once it is ready.
wait_for_file() {
    poll_until "$PATIENCE" test -s "$1"
}

# Starts a private X server with a screen of $1 (default 1024x768) and exports
# DISPLAY. An X server resets when its last client leaves and refuses
# connections while it does; with clients that come and go (the accessibility
# bus's launcher and registry, one program after another) the next one could
# then fail to reach it. -noreset: it never does.
start_xvfb() {
    rm -f "$WORK/display" # a second server writes its own
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    started $!
    wait_for_file "$WORK/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$WORK/display")"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$WORK/run"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    start_session_bus
}

# Starts program $1 (further arguments are passed on) with its stderr in
# $WORK/stderr, and sets `pid`; it is stopped when the test ends.
start_program() {
    "$@" 2>"$WORK/stderr" &
    pid=$!
    started "$pid"
}

# Prints the id of process $1's visible "Demo" window; fails if there is none.
visible_window() {
    xdotool search --onlyvisible --pid "$1" --name '^Demo$' 2>/dev/null | head -1 | grep .
}

# Waits for the program's "Demo" window and prints its id.
wait_for_window() {
    local pid=$1
    window_or_end() { visible_window "$pid" >/dev/null || gone "$pid"; }
    poll_until "$PATIENCE" window_or_end || fail "no window titled Demo appeared"
    visible_window "$pid" || fail "the program ended before its window showed"
}

# Prints the colour of one screen pixel as RRGGBB.
pixel() {
    import -window root -depth 8 -crop "1x1+$1+$2" txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}' | tr -d '#'
}

# Whether the screen shows colour RRGGBB at each "X Y RRGGBB" triple given.
pixels_are() {
    while (($# >= 3)); do
        [[ $(pixel "$1" "$2") == "$3" ]] || return 1
        shift 3
    done
}

# Pixels of colour $1 (RRGGBB) on the screen inside rectangle $2 (WxH+X+Y).
screen_pixels_of() {
    import -window root -depth 8 -crop "$2" +repage -format %c histogram:info:- 2>/dev/null |
        awk -v colour="#$1" '$3 == colour { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# Whether the upper log shows an entry on screen: a step has come. A bold
# 12 pt entry has a few dozen pixels fully in the text colour.
upper_log_has_entries() {
    (($(screen_pixels_of "$UPPER_LOG_TEXT" "$UPPER_LOG") >= 20))
}

# Whether the lower log shows its red on screen: a step of two has come.
lower_log_has_entries() {
    (($(screen_pixels_of "$LOWER_LOG_TEXT" "$LOWER_LOG") > 0))
}

# click_on WID "X Y": clicks at X,Y on the X screen, where window WID of the
# program must be. The click waits until the X server reports the pointer
# there, on that window: from then on it cannot miss.
click_on() {
    local wid=$1 x y under
    read -r x y <<<"$2"
    xdotool mousemove --sync "$x" "$y"
    under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
    [[ $under == "$wid" ]] ||
        fail "the pointer at $x,$y is on window ${under:-none}, not on the program's window $wid"
    xdotool click 1
}

# Waits up to $2 seconds for process $1, a child of this shell, to end and
# returns with its exit status; $3, if given, says what should have ended it,
# for the message. Call it as `wait_for_exit PID S || status=$?`, never
# inside $(...): a subshell cannot collect the status of its parent's child
# and bash then reports -1 unless the child happened to end earlier.
wait_for_exit() {
    local pid=$1 limit=$2
    if poll_until "$limit" gone "$pid"; then
        local status=0
        reap "$pid" || status=$?
        return "$status"
    fi
    fail "${3:+$3, but }process $pid did not end within $limit s"
}

# collect PID: waits for PID, a process this script started and told to
# end, and collects it; one that ignores what it was told is killed after a
# while rather than holding the test up for ever.
collect() {
    poll_until "$PATIENCE" gone "$1" || signal_own KILL "$1" || true
    reap "$1" || true
}

# quit_with_ctrl_q PID WID: Ctrl+Q in window WID of program PID, once the X
# server reports the keyboard focus there; then the exit status must be 0.
quit_with_ctrl_q() {
    xdotool windowfocus --sync "$2"
    [[ $(xdotool getwindowfocus) == "$2" ]] || fail "the program's window $2 did not take the keyboard focus"
    xdotool key ctrl+q
    local status=0
    wait_for_exit "$1" "$PATIENCE" "Ctrl+Q was pressed in the focused window" || status=$?
    [[ $status == 0 ]] || fail "Ctrl+Q ended the program with status $status: $(cat "$WORK/stderr")"
}

# stop_own PID [SIGNAL]: stops PID, a process this script started, with
# SIGNAL (default TERM) and collects it; one already gone is left alone.
stop_own() {
    signal_own "${2:-TERM}" "$1" || true
    collect "$1"
}

# Steps the program, process $1, once and presses "Beenden", both through the
# accessibility bus, and fails unless that ends it with status 0. $2 says
# where, for the messages.
step_and_quit() {
    local pid=$1 where=$2 client_status=0 status=0
    timeout "$((PATIENCE * 5))" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/step_and_quit.py" "$pid" ||
        client_status=$?
    [[ $client_status == 0 ]] ||
        fail "stepping and quitting $where failed (status $client_status); program stderr: $(cat "$WORK/stderr")"
    wait_for_exit "$pid" "$PATIENCE" "\"Beenden\" was pressed $where" || status=$?
    [[ $status == 0 ]] || fail "\"Beenden\" $where ended the program with status $status"
}

# Starts a private session D-Bus, as every desktop session has one, and
# exports DBUS_SESSION_BUS_ADDRESS. Without it, the D-Bus library would
# launch a bus of its own that outlives the test and leaves files in HOME.
start_session_bus() {
    [[ -n "${SESSION_BUS_STARTED:-}" ]] && return 0
    SESSION_BUS_STARTED=1
    # No service directories: nothing may be started behind our back, so
    # every process on these buses is one we started and stop by PID.
    cat >"$WORK/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$WORK/session.conf" --nofork --nopidfile --print-address=3 \
        3>"$WORK/session-address" 2>"$WORK/dbus.log" &
    started $!
    wait_for_file "$WORK/session-address" || fail "the session D-Bus did not start: $(cat "$WORK/dbus.log")"
    export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/session-address")
}

# Starts the accessibility bus with its registry on the session bus, the way
# a desktop session would. Needs start_xvfb first: the launcher publishes the
# bus on the X display.
start_accessibility_bus() {
    export HOME="$WORK/home"
    mkdir -m 700 -p "$HOME"
    start_session_bus
    local i
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$WORK/at-spi-bus-launcher.log" &
    local launcher=$!
    started "$launcher"
    local a11y_address=
    for i in $(seq $((PATIENCE * 20))); do
        a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ' || true)
        [[ -n "$a11y_address" ]] && break
        gone "$launcher" && fail "at-spi-bus-launcher ended: $(cat "$WORK/at-spi-bus-launcher.log")"
        sleep 0.05
    done
    [[ -n "$a11y_address" ]] || fail "the accessibility bus did not come up"
    adopt_children "$launcher"

    /usr/libexec/at-spi2-registryd >"$WORK/at-spi2-registryd.log" 2>&1 &
    local registry=$!
    started "$registry"
    # Until the registry owns its name, the first application to register
    # would make the accessibility bus start a registry of its own.
    for i in $(seq $((PATIENCE * 20))); do
        dbus-send --bus="$a11y_address" --print-reply=literal --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry \
            2>/dev/null | grep -q true && return 0
        gone "$registry" && fail "at-spi2-registryd ended: $(cat "$WORK/at-spi2-registryd.log")"
        sleep 0.05
    done
    fail "at-spi2-registryd did not take its name on the accessibility bus"
}
