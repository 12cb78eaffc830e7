# Sourced after lib.sh: a private PulseAudio server with a null sink, as a
# desktop's sound server.

# Starts it in $XDG_RUNTIME_DIR and exports PULSE_SERVER and a private HOME.
start_sound_server() {
    export HOME="$WORK/home" PULSE_SERVER="unix:$XDG_RUNTIME_DIR/native"
    mkdir -m 700 -p "$HOME"
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
        --log-target="file:$WORK/pulse.log" \
        -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/native auth-anonymous=1" \
        -L "module-null-sink sink_name=nullsink rate=44100 channels=2" </dev/null >/dev/null 2>&1 &
    started $!
    answers() { timeout 30 pactl info >/dev/null 2>&1; }
    poll_until "$PATIENCE" answers || fail "the private sound server did not start: $(cat "$WORK/pulse.log")"
}
