#!/usr/bin/env bash
# run_share.sh K N PROGRAM [ARGS...]: runs share K (0 to N-1) of a Qt Test
# program's test rows (each data row of a data-driven function, each other
# function whole), every Nth from the Kth in the order it lists them, so that
# one long program runs as N tests side by side. Dealing out rows rather than
# functions keeps the shares even when one big table holds most of the work;
# a row or function added later falls into a share by itself.
set -euo pipefail
k=$1 n=$2
shift 2
listing=$("$@" -datatags 2>/dev/null) || { echo "cannot list the tests of $1" >&2; exit 1; }
rows=()
while read -r _class function tag; do
    [[ -n $function ]] || continue
    rows+=("$function${tag:+:$tag}")
done <<<"$listing"
share=()
for i in "${!rows[@]}"; do
    ((i % n == k)) && share+=("${rows[i]}")
done
((${#share[@]} > 0)) || { echo "share $k of $n of $1 holds no test" >&2; exit 1; }
exec "$@" "${share[@]}"
