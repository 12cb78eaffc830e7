#!/usr/bin/env bash
# The real program as a screen reader sees it: on a private accessibility bus,
# a client reads names, roles and the logs, presses the buttons through their
# accessible actions and checks the sums; "Beenden" then ends the program with
# exit status 0.
source "$(dirname "$0")/lib.sh"
program=$1

start_xvfb
start_accessibility_bus
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"

client_status=0
timeout "$((PATIENCE * 5))" /usr/bin/python3 "$(dirname "$0")/accessibility.py" "$pid" || client_status=$?
[[ $client_status == 0 ]] || fail "the accessibility client failed (status $client_status); program stderr: $(cat "$WORK/stderr")"

status=0
wait_for_exit "$pid" "$PATIENCE" "\"Beenden\" was pressed through the accessibility bus" || status=$?
[[ $status == 0 ]] || fail "\"Beenden\" ended the program with status $status"
echo "ok: \"Beenden\", pressed through the accessibility bus, quit with status 0"
