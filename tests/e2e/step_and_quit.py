#!/usr/bin/python3
"""Presses "Step" in the running program through the accessibility bus,
waits for the step to show in the upper log, then presses "Beenden".

Usage: step_and_quit.py PID
Exit status 0 when the step came, 1 with a message on stderr otherwise.
"""

import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
import accessibility as a11y  # noqa: E402


def run(pid):
    _app, frame = a11y.find_application(pid)
    w = a11y.Window(frame)
    a11y.press(w.buttons["Step"])
    a11y.wait_until(lambda: w.counter() != 0, a11y.TICK_WAIT_S, '"Step": a step of the simulation')
    a11y.check_sums(w)
    a11y.press_to_quit(w)


if __name__ == "__main__":
    sys.exit(a11y.run_for_pid(run, __doc__))
