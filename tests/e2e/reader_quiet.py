#!/usr/bin/python3
"""With a screen reader listening, the program's windows come and go without
a complaint from the toolkit.

A screen reader asks every object it is told about for its name and state,
also as the object goes. This listens as one does, through AT-SPI, while a
GUI test program runs the given tests with accessibility on, and fails when
the program logs a critical or a warning.

Run inside a session bus of its own (dbus-run-session).

usage: reader_quiet.py TEST_PROGRAM GTEST_FILTER
"""
import os
import subprocess
import sys

for variable in ("NO_AT_BRIDGE", "GTK_A11Y"):
    os.environ.pop(variable, None)

import pyatspi  # noqa: E402  (after the environment is set)
from gi.repository import GLib  # noqa: E402

program, tests = sys.argv[1], sys.argv[2]
heard = 0


def ask(event):
    """What a screen reader asks of whatever an event names."""
    global heard
    heard += 1
    for thing in (event.source, event.any_data):
        try:
            thing.name
            thing.getState()
        except Exception:
            pass


pyatspi.Registry.registerEventListener(
    ask, "object:children-changed", "object:state-changed", "window:create", "window:destroy")

run = subprocess.Popen([program, "--gtest_filter=" + tests], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)


def finished():
    if run.poll() is None:
        return True
    pyatspi.Registry.stop()
    return False


GLib.timeout_add(100, finished)
GLib.timeout_add_seconds(100, lambda: (run.kill(), pyatspi.Registry.stop()))
pyatspi.Registry.start()
output = run.stdout.read()
complaints = [line for line in output.splitlines() if "-CRITICAL **" in line or "-WARNING **" in line
              and "no trigger event for menu popup" not in line]
print(output)
print("events heard: %d" % heard)
if run.returncode != 0:
    sys.exit("the tests failed")
if complaints:
    sys.exit("complaints:\n" + "\n".join(complaints))
if heard == 0:
    sys.exit("no event reached the listener")
print("no complaint")
