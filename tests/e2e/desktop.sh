#!/usr/bin/env bash
# The real program as a desktop meets it: with a sound server running, a run
# of start, steps with beeps and quit prints nothing at all; the window shows
# its icon; the desktop entry is valid and names the window's class, so a
# dock can match the two; and a startup notification is completed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/session.sh"
program=$1
entry="$(dirname "$0")/../../resources/$APP_ID.desktop"

validation=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $validation"
[[ -z "$validation" ]] || fail "desktop-file-validate complained: $validation"

start_xvfb
start_sound_server

# A launcher that asked for startup notification (the entry says it does)
# hears when the window is there: the program passes the id it was started
# with to Qt, which completes the notification as the window shows.
xev -root -event property >"$WORK/root-events" 2>&1 &
started $!
xev_ready() {
    xprop -root -f _EVENTSUM_PROBE 8s -set _EVENTSUM_PROBE 1
    grep -q _EVENTSUM_PROBE "$WORK/root-events"
}
poll_until "$PATIENCE" xev_ready || fail "xev did not start"
grep -qxF StartupNotify=true "$entry" || fail "the desktop entry does not ask for startup notification"

DESKTOP_STARTUP_ID=eventsum-test_TIME0 start_program "$program"
wid=$(wait_for_window "$pid")
startup_completed() { grep -q _NET_STARTUP_INFO_BEGIN "$WORK/root-events"; }
poll_until "$PATIENCE" startup_completed || fail "the startup notification was not completed"

class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
[[ -n "$class" ]] || fail "the window has no class: $(xprop -id "$wid" WM_CLASS)"
grep -qxF "StartupWMClass=$class" "$entry" ||
    fail "the window's class is \"$class\"; the desktop entry says $(grep StartupWMClass "$entry" || echo nothing)"
icon=$(xprop -id "$wid" _NET_WM_ICON)
grep -q 'Icon (32 x 32)' <<<"$icon" || fail "the window has no icon: $(head -2 <<<"$icon")"

# The server's own account of streams coming and going: a beep's stream
# lasts a quarter of a second, which polling could miss on a loaded machine;
# the events cannot. A volume change that is seen shows the listener is
# connected.
pactl subscribe >"$WORK/sound-events" 2>/dev/null &
started $!
events_arrive() {
    timeout 30 pactl set-sink-volume nullsink 99% && timeout 30 pactl set-sink-volume nullsink 100% &&
        grep -q "Event 'change' on sink #" "$WORK/sound-events"
}
poll_until "$PATIENCE" events_arrive || fail "the sound server's events do not arrive"

# "Start", then steps every two seconds until a step of two has beeped: its
# value shows in red in the lower log, and its stream came and went on the
# server. Then one more step, in silence too.
click_on "$wid" "$START_BUTTON"
beeped_in_red_or_gone() {
    lower_log_has_entries && grep -q "Event 'remove' on sink-input" "$WORK/sound-events" || gone "$pid"
}
poll_until "$PATIENCE" beeped_in_red_or_gone || true # the checks below say what is wrong
gone "$pid" && fail "the program ended while stepping: $(cat "$WORK/stderr")"
lower_log_has_entries || fail "no step of two within $PATIENCE s"
# A stream that came and went quickly may be reported by its removal alone.
grep -q "Event 'remove' on sink-input" "$WORK/sound-events" ||
    fail "a step of two played no sound on the server: $(grep sink-input "$WORK/sound-events")"
upper_log_now() { import -window root -depth 8 -crop "$UPPER_LOG" +repage rgb:- 2>/dev/null | md5sum; }
before=$(upper_log_now)
stepped_again() { [[ $(upper_log_now) != "$before" ]]; }
poll_until "$PATIENCE" stepped_again || fail "no step came after the beep"

quit_with_ctrl_q "$pid" "$wid"
[[ ! -s "$WORK/stderr" ]] || fail "the program printed: $(cat "$WORK/stderr")"
echo "ok: silent over start, steps with beeps and quit; icon, class \"$class\" and desktop entry agree"
