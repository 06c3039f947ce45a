#!/usr/bin/env python3
"""The title picture in terminals that report absurd pixel sizes, under a memory limit: a
terminal may answer "CSI 16 t" with cells of up to 9999 pixels, and its window size may say
65535 x 65535 pixels. rivuk on a pseudo-terminal that takes sixel or kitty images and gives
such sizes (answered, or in the window size) must go on with the picture bounded in memory:
up to the largest picture it composes, the image at full size; beyond it, a kitty image the
terminal scales into the screen's cells, or the half blocks alone for sixel. Then the species
menu, and SIGTERM ends it with the terminal's settings as before.
Usage: picture_size_test.py RIVUK DATA_DIR"""

import os
import resource
import signal
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import PtyReader, run_scenarios, settings_at_start, start_guide  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
SIXEL_ANSWER = b"\x1b[?62;4;22c"
KITTY_ANSWER = b"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"
SIXEL_IMAGE = b"\x1bP9;1;0q"
KITTY_IMAGE = b"a=T,f=24"
KITTY_SCALED = b"s=320,v=200,c=40,r=25"  # the picture, scaled by the terminal into 40 x 25 cells
HALF_BLOCK = "▀".encode()
# The most pixels across or down of a terminal the guide composes the picture for
# (kLargestPictureSide); a terminal of that many in cells of 16 x 32 pixels.
LARGEST_SIDE = 4096
LARGEST_CELLS = (LARGEST_SIDE // 16, LARGEST_SIDE // 32)
# The guide's address space, and what it may ever have had resident.
ADDRESS_LIMIT = 1 << 30
RESIDENT_LIMIT_KIB = 384 * 1024


def sanitized(program):
    """Whether the program is built with AddressSanitizer, which reserves far more address
    space than any limit worth setting."""
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


def limit_memory():
    if not sanitized(rivuk):
        resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_LIMIT, resource.RLIM_INFINITY))


def peak_resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def alive(pid):
    try:
        done, _ = os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:  # already waited for
        return False
    return done == 0


# name, the terminal's answers, its size in cells (columns, rows) and in pixels (width,
# height), and what the title picture must be sent as: bytes the image starts with, or None
# for the half blocks alone.
CASES = [
    ("sixel, cells of 512 x 512 answered", SIXEL_ANSWER, b"\x1b[6;512;512t", (40, 25), (0, 0),
     None),
    ("sixel, cells of 9999 x 9999 answered", SIXEL_ANSWER, b"\x1b[6;9999;9999t", (40, 25),
     (0, 0), None),
    ("sixel, a window of 65535 x 65535 pixels in 200 x 200 cells", SIXEL_ANSWER, b"",
     (200, 200), (65535, 65535), None),
    ("sixel, the largest window in pixels", SIXEL_ANSWER, b"", LARGEST_CELLS,
     (LARGEST_SIDE, LARGEST_SIDE), SIXEL_IMAGE + b"\"1;1;%d;" % LARGEST_SIDE),
    ("kitty, cells of 512 x 512 answered", KITTY_ANSWER, b"\x1b[6;512;512t", (40, 25), (0, 0),
     KITTY_SCALED),
    ("kitty, a window of 65535 x 65535 pixels in 200 x 200 cells", KITTY_ANSWER, b"",
     (200, 200), (65535, 65535), KITTY_SCALED),
    ("kitty, the largest window in pixels", KITTY_ANSWER, b"", LARGEST_CELLS,
     (LARGEST_SIDE, LARGEST_SIDE), b"s=%d,v=%d" % (LARGEST_SIDE, LARGEST_SIDE * 3 // 4)),
]


def stop(pid, term):
    """Ends the guide by SIGTERM, reading what it still writes; its exit status, or None."""
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status
        term.read_until(b"\x00", 0.05)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def scenario(name, answers, cell_answer, size, pixels, sent):
    def run(work):
        pid, master = start_guide(rivuk, data, work, pixels, limit_memory, size)
        term = PtyReader(master)
        settings_before = settings_at_start(master)
        try:
            term.read_until(b"\x1b[c")
            term.send(cell_answer + answers)
            if sent is None:
                shown = term.read_until(HALF_BLOCK)
                term.read_until(b"\x00", 1.0)  # an image would come with the half blocks
                shown = shown and SIXEL_IMAGE not in term.output and \
                    KITTY_IMAGE not in term.output
            else:
                shown = term.read_until(sent, 30)
            if not check(f"{name}: the title picture as it should be", shown and alive(pid),
                         "the guide ended" if not alive(pid) else
                         f"{len(term.output)} bytes, none of {sent!r}"):
                return
            peak = peak_resident_kib(pid)
            check(f"{name}: memory stays bounded", 0 < peak < RESIDENT_LIMIT_KIB,
                  f"at most {peak} KiB resident")
            term.send(b" ")
            check(f"{name}: the species menu", term.read_until(b"SPORTFISH", 30))
            status = stop(pid, term)
            pid = None
            check(f"{name}: SIGTERM ends it", status is not None and not os.WIFSIGNALED(status),
                  f"status {status}")
            check(f"{name}: stty settings as before",
                  termios.tcgetattr(master) == settings_before)
        finally:
            if pid is not None and alive(pid):
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            os.close(master)
    return run


run_scenarios(*(scenario(*case) for case in CASES))
check.finish()
