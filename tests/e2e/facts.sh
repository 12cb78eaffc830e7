# What the shell tests expect of the window, each written once here (lib.sh
# sources it). They are the tests' own, never read from the program; the C++
# tests keep theirs in window/tests/windowtest.h.

# Colours as RRGGBB.
WINDOW_COLOUR=6F9EC3
LOG_BACKGROUND=AFB2B5
UPPER_LOG_TEXT=000000
LOWER_LOG_TEXT=E80000
# Where the keyboard focus is: the ring around a button, the frame of a log.
FOCUS_COLOUR=000000
# The content area, which is the whole window where there is room for it.
CONTENT_SIZE=600x624
# Places in the content area, which sits at the X screen's top left corner
# where no window manager moves it: the logs as WxH+X+Y, points as "X Y".
UPPER_LOG=600x136+0+245
LOWER_LOG=600x83+0+425
WINDOW_COLOUR_POINT="300 215" # between the explanation and the upper log
START_BUTTON="74 578"
STOP_BUTTON="166 578"
STEP_BUTTON="258 578"
QUIT_BUTTON="540 578" # "Beenden"
# The name the desktop knows the program by: its desktop entry's, its icon's,
# its Wayland app id.
APP_ID=de.eventsum.eventsum
