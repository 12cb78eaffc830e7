#!/usr/bin/env bash
# The program in a Wayland session, as GNOME and Plasma start it: with
# WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and an X display for older
# programs beside. It must come up on Wayland itself, not through the X
# display, as "Demo" with the app id of its desktop entry and its fixed size;
# then step once and end with status 0 on "Beenden", printing nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/session.sh"
program=$1

start_xvfb # the X display a Wayland session offers beside, as XWayland would
start_accessibility_bus
start_sound_server

# Weston 12 renamed its backends (Debian 13); Debian 12's weston 10 takes the module's name.
weston_major=$(weston --version | sed -n 's/^weston \([0-9]*\).*/\1/p')
if ((${weston_major:-0} >= 12)); then backend=headless; else backend=headless-backend.so; fi
weston --backend="$backend" --socket=wayland-test --idle-time=0 \
    >"$WORK/weston.log" 2>&1 </dev/null &
weston_pid=$!
started "$weston_pid"
socket_open_or_weston_gone() { [[ -S "$XDG_RUNTIME_DIR/wayland-test" ]] || gone "$weston_pid"; }
poll_until "$PATIENCE" socket_open_or_weston_gone
[[ -S "$XDG_RUNTIME_DIR/wayland-test" ]] || fail "weston did not open its socket: $(cat "$WORK/weston.log")"
unset QT_QPA_PLATFORM
export WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland

# What the program tells the compositor, from the Wayland library's own trace.
WAYLAND_DEBUG=client start_program "$program"
app_id_sent_or_program_gone() { grep -q 'set_app_id' "$WORK/stderr" || gone "$pid"; }
poll_until "$PATIENCE" app_id_sent_or_program_gone
grep -q 'set_app_id' "$WORK/stderr" || fail "the program sent no app id: $(cat "$WORK/stderr")"
# The weston helpers it starts end with it; stop them too should they not.
adopt_children "$weston_pid"
grep -q "xdg_toplevel[@#][0-9]*\\.set_app_id(\"${APP_ID//./\\.}\")" "$WORK/stderr" ||
    fail "no app id $APP_ID: $(grep -E 'set_app_id|set_title' "$WORK/stderr")"
grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Demo")' "$WORK/stderr" || fail "the window is not titled Demo"
size="${CONTENT_SIZE/x/, }"
grep -qF "set_min_size($size)" "$WORK/stderr" && grep -qF "set_max_size($size)" "$WORK/stderr" ||
    fail "the window is not fixed at $CONTENT_SIZE: $(grep -E 'set_(min|max)_size' "$WORK/stderr")"
[[ -z "$(xdotool search --pid "$pid" 2>/dev/null)" ]] || fail "the program opened a window on the X display"
stop_own "$pid"

# A plain run: one step, then "Beenden", both through the accessibility bus.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
step_and_quit "$pid" "on Wayland"
[[ ! -s "$WORK/stderr" ]] || fail "the program printed: $(cat "$WORK/stderr")"
echo "ok: on Wayland as de.eventsum.eventsum, one step, \"Beenden\" with status 0, nothing printed"
