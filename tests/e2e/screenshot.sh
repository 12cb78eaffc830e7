#!/usr/bin/env bash
# The window's colours on screen: the blue-grey window, the grey logs, black
# entries in the upper log and red ones in the lower log. $1 is the window
# with scripted draws, so the lower log already holds entries when it shows.
source "$(dirname "$0")/lib.sh"
program=$1

# Pixels of colour $2 (RRGGBB) inside rectangle $3 (WxH+X+Y) of screenshot $1.
count_colour() {
    convert "$1" -crop "$3" +repage -format %c histogram:info:- |
        awk -v colour="#$2" '$3 == colour { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

start_xvfb
start_program "$program"
wait_for_window "$pid" >/dev/null

shot="$WORK/screen.ppm"
# The first paint may still be on its way: the screen counts once the window
# shows more than one colour and two screenshots in a row agree. (The
# program ends itself after a minute, so a wait for a colour it does not
# show would end with nothing on the screen.)
rm -f "$WORK/previous.ppm"
drawn_and_settled() {
    import -window root -depth 8 "$shot" || return 1
    (($(convert "$shot" -crop "$CONTENT_SIZE+0+0" -format %k info:) > 1)) &&
        cmp -s "$shot" "$WORK/previous.ppm" && return 0
    cp "$shot" "$WORK/previous.ppm"
    return 1
}
poll_until "$PATIENCE" drawn_and_settled || fail "the window was not drawn, or its picture did not settle"
red=$(count_colour "$shot" "$LOWER_LOG_TEXT" "$LOWER_LOG")

colour_at() {
    convert "$shot" -format '%[hex:p{'"$1,$2"'}]' info: | cut -c1-6
}
for point in "$WINDOW_COLOUR_POINT" "20 560" "590 610"; do
    [[ $(colour_at $point) == "$WINDOW_COLOUR" ]] ||
        fail "window background at $point is $(colour_at $point), not $WINDOW_COLOUR"
done
for point in "300 360" "300 495"; do
    [[ $(colour_at $point) == "$LOG_BACKGROUND" ]] ||
        fail "log background at $point is $(colour_at $point), not $LOG_BACKGROUND"
done

# A bold 12 pt entry has a few dozen pixels fully in the text colour.
((red >= 20)) || fail "the lower log shows $red pixels of $LOWER_LOG_TEXT, expected its entries in red"
black=$(count_colour "$shot" "$UPPER_LOG_TEXT" "$UPPER_LOG")
((black >= 20)) || fail "the upper log shows $black black pixels, expected its entries in black"
upper_red=$(count_colour "$shot" "$LOWER_LOG_TEXT" "$UPPER_LOG")
((upper_red == 0)) || fail "the upper log shows $upper_red red pixels"
echo "ok: backgrounds $WINDOW_COLOUR and $LOG_BACKGROUND, $red red pixels in the lower log, $black black in the upper"
