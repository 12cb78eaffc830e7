#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed program there,
# through the command's link, and a step of two finds the installed beep.
source "$(dirname "$0")/lib.sh"
build=$2
prefix="$WORK/prefix"

cmake --install "$build" --prefix "$prefix" >"$WORK/install.log"
for file in lib/eventsum/bin/eventsum lib/eventsum/Resources/beep-02.mp3 \
    "share/applications/$APP_ID.desktop" "share/metainfo/$APP_ID.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$APP_ID.svg" share/man/man1/eventsum.1 \
    share/man/de/man1/eventsum.1; do
    [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
grep -qx '\.SH DESCRIPTION' "$prefix/share/man/man1/eventsum.1" || fail "the manual page in man1 is not the English one"
grep -qx '\.SH BESCHREIBUNG' "$prefix/share/man/de/man1/eventsum.1" || fail "the manual page in de/man1 is not the German one"
# The libraries come from the system's folders; a run path would only point
# the loader at folders the install does not have.
! readelf -d "$prefix/lib/eventsum/bin/eventsum" | grep -E 'RUNPATH|RPATH' ||
    fail "the installed program has a run path"
[[ $(readlink "$prefix/bin/eventsum") == ../lib/eventsum/bin/eventsum ]] ||
    fail "bin/eventsum is not the relative link to the program: $(ls -l "$prefix/bin/eventsum")"
[[ ! -e "$prefix/Resources" ]] || fail "a folder Resources was installed straight into the prefix"
grep -qxF "$prefix/bin/eventsum" "$build/install_manifest.txt" || fail "the link is not in install_manifest.txt"
desktop="$prefix/share/applications/$APP_ID.desktop"
for line in 'Type=Application' 'Exec=eventsum' "Icon=$APP_ID" 'Categories=Education;'; do
    grep -qxF "$line" "$desktop" || fail "desktop file lacks: $line"
done
grep -q '^Name=.' "$desktop" && grep -q '^Comment=.' "$desktop" || fail "desktop file lacks Name or Comment"

start_xvfb
# Without a sound server a beep that was found says "no sound" once; one that
# was not says "cannot load the sound".
PULSE_SERVER="unix:$WORK/no-such-socket" start_program "$prefix/bin/eventsum"
wid=$(wait_for_window "$pid")
click_on "$wid" "$START_BUTTON"
poll_until "$PATIENCE" lower_log_has_entries || fail "no step of two came: $(cat "$WORK/stderr")"
poll_until "$PATIENCE" grep -q '^eventsum: ' "$WORK/stderr" || fail "the first beep said nothing"
quit_with_ctrl_q "$pid" "$wid"
! grep 'cannot load the sound' "$WORK/stderr" || fail "the installed program did not find its beep"
[[ $(grep -c . "$WORK/stderr") == 1 ]] && grep -q '^eventsum: no sound: cannot reach the sound server' "$WORK/stderr" ||
    fail "expected only the missing sound server's line, got: $(cat "$WORK/stderr")"
echo "ok: installed in $prefix, started through bin/eventsum, found its beep"
