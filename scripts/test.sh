#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: every test
# in the normal build but the Debian package's (see README.md), then the unit
# tests again with AddressSanitizer and UndefinedBehaviorSanitizer. Warnings
# are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
jobs=$(nproc)

# configure DIR TYPE [OPTION...]: a build folder already configured keeps the
# build type it was given; a new one gets TYPE.
configure() {
    local dir=$1 type=$2
    shift 2
    if [[ -f "$dir/CMakeCache.txt" ]]; then
        cmake -S . -B "$dir" "$@" >/dev/null
    else
        cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    fi
}

configure build RelWithDebInfo -DEVENTSUM_WERROR=ON
cmake --build build --parallel "$jobs"
# The package's test builds the whole program once more: run on its own.
(cd build && ctest --output-on-failure -LE package)

configure build-asan Debug -DEVENTSUM_SANITIZE=ON -DEVENTSUM_WERROR=ON
cmake --build build-asan --parallel "$jobs"
(cd build-asan && ctest --output-on-failure -L unit)
