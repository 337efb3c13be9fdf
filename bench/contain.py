#!/usr/bin/env python3
"""Keeps every process a benchmark starts from outliving it.

A GTK program started without a session bus may have one started for it (the
bus library's autolaunch), and with a bus the accessibility bridge has the bus
start the accessibility bus launcher and its own bus. Those daemons leave the
program's process tree at once, so killing the tree misses them, and each run
leaves them loading every later measurement.

Every process of a run carries TETRAPANE_BENCH_RUN=<driver pid>-<token> in its
environment (daemons a bus activates inherit the bus's environment), so the
run's processes are found by that mark wherever they were re-parented to.

As a command:  bench/contain.py CMD [ARG...]
runs CMD under its own session bus (dbus-run-session, so nothing autolaunches
one), in a process group of its own, then ends whatever still carries the
run's mark. Its exit status is CMD's. Leftovers of earlier runs whose driver
is gone are ended first.
"""

import os
import signal
import subprocess
import sys
import time

MARK = "TETRAPANE_BENCH_RUN"
# Daemons that earlier versions of the benchmarks left behind, unmarked.
DAEMONS = {"dbus-daemon", "dbus-launch", "at-spi-bus-laun", "at-spi2-registr"}


def new_mark(token=""):
    return f"{os.getpid()}-{token or int(time.time() * 1000)}"


def _environ(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return f.read().split(b"\0")
    except OSError:
        return []


def _stat(pid):
    """(command name, ppid) or None."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            data = f.read()
    except OSError:
        return None
    return data[data.index("(") + 1 : data.rindex(")")], int(data[data.rindex(")") + 2 :].split()[1])


def _age_seconds(pid):
    """How long the process has run, or 0 when unknown."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            data = f.read()
        with open("/proc/uptime") as f:
            uptime = float(f.read().split()[0])
    except OSError:
        return 0.0
    start_ticks = int(data[data.rindex(")") + 2 :].split()[19])
    return uptime - start_ticks / os.sysconf("SC_CLK_TCK")


# An unmarked daemon younger than this may belong to a benchmark someone is running now.
UNMARKED_MIN_AGE_S = 20 * 60


def _pids():
    me = os.getpid()
    return [int(e) for e in os.listdir("/proc") if e.isdigit() and int(e) != me]


def marked(mark):
    """Processes carrying exactly this run's mark."""
    want = f"{MARK}={mark}".encode()
    return [pid for pid in _pids() if want in _environ(pid)]


def _alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def end(pids, grace=2.0):
    """SIGTERM, then SIGKILL to whatever is still there after the grace time."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except (ProcessLookupError, PermissionError):
            pass
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline and any(_alive(p) and _stat(p) for p in pids):
        time.sleep(0.05)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


def sweep(mark):
    """Ends every process of the run with this mark; returns how many there were."""
    pids = marked(mark)
    if pids:
        end(pids)
    return len(pids)


def sweep_stale():
    """Ends the leftovers of earlier benchmark runs: marked processes whose driver is
    gone, and unmarked session and accessibility daemons orphaned by earlier versions
    of the benchmarks (their HOME was a benchmark's temporary folder) that have run
    longer than any benchmark run lasts. Nothing else: other people's test servers,
    buses and running benchmarks on the machine stay."""
    stale = []
    prefix = f"{MARK}=".encode()
    for pid in _pids():
        env = _environ(pid)
        marks = [e for e in env if e.startswith(prefix)]
        if marks:
            driver = marks[0][len(prefix):].split(b"-")[0]
            if driver.isdigit() and not _alive(int(driver)):
                stale.append(pid)
            continue
        st = _stat(pid)
        if st is None or st[0] not in DAEMONS or st[1] != 1:
            continue
        home = next((e[5:] for e in env if e.startswith(b"HOME=")), b"")
        if home.startswith(b"/tmp/tetrapane-") and _age_seconds(pid) > UNMARKED_MIN_AGE_S:
            stale.append(pid)
    if stale:
        end(stale)
    return len(stale)


def main(argv):
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    left = sweep_stale()
    if left:
        print(f"contain: ended {left} processes left by earlier benchmark runs", file=sys.stderr)
    mark = new_mark()
    env = dict(os.environ, **{MARK: mark})
    proc = subprocess.Popen(["dbus-run-session", "--"] + argv, env=env, start_new_session=True)

    def forward(signum, _frame):
        try:
            os.killpg(proc.pid, signum)
        except ProcessLookupError:
            pass

    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, forward)
    status = proc.wait()
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    left = sweep(mark)
    if left:
        print(f"contain: ended {left} processes the benchmark left running", file=sys.stderr)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
