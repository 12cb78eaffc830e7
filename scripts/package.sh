#!/usr/bin/env bash
# Builds the program's Debian source package and, from it, its binary
# package for the Debian release this machine runs, the Debian way
# (dpkg-buildpackage with debian/), checks both with lintian, and leaves them
# in build/deb/ or in the folder given:
#   scripts/package.sh [FOLDER]
# The source package is the commit checked out: its upstream tarball is made
# by scripts/orig-tarball.sh, its debian/ is the commit's. Changes not
# committed would be in neither, so they stop the build.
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
for p in git debhelper dpkg-dev debian-policy lintian appstream; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    apt_get install "${missing[@]}"
fi

changed=$(git status --porcelain --untracked-files=no)
if [[ -n $changed ]]; then
    echo "error: the source package is made of the commit checked out, and these files differ from it:" >&2
    sed 's/^/  /' <<<"$changed" >&2
    echo "Commit or stash the changes first." >&2
    exit 1
fi

# The source tree as dpkg-source unpacks it: the upstream tarball with the
# commit's debian/. dpkg-buildpackage writes the packages beside it.
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
upstream=${upstream#*:}
scripts/orig-tarball.sh "$work" >/dev/null
tree=$work/eventsum-$upstream
tar -xJf "$work/eventsum_$upstream.orig.tar.xz" -C "$work"
git archive --format=tar HEAD debian | tar -xf - -C "$tree"

# Standards-Version names the newest Debian policy the package was checked
# against; built on a release whose policy is older (Debian 12 has 4.6.2),
# it names that one, which the package meets as well.
declared=$(sed -n 's/^Standards-Version: *//p' "$tree/debian/control")
policy=$(dpkg-query -W -f='${Version}' debian-policy | cut -d. -f1-3)
if dpkg --compare-versions "$policy" lt "$declared"; then
    sed -i "s/^Standards-Version: .*/Standards-Version: $policy/" "$tree/debian/control"
fi

if ! (cd "$tree" && dpkg-checkbuilddeps 2>/dev/null); then
    echo "Installing the build dependencies named in debian/control"
    apt_get build-dep "$tree"
fi

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
log=$out/build.log
echo "Building eventsum $version, source and $arch (log: $log)"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -J"$(nproc)") >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "error: the package build failed; the whole log is in $log" >&2
    exit 1
fi

appstreamcli validate --no-net \
    "$tree/debian/eventsum/usr/share/metainfo/de.eventsum.eventsum.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt" >&2; echo "error: the AppStream data is not valid" >&2; exit 1; }

# Every tag is shown, the pedantic ones too; errors and warnings stop the
# build. Lintian's advice not to run as root is no verdict on the package.
changes=$work/eventsum_${version}_$arch.changes
status=0
lintian --pedantic -I -E --fail-on error,warning "$changes" >"$work/lintian.out" 2>&1 || status=$?
grep -vx 'running with root privileges is not recommended!' "$work/lintian.out" >"$work/lintian.txt" || true
if [[ -s "$work/lintian.txt" ]]; then
    echo "lintian:"
    sed 's/^/  /' "$work/lintian.txt"
else
    echo "lintian: no complaints"
fi
((status == 0)) || { echo "error: lintian found errors or warnings" >&2; exit 1; }

# The .changes file lists every file of the upload: the source package's, the
# packages and the build's record.
mapfile -t files < <(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes")
for file in "$(basename "$changes")" "${files[@]}"; do
    cp "$work/$file" "$out/"
    echo "Built $out/$file"
done
