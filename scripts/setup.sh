#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libmpg123-dev libgl-dev
    libpulse-dev
    # run: a font, and the sound server the beep plays through
    fonts-dejavu-core libqt6svg6 pulseaudio pulseaudio-utils
)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(
        # real windows without a screen, driven from outside
        xvfb xauth xdotool imagemagick
        # the beep is made and measured with these
        sox lame
        time
        # the accessibility bus and a client that reads it
        dbus dbus-x11 at-spi2-core python3 python3-pyatspi
        # the start-up and first-beep benchmarks watch the X server's drawings
        libxcb-damage0-dev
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
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    echo "       Install them with apt-get (Debian 12) and run this command again." >&2
    exit 1
fi
