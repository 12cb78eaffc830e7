#!/usr/bin/env bash
# run_share.sh K N PROGRAM [ARGS...]: runs share K (0 to N-1) of a Qt Test
# program's test functions, every Nth from the Kth in the order it lists
# them, so that one long program runs as N tests side by side. A function
# added later falls into a share by itself.
set -euo pipefail
k=$1 n=$2
shift 2
listing=$("$@" -functions 2>/dev/null) || { echo "cannot list the functions of $1" >&2; exit 1; }
mapfile -t functions < <(sed -n 's/()$//p' <<<"$listing")
share=()
for i in "${!functions[@]}"; do
    ((i % n == k)) && share+=("${functions[i]}")
done
((${#share[@]} > 0)) || { echo "share $k of $n of $1 holds no function" >&2; exit 1; }
exec "$@" "${share[@]}"
