#!/usr/bin/env python3
"""Terminal sizes up to the largest a terminal can report (65535 rows or columns), one after
another, under a memory limit: the guide goes on at each, its memory stays bounded (what a
larger size took is given back at a smaller one), and back at 40 x 25 it draws its screen
again and ends as usual, the terminal's settings as before.
Usage: large_size_test.py RIVUK DATA_DIR"""

import os
import resource
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import Job, modes_left_on  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
HALF_BLOCK = "▀".encode()
# The guide's address space, and what it may ever have had resident.
ADDRESS_LIMIT = 1 << 30
RESIDENT_LIMIT_KIB = 64 * 1024
# (rows, columns), in this order: the sides that reach ncurses' limit alone, then the sizes
# that each hold alone but took ever more memory one after the other.
SIZES = [(32768, 80), (1, 32768), (65535, 80), (65535, 65535),
         (1, 32767), (32767, 80), (30, 65535)]


def sanitized(program):
    """Whether the program is built with AddressSanitizer, which reserves far more address
    space than any limit worth setting."""
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run(work):
    for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
        shutil.copy(os.path.join(data, name), work)
    limited = not sanitized(rivuk)
    before = resource.getrlimit(resource.RLIMIT_AS)
    if limited:
        resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_LIMIT, before[1]))
    try:
        job = Job(rivuk, work)
    finally:
        resource.setrlimit(resource.RLIMIT_AS, before)
    try:
        check("the title picture at 40 x 25", job.read_until(HALF_BLOCK))
        for rows, columns in SIZES:
            job.resize(rows, columns)  # the kernel tells the guide by SIGWINCH
            job.read_for(0.5)
            if not check(f"{rows} x {columns}: the guide goes on",
                         job.state() not in (None, "Z"), f"ended with status {job.wait(0.5)}"):
                return
        peak = peak_resident_kib(job.pid) if job.state() else 0
        check("memory stays bounded over all the sizes", 0 < peak < RESIDENT_LIMIT_KIB,
              f"at most {peak} KiB resident")
        since = len(job.output)
        job.resize(25, 40)
        check("back at 40 x 25 the title picture is drawn again",
              job.read_until(HALF_BLOCK, since=since))
        job.signal(signal.SIGTERM)
        status = job.wait(2.0)
        job.read_for(0.2)  # what it wrote last
        check("SIGTERM ends it", status is not None and os.WIFSIGNALED(status) is False,
              f"status {status}")
        check("stty settings as before", job.settings_as_before())
        left = modes_left_on(job.output)
        check("every mode turned off again", not left, f"left on: {left}")
    finally:
        job.close()


work = tempfile.mkdtemp()
try:
    run(work)
finally:
    shutil.rmtree(work, ignore_errors=True)
check.finish()
