#!/usr/bin/env python3
"""Terminal types compiled to be hostile, on a pseudo-terminal: an entry whose capabilities
take a string where a number goes never crashes the guide. Without cursor addressing it is
refused in one sentence, status 1; without another way to move or to repeat, the guide draws
with the ways it has.
Usage: terminfo_entry_test.py RIVUK DATA_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import Job  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
HALF_BLOCK = "▀".encode()
LIMIT = 5.0

# Each entry is xterm-256color with one capability changed.
ENTRIES = {
    "cup-s": r"cup=\E[%i%p1%s;%p2%sH",
    "hpa-s": r"hpa=\E[%i%p1%sG",
    "vpa-s": r"vpa=\E[%i%p1%sd",
    "rep-s": r"rep=%p1%s\E[%p2%{1}%-%db",
    "cuf-s": r"cuf=\E[%p1%sC",
}


def compile_entries(folder):
    source = os.path.join(folder, "entries.src")
    with open(source, "w") as out:
        for name, change in ENTRIES.items():
            out.write(f"{name}|{name} hostile,\n\t{change},\n\tuse=xterm-256color,\n")
    subprocess.run(["tic", "-x", "-o", folder, source], check=True, stderr=subprocess.DEVNULL)


def run(name, terminfo, work):
    error_r, error_w = os.pipe()
    job = Job(rivuk, work, env={"TERM": name, "TERMINFO": terminfo}, stderr=error_w)
    os.close(error_w)
    try:
        if name == "cup-s":
            status = job.wait(LIMIT)
            os.set_blocking(error_r, False)
            error = os.read(error_r, 65536)
            check(f"{name}: refused with status 1",
                  status is not None and os.waitstatus_to_exitcode(status) == 1, f"{status}")
            check(f"{name}: in one sentence naming the type",
                  error.count(b"\n") == 1 and b"TERM=cup-s cannot place text" in error,
                  repr(error))
            return
        shown = job.read_until(HALF_BLOCK, LIMIT)
        job.send(b" ")
        shown = shown and job.read_until(b"CHANNEL", LIMIT)
        since = len(job.output)
        job.send(b"7\r")
        # The category menu's "SELECT THE CATAGORY OF ...", and its header for CHANNEL BASS.
        shown = shown and job.read_until(b"CATAGORY", LIMIT, since=since)
        check(f"{name}: the title, the menu and a species are drawn", shown,
              repr(job.output[-200:]))
        job.signal(signal.SIGTERM)
        status = job.wait(LIMIT)
        crashed = status is not None and os.WIFSIGNALED(status) and os.WTERMSIG(status) in (
            signal.SIGSEGV, signal.SIGBUS, signal.SIGABRT, signal.SIGFPE, signal.SIGILL)
        check(f"{name}: ends on SIGTERM, not on a crash", status is not None and not crashed,
              f"wait status {status}")
    finally:
        os.close(error_r)
        job.close()


terminfo = tempfile.mkdtemp()
try:
    compile_entries(terminfo)
    for name in ENTRIES:
        work = tempfile.mkdtemp()
        try:
            for file in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
                shutil.copy(os.path.join(data, file), work)
            run(name, terminfo, work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
finally:
    shutil.rmtree(terminfo, ignore_errors=True)
check.finish()
