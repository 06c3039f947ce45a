#!/usr/bin/env python3
"""How long after a continuation the guide in a terminal falls back from the species menu to
its title, with TIMEOUT.DAT at 1500: stopped for 2 s with SIGSTOP at a moment drawn from a
fixed seed within a millisecond of the key that leads to the menu (so that the stop lands while the
menu is drawn as well as while the guide sleeps), then continued. A continuation counts
afresh, so every run falls back 1.5 s after it; the script says how many of RUNS did, with
the shortest, median and longest, and fails when any did not.

Usage: measure_continuation.py RIVUK DATA_DIR [RUNS] [JOBS]"""

import multiprocessing
import os
import random
import shutil
import signal
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
from guide_pty import Job  # noqa: E402

HALF_BLOCK = "▀".encode()
SEED = 1500
STOP = 2.0
# A fall back within these bounds came 1.5 s after the continuation; one at once (the count
# not started afresh) comes within a few milliseconds.
LOW, HIGH = 1.45, 2.5


def run(arguments):
    rivuk, data, delay = arguments
    work = tempfile.mkdtemp()
    try:
        shutil.copy(os.path.join(data, "SPRTTITL.PIC"), work)
        with open(os.path.join(work, "TIMEOUT.DAT"), "w") as limit:
            limit.write("1500\r\n")
        job = Job(rivuk, work)
        try:
            if not job.read_until(HALF_BLOCK, 10):
                return None, "no title picture"
            job.send(b" ")
            time.sleep(delay)
            job.signal(signal.SIGSTOP)
            stopped_until = time.monotonic() + STOP
            while time.monotonic() < stopped_until:
                job.read_for(stopped_until - time.monotonic())
            job.signal(signal.SIGCONT)
            continued = time.monotonic()
            if not job.read_until(b"CHANNEL", 5):
                return None, "no species menu"
            menu = job.output.index(b"CHANNEL")
            if not job.read_until(HALF_BLOCK, 5, since=menu):
                return None, "never fell back"
            return time.monotonic() - continued, ""
        finally:
            job.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) not in (3, 4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    rivuk, data = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    draw = random.Random(SEED)
    delays = [draw.uniform(0, 0.001) for _ in range(runs)]
    with multiprocessing.get_context("fork").Pool(jobs) as pool:
        results = pool.map(run, [(rivuk, data, d) for d in delays])
    took = [t for t, _ in results if t is not None]
    good = [t for t in took if LOW <= t <= HIGH]
    for (t, why), delay in zip(results, delays):
        if t is None or not LOW <= t <= HIGH:
            print(f"stopped {delay * 1000:.1f} ms after the key: "
                  + (why if t is None else f"fell back {t:.3f} s after the continuation"))
    if took:
        print(f"fell back {min(took):.3f} / {statistics.median(took):.3f} / {max(took):.3f} s "
              "after the continuation (shortest / median / longest)")
    print(f"{len(good)} of {runs} runs fell back between {LOW} and {HIGH} s after it")
    return 0 if len(good) == runs else 1


if __name__ == "__main__":
    sys.exit(main())
