#!/usr/bin/env bash
# Installs the Debian packages that building and running need, and with
# --test those that the tests need as well. Safe to run again: it only
# installs what is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libmpg123-dev libgl-dev
    libpulse-dev
    # run: a font, Wayland sessions and Qt's own texts in German (the window
    # icon is compiled in as pictures, so no SVG engine).
    # The beep plays through the desktop's sound server (PulseAudio or
    # PipeWire's PulseAudio service) with the client library alone.
    fonts-dejavu-core qt6-wayland qt6-translations-l10n
)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(
        # private sound servers with a null sink, recorded
        pulseaudio pulseaudio-utils
        # real windows without a screen, driven and inspected from outside
        xvfb xauth xdotool x11-utils imagemagick
        # a headless Wayland compositor
        weston
        # the fonts of Debian's desktops, and the way a desktop sets its font
        fonts-noto-core fonts-cantarell qt6ct
        # the desktop entry is checked
        desktop-file-utils
        # the beep is made and measured with these
        sox lame
        time
        # the accessibility bus and a client that reads it
        dbus dbus-x11 at-spi2-core python3 python3-pyatspi
        # the start-up and first-beep benchmarks watch the X server's drawings
        libxcb-damage0-dev
        # the Debian package is built, checked and its AppStream data validated
        debhelper dpkg-dev debian-policy lintian appstream
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "error: these packages are missing and sudo is not available to install them:" >&2
        echo "       ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${sudo[@]}" apt-get update -qq && "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "error: could not install: ${missing[*]}" >&2
    echo "       Install them with apt-get (Debian 12 or 13) and run this command again." >&2
    exit 1
fi
