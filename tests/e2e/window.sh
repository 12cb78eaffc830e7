#!/usr/bin/env bash
# The real program in a real window: its colours on screen, the focus ring a
# keyboard user follows, and Ctrl+Q ends it with exit status 0 although the
# menus that hold Quit are hidden.
source "$(dirname "$0")/lib.sh"
program=$1

start_xvfb
start_program "$program"
wid=$(wait_for_window "$pid")

# Without a window manager the window sits at the top left corner.
geometry=$(xdotool getwindowgeometry "$wid")
grep -q 'Position: 0,0' <<<"$geometry" || fail "unexpected window position: $geometry"
grep -q "Geometry: $CONTENT_SIZE" <<<"$geometry" || fail "content area is not $CONTENT_SIZE: $geometry"

# The first paint may land some time after the window maps.
# shellcheck disable=SC2086 # the point is two numbers
if ! poll_until "$PATIENCE" pixels_are $WINDOW_COLOUR_POINT "$WINDOW_COLOUR" \
    300 300 "$LOG_BACKGROUND" 300 470 "$LOG_BACKGROUND"; then
    # shellcheck disable=SC2086
    background=$(pixel $WINDOW_COLOUR_POINT)
    [[ $background == "$WINDOW_COLOUR" ]] || fail "window background is $background, not $WINDOW_COLOUR"
    fail "log backgrounds are $(pixel 300 300) (upper) and $(pixel 300 470) (lower), not $LOG_BACKGROUND"
fi

# The focus starts in the upper log; three Tabs reach "Start" (after the lower
# log and "Beenden"), and a ring around it, on the window's blue, shows it.
xdotool windowfocus --sync "$wid"
[[ $(pixel 32 578) == "$WINDOW_COLOUR" ]] || fail "a ring around \"Start\" before it has the focus"
xdotool key Tab Tab Tab
poll_until "$PATIENCE" pixels_are 32 578 000000 115 578 000000 74 566 000000 74 589 000000 ||
    fail "no focus ring around \"Start\" after three Tabs: $(pixel 32 578) left of it"

quit_with_ctrl_q "$pid" "$wid"
echo "ok: window drawn as expected, the focus ring followed Tab, Ctrl+Q quit with status 0"
