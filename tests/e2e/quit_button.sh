#!/usr/bin/env bash
# "Start" and then "Beenden", clicked with the mouse in a real window: the
# program ends with exit status 0 while its timer runs.
source "$(dirname "$0")/lib.sh"
program=$1

start_xvfb
start_program "$program"
wid=$(wait_for_window "$pid")

# The window sits at the top left corner with no menu bar showing, so screen
# and content coordinates agree.
click_on "$wid" "$START_BUTTON"
# The timer runs: its first step shows in the upper log.
poll_until "$PATIENCE" upper_log_has_entries || fail "\"Start\" started nothing: the upper log stays empty"
click_on "$wid" "$QUIT_BUTTON"
status=0
wait_for_exit "$pid" "$PATIENCE" "\"Beenden\" was clicked" || status=$?
[[ $status == 0 ]] || fail "\"Beenden\" ended the program with status $status"
echo "ok: \"Beenden\" quit with status 0"
