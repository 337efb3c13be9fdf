#!/usr/bin/env python3
"""Driver of bench/startup (bench/startup/run builds the programs and calls this).

Measures, for Tetrapane and for the bare four-view baseline, alternating, the
wall time from process spawn until all four start pages have fired `onload`,
and the PSS summed over the whole process tree at that moment.

    startup.py --program DIST_DIR --bare BARE_EXE [--rounds N] [--warmup N]
"""

import argparse
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import contain  # noqa: E402  (bench/contain.py: every process of a run ends with it)

TIME_TARGET = 1.05  # median time, program / bare
CPU_TARGET = 1.10  # median CPU time of the tree, program / bare
PSS_LIMIT_MIB = 270  # median PSS of the program's tree
WIDTH, HEIGHT = 1000, 700

# A small page of ordinary content. The report goes out from `onload`, which
# fires only after the document and its subresources are done, so neither
# program needs to be instrumented. The round and run tokens in the address
# keep a late report from an earlier run from counting for a later one.
PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Start page {n}</title>
<style>
body {{ font-family: sans-serif; margin: 2em; background: #f4f6fa; color: #223; }}
h1 {{ color: #345987; }} .box {{ border: 1px solid #9ab; padding: 1em; }}
</style></head>
<body onload="fetch('/loaded?run={run}&n={n}', {{cache: 'no-store'}})">
<h1>Start page {n}</h1>
<div class="box"><p>Pane {n}: a short local page with a heading, a paragraph,
a list and a link, styled by a small sheet.</p>
<ul><li>one</li><li>two</li><li>three</li></ul>
<p><a href="/p{n}.html?run={run}">this page again</a></p></div>
</body></html>
"""


class Reports:
    """The `/loaded` reports that arrived, per run token, with their times."""

    def __init__(self):
        self.cond = threading.Condition()
        self.seen = {}  # run token -> {pane number: monotonic time}
        self.asked = {}  # run token -> {pane number: time the page itself was requested}

    def ask(self, run, n):
        now = time.monotonic()
        with self.cond:
            self.asked.setdefault(run, {}).setdefault(n, now)

    def add(self, run, n):
        now = time.monotonic()
        with self.cond:
            self.seen.setdefault(run, {}).setdefault(n, now)
            self.cond.notify_all()

    def wait_all(self, run, count, deadline):
        with self.cond:
            while True:
                got = self.seen.get(run, {})
                if len(got) >= count:
                    return max(got.values())
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)


def make_server(reports):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            q = urllib.parse.parse_qs(url.query)
            run = q.get("run", [""])[0]
            if url.path == "/loaded":
                reports.add(run, q.get("n", [""])[0])
                self.reply(204, b"", "text/plain")
            elif url.path in ("/p1.html", "/p2.html", "/p3.html", "/p4.html"):
                reports.ask(run, url.path[2])
                body = PAGE.format(n=url.path[2], run=run).encode()
                self.reply(200, body, "text/html; charset=utf-8")
            else:
                self.reply(404, b"not here\n", "text/plain")

        def reply(self, code, body, ctype):
            self.send_response(code)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if body:
                self.wfile.write(body)

        def log_message(self, *args):
            pass

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            # Each run ends by killing the engine's network process, which may
            # still hold a kept-alive connection; its reset is expected.
            pass

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# --- processes -------------------------------------------------------------

def all_stats():
    """pid -> (ppid, session id, command name, CPU ticks) for every process we can read."""
    out = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                data = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses; fields follow the last ')'.
        name = data[data.index("(") + 1 : data.rindex(")")]
        fields = data[data.rindex(")") + 2 :].split()
        # utime, stime and the same for reaped children, in clock ticks.
        cpu = sum(int(x) for x in fields[11:15])
        out[int(entry)] = (int(fields[1]), int(fields[3]), name, cpu)
    return out


def process_tree(root, stats=None):
    stats = stats if stats is not None else all_stats()
    children = {}
    for pid, (ppid, *_) in stats.items():
        children.setdefault(ppid, []).append(pid)
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        if pid in stats:
            tree.append(pid)
            todo.extend(children.get(pid, []))
    return tree


def memory_kib(pid):
    """(PSS, USS): the process's share of its pages, and the pages only it maps.
    Both move with what else runs on the machine (a library page another program
    also maps is shared, not private), USS less than PSS."""
    pss = uss = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
                elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                    uss += int(line.split()[1])
    except OSError:
        pass
    return pss, uss


def measure_tree(root):
    stats = all_stats()
    tree = process_tree(root, stats)
    per = [(pid, stats[pid][2], *memory_kib(pid), stats[pid][3]) for pid in tree]
    # (pid, name, PSS KiB, USS KiB, CPU ticks)
    # The tree is what counts; a process of the run's session outside it would
    # mean something escaped the tree (re-parented), so it is named, not hidden.
    sid = stats[root][1] if root in stats else None
    strays = [(pid, s[2]) for pid, s in stats.items()
              if sid is not None and s[1] == sid and pid not in tree]
    return per, strays


def terminate_tree(proc):
    pids = process_tree(proc.pid)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 3.0
    while time.monotonic() < deadline:
        if proc.poll() is not None and not any(os.path.exists(f"/proc/{p}") for p in pids):
            break
        time.sleep(0.05)
    for pid in pids + process_tree(proc.pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        os.killpg(proc.pid, signal.SIGKILL)  # anything left in its session's group
    except (ProcessLookupError, PermissionError):
        pass
    proc.wait()


class Xvfb:
    """One private X display; -displayfd picks a free number and tells us once ready."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(w)
        data = b""
        with os.fdopen(r, "rb") as f:
            while not data.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                data += chunk
        self.display = ":" + data.decode().strip()

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class SessionBus:
    """A run's own session bus, as a desktop has one, with the accessibility bus already
    up. Both are started before the program and are not part of its tree or its time:
    on a desktop they run before any program starts. Without a bus the program's
    single-instance check and the toolkit's accessibility bridge take other paths than
    on a desktop, and a bus library may autolaunch a bus that outlives the run."""

    def __init__(self, env):
        self.proc = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        self.address = self.proc.stdout.readline().decode().strip()
        if not self.address:
            raise RuntimeError("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        # Asking for the accessibility bus's address has the session bus start it.
        a11y = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
             "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
            env=env, capture_output=True, timeout=20, check=False).stdout.decode()
        if "'" in a11y:
            # ...and its registry, which the bridge of the first program would start.
            subprocess.run(
                ["gdbus", "call", "--address", a11y.split("'")[1], "--dest",
                 "org.a11y.atspi.Registry", "--object-path", "/org/a11y/atspi/registry",
                 "--method", "org.freedesktop.DBus.Peer.Ping"],
                env=env, capture_output=True, timeout=20, check=False)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()


# --- one run ---------------------------------------------------------------

def fresh_env(folder, display, mark):
    """A clean environment: the same for both programs, nothing from the caller's desktop."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "LANG": "C.UTF-8",
        "DISPLAY": display,
        "HOME": f"{folder}/home",
        "XDG_DATA_HOME": f"{folder}/data",
        "XDG_CACHE_HOME": f"{folder}/cache",
        "XDG_CONFIG_HOME": f"{folder}/config",
        "XDG_STATE_HOME": f"{folder}/state",
        "XDG_RUNTIME_DIR": f"{folder}/runtime",
        contain.MARK: mark,
    }
    for key in ("HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                "XDG_RUNTIME_DIR"):
        os.makedirs(env[key], mode=0o700, exist_ok=True)
    for key in os.environ.get("STARTUP_PASS_ENV", "").split():
        if key in os.environ:
            env[key] = os.environ[key]
    return env


def write_ini(folder, urls):
    lines = ["[Form1]", "MostrarVentanaAyuda=0", "WindowState=0",
             f"Width={WIDTH}", f"Height={HEIGHT}"]
    lines += [f"URLinicio{i}={u}" for i, u in enumerate(urls, 1)]
    with open(os.path.join(folder, "tetrapane.ini"), "w") as f:
        f.write("\n".join(lines) + "\n")


def run_once(kind, args, base_url, reports, token, workdir, timeout):
    folder = tempfile.mkdtemp(prefix=f"{kind}-", dir=workdir)
    urls = [f"{base_url}/p{n}.html?run={token}" for n in range(1, 5)]
    extra_env = {}
    if kind in ("program", "variant"):
        prog = os.path.join(folder, "prog")
        source = args.program
        if kind == "variant":
            source = args.variant_program or args.program
            extra_env = dict(kv.split("=", 1) for kv in args.variant_env)
        shutil.copytree(source, prog, symlinks=True)
        write_ini(prog, urls)
        argv = [os.path.join(prog, "tetrapane")]
    else:
        argv = [args.bare] + urls
    mark = contain.new_mark(token)
    xvfb = Xvfb()
    log = open(os.path.join(folder, "stderr.log"), "wb")
    proc = bus = None
    try:
        env = fresh_env(folder, xvfb.display, mark)
        env.update(extra_env)
        if not args.no_bus:
            bus = SessionBus(env)
        t0 = time.monotonic()
        # Lets a log line stamped with CLOCK_MONOTONIC be read against the spawn (with --keep).
        log.write(f"# spawned at CLOCK_MONOTONIC {t0 * 1000.0:.1f} ms\n".encode())
        log.flush()
        proc = subprocess.Popen(argv, env=env, cwd=folder, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=log, start_new_session=True)
        done = reports.wait_all(token, 4, t0 + timeout)
        per, strays = measure_tree(proc.pid) if done is not None else ([], [])
    finally:
        # Also on Ctrl+C or an error: nothing of the run may outlive it.
        if proc is not None:
            terminate_tree(proc)
        if bus is not None:
            bus.close()
        xvfb.close()
        log.close()
        # Whatever the run started and the tree no longer holds (daemons a bus started).
        left = contain.sweep(mark)
        if left and args.detail:
            print(f"  {kind:7} ended {left} processes outside the tree after the run")
    if done is None:
        with open(os.path.join(folder, "stderr.log"), "rb") as f:
            tail = f.read()[-2000:].decode(errors="replace")
        raise RuntimeError(f"{kind}: the four pages did not report within {timeout:.0f} s "
                           f"(got {sorted(reports.seen.get(token, {}))})\n{tail}")
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    # Where the time went: until the first page request it is the program's own
    # start-up (toolkit, windows, engine processes); after it, mostly the engine.
    with reports.cond:
        asked = sorted((t - t0) * 1000.0 for t in reports.asked.get(token, {}).values())
        loaded = sorted((t - t0) * 1000.0 for t in reports.seen[token].values())
    phases = (f"requested {asked[0]:.0f}..{asked[-1]:.0f} ms, "
              f"onload {loaded[0]:.0f}..{loaded[-1]:.0f} ms")
    # CPU time of the tree: far less disturbed than wall time by other work on a shared machine.
    cpu_ms = sum(p[4] for p in per) * 1000.0 / os.sysconf("SC_CLK_TCK")
    return (done - t0) * 1000.0, sum(p[2] for p in per), cpu_ms, per, strays, phases


def breakdown(per):
    """PSS MiB and CPU ms per process name, largest PSS first."""
    tick_ms = 1000.0 / os.sysconf("SC_CLK_TCK")
    by = {}
    for _, name, kib, _, cpu in per:
        n, total, ticks = by.get(name, (0, 0, 0))
        by[name] = (n + 1, total + kib, ticks + cpu)
    return ", ".join(f"{name} x{n} {kib / 1024:.1f} MiB {ticks * tick_ms:.0f} ms"
                     for name, (n, kib, ticks) in sorted(by.items(), key=lambda kv: -kv[1][1]))


def print_by_name(procs):
    """Median over the runs of each process name's summed PSS and CPU: shows which
    process a difference between the two programs comes from."""
    tick_ms = 1000.0 / os.sysconf("SC_CLK_TCK")
    print("median per process name (PSS MiB / USS MiB / CPU ms summed over processes of "
          "that name):")
    for kind, runs in procs.items():
        # process_tree lists the spawned process first: it is called "UI" here
        # so that both programs' main processes line up.
        names = sorted({"UI" if p is per[0] else p[1] for per in runs for p in per})
        parts = []
        for name in names:
            kib, uss, ticks = [], [], []
            for per in runs:
                mine = [p for p in per if ("UI" if p is per[0] else p[1]) == name]
                kib.append(sum(p[2] for p in mine))
                uss.append(sum(p[3] for p in mine))
                ticks.append(sum(p[4] for p in mine))
            parts.append(f"{name} {statistics.median(kib) / 1024:.1f} / "
                         f"{statistics.median(uss) / 1024:.1f} / "
                         f"{statistics.median(ticks) * tick_ms:.0f}")
        print(f"  {kind:7} " + ", ".join(parts))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True, help="installed program folder (copied per run)")
    ap.add_argument("--bare", required=True, help="the startup_bare executable")
    ap.add_argument("--rounds", type=int, default=int(os.environ.get("ROUNDS", "10")))
    ap.add_argument("--warmup", type=int, default=int(os.environ.get("WARMUP", "1")),
                    help="uncounted rounds first, so the first counted run does not pay "
                         "for a cold disk cache")
    ap.add_argument("--timeout", type=float, default=float(os.environ.get("STARTUP_TIMEOUT", "60")))
    ap.add_argument("--detail", action="store_true",
                    default=os.environ.get("DETAIL", "0") != "0",
                    help="per run: when the pages were requested and loaded, and PSS and "
                         "CPU per process name; at the end, their medians")
    ap.add_argument("--keep", action="store_true", help="keep each run's folder and log")
    ap.add_argument("--variant-program", metavar="DIR",
                    help="also run this installed program folder (another build) in each round")
    ap.add_argument("--variant-env", metavar="NAME=VALUE", action="append", default=[],
                    help="also run the program (or --variant-program) with this in its "
                         "environment in each round; may be repeated")
    ap.add_argument("--no-bus", action="store_true",
                    help="run without a session bus (no accessibility bus either)")
    args = ap.parse_args()
    left = contain.sweep_stale()
    if left:
        print(f"ended {left} processes left running by earlier benchmark runs")

    reports = Reports()
    server = make_server(reports)
    base_url = f"http://127.0.0.1:{server.server_address[1]}"
    workdir = tempfile.mkdtemp(prefix="tetrapane-startup-")
    kinds = ["program", "bare"]
    if args.variant_program or args.variant_env:
        kinds.insert(1, "variant")
        print(f"variant: {args.variant_program or 'the program'} "
              f"{' '.join(args.variant_env)}".rstrip())
    results = {k: [] for k in kinds}
    procs = {k: [] for k in kinds}  # per counted run: (pid, name, PSS KiB, USS KiB, CPU ticks)
    print(f"pages on {base_url}; {args.rounds} rounds (+{args.warmup} warm-up), "
          f"{', '.join(kinds)} alternating, each on its own Xvfb; work folder {workdir}")
    print(f"load average at start: {os.getloadavg()[0]:.2f} (time figures suffer from other work)")
    print(f"{'round':>5}  " + "   ".join(f"{k + ' ms':>10} {'PSS MiB':>8} {'CPU ms':>7} {'procs':>5}"
                                          for k in kinds))
    try:
        for r in range(-args.warmup, args.rounds):
            row = {}
            for kind in kinds:
                token = f"{kind[0]}{r + args.warmup}"
                ms, kib, cpu, per, strays, phases = run_once(kind, args, base_url, reports,
                                                             token, workdir, args.timeout)
                row[kind] = (ms, kib, cpu, len(per))
                if strays:
                    print(f"  note: {kind} left processes outside its tree: {strays}")
                if args.detail:
                    print(f"  {kind:7} {phases}; {breakdown(per)}")
                if r >= 0:
                    results[kind].append((ms, kib, cpu))
                    procs[kind].append(per)
            label = "warm" if r < 0 else str(r + 1)
            print(f"{label:>5}  " + "   ".join(
                f"{row[k][0]:10.0f} {row[k][1] / 1024:8.1f} {row[k][2]:7.0f} {row[k][3]:5d}"
                for k in kinds), flush=True)
    finally:
        server.shutdown()
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)

    if not results["program"]:
        return 0
    med = {k: [statistics.median(x[i] for x in v) for i in range(3)] for k, v in results.items()}
    print()
    for k in kinds:
        print(f"median  {k:7}  {med[k][0]:7.0f} ms  {med[k][1] / 1024:7.1f} MiB  "
              f"(CPU {med[k][2]:.0f} ms)")
    print(f"load average at end: {os.getloadavg()[0]:.2f}")
    if args.detail:
        print_by_name(procs)
    met = True
    for k in [k for k in kinds if k != "bare"]:
        t_ratio = med[k][0] / med["bare"][0]
        c_ratio = med[k][2] / med["bare"][2]
        pss = med[k][1] / 1024
        verdict = lambda ok: "PASS" if ok else "MISS"  # noqa: E731
        print(f"{k}:")
        print(f"  time ratio {t_ratio:.3f}  target <= {TIME_TARGET:.2f}  "
              f"{verdict(t_ratio <= TIME_TARGET)}")
        print(f"  CPU  ratio {c_ratio:.3f}  target <= {CPU_TARGET:.2f}  "
              f"{verdict(c_ratio <= CPU_TARGET)}")
        print(f"  PSS  {pss:.1f} MiB  target <= {PSS_LIMIT_MIB} MiB  "
              f"{verdict(pss <= PSS_LIMIT_MIB)}  (ratio to bare {med[k][1] / med['bare'][1]:.3f})")
        if k == "program":
            met = t_ratio <= TIME_TARGET and c_ratio <= CPU_TARGET and pss <= PSS_LIMIT_MIB
    return 0 if met else 1

if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as e:
        print(f"startup: {e}", file=sys.stderr)
        sys.exit(2)
