#!/usr/bin/env bash
# The simulation keeps going, with sums that agree with its logs, when the
# sound cannot be played: no sound server, a server killed mid-run, a beep
# file missing or broken. And the real program writes no file.
source "$(dirname "$0")/lib.sh"
probe=$1
program=$2
resources=$(dirname "$program")/../Resources

export QT_QPA_PLATFORM=offscreen HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 -p "$HOME" "$XDG_RUNTIME_DIR"

# run_probe NAME ARGS...: runs the probe bounded in time, expects it to pass.
run_probe() {
    local name=$1
    shift
    local status=0
    timeout 60 "$probe" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || status=$?
    [[ $status == 0 ]] || fail "$name: probe exited with $status: $(cat "$WORK/$name.out" "$WORK/$name.err")"
    grep -q 'invariant=ok' "$WORK/$name.out" || fail "$name: $(cat "$WORK/$name.out")"
}

echo "== no sound server"
PULSE_SERVER="unix:$WORK/no-such-socket" run_probe no-server 20 20
[[ $(grep -c 'eventsum:' "$WORK/no-server.err") == 1 ]] ||
    fail "expected one message of ours, got: $(cat "$WORK/no-server.err")"

echo "== beep file missing"
mkdir "$WORK/empty"
PULSE_SERVER="unix:$WORK/no-such-socket" run_probe missing 12 20 "$WORK/empty"
grep -q 'beep-02.mp3' "$WORK/missing.err" || fail "missing: no message names the file"
[[ $(grep -c 'beep-02.mp3' "$WORK/missing.err") == 1 ]] || fail "missing: more than one message"

echo "== beep file broken"
mkdir "$WORK/broken"
head -c 4096 /dev/urandom >"$WORK/broken/beep-02.mp3"
PULSE_SERVER="unix:$WORK/no-such-socket" run_probe broken 12 20 "$WORK/broken"
[[ $(grep -c 'beep-02.mp3' "$WORK/broken.err") == 1 ]] ||
    fail "broken: expected one message naming the file, got: $(cat "$WORK/broken.err")"

echo "== sound server killed while ticking"
export PULSE_SERVER="unix:$WORK/run/native"
pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --log-target="file:$WORK/pulse.log" \
    -L "module-native-protocol-unix socket=$WORK/run/native auth-anonymous=1" \
    -L "module-null-sink sink_name=nullsink rate=44100 channels=2" </dev/null >/dev/null 2>&1 &
pulse=$!
PIDS+=($pulse)
for i in $(seq 150); do
    timeout 2 pactl info >/dev/null 2>&1 && break
    sleep 0.02
done
timeout 2 pactl info >/dev/null 2>&1 || fail "the private sound server did not start"
timeout 60 "$probe" 40 50 >"$WORK/killed.out" 2>"$WORK/killed.err" &
ticking=$!
PIDS+=($ticking)
sleep 0.8
kill -KILL "$pulse"
status=0
wait_for_exit "$ticking" 30 || status=$?
[[ $status == 0 ]] || fail "killed: probe exited with $status: $(cat "$WORK/killed.out" "$WORK/killed.err")"
grep -q 'ticks=40 invariant=ok' "$WORK/killed.out" || fail "killed: $(cat "$WORK/killed.out")"

echo "== the real program writes no file"
unset QT_QPA_PLATFORM
export PULSE_SERVER="unix:$WORK/no-such-socket"
export XDG_CONFIG_HOME="$HOME/config" XDG_CACHE_HOME="$HOME/cache" XDG_DATA_HOME="$HOME/data"
start_xvfb
mkdir -p "$WORK/cwd"
before=$(find "$HOME" "$XDG_RUNTIME_DIR" "$WORK/cwd" "$resources" | sort)
(cd "$WORK/cwd" && exec "$program") 2>"$WORK/program.err" &
pid=$!
PIDS+=($pid)
wid=$(wait_for_window "$pid")
xdotool mousemove --sync 74 578 click 1 # "Start": a tick every two seconds
sleep 4.5
xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
status=0
wait_for_exit "$pid" 10 || status=$?
[[ $status == 0 ]] || fail "the program ended with status $status"
after=$(find "$HOME" "$XDG_RUNTIME_DIR" "$WORK/cwd" "$resources" | sort)
[[ "$before" == "$after" ]] || fail "files appeared: $(diff <(echo "$before") <(echo "$after"))"
echo "ok: every fault left the sums right; nothing was written"
