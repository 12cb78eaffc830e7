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

# "Start", then steps every two seconds until a step of two has beeped: its
# value shows in red in the lower log, and its stream reached the server.
xdotool mousemove --sync 74 578 click 1
beeped=
for i in $(seq 600); do
    if [[ -z "$beeped" && -n "$(timeout 30 pactl list short sink-inputs 2>/dev/null)" ]]; then
        beeped=1
    fi
    red=$(import -window root -depth 8 -crop 600x83+0+425 +repage -format %c histogram:info:- 2>/dev/null |
        awk '$3 == "#E80000" { sub(":", "", $1); n += $1 } END { print n + 0 }')
    ((red > 0)) && [[ -n "$beeped" ]] && break
    gone "$pid" && fail "the program ended while stepping: $(cat "$WORK/stderr")"
    sleep 0.1
done
((red > 0)) || fail "no step of two within 60 s"
[[ -n "$beeped" ]] || fail "a step of two played no sound on the server"
sleep 2.5 # one more step, and the beep's end

xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
status=0
wait_for_exit "$pid" "$PATIENCE" || status=$?
[[ $status == 0 ]] || fail "Ctrl+Q ended the program with status $status"
[[ ! -s "$WORK/stderr" ]] || fail "the program printed: $(cat "$WORK/stderr")"
echo "ok: silent over start, steps with beeps and quit; icon, class \"$class\" and desktop entry agree"
