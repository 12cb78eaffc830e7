#!/usr/bin/env bash
# Maximised and full screen on Wayland, as a user meets them. First the title
# bar that Qt draws itself where the compositor leaves it to the client
# (weston here, GNOME alike), clicked as a user clicks it: weston runs nested
# in an X server, so clicks on the X screen reach the program's title bar. A
# double-click on the title and a click on each button but "close" must leave
# the program running, with its content at 600 x 624 where it was; a step
# must still come and "Beenden" end it with status 0. A click on "close" ends
# it with status 0 as well. Then a compositor that makes every window full
# screen (weston's kiosk shell): the program must run on, at 600 x 624.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/session.sh"
program=$1

start_xvfb
start_accessibility_bus
start_sound_server

# Weston 12 renamed its backends (Debian 13); Debian 12's weston 10 takes the module's name.
weston_major=$(weston --version | sed -n 's/^weston \([0-9]*\).*/\1/p')
if ((${weston_major:-0} >= 12)); then backend=x11; else backend=x11-backend.so; fi
# Starts weston with socket $1 and shell $2 on the X screen; sets weston_pid.
start_weston() {
    weston --backend="$backend" --shell="$2" --width=1000 --height=708 --socket="$1" \
        --idle-time=0 >"$WORK/weston.log" 2>&1 </dev/null &
    weston_pid=$!
    started "$weston_pid"
    socket_open_or_weston_gone() { [[ -S "$XDG_RUNTIME_DIR/$1" ]] || gone "$weston_pid"; }
    poll_until "$PATIENCE" socket_open_or_weston_gone "$1"
    [[ -S "$XDG_RUNTIME_DIR/$1" ]] || fail "weston did not open its socket: $(cat "$WORK/weston.log")"
    export WAYLAND_DISPLAY=$1
}
start_weston wayland-desktop desktop-shell.so
export XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland

# The weston helpers it starts end with it; stop them too should they not.
collect_weston_helpers() { adopt_children "$weston_pid"; }

# The program's content area on screen as WxH+X+Y: the box of its steel-blue
# background (a black border makes the box the steel blue's). Its x extent
# comes from the whole screen, its y extent from a strip inside it that leaves
# out the title bar's icon and buttons.
shot="$WORK/screen.ppm"
content_rect() {
    import -window root -depth 8 "$shot" || return 1
    local box w x
    box=$(convert "$shot" -fill black +opaque "#$WINDOW_COLOUR" -bordercolor black -border 1 \
        -format '%@' info: 2>/dev/null) || return 1
    [[ $box =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]] || return 1
    w=${BASH_REMATCH[1]} x=$((BASH_REMATCH[2] - 1))
    ((w > 200)) || return 1
    box=$(convert "$shot" -crop "$((w - 200))x10000+$((x + 100))+0" +repage \
        -fill black +opaque "#$WINDOW_COLOUR" -bordercolor black -border 1 -format '%@' info: 2>/dev/null) ||
        return 1
    [[ $box =~ ^[0-9]+x([0-9]+)\+[0-9]+\+([0-9]+)$ ]] || return 1
    echo "${w}x${BASH_REMATCH[1]}+$x+$((BASH_REMATCH[2] - 1))"
}
rect=
content_shown_or_program_gone() {
    rect=$(content_rect) && [[ $rect == "$CONTENT_SIZE"+* ]] || gone "$pid"
}
content_back_or_program_gone() {
    rect=$(content_rect) && [[ $rect == "$first" ]] || gone "$pid"
}

# What the program and the compositor tell each other, from the Wayland
# library's trace (wayland 1.23 writes "#" where older ones write "@").
trace() { grep -cE "xdg_toplevel[@#][0-9]+\\.$1" "$WORK/stderr" || true; }
# The presses and releases of pointer buttons the program was told of.
buttons() { grep -cE 'wl_pointer[@#][0-9]+\.button\(' "$WORK/stderr" || true; }
presses() { grep -cE 'wl_pointer[@#][0-9]+\.button\(.*, 1\)$' "$WORK/stderr" || true; }
# The last of what the program was told of the pointer, for the messages.
pointer_news() { grep -E 'wl_pointer[@#][0-9]+\.(enter|leave|motion|button)\(' "$WORK/stderr" | tail -${1:-3}; }
# What the program printed besides the trace, whose lines each begin with a
# time in brackets.
printed() { grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$WORK/stderr" || true; }
# Whether a configure without a size (the window's own, normal size) came
# after the last one with a size (maximised or full screen).
configured_normal_again() {
    grep -E 'xdg_toplevel[@#][0-9]+\.configure\(' "$WORK/stderr" | tail -1 |
        grep -qE '\.configure\(0, 0,'
}

WAYLAND_DEBUG=client QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
poll_until "$PATIENCE" content_shown_or_program_gone
gone "$pid" && fail "the program ended at start: $(grep -iE 'error|warn' "$WORK/stderr" | tail -5)"
[[ $rect == "$CONTENT_SIZE"+* ]] || fail "the content area shows as $rect, not $CONTENT_SIZE"
collect_weston_helpers
first=$rect
[[ $first =~ \+([0-9]+)\+([0-9]+)$ ]]
# Qt's own title bar: 30 pixels above the content, a 3-pixel border beside it,
# and its buttons, 18 pixels wide, at the right: close, maximise, minimise.
left=$((BASH_REMATCH[1] - 3)) bar_y=$((BASH_REMATCH[2] - 30 + 15))
title_x=$((left + 200)) minimise_x=$((left + 543)) maximise_x=$((left + 566)) close_x=$((left + 589))
top=$((bar_y - 15))

# Weston's X11 backend passes the X pointer's moves on as relative motion and
# takes an absolute position only when the pointer enters its window. At its
# start weston may already have taken the X pointer's place (mid-screen) as
# its reference while its own pointer still sits at 0,0; every later move then
# lands off by that difference, clamped at the screen's edge, and a click
# meant for the title bar hits the panel's terminal launcher. So the pointer
# enters weston's window afresh from outside (the bottom-right corner of the
# X screen, which weston's smaller window leaves free) on its way to each
# click; the click waits until the program has been told the pointer is at
# that spot. (An entry where weston's pointer already is tells it nothing new.)
enter_at() {
    local corner
    corner=$(xdotool getdisplaygeometry | awk '{print $1 - 1, $2 - 1}')
    # shellcheck disable=SC2086 # the corner is two numbers
    xdotool mousemove --sync $corner mousemove --sync "$1" "$2"
}
# Waits until the program has been told the pointer is at $3,$4 on its window
# (its title bar included), which is $1,$2 on the screen.
told_pointer_at() {
    pointer_told_or_program_gone() {
        grep -E 'wl_pointer[@#][0-9]+\.(enter|motion)\(' "$WORK/stderr" | tail -1 |
            grep -qE ", $1(\.0+)?, $2(\.0+)?\)\$" || gone "$pid"
    }
    poll_until "$PATIENCE" pointer_told_or_program_gone "$3" "$4" ||
        fail "the program was never told the pointer is at $3,$4 on its window ($1,$2 on the screen);" \
            "the last it was told: $(pointer_news)"
    gone "$pid" && fail "the program ended before a click: $(grep -E 'error|does not match' "$WORK/stderr" | tail -3)"
    return 0
}
# Puts the pointer at $1,$2 on the screen, which is $3,$4 on the program's
# window.
point_at() {
    enter_at "$1" "$2"
    told_pointer_at "$@"
}

alive_at_its_place() {
    gone "$pid" && fail "$1 ended the program: $(grep -E 'error|does not match' "$WORK/stderr" | tail -3)"
    poll_until "$PATIENCE" content_back_or_program_gone || true
    gone "$pid" && fail "$1 ended the program: $(grep -E 'error|does not match' "$WORK/stderr" | tail -3)"
    [[ $rect == "$first" ]] || fail "after $1 the content shows as $rect, not $first as before"
}

# clicked N WHAT: waits until the program has been told of N more presses and
# releases than before the click (`clicks`), or has ended.
clicked() {
    told_or_gone() { (($(buttons) >= clicks + $1)) || gone "$pid"; }
    poll_until "$PATIENCE" told_or_gone "$1" || fail "$2 did not reach the program: $(pointer_news)"
}

# Weston takes a press on the title as the start of a move when the program
# asks for one while the button is still down; the rest of the click then
# goes to the move, not to the program, and on a loaded machine a whole
# double-click may go so. A step of the pointer after the clicks shows when
# weston has dealt with them: the program is told of it only afterwards. A
# double-click the program did not see whole is made again.
double_clicked=
for attempt in 1 2 3 4 5; do
    point_at "$title_x" "$bar_y" $((title_x - left)) $((bar_y - top))
    before=$(presses)
    xdotool click --repeat 2 --delay 100 1 mousemove_relative --sync 1 0
    told_pointer_at $((title_x + 1)) "$bar_y" $((title_x + 1 - left)) $((bar_y - top))
    if (($(presses) >= before + 2)); then
        double_clicked=1
        break
    fi
done
[[ -n $double_clicked ]] ||
    fail "weston took each of $attempt double-clicks on the title for a move: $(pointer_news 6)"
alive_at_its_place "a double-click on the title"

for click in first second; do
    maximised=$(trace set_maximized) sized=$(trace 'configure\([1-9]')
    point_at "$maximise_x" "$bar_y" $((maximise_x - left)) $((bar_y - top))
    xdotool click 1
    asked() { (($(trace set_maximized) > maximised)) || gone "$pid"; }
    poll_until "$PATIENCE" asked || fail "the $click click on maximise asked the compositor nothing"
    # The compositor answers with the maximised size; the window must take
    # it and then ask to be normal again.
    answered() { (($(trace 'configure\([1-9]') > sized)) && configured_normal_again || gone "$pid"; }
    poll_until "$PATIENCE" answered || fail "the window did not return from the maximised state"
    alive_at_its_place "the $click click on maximise"
done

# Weston's own maximise key, Super+Shift+M, pressed three times: each press
# maximises the window by the compositor's own choice, and each time the
# window must ask to be normal again, once, and come back at 600 x 624 where
# it was. Weston gives the key to the surface that has its keyboard focus, so
# before each press weston's X window has the X keyboard focus and the last
# word the program had of weston's keyboard focus was that it has it.
# Qt 6.4's Wayland plugin holds a configured size to the window's maximum
# size: a fixed-size window that the compositor maximises on its own then
# draws at its own size, a protocol error that ends the program. There the
# key is not pressed.
qt_library=$(readlink -f "$(ldd "$program" | awk '$1 ~ /^libQt6Gui\.so/ { print $3 }')")
if [[ $qt_library == *.so.6.4.* ]]; then
    echo "note: ${qt_library##*/}: weston's maximise key not pressed (Qt 6.4 cannot take the compositor's size)"
else
    enter_at "$((left + 300))" "$((top + 300))"
    weston_window=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
    xdotool windowfocus --sync "$weston_window"
    told_keyboard_focus_or_program_gone() {
        grep -E 'wl_keyboard[@#][0-9]+\.(enter|leave)\(' "$WORK/stderr" | tail -1 | grep -q '\.enter(' ||
            gone "$pid"
    }
    asked_before=$(trace unset_maximized)
    for press in first second third; do
        poll_until "$PATIENCE" told_keyboard_focus_or_program_gone ||
            fail "before the $press Super+Shift+M the program was not told it has the keyboard focus"
        gone "$pid" && fail "the program ended before the $press Super+Shift+M: $(grep -E 'error|does not match' "$WORK/stderr" | tail -3)"
        sized=$(trace 'configure\([1-9]') asked=$(trace unset_maximized)
        xdotool key super+shift+m
        maximised() { (($(trace 'configure\([1-9]') > sized)) || gone "$pid"; }
        poll_until "$PATIENCE" maximised || fail "the $press Super+Shift+M did not maximise the window"
        back() { (($(trace unset_maximized) > asked)) && configured_normal_again || gone "$pid"; }
        poll_until "$PATIENCE" back || fail "after the $press Super+Shift+M the window did not return to normal"
        alive_at_its_place "the $press Super+Shift+M"
    done
    (($(trace unset_maximized) == asked_before + 3)) ||
        fail "three Super+Shift+M made the window ask $(($(trace unset_maximized) - asked_before)) times to be normal, not three"
fi

minimised=$(trace set_minimized)
point_at "$minimise_x" "$bar_y" $((minimise_x - left)) $((bar_y - top))
xdotool click 1
asked() { (($(trace set_minimized) > minimised)) || gone "$pid"; }
poll_until "$PATIENCE" asked || fail "the click on minimise asked the compositor nothing"
gone "$pid" && fail "the click on minimise ended the program"

step_and_quit "$pid" "after the title-bar clicks"

# The close button ends the program as "Beenden" does, printing nothing but
# the trace, which shows the click reach the button as above.
WAYLAND_DEBUG=client start_program "$program"
poll_until "$PATIENCE" content_shown_or_program_gone
gone "$pid" && fail "the program ended at start: $(printed)"
[[ $rect =~ \+([0-9]+)\+([0-9]+)$ ]]
left=$((BASH_REMATCH[1] - 3)) top=$((BASH_REMATCH[2] - 30))
point_at $((left + 589)) $((top + 15)) 589 15
clicks=$(buttons)
xdotool click 1
clicked 2 "the click on close"
poll_until "$PATIENCE" gone "$pid" ||
    fail "the program was told of the click on close but did not end within $PATIENCE s: $(pointer_news 4)"
status=0
wait_for_exit "$pid" 0 || status=$?
[[ $status == 0 ]] || fail "the close button ended the program with status $status"
[[ -z "$(printed)" ]] || fail "the program printed: $(printed)"

# Weston's kiosk shell makes every window full screen and keeps it so. The
# window may be smaller than the screen there (weston 10 centres it, 14 puts
# it in the corner).
stop_own "$weston_pid"
start_weston wayland-kiosk kiosk-shell.so
WAYLAND_DEBUG=client QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$program"
poll_until "$PATIENCE" content_shown_or_program_gone
gone "$pid" && fail "the program ended in the kiosk shell: $(grep -E 'error|does not match' "$WORK/stderr" | tail -3)"
[[ $rect == "$CONTENT_SIZE"+* ]] || fail "in the kiosk shell the content shows as $rect, not $CONTENT_SIZE"
collect_weston_helpers
(($(trace 'configure\([1-9]') > 0)) || fail "the kiosk shell did not make the window full screen"
step_and_quit "$pid" "in the kiosk shell"
# It asked once to be normal, and not again while the shell kept it full screen.
(($(trace unset_fullscreen) <= 1)) ||
    fail "in the kiosk shell the window asked $(trace unset_fullscreen) times to leave full screen"
echo "ok: title double-click, maximise twice and minimise leave it running at $CONTENT_SIZE where it was;" \
    "a step, \"Beenden\" and close end with status 0; full screen in the kiosk shell it runs at $CONTENT_SIZE"
