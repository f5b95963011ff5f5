#!/usr/bin/env python3
"""Start-up, memory and idle figures of dpu against the two floor programs.

Each run launches dpu, floor_plain and floor_midi in turn (the order rotates
from run to run, so a busy machine weighs on all three alike), each in a fresh
copy of the run folder, on one Xvfb server, started with --first-paint:

  start   from just before exec to the "first-paint" line the main window
          prints at its first paint event (CLOCK_MONOTONIC on both sides);
  memory  peak resident memory (VmHWM) --settle seconds after that paint;
  idle    CPU time (user + system) used over the next --idle seconds while
          the window sits idle and the music plays.

Every audio driver named by --audio is measured (SDL's dummy and disk drivers:
no sound card needed). Prints medians, the ratios to the floors and the load
average of the machine before and after.

  bench/startup.py --build build --runs 7
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def start_xvfb():
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        display = pipe.readline().strip()
    if not display:
        server.kill()
        sys.exit("Xvfb did not start")
    return server, ":" + display


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(exe, run_dir, display, driver, settle, idle, timeout=60):
    """One launch: (start ms, peak RSS MiB, idle CPU %)."""
    work = tempfile.mkdtemp(prefix="dpu-startup-")
    try:
        folder = os.path.join(work, "run")
        shutil.copytree(run_dir, folder)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER=driver,
                   SDL_DISKAUDIOFILE=os.path.join(work, "sdlaudio.raw"))
        env.pop("QT_QPA_PLATFORM", None)
        painted = threading.Event()
        stamp = []

        launched = time.monotonic_ns()
        proc = subprocess.Popen([exe, "--first-paint"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)

        def read_stderr():
            for line in proc.stderr:
                if line.startswith("first-paint ") and not stamp:
                    stamp.append(int(line.split()[1]))
                    painted.set()

        reader = threading.Thread(target=read_stderr, daemon=True)
        reader.start()
        try:
            if not painted.wait(timeout):
                raise RuntimeError(f"{exe} printed no first paint within {timeout} s")
            start_ms = (stamp[0] - launched) / 1e6
            time.sleep(settle)
            rss_mib = peak_rss_kib(proc.pid) / 1024
            cpu_before, wall_before = cpu_seconds(proc.pid), time.monotonic()
            time.sleep(idle)
            cpu_after, wall_after = cpu_seconds(proc.pid), time.monotonic()
            idle_pct = 100 * (cpu_after - cpu_before) / (wall_after - wall_before) if idle > 0 else 0.0
        finally:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            reader.join(5)
        return start_ms, rss_mib, idle_pct
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--runs", type=int, default=7, help="launches of each program per driver")
    parser.add_argument("--audio", default="dummy,disk", help="SDL audio drivers, comma separated")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds from first paint to the memory reading")
    parser.add_argument("--dpu", help="the dpu binary to measure (default: BUILD/run/dpu)")
    parser.add_argument("--idle", type=float, default=10.0, help="seconds of idle CPU measured")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    run_dir = os.path.join(build, "run")
    programs = {
        "dpu": os.path.abspath(args.dpu) if args.dpu else os.path.join(run_dir, "dpu"),
        "floor_plain": os.path.join(build, "bench", "floor_plain"),
        "floor_midi": os.path.join(build, "bench", "floor_midi"),
    }
    for exe in programs.values():
        if not os.access(exe, os.X_OK):
            sys.exit(f"missing {exe}: build first (cmake --build {args.build})")

    load_before = os.getloadavg()
    server, display = start_xvfb()
    results = {}
    try:
        for driver in args.audio.split(","):
            names = list(programs)
            for run in range(args.runs):
                order = names[run % 3:] + names[:run % 3]
                for name in order:
                    figures = measure(programs[name], run_dir, display, driver, args.settle, args.idle)
                    results.setdefault((driver, name), []).append(figures)
                    print(f"{driver:5} run {run + 1}/{args.runs} {name:11} start {figures[0]:7.1f} ms"
                          f"  peak RSS {figures[1]:6.1f} MiB  idle CPU {figures[2]:5.2f} %", file=sys.stderr)
    finally:
        server.terminate()
        server.wait()
    load_after = os.getloadavg()

    print(f"Load average (1/5/15 min): before {load_before[0]:.2f}/{load_before[1]:.2f}/{load_before[2]:.2f}, "
          f"after {load_after[0]:.2f}/{load_after[1]:.2f}/{load_after[2]:.2f}; {os.cpu_count()} CPUs; "
          f"{args.runs} runs, medians")
    print()
    print("| Audio | Figure | dpu | floor_plain | floor_midi | dpu / floor | goal |")
    print("|---|---|---|---|---|---|---|")
    for driver in args.audio.split(","):
        med = {name: [statistics.median(f[i] for f in results[(driver, name)]) for i in range(3)]
               for name in programs}
        rows = [
            ("start (ms)", 0, "floor_plain", "<= 1.25"),
            ("peak RSS (MiB)", 1, "floor_midi", "<= 1.3"),
            (f"idle CPU over {args.idle:g} s (%)", 2, "floor_midi", "<= 1.3"),
        ]
        for label, i, floor, goal in rows:
            ratio = med["dpu"][i] / med[floor][i] if med[floor][i] > 0 else float("nan")
            print(f"| {driver} | {label} | {med['dpu'][i]:.2f} | {med['floor_plain'][i]:.2f} | "
                  f"{med['floor_midi'][i]:.2f} | {ratio:.2f} (vs {floor}) | {goal} |")


if __name__ == "__main__":
    main()
