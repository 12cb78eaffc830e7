# Shared by the tests that drive the real program in a real X server.
# Everything started here is stopped by PID when the test ends.
set -euo pipefail

WORK=$(mktemp -d)
PIDS=()

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts a private X server and exports DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    PIDS+=($!)
    local i
    for i in $(seq 100); do
        [[ -s "$WORK/display" ]] && break
        sleep 0.05
    done
    [[ -s "$WORK/display" ]] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$WORK/display")"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$WORK/run"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

# Waits for the program's "Demo" window and prints its id.
wait_for_window() {
    local pid=$1 i wid
    for i in $(seq 200); do
        wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Demo$' 2>/dev/null | head -1 || true)
        if [[ -n "$wid" ]]; then
            echo "$wid"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.05
    done
    fail "no window titled Demo appeared"
}

# Prints the colour of one screen pixel as RRGGBB.
pixel() {
    import -window root -depth 8 -crop "1x1+$1+$2" txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}' | tr -d '#'
}

# Whether process $1 is gone; a zombie counts as gone.
gone() {
    ! kill -0 "$1" 2>/dev/null || grep -q '^[^ ]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null
}

# Waits up to $2 seconds for process $1, a child of this shell, to end and
# returns with its exit status. Call it as `wait_for_exit PID S || status=$?`,
# never inside $(...): a subshell cannot collect the status of its parent's
# child and bash then reports -1 unless the child happened to end earlier.
wait_for_exit() {
    local pid=$1 limit=$2 i
    for i in $(seq $((limit * 20))); do
        if gone "$pid"; then
            local status=0
            wait "$pid" || status=$?
            return "$status"
        fi
        sleep 0.05
    done
    fail "process $pid did not end within $limit s"
}
