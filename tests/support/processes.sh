# Sourced by the test scripts: processes known by who they are, not by their
# PID alone. The kernel hands a PID out again once its process has ended (on
# a machine with PIDs up to 32768, within minutes when much is started), so a
# PID a script noted may by now be an unrelated process. A process is ours
# only while it is the one we noted: our own child with the start time it had
# (field 22 of /proc/PID/stat, in hundredths of a second since boot; a later
# process under the same PID could share it only if the kernel had gone round
# all other PIDs within that hundredth), or a process another of ours started
# for us, with the start time and command it had. Signals go only to
# processes that are ours by that check; the check and the signal are
# microseconds apart.

# PID -> "PARENT START" of the processes this script started.
declare -A OWN_PROCESSES=()
# PID -> "START COMMAND" of the processes started for us by one of ours.
declare -A ADOPTED_PROCESSES=()

# process_facts PID: sets state, parent and start from /proc/PID/stat; fails
# when there is no such process. The command name in parentheses may hold
# spaces and parentheses itself: the fields that follow come after the last ')'.
process_facts() {
    local stat rest
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    rest=${stat##*) }
    # shellcheck disable=SC2034 # state is for the callers
    read -r state parent _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ start _ <<<"$rest"
    [[ -n $start ]]
}

# The command line of process $1, arguments joined by spaces.
process_command() {
    local -a words
    { mapfile -d '' words <"/proc/$1/cmdline"; } 2>/dev/null || return 1
    echo "${words[*]}"
}

# own_process PID: notes PID, a process this shell has just started in the
# background ($!), as its own. One that has already ended is noted as gone.
own_process() {
    local state parent start
    if process_facts "$1" && ((parent == BASHPID)); then
        OWN_PROCESSES[$1]="$parent $start"
    else
        OWN_PROCESSES[$1]=gone
    fi
}

# adopt_children PID: notes the present children of PID, a process of ours,
# as ours too (the bus daemon at-spi-bus-launcher starts, weston's helpers),
# so that they are stopped should they outlive their parent.
adopt_children() {
    is_own "$1" || return 0
    local child state parent start command again
    for child in $(cat "/proc/$1/task/"*/children 2>/dev/null); do
        process_facts "$child" && ((parent == $1)) || continue
        again=$start
        command=$(process_command "$child") || continue
        # Still the same child once its command was read.
        process_facts "$child" && ((parent == $1 && start == again)) || continue
        ADOPTED_PROCESSES[$child]="$start $command"
    done
}

# is_own PID: whether PID is still the process noted by own_process or
# adopt_children. A PID noted by neither counts as ours only while it is a
# child of this script.
is_own() {
    local state parent start noted=${OWN_PROCESSES[$1]:-} adopted=${ADOPTED_PROCESSES[$1]:-}
    process_facts "$1" || return 1
    if [[ -n $noted ]]; then
        [[ $noted == "$parent $start" ]]
    elif [[ -n $adopted ]]; then
        [[ ${adopted%% *} == "$start" && ${adopted#* } == "$(process_command "$1")" ]]
    else
        ((parent == $$))
    fi
}

# signal_own SIGNAL PID: sends SIGNAL (TERM, KILL, STOP, ...) to PID while it
# is still ours; fails, sending nothing, when it is not.
signal_own() {
    is_own "$2" && kill "-$1" "$2" 2>/dev/null
}

# reap PID: collects PID, a child of ours that has ended, and returns with
# its exit status. Should another child of ours have taken its PID since,
# `wait` would wait for that one: it is left alone, and the status, lost,
# is 127 as for a PID that was never ours.
reap() {
    local state parent start
    if process_facts "$1" && ! is_own "$1"; then
        return 127
    fi
    wait "$1" 2>/dev/null
}

# Whether process $1 is gone: ended (a zombie counts as ended) or no longer
# the process we noted under its PID.
gone() {
    local state parent start
    ! is_own "$1" || { process_facts "$1" && [[ $state == Z ]]; }
}
