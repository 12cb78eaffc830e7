#!/usr/bin/env bash
# The window on a screen too small for it, as a 1366 x 768 laptop at 125 %
# gives it: the window must fit the screen, and the buttons and "TVK" below
# its edge must be reachable by scrolling: scrolled with the wheel, a click on
# "Beenden" ends the program with status 0. The keyboard meets the window as
# on a large screen: the focus starts in the upper log, Tab goes round the
# logs and the five buttons, each named and brought into view, and Space on
# "Beenden" ends it with status 0. On a screen large enough the window is as
# it always was: 600 x 624 of content, nothing to scroll.
source "$(dirname "$0")/lib.sh"
program=$1
here=$(dirname "$0")

start_xvfb 1366x768
start_accessibility_bus
export PULSE_SERVER=unix:/nonexistent/socket # no step is made, so no beep

# The window's size and place on the X screen as "W H X Y", in screen pixels.
window_geometry() {
    xdotool getwindowgeometry --shell "$1" |
        awk -F= '{ v[$1] = $2 } END { print v["WIDTH"], v["HEIGHT"], v["X"], v["Y"] }'
}

QT_SCALE_FACTOR=1.25 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
window=$(wait_for_window "$pid")
read -r width height x y < <(window_geometry "$window")
((x >= 0 && y >= 0 && x + width <= 1366 && y + height <= 768)) ||
    fail "the window (${width}x${height} at $x,$y) does not fit the 1366x768 screen"
client_status=0
timeout "$((PATIENCE * 5))" /usr/bin/python3 "$here/scroll_and_quit.py" "$pid" 1.25 || client_status=$?
[[ $client_status == 0 ]] || fail "scrolling to \"Beenden\" failed (status $client_status)"
status=0
wait_for_exit "$pid" "$PATIENCE" "\"Beenden\" was clicked, in view" || status=$?
[[ $status == 0 ]] || fail "the click on \"Beenden\" ended the program with status $status"
[[ ! -s "$WORK/stderr" ]] || fail "the program printed: $(cat "$WORK/stderr")"

QT_SCALE_FACTOR=1.25 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
window=$(wait_for_window "$pid")
xdotool windowfocus --sync "$window"
client_status=0
timeout "$((PATIENCE * 5))" /usr/bin/python3 "$here/keyboard_only.py" "$pid" || client_status=$?
[[ $client_status == 0 ]] || fail "going round the window with the keyboard failed (status $client_status)"
status=0
wait_for_exit "$pid" "$PATIENCE" || status=$?
[[ $status == 0 ]] || fail "Space on \"Beenden\" ended the program with status $status, or did nothing"
[[ ! -s "$WORK/stderr" ]] || fail "the program printed: $(cat "$WORK/stderr")"

# Large enough: 600 x 624 of content and nothing else, its steel blue from
# edge to edge (a black border makes the box the steel blue's).
start_xvfb 1024x768
start_program "$program"
window=$(wait_for_window "$pid")
read -r width height x y < <(window_geometry "$window")
[[ "${width}x$height" == "$CONTENT_SIZE" ]] || fail "on 1024x768 the window is ${width}x$height, not $CONTENT_SIZE"
shot="$WORK/screen.ppm"
painted() {
    import -window root -depth 8 "$shot" &&
        [[ $(convert "$shot" -crop "$CONTENT_SIZE+$x+$y" +repage -fill black +opaque "#$WINDOW_COLOUR" \
            -bordercolor black -border 1 -format '%@' info: 2>/dev/null) == "$CONTENT_SIZE+1+1" ]]
}
poll_until "$PATIENCE" painted || fail "on 1024x768 the window's content does not fill $CONTENT_SIZE"
stop_own "$pid"
[[ ! -s "$WORK/stderr" ]] || fail "the program printed: $(cat "$WORK/stderr")"
echo "ok: on 1366x768 at 125 % the window fits, \"Beenden\" is reached by scrolling and by Tab;" \
    "on 1024x768 it is 600x624"
