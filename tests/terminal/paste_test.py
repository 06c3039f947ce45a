#!/usr/bin/env python3
"""Long pastes on a pseudo-terminal: every key of a paste reaches the guide, whole and in order,
also one typed while the start waits for the terminal's answers; and a break typed behind a
long paste acts at once, not once the keys before it have been taken.
Usage: paste_test.py RIVUK DATA_DIR"""

import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import Job  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
HALF_BLOCK = "▀".encode()
CTRL_BREAK = b"\x1b[57362;5u"  # Ctrl+Pause as the kitty keyboard protocol reports it
# More keys than the key backlog held before it was made large enough for a long paste.
ROUNDS = 3000


def in_folder(case):
    work = tempfile.mkdtemp()
    try:
        for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
            shutil.copy(os.path.join(data, name), work)
        case(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def typed(job, keys):
    """Types `keys` from a thread of its own, as fast as the terminal takes them."""
    def write():
        rest = memoryview(keys)
        while rest:
            try:
                rest = rest[os.write(job.master, rest[:4096]):]
            except OSError:
                return
    writer = threading.Thread(target=write, daemon=True)
    writer.start()
    return writer


def answer_prompt(job, seconds=10):
    """Answers the key prompt, again and again until the guide ends; its wait status."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        job.send(b"x")
        status = job.wait(0.2)
        if status is not None:
            return status
    return None


def typed_during_the_start(work):
    how = "a paste typed before the start"
    # Typed as it starts: the start reads it all while it waits for the terminal's answers.
    job = Job(rivuk, work, answer=False, raw=True)
    try:
        # Title to species menu; then CHANNEL BASS and back, again and again; then its
        # location and season. Any key lost or out of order ends elsewhere.
        keys = b" " + b"7\r4" * ROUNDS + b"7\r2"
        writer = typed(job, keys)
        shown = 0
        arrived = job.read_until(b"MARSHES", 120, since=shown)
        check(f"{how}: all {len(keys)} keys arrive in order", arrived,
              "CHANNEL BASS's location and season never came")
        writer.join(5)
        job.send(CTRL_BREAK)
        check(f"{how}: and the guide still takes keys", job.read_until(b"*Break*", 10))
        check(f"{how}: ends with status 0 after the prompt", answer_prompt(job) == 0)
    finally:
        job.close()


def break_behind_a_paste(work):
    how = "Ctrl+Break behind a paste of 40,000 keys"
    job = Job(rivuk, work)
    try:
        check(f"{how}: the title", job.read_until(HALF_BLOCK))
        job.send(b" ")
        check(f"{how}: the species menu", job.read_until(b"CHANNEL"))
        shown = len(job.output)
        started = time.monotonic()
        writer = typed(job, b"x" * 40000 + CTRL_BREAK)  # keys the species menu ignores
        broke = job.read_until(b"*Break*", 60, since=shown)
        took = time.monotonic() - started
        # Taking the keys before it would need 40 s; reading them all takes a moment.
        check(f"{how}: the break acts within 5 s of the paste's start", broke and took <= 5,
              f"{took:.1f} s" if broke else "it never acted")
        writer.join(5)
        check(f"{how}: ends with status 0 after the prompt", answer_prompt(job) == 0)
    finally:
        job.close()


for case in (typed_during_the_start, break_behind_a_paste):
    in_folder(case)
check.finish()
