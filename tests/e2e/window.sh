#!/usr/bin/env bash
# The real program in a real window: its colours on screen, and Ctrl+Q ends it
# with exit status 0 although the menus that hold Quit are hidden.
source "$(dirname "$0")/lib.sh"
program=$1

start_xvfb
start_program "$program"
wid=$(wait_for_window "$pid")

# Without a window manager the window sits at the top left corner.
geometry=$(xdotool getwindowgeometry "$wid")
grep -q 'Position: 0,0' <<<"$geometry" || fail "unexpected window position: $geometry"
grep -q 'Geometry: 600x624' <<<"$geometry" || fail "content area is not 600x624: $geometry"

# The first paint may land some time after the window maps.
if ! poll_until "$PATIENCE" pixels_are 300 215 6F9EC3 300 300 AFB2B5 300 470 AFB2B5; then
    [[ $(pixel 300 215) == 6F9EC3 ]] || fail "window background is $(pixel 300 215), not 6F9EC3"
    fail "log backgrounds are $(pixel 300 300) (upper) and $(pixel 300 470) (lower), not AFB2B5"
fi

xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
status=0
wait_for_exit "$pid" "$PATIENCE" || status=$?
[[ $status == 0 ]] || fail "Ctrl+Q ended the program with status $status"
echo "ok: window drawn as expected, Ctrl+Q quit with status 0"
