#!/usr/bin/env bash
# Builds the program's Debian package for the Debian release this machine
# runs, the Debian way (dpkg-buildpackage with debian/), checks it with
# lintian, and leaves it in build/deb/ or in the folder given:
#   scripts/package.sh [FOLDER]
# Installs what packaging and building need, only what is missing.
# Quiet unless something fails; lintian's verdict is shown.
set -euo pipefail
out=${1:-$(dirname "$0")/../build/deb}
out=$(mkdir -p "$out" && cd "$out" && pwd)
cd "$(dirname "$0")/.."

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "error: packages are missing and sudo is not available" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# apt_get ARGS...: runs apt-get quietly, after one update of the package lists.
apt_updated=
apt_get() {
    if [[ -z $apt_updated ]]; then
        "${sudo[@]}" apt-get update -qq >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; exit 1; }
        apt_updated=1
    fi
    "${sudo[@]}" apt-get -y -qq --no-install-recommends "$@" >"$work/apt.log" 2>&1 ||
        { tail -n 20 "$work/apt.log" >&2; echo "error: apt-get $* failed" >&2; exit 1; }
}

missing=()
for p in debhelper dpkg-dev lintian appstream; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    apt_get install "${missing[@]}"
fi

# dpkg-buildpackage builds inside the source tree and writes the package into
# its parent folder: a copy of the checkout keeps both clean.
version=$(dpkg-parsechangelog -S Version)
tree=$work/eventsum-${version%-*}
mkdir "$tree"
tar --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./Testing -cf - . | tar -xf - -C "$tree"

if ! (cd "$tree" && dpkg-checkbuilddeps 2>/dev/null); then
    echo "Installing the build dependencies named in debian/control"
    apt_get build-dep "$tree"
fi

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
log=$out/build.log
echo "Building eventsum $version for $arch (log: $log)"
if ! (cd "$tree" && dpkg-buildpackage -b -us -uc -J"$(nproc)") >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "error: the package build failed; the whole log is in $log" >&2
    exit 1
fi

appstreamcli validate --no-net \
    "$tree/debian/eventsum/usr/share/metainfo/de.eventsum.eventsum.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt" >&2; echo "error: the AppStream data is not valid" >&2; exit 1; }

deb=eventsum_${version}_$arch.deb
status=0
lintian --fail-on error,warning "$work/eventsum_${version}_$arch.changes" >"$work/lintian.txt" 2>&1 || status=$?
if [[ -s "$work/lintian.txt" ]]; then
    echo "lintian:"
    sed 's/^/  /' "$work/lintian.txt"
else
    echo "lintian: no complaints"
fi
((status == 0)) || { echo "error: lintian found errors or warnings" >&2; exit 1; }

cp "$work/$deb" "$out/"
echo "Built $out/$deb"
