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
grep -q 'Geometry: 600x624' <<<"$geometry" || fail "content area is not 600x624: $geometry"

# The first paint may land some time after the window maps.
if ! poll_until "$PATIENCE" pixels_are 300 215 6F9EC3 300 300 AFB2B5 300 470 AFB2B5; then
    [[ $(pixel 300 215) == 6F9EC3 ]] || fail "window background is $(pixel 300 215), not 6F9EC3"
    fail "log backgrounds are $(pixel 300 300) (upper) and $(pixel 300 470) (lower), not AFB2B5"
fi

# "Stop" as the platform draws it, with neither focus nor the pointer on it.
stop_area=80x20+126+568
looks() { import -window root -depth 8 -crop "$1" +repage ppm:- | identify -format '%#' -; }
plain_stop=$(looks "$stop_area")

# The focus starts in the upper log; three Tabs reach "Start" (after the lower
# log and "Beenden"), and a ring around it, on the window's blue, shows it.
xdotool windowfocus --sync "$wid"
[[ $(pixel 32 578) == 6F9EC3 ]] || fail "a ring around \"Start\" before it has the focus"
xdotool key Tab Tab Tab
poll_until "$PATIENCE" pixels_are 32 578 000000 115 578 000000 74 566 000000 74 589 000000 ||
    fail "no focus ring around \"Start\" after three Tabs: $(pixel 32 578) left of it"

# A click on "Stop" gives it the focus and leaves it as the platform draws
# it: no ring, around it or "Start", and no focus hint of the style's; the
# pointer moves off it first, so it shows no hover either. The next Tab
# shows the ring again, around "Step".
xdotool mousemove --sync 166 578 click 1 mousemove --sync 300 215
unringed_and_plain() {
    pixels_are 32 578 6F9EC3 124 578 6F9EC3 207 578 6F9EC3 166 566 6F9EC3 166 589 6F9EC3 &&
        [[ $(looks "$stop_area") == "$plain_stop" ]]
}
poll_until "$PATIENCE" unringed_and_plain ||
    fail "after a click on \"Stop\": $(pixel 124 578) left of it, $(pixel 32 578) left of \"Start\"," \
        "and it looks $( [[ $(looks "$stop_area") == "$plain_stop" ]] && echo as || echo unlike) before"
xdotool key Tab
poll_until "$PATIENCE" pixels_are 216 578 000000 299 578 000000 ||
    fail "no focus ring around \"Step\" after a Tab: $(pixel 216 578) left of it"

xdotool key ctrl+q
status=0
wait_for_exit "$pid" "$PATIENCE" || status=$?
[[ $status == 0 ]] || fail "Ctrl+Q ended the program with status $status"
echo "ok: window drawn as expected, the focus ring followed Tab and left on a click, Ctrl+Q quit with status 0"
