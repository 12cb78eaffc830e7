#!/usr/bin/env bash
# Makes the upstream tarball of the Debian source package,
# eventsum_<version>.orig.tar.xz, from the commit checked out (HEAD) without
# its debian/ folder, in the folder given (default build/deb), and prints its
# path:
#   scripts/orig-tarball.sh [FOLDER]
# The same commit gives the same bytes, wherever and whenever it is made:
# git archive lists the files in the tree's order and stamps each with the
# commit's time, the file modes and line ends are pinned against the user's
# git settings, and xz compresses in one thread.
set -euo pipefail
out=${1:-$(dirname "$0")/../build/deb}
out=$(mkdir -p "$out" && cd "$out" && pwd)
cd "$(dirname "$0")/.."

git rev-parse -q --verify HEAD^{commit} >/dev/null 2>&1 ||
    { echo "error: $(pwd) is no git checkout: the source package is made of its commit" >&2; exit 1; }
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
upstream=${upstream#*:}
tarball=$out/eventsum_$upstream.orig.tar.xz
git -c tar.umask=0022 -c core.autocrlf=false archive --format=tar --prefix="eventsum-$upstream/" \
    HEAD -- . ':(exclude)debian' | xz -T1 -6 -c >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
