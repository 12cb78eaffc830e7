#!/usr/bin/env bash
# The Debian packages as a maintainer uploads them and a user meets them:
# scripts/package.sh builds the source package of this commit and the binary
# package with lintian's approval; the binary package built again from the
# source package alone, in a folder of its own, is the same bytes; it has the
# fields apt reads, and unpacked, the command there, a link, opens the
# window, and a step of two finds and plays the beep. Where autopkgtest is
# installed and a testbed is named, the package's own test runs there too.
source "$(dirname "$0")/lib.sh"
source_dir=$1

"$source_dir/scripts/package.sh" "$WORK/deb" >"$WORK/package.log" 2>&1 ||
    fail "scripts/package.sh failed: $(cat "$WORK/package.log")"
# scripts/package.sh stops only at errors and warnings; the package is kept
# free of the pedantic, informational and experimental tags as well.
! grep -E '^ *[EWIPX]: ' "$WORK/package.log" || fail "lintian complained"
! grep 'root privileges' "$WORK/package.log" || fail "lintian's advice about root is shown"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
for file in eventsum_1.0.0.orig.tar.xz eventsum_1.0.0-1.dsc eventsum_1.0.0-1.debian.tar.xz \
    "eventsum_1.0.0-1_$arch.buildinfo" "eventsum_1.0.0-1_$arch.changes" \
    "eventsum_1.0.0-1_$arch.deb" "eventsum-dbgsym_1.0.0-1_$arch.deb"; do
    [[ -f "$WORK/deb/$file" ]] || fail "scripts/package.sh left no $file: $(ls "$WORK/deb")"
done

# The upstream tarball is the commit without debian/, the same bytes whenever
# and however it is made.
orig=eventsum_1.0.0.orig.tar.xz
TZ=Pacific/Kiritimati LC_ALL=C "$source_dir/scripts/orig-tarball.sh" "$WORK/orig1" >/dev/null
(umask 077 && TZ=UTC LC_ALL=C.UTF-8 "$source_dir/scripts/orig-tarball.sh" "$WORK/orig2" >/dev/null)
cmp "$WORK/orig1/$orig" "$WORK/deb/$orig" && cmp "$WORK/orig2/$orig" "$WORK/deb/$orig" ||
    fail "the upstream tarball of one commit came out different"
tar -tJf "$WORK/deb/$orig" >"$WORK/orig.list"
grep -qx 'eventsum-1.0.0/CMakeLists.txt' "$WORK/orig.list" || fail "the upstream tarball lacks CMakeLists.txt"
! grep -v '^eventsum-1.0.0/' "$WORK/orig.list" || fail "the upstream tarball has files outside eventsum-1.0.0/"
! grep '^eventsum-1.0.0/debian/' "$WORK/orig.list" || fail "the upstream tarball holds debian/"

# What is uploaded is what is tested: the binary packages built from the
# source package alone, in another folder, are those scripts/package.sh made.
mkdir "$WORK/source"
dpkg-source -x "$WORK/deb/eventsum_1.0.0-1.dsc" "$WORK/source/eventsum-1.0.0" >"$WORK/unpack.log" 2>&1 ||
    fail "dpkg-source -x failed: $(cat "$WORK/unpack.log")"
(cd "$WORK/source/eventsum-1.0.0" && dpkg-buildpackage -b -us -uc -J"$(nproc)") >"$WORK/rebuild.log" 2>&1 ||
    fail "building from the source package failed: $(tail -n 30 "$WORK/rebuild.log")"
for file in "eventsum_1.0.0-1_$arch.deb" "eventsum-dbgsym_1.0.0-1_$arch.deb"; do
    cmp "$WORK/source/$file" "$WORK/deb/$file" ||
        fail "$file built from the source package differs from the one scripts/package.sh made"
done
deb="$WORK/source/eventsum_1.0.0-1_$arch.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == eventsum ]] || fail "package name: $(field Package)"
[[ $(field Version) == 1.0.0-1 ]] || fail "version: $(field Version)"
# One package name per line, without versions and alternatives' bars.
names() { tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep .; }
depends=$(field Depends | names)
# Debian 13 renamed some libraries for its 64-bit time (suffix t64).
for needed in libqt6widgets6 'libmpg123-0(t64)?' fonts-dejavu-core; do
    grep -qxE "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
# The program runs on X11 and XWayland without the first and in German
# without the second: installed by default, yet a minimal system may leave
# them out.
recommends=$(field Recommends | names)
for wanted in qt6-wayland qt6-translations-l10n; do
    grep -qx "$wanted" <<<"$recommends" || fail "Recommends lacks $wanted: $(field Recommends)"
    ! grep -x "$wanted" <<<"$depends" || fail "$wanted is a dependency: $(field Depends)"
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
    usr/share/man/man1/eventsum.1.gz usr/share/man/de/man1/eventsum.1.gz \
    usr/share/doc/eventsum/copyright; do
    [[ -f "$root/$file" ]] || fail "not in the package: $file"
done
! readelf -d "$root/usr/lib/eventsum/bin/eventsum" | grep -E 'RUNPATH|RPATH' || fail "the packaged program has a run path"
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
quit_with_ctrl_q "$pid" "$wid"
! grep 'cannot load the sound' "$WORK/stderr" || fail "the packaged program did not find its beep"
[[ ! -s "$WORK/stderr" ]] || fail "the packaged program printed: $(cat "$WORK/stderr")"

# autopkgtest installs the package and what its test needs into a testbed. A
# "null" testbed is the machine the test runs on itself, so none is chosen on
# a guess: EVENTSUM_AUTOPKGTEST names one, as autopkgtest takes it after its
# "--": "null" on a throwaway machine or chroot, or another virt server.
if ! command -v autopkgtest >/dev/null; then
    autopkgtest_result="autopkgtest is not installed"
elif [[ -z ${EVENTSUM_AUTOPKGTEST:-} ]]; then
    autopkgtest_result="autopkgtest left out: no testbed named in EVENTSUM_AUTOPKGTEST"
else
    read -ra testbed <<<"$EVENTSUM_AUTOPKGTEST"
    # -B: the packages built here, not ones built again from the source.
    autopkgtest -B --output-dir "$WORK/autopkgtest" "$deb" "$WORK/deb/eventsum_1.0.0-1.dsc" \
        -- "${testbed[@]}" >"$WORK/autopkgtest.log" 2>&1 ||
        fail "autopkgtest failed: $(tail -n 40 "$WORK/autopkgtest.log")"
    grep -qE '^smoke +PASS' "$WORK/autopkgtest/summary" ||
        fail "the smoke test did not pass: $(cat "$WORK/autopkgtest/summary")"
    autopkgtest_result="autopkgtest passed in testbed \"$EVENTSUM_AUTOPKGTEST\""
fi
echo "ok: source and binary package lintian-clean, rebuilt from the source package alike," \
    "unpacked, started through usr/bin/eventsum, beeped; $autopkgtest_result"
