#!/usr/bin/env python3
"""No byte stops the guide and no typed key is lost: rivuk on a pseudo-terminal, at the
species menu, is sent the byte strings that once crashed its key decoding and a few kilobytes
of random escape sequences, and must go on taking keys; a paste of four hundred "9"s and
Enter must show the range message, and "7" Enter typed right after it must reach CHANNEL
BASS; a paste of two thousand digits and Enter must arrive whole without the guide's resident
memory growing.
Usage: key_input_test.py RIVUK DATA_DIR"""

import os
import random
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import PtyReader, run_scenarios, start_guide  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()

MESSAGE = b"THROUGH"      # of " SELECT A NUMBER FROM 1 THROUGH 30"
CATEGORY = b"CATAGORY"    # of the category menu's "SELECT THE CATAGORY OF ..."
CRASHERS = [
    b"\x1b\x1b[%A[%A", b"\x1b\x1b[ A[ A", b"\x1b\x1b[/A[/A",
    b"\x1b\x1b[\x1b$", b"\x1b\x1b[\n\x02", b"\x1b\x1b[+5P[+5P",
    b"\x90\x75\x75\x9b\x3b\x75\x75\x9b\x75",
]


def random_sequences(size, seed=1):
    """Escape sequences of every kind, whole and broken, with no Enter among their keys: no
    carriage return, no kitty key reports (final u) and no keypad Enter (SS3 M)."""
    rng = random.Random(seed)
    finals = [c for c in range(0x40, 0x7f) if c not in (ord("u"), ord("M"))]
    pieces = []
    total = 0
    while total < size:
        kind = rng.randrange(7)
        params = bytes(rng.choice(b"0123456789;:<=>? !$%") for _ in range(rng.randrange(12)))
        if kind == 0:
            piece = b"\x1b[" + params + bytes([rng.choice(finals)])
        elif kind == 1:
            piece = b"\x9b" + params + bytes([rng.choice(finals)])
        elif kind == 2:
            piece = b"\x1bO" + bytes([rng.choice(finals)])
        elif kind == 3:
            piece = bytes([rng.choice(b"\x1b\x90\x9d\x9f\x9e\x98")]) + params + b"\x07"
        elif kind == 4:
            piece = bytes(rng.randrange(0x80, 0x100) for _ in range(rng.randrange(1, 5)))
        elif kind == 5:
            piece = b"\x1b" + bytes([rng.randrange(0x20, 0x7f)])
        else:
            piece = b"\x1b[" + params  # cut short
        piece = piece.replace(b"\r", b"")
        pieces.append(piece)
        total += len(piece)
    return b"".join(pieces)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Guide:
    def __init__(self, work):
        self.pid, master = start_guide(rivuk, data, work)
        self.term = PtyReader(master)

    def shows_after(self, mark, wanted, seconds=15):
        """Whether `wanted` is written after `mark` bytes of output, within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if wanted in self.term.output[mark:]:
                return True
            self.term.read_until(b"\0never\0", 0.05)
        return wanted in self.term.output[mark:]

    def type(self, data):
        mark = len(self.term.output)
        self.term.send(data)
        return mark

    def running(self):
        done, _ = os.waitpid(self.pid, os.WNOHANG)
        return done == 0

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        os.waitpid(self.pid, 0)

    def to_species_menu(self):
        check("the title picture", self.term.read_until("▀".encode()))
        mark = self.type(b" ")
        return check("the species menu", self.shows_after(mark, b"AMBERJACK"))


def garbage(work):
    guide = Guide(work)
    if not guide.to_species_menu():
        return guide.end()
    for bytes_ in CRASHERS + [random_sequences(4096)]:
        guide.type(bytes_)
        time.sleep(0.1)  # past the wait for the rest of a cut sequence
    check("no byte stops the guide", guide.running())
    mark = guide.type(b"999\r")
    check("after them, digits and Enter still count", guide.shows_after(mark, MESSAGE))
    mark = guide.type(b"7\r")
    check("and 7 Enter reaches CHANNEL BASS", guide.shows_after(mark, CATEGORY))
    guide.end()


def paste(work):
    guide = Guide(work)
    if not guide.to_species_menu():
        return guide.end()
    mark = guide.type(b"9" * 400 + b"\r")
    check("400 nines and Enter pasted: the range message", guide.shows_after(mark, MESSAGE))
    mark = guide.type(b"7\r")
    check("7 Enter typed right after reaches CHANNEL BASS", guide.shows_after(mark, CATEGORY))
    mark = guide.type(b"4")
    check("back at the species menu", guide.shows_after(mark, b"AMBERJACK"))
    time.sleep(0.3)
    before = resident_kib(guide.pid)
    mark = guide.type(b"1" * 2000 + b"\r")
    check("2,000 digits and Enter pasted: all arrive, Enter last",
          guide.shows_after(mark, MESSAGE, 30))
    after = resident_kib(guide.pid)
    check("resident memory stays where it was", after - before <= 128,
          f"({before} KiB before, {after} KiB after)")
    mark = guide.type(b"7\r")
    check("and the guide goes on", guide.shows_after(mark, CATEGORY))
    guide.end()


run_scenarios(garbage, paste)
check.finish()
