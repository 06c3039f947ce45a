"""Measures what a resize storm at the largest terminal size costs in memory, for terminal
types that erase in the background in force (xterm-256color) and one that does not (screen,
whose border is written cell by cell): the guide's peak resident memory (VmHWM) after SECONDS
of resizes between 4096 x 4096 and 4096 x 4095 on a pseudo-terminal, on the species menu.
The goal: the type without background erase peaks no higher than 1.25 times the other.

Usage: python3 bench/measure_border_memory.py RIVUK DATA_DIR [SECONDS]"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
from guide_pty import Job  # noqa: E402


def peak_resident_kib(rivuk, data, term, seconds):
    work = tempfile.mkdtemp()
    try:
        for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
            shutil.copy(os.path.join(data, name), work)
        job = Job(rivuk, work, env={"TERM": term})
        try:
            job.read_until("▀".encode())
            job.send(b" ")
            job.read_until(b"CHANNEL")
            start, resizes = time.monotonic(), 0
            while time.monotonic() - start < seconds:
                job.resize(4096, 4096 - resizes % 2)
                resizes += 1
                job.read_for(0.05)
            with open(f"/proc/{job.pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1]), resizes
            return 0, resizes
        finally:
            job.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    peaks = {}
    for term in ("xterm-256color", "screen"):
        peaks[term], resizes = peak_resident_kib(rivuk, data, term, seconds)
        print(f"TERM={term}: {resizes} resizes, peak resident {peaks[term] / 1024:.1f} MiB")
    ratio = peaks["screen"] / peaks["xterm-256color"]
    print(f"without background erase / with it: {ratio:.2f} (goal at most 1.25)")
    sys.exit(0 if ratio <= 1.25 else 1)


main()
