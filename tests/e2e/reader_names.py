#!/usr/bin/python3
"""What a screen reader finds in the running program, through AT-SPI.

Run inside a session bus of its own (dbus-run-session): the accessibility bus
is started from it on demand. The suite switches the toolkit's accessibility
off for every other test, so this one switches it back on for itself.

usage: reader_names.py INSTALLED_PROGRAM_FOLDER
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

for variable in ("NO_AT_BRIDGE", "GTK_A11Y"):
    os.environ.pop(variable, None)

import pyatspi  # noqa: E402  (after the environment is set)

TIMEOUT = 60

# Roles whose insides are the engine's page, not the program's controls.
PAGE_ROLES = {pyatspi.ROLE_DOCUMENT_WEB, pyatspi.ROLE_DOCUMENT_FRAME, pyatspi.ROLE_EMBEDDED}

SETTINGS = """[Form1]
MostrarVentanaAyuda=0
WindowState=0
Width=800
Height=600
NoPopUp=1
URLinicio1=about:blank
URLinicio2=about:blank
URLinicio3=about:blank
URLinicio4=about:blank
[PaginasAIniciar]
1=about:blank
"""


def walk(node, found, depth=0):
    """Every (role, name, node) under node, the pages' insides left out."""
    if node is None or depth > 40:
        return
    try:
        role, name = node.getRole(), node.name
        count = node.childCount
    except Exception:  # a node that went away while we looked
        return
    found.append((role, name, node))
    if role in PAGE_ROLES:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, found, depth + 1)


def program_nodes(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                found = []
                walk(app, found)
                return found
        except Exception:
            continue
    return []


def main():
    folder = tempfile.mkdtemp(prefix="tp-reader-")
    program = None
    try:
        shutil.copytree(sys.argv[1], folder, dirs_exist_ok=True)
        with open(os.path.join(folder, "tetrapane.ini"), "w") as f:
            f.write(SETTINGS)
        env = dict(os.environ, TETRAPANE_MAKER_HOST="maker.example")
        program = subprocess.Popen([os.path.join(folder, "tetrapane")], cwd=folder, env=env)

        def has(nodes, role, name):
            return any(r == role and n == name for r, n, _ in nodes)

        wanted = [(pyatspi.ROLE_SEPARATOR, "Resize the four browsers")]
        for n in range(1, 5):
            wanted += [
                (pyatspi.ROLE_PANEL, f"Browser {n}"),
                (pyatspi.ROLE_TEXT, f"Address of browser {n}"),
                (pyatspi.ROLE_PUSH_BUTTON, f"Typed addresses of browser {n}"),
                (pyatspi.ROLE_PROGRESS_BAR, f"Loading, browser {n}"),
            ]
        deadline = time.monotonic() + TIMEOUT
        nodes = []
        while time.monotonic() < deadline:
            nodes = program_nodes(program.pid)
            detached = [node for r, n, node in nodes if r == pyatspi.ROLE_FRAME and n.startswith("* ")]
            if detached and all(has(nodes, r, n) for r, n in wanted):
                break
            time.sleep(0.5)
        failures = [f"no {r} named {n!r}" for r, n in wanted if not has(nodes, r, n)]

        star = [node for r, n, node in nodes if n == "Resize the four browsers"]
        if star and not star[0].getState().contains(pyatspi.STATE_FOCUSABLE):
            failures.append("the star cannot take the keyboard")

        # A pane toolbar 384 pixels wide keeps its last commands in "More tools".
        more = [n for r, n, _ in nodes if r == pyatspi.ROLE_PUSH_BUTTON and n == "More tools"]
        if len(more) < 4:
            failures.append(f"{len(more)} \"More tools\" buttons, not one per pane")

        # The detached window's pane goes by the window's caption.
        frames = [node for r, n, node in nodes if r == pyatspi.ROLE_FRAME and n.startswith("* ")]
        if not frames:
            failures.append("no detached window for the start-up page")
        else:
            inside = []
            walk(frames[0], inside)
            for role, name in [(pyatspi.ROLE_PANEL, frames[0].name),
                               (pyatspi.ROLE_TEXT, "Address"),
                               (pyatspi.ROLE_PUSH_BUTTON, "Typed addresses"),
                               (pyatspi.ROLE_PROGRESS_BAR, "Loading")]:
                if not has(inside, role, name):
                    failures.append(f"detached window: no {role} named {name!r}")

        for failure in failures:
            print("FAIL:", failure)
        if failures:
            print("seen:", sorted({(str(r), n) for r, n, _ in nodes if n})[:200])
        return 1 if failures else 0
    finally:
        if program:
            program.send_signal(signal.SIGKILL)
            program.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
