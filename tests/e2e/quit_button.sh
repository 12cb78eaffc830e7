#!/usr/bin/env bash
# "Start" and then "Beenden", clicked with the mouse in a real window: the
# program ends with exit status 0 while its timer runs.
source "$(dirname "$0")/lib.sh"
program=$1

start_xvfb
start_program "$program"
wait_for_window "$pid" >/dev/null

# The window sits at the top left corner with no menu bar showing, so screen
# and content coordinates agree.
xdotool mousemove --sync 74 578 click 1 # "Start"
xdotool mousemove --sync 540 578 click 1 # "Beenden"
status=0
wait_for_exit "$pid" "$PATIENCE" || status=$?
[[ $status == 0 ]] || fail "\"Beenden\" ended the program with status $status"
echo "ok: \"Beenden\" quit with status 0"
