#!/usr/bin/python3
"""Goes round the window with the keyboard only, as a keyboard or screen
reader user does, and reads where the focus is through the accessibility bus:
the focus starts in the upper log, and Tab visits the lower log and the five
buttons, each named (a screen reader has something to say) and in view, and
comes back to the upper log. The controls sit in the content area right
below the window, with nothing between them a screen reader would have to
pass. Then two more Tabs reach "Beenden" and Space presses it. Keys go in
with xdotool, to the X window that has the keyboard focus.

Usage: keyboard_only.py PID
Exit status 0 when every step held and Space was sent, 1 with a message on
stderr otherwise; the caller checks how the program ended.
"""

import subprocess
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
import pyatspi  # noqa: E402

import accessibility as a11y  # noqa: E402

# Tab's order after the upper log, back to it.
TAB_CYCLE = [a11y.HEADING_LOWER, "Beenden", "Start", "Stop", "Step", "Neustart", a11y.HEADING_UPPER]
CONTROLS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_LABEL)


def focused(frame):
    """The control that has the focus. (A log's viewport, which passes the
    focus on to the log, reports it as well, but cannot take it.)"""
    found = [n for n in a11y.descendants(frame)
             if n.getState().contains(pyatspi.STATE_FOCUSED)
             and n.getState().contains(pyatspi.STATE_FOCUSABLE)]
    return found[0] if len(found) == 1 else None


def described(node):
    return f'{node.getRoleName()} "{node.name}"' if node is not None else "nothing"


def inside(node, frame):
    e, f = a11y.extents(node), a11y.extents(frame)
    return (e.x >= f.x and e.y >= f.y and e.x + e.width <= f.x + f.width
            and e.y + e.height <= f.y + f.height)


def press_key(key, frame, before):
    """Presses `key` and waits until the focus has left `before`."""
    subprocess.run(["xdotool", "key", key], check=True)
    a11y.wait_until(lambda: focused(frame) not in (None, before), a11y.PATIENCE_S,
                    f"a move of the focus from {described(before)} on {key}")
    return focused(frame)


def run(pid):
    _app, frame = a11y.find_application(pid)
    for node in a11y.descendants(frame):
        state = node.getState()
        a11y.check(not (state.contains(pyatspi.STATE_FOCUSABLE) and not node.name),
                   f"a {node.getRoleName()} without a name can take the focus")
        if a11y.role(node) in CONTROLS:
            content = node.parent
            a11y.check(content is not None and content.parent == frame,
                       f"{described(node)} is not in the content area right below the window")

    a11y.wait_until(lambda: focused(frame) is not None, a11y.PATIENCE_S, "a focus in the window")
    now = focused(frame)
    a11y.check(a11y.role(now) == pyatspi.ROLE_TEXT and now.name == a11y.HEADING_UPPER,
               f"the focus starts on {described(now)}, not in the upper log")
    for expected in TAB_CYCLE:
        now = press_key("Tab", frame, now)
        a11y.check(now.name == expected, f'Tab went to {described(now)}, not "{expected}"')
        a11y.check(inside(now, frame), f"{described(now)} has the focus out of view")

    for _ in range(2):
        now = press_key("Tab", frame, now)
    a11y.check(now.name == "Beenden", f'two Tabs on from the upper log reach {described(now)}')
    subprocess.run(["xdotool", "key", "space"], check=True)


if __name__ == "__main__":
    sys.exit(a11y.run_for_pid(run, __doc__))
