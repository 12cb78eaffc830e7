#!/usr/bin/env bash
# The Debian package as a user meets it: built from this checkout by
# scripts/package.sh with lintian's approval, with the fields apt reads, and
# unpacked into a folder of its own: the command there, a link, opens the
# window, and a step of two finds and plays the beep.
source "$(dirname "$0")/lib.sh"
source_dir=$1

"$source_dir/scripts/package.sh" "$WORK/deb" >"$WORK/package.log" 2>&1 ||
    fail "scripts/package.sh failed: $(cat "$WORK/package.log")"
! grep -qE '^ *[EW]: ' "$WORK/package.log" || fail "lintian complained: $(cat "$WORK/package.log")"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="$WORK/deb/eventsum_1.0.0-1_$arch.deb"
[[ -f $deb ]] || fail "no $deb: $(ls "$WORK/deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == eventsum ]] || fail "package name: $(field Package)"
[[ $(field Version) == 1.0.0-1 ]] || fail "version: $(field Version)"
# One package name per line, without versions and alternatives' bars.
names() { tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep .; }
depends=$(field Depends | names)
for needed in libqt6widgets6 libmpg123-0 qt6-wayland qt6-translations-l10n fonts-dejavu-core; do
    grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
pulled=$( (field Pre-Depends; echo; field Depends; echo; field Recommends) | names)
! grep -- '-dev$' <<<"$pulled" || fail "a development package is a dependency: $(field Depends)"
! grep -xE 'pulseaudio|pipewire.*|wireplumber|jackd.*' <<<"$pulled" ||
    fail "a sound server is a dependency: $(field Depends) / $(field Recommends)"

root="$WORK/root"
dpkg-deb -x "$deb" "$root"
[[ $(readlink "$root/usr/bin/eventsum") == ../lib/eventsum/bin/eventsum ]] ||
    fail "usr/bin/eventsum is not the relative link to the program: $(ls -l "$root/usr/bin/eventsum")"
for file in usr/lib/eventsum/bin/eventsum usr/lib/eventsum/Resources/beep-02.mp3 \
    "usr/share/applications/$APP_ID.desktop" \
    "usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
    usr/share/man/man1/eventsum.1.gz usr/share/doc/eventsum/copyright; do
    [[ -f "$root/$file" ]] || fail "not in the package: $file"
done
metainfo="$root/usr/share/metainfo/$APP_ID.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.txt" 2>&1 ||
    fail "AppStream data not valid: $(cat "$WORK/appstream.txt")"
grep -qF "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the AppStream data does not launch the desktop entry"

# A private sound server with a null sink, as faults.sh has it.
export HOME="$WORK/home"
mkdir -m 700 -p "$HOME"
start_xvfb
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/native"
pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --log-target="file:$WORK/pulse.log" \
    -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/native auth-anonymous=1" \
    -L "module-null-sink sink_name=nullsink rate=44100 channels=2" </dev/null >/dev/null 2>&1 &
started $!
pactl_quietly() { timeout 30 pactl "$@" >/dev/null 2>&1; }
poll_until "$PATIENCE" pactl_quietly info || fail "the private sound server did not start"

# The program's audio reaches the server at its first beep.
program_connected() { timeout 30 pactl list clients 2>/dev/null | grep -q 'application.process.id = "'"$pid"'"'; }

start_program "$root/usr/bin/eventsum"
wid=$(wait_for_window "$pid")
click_on "$wid" "$START_BUTTON" # a tick every two seconds
poll_until "$PATIENCE" lower_log_has_entries || fail "no step of two came: $(cat "$WORK/stderr")"
poll_until "$PATIENCE" program_connected || fail "the program did not reach the sound server: $(cat "$WORK/stderr")"
xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
status=0
wait_for_exit "$pid" "$PATIENCE" || status=$?
[[ $status == 0 ]] || fail "the packaged program ended with status $status: $(cat "$WORK/stderr")"
! grep 'cannot load the sound' "$WORK/stderr" || fail "the packaged program did not find its beep"
[[ ! -s "$WORK/stderr" ]] || fail "the packaged program printed: $(cat "$WORK/stderr")"
echo "ok: $(basename "$deb") lintian-clean, unpacked, started through usr/bin/eventsum, beeped"
