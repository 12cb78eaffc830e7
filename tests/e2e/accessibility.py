#!/usr/bin/python3
"""Drives the running program the way a screen reader user would: through the
accessibility bus only. It finds the "Demo" window, checks what a screen reader
would announce (names, roles, states, the logs' text), presses the buttons
through their accessible actions and reads the simulation's numbers back.

Usage: accessibility.py PID   (the process id of the running program)
Exit status 0 when every check held, 1 with a message on stderr otherwise.
"""

import os
import re
import signal
import sys
import time

import pyatspi
from gi.repository import Atspi

# Waits are generous (the shell tests' PATIENCE): at nice 19 beside busy
# loops the program and this client may be starved for a long while, and
# only something broken takes this long.
PATIENCE_S = float(os.environ.get("PATIENCE", "120"))
# A step of the simulation comes 2 s after "Step" or "Neustart".
TICK_WAIT_S = PATIENCE_S
# The program's timer period; reads of one snapshot must finish well inside it.
TIMER_PERIOD_S = 2.0
WHOLE_RUN_LIMIT_S = int(4 * PATIENCE_S)
# How long the run grows before "Neustart", so that a log cleared by it is
# told from a continued one by its length, however late the reading comes.
ENTRIES_BEFORE_RESET = 8

# libatspi gives up on a call after a few seconds and then reports the object
# as lacking the interface asked for, which reads like a broken program. A
# starved bus or program answers later than that, so calls wait as long as
# the waits above; how long an answer took is for the caller to judge.
pyatspi.setTimeout(int(PATIENCE_S * 1000), int(PATIENCE_S * 1000))

HEADING_UPPER = "Positive Wirklichkeit"
HEADING_LOWER = "Negative Wirklichkeit"
CAPTION_SUM = "Ereignissumme:"
CAPTION_MISSED = "Relevante Ereignisse, die nicht stattgefunden haben:"
CAPTION_TOTAL = "Vollständige Präsentation aller Ereignisse:"
FOOTER = "TVK"
EXPLANATION_START = "Ereignisse in der Wirklichkeit entstehen aus der Summe"
BUTTONS = ["Beenden", "Start", "Stop", "Step", "Neustart"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def on_alarm(_signum, _frame):
    raise Failure(f"the whole run took longer than {WHOLE_RUN_LIMIT_S} s")


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def role(node):
    return node.getRole()


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def press_action(button):
    """The button's action interface and the index of its "press" action,
    looked up beforehand so that pressing is one call to the program."""
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if name.lower() in ("press", "click"):
            return action, i
    raise Failure(f'button "{button.name}" offers no press action, only {names}')


def press(button):
    """Triggers a button's "press" action, as a screen reader's activation does."""
    action, index = press_action(button)
    check(action.doAction(index), f'"{button.name}" refused its press action')


def press_to_quit(w):
    """Presses "Beenden". The program may end before its answer reaches us,
    which reads as an error here; its exit status is what tells whether
    "Beenden" worked, and the caller checks it. Any other error is told, so
    that a program that does not end is not left unexplained."""
    try:
        press(w.buttons["Beenden"])
    except Failure:
        raise
    except Exception as error:
        print(f'note: pressing "Beenden" gave {type(error).__name__}: {error}', file=sys.stderr)


def text_of(log):
    text = log.queryText()
    return text.getText(0, text.characterCount)


def entries_in(content, what):
    """The numbers in a log's text, which holds entries of the form "N, "."""
    check(re.fullmatch(r"(\d+, )*", content), f'{what} does not hold entries "N, ": {content!r}')
    return [int(n) for n in re.findall(r"\d+", content)]


def number(text, what):
    check(re.fullmatch(r"-?\d+", text), f"{what} shows {text!r}, not a number")
    return int(text)


def labelled_by(node):
    """The nodes that a screen reader announces as the caption of `node`."""
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def wait_until(predicate, limit_s, what):
    deadline = time.monotonic() + limit_s
    while True:
        if predicate():
            return
        if time.monotonic() > deadline:
            raise Failure(f"{what} did not happen within {limit_s} s")
        time.sleep(0.05)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + PATIENCE_S
    while time.monotonic() < deadline:
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                frames = [w for w in app if w is not None and w.name == "Demo"]
                if frames:
                    # Every read below goes to the program itself, never to a
                    # copy cached here that an update event has not reached yet.
                    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
                    return app, frames[0]
        time.sleep(0.1)
    names = [a.name for a in desktop if a is not None]
    raise Failure(f"no window \"Demo\" of process {pid} on the accessibility bus; "
                  f"applications there: {names}")


def same_row(a, b):
    ea, eb = extents(a), extents(b)
    return abs((ea.y + ea.height / 2) - (eb.y + eb.height / 2)) < min(ea.height, eb.height) / 2


def value_beside(caption, labels):
    """The label a sighted user reads as the caption's value: the nearest one
    right of it on the same row."""
    left_edge = extents(caption).x
    beside = [l for l in labels if l is not caption and same_row(caption, l)
              and extents(l).x > left_edge]
    check(beside, f'no value beside "{caption.name}"')
    return min(beside, key=lambda l: extents(l).x)


class Window:
    """The window's controls, found as a screen reader finds them."""

    def __init__(self, frame):
        self.frame = frame
        nodes = list(descendants(frame))
        labels = [n for n in nodes if role(n) == pyatspi.ROLE_LABEL]
        self.visible_labels = [l for l in labels if showing(l)]
        # The menus are hidden (only their shortcuts work), so a screen
        # reader must not be told of a menu bar either.
        menus = [n for n in nodes if role(n) in (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU,
                                                 pyatspi.ROLE_MENU_ITEM)]
        check(not menus, f"the hidden menus are in the accessibility tree: "
                         f"{[(n.getRoleName(), n.name, showing(n)) for n in menus]}")
        hidden = [l for l in labels if not showing(l)]
        # The counter the window keeps its number in is never shown, so a
        # screen reader must not present it either.
        check(not hidden, f"hidden labels are in the accessibility tree: {[l.name for l in hidden]}")

        def one_label(name):
            found = [l for l in self.visible_labels if l.name == name]
            check(len(found) == 1, f"expected one visible label {name!r}, found {len(found)}")
            return found[0]

        self.captions = {name: one_label(name) for name in
                         (HEADING_UPPER, HEADING_LOWER, CAPTION_SUM, CAPTION_MISSED,
                          CAPTION_TOTAL, FOOTER)}
        self.sum = value_beside(self.captions[CAPTION_SUM], self.visible_labels)
        self.missed = value_beside(self.captions[CAPTION_MISSED], self.visible_labels)
        self.total = value_beside(self.captions[CAPTION_TOTAL], self.visible_labels)

        logs = [n for n in nodes if role(n) == pyatspi.ROLE_TEXT]
        check(len(logs) == 2, f"expected two logs with role text, found {len(logs)}: "
                              f"{[l.name for l in logs]}")
        by_name = {l.name: l for l in logs}
        check(set(by_name) == {HEADING_UPPER, HEADING_LOWER},
              f"the logs are named {[l.name for l in logs]}, not after their headings "
              f"{HEADING_UPPER!r} and {HEADING_LOWER!r}")
        self.upper, self.lower = by_name[HEADING_UPPER], by_name[HEADING_LOWER]

        buttons = [n for n in nodes if role(n) == pyatspi.ROLE_PUSH_BUTTON]
        self.buttons = {b.name: b for b in buttons}
        check(sorted(self.buttons) == sorted(BUTTONS) and len(buttons) == len(BUTTONS),
              f"expected the push buttons {BUTTONS}, found {[b.name for b in buttons]}")

    def state(self):
        """The numbers and logs as of one moment: a step of the simulation that
        lands while they are read makes them read again."""
        for _attempt in range(5):
            upper = text_of(self.upper)
            snapshot = {
                "sum": self.sum.name, "missed": self.missed.name, "total": self.total.name,
                "upper": upper, "lower": text_of(self.lower),
            }
            if text_of(self.upper) == upper:  # every step appends to the upper log
                return snapshot
        raise Failure("the simulation stepped during each of five reads")

    def counter(self):
        """The counter: the last value of the upper log, 0 while it is empty."""
        values = entries_in(text_of(self.upper), "upper log")
        return values[-1] if values else 0


def upper_entries(w):
    return entries_in(text_of(w.upper), "upper log")


def check_announcements(w):
    check(role(w.frame) == pyatspi.ROLE_FRAME, f'"Demo" has role {w.frame.getRoleName()}, not frame')
    check(showing(w.frame), '"Demo" is not showing')

    others = [l for l in w.visible_labels
              if l not in w.captions.values() and l not in (w.sum, w.missed, w.total)]
    check(len(others) == 1 and others[0].name.startswith(EXPLANATION_START),
          f"expected the explanation as the one further label, found {[l.name[:40] for l in others]}")

    # Each log is named after the heading a sighted user sees right above it.
    for heading in (HEADING_UPPER, HEADING_LOWER):
        top = extents(w.captions[heading])
        bottom = top.y + top.height
        below = [l for l in (w.upper, w.lower) if extents(l).y >= bottom]
        check(below, f'no log below the heading "{heading}"')
        nearest = min(below, key=lambda l: extents(l).y)
        check(nearest.name == heading,
              f'the log right below "{heading}" is named "{nearest.name}"')
    for log in (w.upper, w.lower):
        states = log.getState()
        check(states.contains(pyatspi.STATE_READ_ONLY) and not states.contains(pyatspi.STATE_EDITABLE),
              f'log "{log.name}" is announced as editable')
        check(showing(log), f'log "{log.name}" is not showing')

    # Each sum is announced with the caption a sighted user reads beside it.
    for caption, value in ((CAPTION_SUM, w.sum), (CAPTION_MISSED, w.missed), (CAPTION_TOTAL, w.total)):
        captions = [t.name for t in labelled_by(value)]
        check(captions == [caption], f'the sum beside "{caption}" is labelled by {captions}')

    for button in w.buttons.values():
        check(showing(button), f'button "{button.name}" is not showing')
        check(button.getState().contains(pyatspi.STATE_ENABLED), f'button "{button.name}" is disabled')


def check_reset(w):
    """Everything at zero and both logs empty."""
    snapshot = w.state()
    expected = {"sum": "0", "missed": "0", "total": "0", "upper": "", "lower": ""}
    check(snapshot == expected, f"not reset: {snapshot}")


def check_sums(w):
    """The sums agree with the logs, and the logs hold every value 1..counter once."""
    snapshot = w.state()
    upper = entries_in(snapshot["upper"], "the upper log")
    lower = entries_in(snapshot["lower"], "the lower log")
    check(upper, "the upper log is empty after a step")
    c = upper[-1]
    check(sorted(upper + lower) == list(range(1, c + 1)),
          f"counter {c}, but the logs hold {upper} and {lower}, not each of 1..{c} once")
    check(number(snapshot["sum"], CAPTION_SUM) == sum(upper),
          f"{CAPTION_SUM} shows {snapshot['sum']}, the upper log sums to {sum(upper)}")
    check(number(snapshot["missed"], CAPTION_MISSED) == sum(lower),
          f"the sum beside \"{CAPTION_MISSED}\" shows {snapshot['missed']}, the lower log sums to {sum(lower)}")
    check(number(snapshot["total"], CAPTION_TOTAL) == c * (c + 1) // 2,
          f"{CAPTION_TOTAL} shows {snapshot['total']}, not {c * (c + 1) // 2} for counter {c}")
    return c, upper, lower


def run(pid):
    app, frame = find_application(pid)
    # Named as the desktop entry names it, not after the executable.
    check(app.name == "Ereignissumme", f'the application is named {app.name!r}, not "Ereignissumme"')
    w = Window(frame)
    check_announcements(w)
    check_reset(w)  # the program starts at zero

    press(w.buttons["Step"])
    wait_until(lambda: w.counter() != 0, TICK_WAIT_S, '"Step": a step of the simulation')
    c, upper, _lower = check_sums(w)
    check(len(upper) == 1 and c in (1, 2), f'"Step" made more than one step: counter {c}')

    # "Neustart" clears both logs and the sums and sets the simulation
    # running. Its first step comes 2 s later, which a starved reader may
    # miss, so the run grows first: a log shorter than before can only have
    # been cleared, and one that then grows shows the run going again.
    press(w.buttons["Start"])
    wait_until(lambda: len(upper_entries(w)) >= ENTRIES_BEFORE_RESET,
               TICK_WAIT_S * ENTRIES_BEFORE_RESET, f'"Start": {ENTRIES_BEFORE_RESET} steps')
    press(w.buttons["Neustart"])
    wait_until(lambda: 0 < len(upper_entries(w)) < ENTRIES_BEFORE_RESET,
               TICK_WAIT_S, '"Neustart": the reset and a step afterwards')

    # Once "Stop" has been handled no step follows; the numbers read then
    # belong to one moment.
    press(w.buttons["Stop"])
    stopped_at = w.counter()
    time.sleep(TIMER_PERIOD_S + 0.5)
    check(w.counter() == stopped_at,
          f'"Stop" did not stop the simulation: counter went from {stopped_at} to {w.counter()}')
    check_sums(w)

    press_to_quit(w)


def run_checked(run, *args):
    """Runs run(*args) within the whole run's time limit: 0 when it passed,
    1 with the failure on stderr otherwise."""
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(WHOLE_RUN_LIMIT_S)
    try:
        run(*args)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    except Exception as error:  # a D-Bus error or timeout: still a clear failure
        print(f"FAIL: {type(error).__name__}: {error}", file=sys.stderr)
        return 1
    return 0


def run_for_pid(run, usage):
    """A script's main(): runs run(PID), the PID its one argument, within the
    whole run's time limit; 2 with `usage` on stderr for other arguments."""
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        print(usage, file=sys.stderr)
        return 2
    return run_checked(run, int(sys.argv[1]))


def main():
    status = run_for_pid(run, __doc__)
    if status == 0:
        print("ok: names, roles, logs and sums read and buttons pressed through the accessibility bus")
    return status


if __name__ == "__main__":
    sys.exit(main())
