#!/usr/bin/python3
"""Presses "Step" in the running program through the accessibility bus until
a step of two has come, which beeps (and, without a sound server, makes the
program say so), then once more: the window still steps after its message.

Usage: step_past_beep.py PID
Exit status 0 when every step came and the sums agree, 1 with a message on
stderr otherwise.
"""

import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
import accessibility as a11y  # noqa: E402

# One step in four is a step of two: fifty steps without one would take a
# chance below one in a million.
MOST_STEPS = 50


def step(w):
    before = w.counter()
    a11y.press(w.buttons["Step"])
    a11y.wait_until(lambda: w.counter() != before, a11y.TICK_WAIT_S, '"Step": a step of the simulation')


def run(pid):
    _app, frame = a11y.find_application(pid)
    w = a11y.Window(frame)
    for _ in range(MOST_STEPS):
        step(w)
        if a11y.text_of(w.lower):
            break
    a11y.check(a11y.text_of(w.lower), f"no step of two in {MOST_STEPS} steps")
    step(w)
    a11y.check_sums(w)


def main():
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    return a11y.run_checked(run, int(sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
