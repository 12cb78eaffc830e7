#!/bin/sh
# Makes beep-02.mp3 from nothing but sox and lame, so the program ships no
# sound it did not make itself. sox's -R turns off its random dither: running
# this again gives the same bytes.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -R -n -r 44100 -c 1 -b 16 "$work/beep.wav" synth 0.25 sine 880 fade h 0.01 0.25 0.03 vol 0.5
lame --quiet -m m -b 64 "$work/beep.wav" beep-02.mp3
