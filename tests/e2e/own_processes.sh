#!/usr/bin/env bash
# A test script stops what it started and nothing else. A script that sources
# lib.sh starts processes that end before it does, and the kernel hands their
# PIDs to other processes: one started by someone else, one started by the
# script itself but never given to lib.sh, one in place of a process a helper
# of the script had started for it. When the script ends, its cleanup must
# leave all three alone, and still stop what is its own.
#
# PIDs are made to come round in a PID namespace of the test's own, where the
# next PID can be chosen (/proc/sys/kernel/ns_last_pid); that takes root, or a
# user namespace of one's own, which Debian allows by default.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} != --inside ]]; then
    namespace=(unshare --pid --fork --kill-child --mount --propagation unchanged)
    ((EUID == 0)) || namespace=(unshare --user --map-root-user --pid --fork --kill-child --mount
        --propagation unchanged)
    # The namespace's own /proc over the one in view. unshare's --mount-proc
    # first makes every mount private, which fails where / is no mount of its
    # own (a chroot); making /proc private is enough to keep the new mount in
    # the new mount namespace.
    own_proc='mount --make-private /proc && mount -t proc proc /proc'
    if ! why=$("${namespace[@]}" sh -c "$own_proc && echo 1 >/proc/sys/kernel/ns_last_pid" 2>&1); then
        echo "SKIPPED: this test needs a PID namespace in which it can choose the next PID," \
            "and \"${namespace[*]}\" could not make one here: $why" >&2
        exit 77 # ctest reports the test as skipped
    fi
    exec "${namespace[@]}" sh -c "$own_proc && exec bash \"\$0\" --inside" "$0"
fi

# From here on this shell is the namespace's first process: when it ends,
# the kernel ends every other process in the namespace.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The next process started in the namespace gets PID $1 (free by then).
next_pid_is() { echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid; }
# Whether process $1 still runs, with its start time $2 (field 22 of its stat).
runs() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    read -r -a fields <<<"${stat##*) }"
    [[ ${fields[0]} != Z && ${fields[19]} == "$2" ]]
}
start_time() {
    local stat
    read -r stat <"/proc/$1/stat"
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[19]}"
}

mkfifo "$work/go" "$work/child-ends"
cat >"$work/script.sh" <<'SCRIPT'
source "$1"
work=$2
# A program that ends at once, twice: their PIDs come free.
start_program sleep 0.2
first=$pid
start_program sleep 0.2
second=$pid
# One that runs until the script ends.
start_program sleep 600
running=$pid
# A helper that starts a process for the script, which ends when told.
bash -c 'read -r _ <"$1" & wait $!; exec sleep 600' helper "$work/child-ends" &
helper=$!
started "$helper"
has_a_child() { [[ -n $(cat "/proc/$helper/task/"*/children 2>/dev/null) ]]; }
poll_until "$PATIENCE" has_a_child || fail "the helper started nothing"
adopt_children "$helper"
child=${!ADOPTED_PROCESSES[*]}
echo >"$work/child-ends"
poll_until "$PATIENCE" gone "$first" && poll_until "$PATIENCE" gone "$second" &&
    poll_until "$PATIENCE" gone "$child" || fail "the processes that should end did not"
# The second one's PID goes to a process the script starts but does not note.
echo $((second - 1)) >/proc/sys/kernel/ns_last_pid
sleep 600 &
later=$!
echo "$first $second $child $later $running $helper" >"$work/pids"
read -r _ <"$work/go"
SCRIPT

PATIENCE=${PATIENCE:-120}
bash "$work/script.sh" "$here/lib.sh" "$work" &
script=$!
for _ in $(seq $((PATIENCE * 20))); do
    [[ -s "$work/pids" ]] && break
    kill -0 "$script" 2>/dev/null || fail "the script ended early"
    sleep 0.05
done
read -r first second child later running helper <"$work/pids" || fail "the script did not start its processes"
((later == second)) || fail "could not make the script's next process take PID $second (it got $later)"
[[ $child =~ ^[0-9]+$ ]] || fail "the script adopted not one process but: $child"

# Processes the script did not start take the PIDs of the first program and
# of the helper's process.
next_pid_is "$first"
sleep 600 &
stranger=$!
next_pid_is "$child"
sleep 600 &
in_place_of_child=$!
((stranger == first && in_place_of_child == child)) ||
    fail "could not hand PIDs $first and $child on (got $stranger and $in_place_of_child)"
declare -A started_at=()
for process in "$stranger" "$in_place_of_child" "$later" "$running" "$helper"; do
    started_at[$process]=$(start_time "$process")
done

echo >"$work/go"
for _ in $(seq $((PATIENCE * 20))); do
    kill -0 "$script" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$script" 2>/dev/null && fail "the script's cleanup did not end within $PATIENCE s"
status=0
wait "$script" || status=$?
((status == 0)) || fail "the script ended with status $status"

runs "$stranger" "${started_at[$stranger]}" ||
    fail "the cleanup ended process $first, which another had started after the script's program ended"
runs "$later" "${started_at[$later]}" ||
    fail "the cleanup ended process $second, which the script had started after its program of that PID ended, but not noted"
runs "$in_place_of_child" "${started_at[$in_place_of_child]}" ||
    fail "the cleanup ended process $child, which another had started after the helper's process ended"
! runs "$running" "${started_at[$running]}" || fail "the cleanup left the script's running program"
! runs "$helper" "${started_at[$helper]}" || fail "the cleanup left the script's helper"
echo "ok: the cleanup stopped the script's own processes and left the three that took over their PIDs"
