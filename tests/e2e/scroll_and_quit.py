#!/usr/bin/python3
"""Reaches "Beenden" in a window too small for its content the way a user
does: scrolls the window's content with the mouse wheel until the buttons and
"TVK" are in view, then clicks "Beenden" with the mouse. Reads where the
controls are through the accessibility bus; moves the mouse with xdotool.

Usage: scroll_and_quit.py PID SCALE   (SCALE: the program's QT_SCALE_FACTOR)
Exit status 0 when the click was made, 1 with a message on stderr otherwise.
"""

import subprocess
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
import pyatspi  # noqa: E402

import accessibility as a11y  # noqa: E402

# The content area's height; a window that shows all of it needs no scrolling.
CONTENT_HEIGHT = 624
WHEEL_TURNS = 40


def inside(node, frame):
    e, f = a11y.extents(node), a11y.extents(frame)
    return (e.x >= f.x and e.y >= f.y and e.x + e.width <= f.x + f.width
            and e.y + e.height <= f.y + f.height)


def mouse(scale, x, y, *actions):
    # Accessibility coordinates are Qt's device-independent pixels.
    subprocess.run(["xdotool", "mousemove", "--sync", str(round(x * scale)), str(round(y * scale)),
                    *actions], check=True)


def run(pid, scale):
    _app, frame = a11y.find_application(pid)
    f = a11y.extents(frame)
    a11y.check(f.height < CONTENT_HEIGHT,
               f"the window shows all of its content ({f.width}x{f.height}): nothing to scroll")
    nodes = list(a11y.descendants(frame))
    controls = [n for n in nodes if a11y.showing(n) and a11y.role(n) in
                (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT)]
    for control in controls:
        e = a11y.extents(control)
        a11y.check(e.x >= f.x and e.x + e.width <= f.x + f.width,
                   f'"{control.name}" reaches beyond the window\'s sides')
    buttons = {n.name: n for n in controls if a11y.role(n) == pyatspi.ROLE_PUSH_BUTTON}
    footer = [n for n in controls if n.name == a11y.FOOTER]
    a11y.check(len(footer) == 1 and "Beenden" in buttons, "no \"TVK\" or no \"Beenden\" shown")
    bottom = list(buttons.values()) + footer
    a11y.check(not all(inside(n, frame) for n in bottom),
               "the buttons and \"TVK\" are in view before any scrolling")

    # The wheel over the explanation, which does not scroll by itself. Each
    # turn has scrolled before the next is made, and before "Beenden" is
    # looked for: a turn still on its way would move it from under the click.
    quit_button = buttons["Beenden"]
    for _turn in range(WHEEL_TURNS):
        if all(inside(n, frame) for n in bottom):
            break
        before = a11y.extents(quit_button).y
        mouse(scale, f.x + f.width / 2, f.y + 40, "click", "5")
        a11y.wait_until(lambda: a11y.extents(quit_button).y != before, a11y.PATIENCE_S,
                        f'a turn of the wheel scrolling the content ("Beenden" at y {before})')
    a11y.check(all(inside(n, frame) for n in bottom),
               f"{WHEEL_TURNS} turns of the wheel did not bring the buttons and \"TVK\" into view")
    e = a11y.extents(buttons["Beenden"])
    mouse(scale, e.x + e.width / 2, e.y + e.height / 2, "click", "1")


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    return a11y.run_checked(run, int(sys.argv[1]), float(sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
