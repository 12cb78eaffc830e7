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

upper_log=600x136+0+245
lower_log=600x83+0+425
shot="$WORK/screen.ppm"
# The first paint may still be on its way.
red=0
lower_log_painted() {
    import -window root -depth 8 "$shot"
    red=$(count_colour "$shot" E80000 "$lower_log")
    ((red > 0))
}
poll_until "$PATIENCE" lower_log_painted || true # the checks below say what is wrong

colour_at() {
    convert "$shot" -format '%[hex:p{'"$1,$2"'}]' info: | cut -c1-6
}
for point in "300 215" "20 560" "590 610"; do
    [[ $(colour_at $point) == 6F9EC3 ]] || fail "window background at $point is $(colour_at $point), not 6F9EC3"
done
for point in "300 360" "300 495"; do
    [[ $(colour_at $point) == AFB2B5 ]] || fail "log background at $point is $(colour_at $point), not AFB2B5"
done

# A bold 12 pt entry has a few dozen pixels fully in the text colour.
((red >= 20)) || fail "the lower log shows $red pixels of E80000, expected its entries in red"
black=$(count_colour "$shot" 000000 "$upper_log")
((black >= 20)) || fail "the upper log shows $black black pixels, expected its entries in black"
upper_red=$(count_colour "$shot" E80000 "$upper_log")
((upper_red == 0)) || fail "the upper log shows $upper_red red pixels"
echo "ok: backgrounds 6F9EC3 and AFB2B5, $red red pixels in the lower log, $black black in the upper"
