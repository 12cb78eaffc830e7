#!/usr/bin/python3
"""Asks the running program, through the accessibility bus, to press one of
its buttons and then to read its upper log back: both are answered by the
program's window thread, so they show whether the window still answers.

Usage: faults_client.py PID BUTTON LIMIT_S
Prints how long the program took; exit status 0 when it answered within
LIMIT_S seconds, 1 with a message on stderr otherwise.
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessibility as a11y  # noqa: E402  (found beside this file)


def main():
    if len(sys.argv) != 4 or not sys.argv[1].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    pid, button, limit_s = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    signal.signal(signal.SIGALRM, a11y.on_alarm)
    signal.alarm(a11y.WHOLE_RUN_LIMIT_S)
    try:
        _app, frame = a11y.find_application(pid)
        window = a11y.Window(frame)
        a11y.check(button in window.buttons, f"no button {button!r}")
        # Only the press and the read are timed, two calls the window thread
        # answers; finding the interfaces first keeps the client's own round
        # trips, slow on a starved machine, out of the figure.
        action, index = a11y.press_action(window.buttons[button])
        upper = window.upper.queryText() if button != "Beenden" else None
        start = time.monotonic()
        a11y.check(action.doAction(index), f'"{button}" refused its press action')
        if upper is not None:
            upper.getText(0, -1)
        took = time.monotonic() - start
    except a11y.Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    except Exception as error:  # a D-Bus error: the window did not answer at all
        print(f"FAIL: {type(error).__name__}: {error}", file=sys.stderr)
        return 1
    print(f'"{button}" answered in {took:.3f} s')
    if took > limit_s:
        print(f'FAIL: "{button}" took {took:.3f} s, more than {limit_s} s', file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
