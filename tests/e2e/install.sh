#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed program there.
source "$(dirname "$0")/lib.sh"
build=$2
prefix="$WORK/prefix"

cmake --install "$build" --prefix "$prefix" >"$WORK/install.log"
for file in bin/eventsum Resources/beep-02.mp3 \
    share/applications/de.eventsum.eventsum.desktop \
    share/icons/hicolor/scalable/apps/de.eventsum.eventsum.svg; do
    [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
desktop="$prefix/share/applications/de.eventsum.eventsum.desktop"
for line in 'Type=Application' 'Exec=eventsum' 'Icon=de.eventsum.eventsum' 'Categories=Education;'; do
    grep -qxF "$line" "$desktop" || fail "desktop file lacks: $line"
done
grep -q '^Name=.' "$desktop" && grep -q '^Comment=.' "$desktop" || fail "desktop file lacks Name or Comment"

start_xvfb
start_program "$prefix/bin/eventsum"
wid=$(wait_for_window "$pid")
xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
status=0
wait_for_exit "$pid" "$PATIENCE" || status=$?
[[ $status == 0 ]] || fail "installed program ended with status $status"
! grep -qi 'warning\|error' "$WORK/stderr" || fail "the installed program complained: $(cat "$WORK/stderr")"
echo "ok: installed and started from $prefix"
