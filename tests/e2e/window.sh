#!/usr/bin/env bash
# The real program in a real window: its colours on screen, the focus ring a
# keyboard user follows and a mouse click takes away, and Ctrl+Q ends it with
# exit status 0 although the menus that hold Quit are hidden.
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

# "Stop" as the platform draws it, with neither focus nor the pointer on it.
stop_area=80x20+126+568
looks() { import -window root -depth 8 -crop "$1" +repage ppm:- | identify -format '%#' -; }
plain_stop=$(looks "$stop_area")

# The focus starts in the upper log; three Tabs reach "Start" (after the lower
# log and "Beenden"), and a ring around it, on the window's blue, shows it.
xdotool windowfocus --sync "$wid"
[[ $(pixel 32 578) == "$WINDOW_COLOUR" ]] || fail "a ring around \"Start\" before it has the focus"
xdotool key Tab Tab Tab
poll_until "$PATIENCE" pixels_are 32 578 "$FOCUS_COLOUR" 115 578 "$FOCUS_COLOUR" \
    74 566 "$FOCUS_COLOUR" 74 589 "$FOCUS_COLOUR" ||
    fail "no focus ring around \"Start\" after three Tabs: $(pixel 32 578) left of it"

# A click on "Stop" gives it the focus and leaves it as the platform draws
# it: no ring, around it or "Start", and no focus hint of the style's; the
# pointer moves off it first, so it shows no hover either. The next Tab
# shows the ring again, around "Step".
click_on "$wid" "$STOP_BUTTON"
# shellcheck disable=SC2086 # the point is two numbers
xdotool mousemove --sync $WINDOW_COLOUR_POINT
unringed_and_plain() {
    pixels_are 32 578 "$WINDOW_COLOUR" 124 578 "$WINDOW_COLOUR" 207 578 "$WINDOW_COLOUR" \
        166 566 "$WINDOW_COLOUR" 166 589 "$WINDOW_COLOUR" &&
        [[ $(looks "$stop_area") == "$plain_stop" ]]
}
poll_until "$PATIENCE" unringed_and_plain ||
    fail "after a click on \"Stop\": $(pixel 124 578) left of it, $(pixel 32 578) left of \"Start\"," \
        "and it looks $( [[ $(looks "$stop_area") == "$plain_stop" ]] && echo as || echo unlike) before"
xdotool key Tab
poll_until "$PATIENCE" pixels_are 216 578 "$FOCUS_COLOUR" 299 578 "$FOCUS_COLOUR" ||
    fail "no focus ring around \"Step\" after a Tab: $(pixel 216 578) left of it"

quit_with_ctrl_q "$pid" "$wid"
echo "ok: window drawn as expected, the focus ring followed Tab and left on a click, Ctrl+Q quit with status 0"
