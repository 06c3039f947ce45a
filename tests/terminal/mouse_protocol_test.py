#!/usr/bin/env python3
"""Clicks in a terminal that reports the mouse: rivuk on a pseudo-terminal of 100 x 40, where
the 40 x 25 screen stands centred from row 8, column 31. The guide must turn SGR mouse
reporting on at the start; left-button presses at the terminal cells of the title, a label, an
option and a page must walk a visit; releases, other buttons, the wheel, motion and old-style
reports must do nothing; a click must answer the ending's prompt; and however the guide ends
(the prompt, SIGTERM, a failure, a crash), mouse reporting must be off again. (That it is
off while the guide is stopped, and on again when it continues, the hostile test checks with
the other modes.)
Usage: mouse_protocol_test.py RIVUK DATA_DIR"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import PtyReader, run_scenarios, start_guide  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
SIZE = (100, 40)
TOP, LEFT = 7, 30  # the screen's cell (1, 1) is at terminal row TOP + 1, column LEFT + 1
MODES = (b"\x1b[?1000", b"\x1b[?1006")


def report(row, column, button=0, release=False):
    """An SGR mouse report at the terminal cell of screen cell (row, column)."""
    return b"\x1b[<%d;%d;%d%s" % (button, LEFT + column, TOP + row, b"m" if release else b"M")


def click(row, column):
    return report(row, column) + report(row, column, release=True)


def mouse_on(output):
    return all(output.rfind(mode + b"h") > output.rfind(mode + b"l") for mode in MODES)


def mouse_off(output):
    return all(output.rfind(mode + b"l") > output.rfind(mode + b"h") for mode in MODES)


class Guide:
    def __init__(self, work, in_child=None):
        self.pid, master = start_guide(rivuk, data, work, size=SIZE, in_child=in_child)
        self.term = PtyReader(master)
        self.mark = 0

    def shows(self, word, seconds=15):
        """Whether `word` comes in what the guide writes from now on."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if word in self.term.output[self.mark:]:
                self.mark = self.term.output.rfind(word) + len(word)
                return True
            self.term.read_until(word * 2, seconds=0.05)  # reads what comes meanwhile
        return False

    def send(self, data):
        self.mark = len(self.term.output)
        self.term.send(data)

    def status(self, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.term.read_until(b"\x00", seconds=0.2)
                return os.waitstatus_to_exitcode(status)
            self.term.read_until(b"\x00", seconds=0.05)
        return None

    def click_until_ended(self, row, column):
        """Clicks until the guide ends: clicks during the pause before the prompt takes keys
        are dropped like keys."""
        for _ in range(40):
            self.term.send(click(row, column))
            status = self.status(seconds=0.25)
            if status is not None:
                return status
        return None


def visit(work):
    guide = Guide(work)
    check("the title picture is drawn", guide.shows("▀".encode()))
    check("mouse reporting is on, in the SGR form", mouse_on(guide.term.output))

    guide.send(click(20, 20))
    check("a click on the title shows the species menu", guide.shows(b"SPORTFISH"))
    guide.send(click(12, 8))
    check('a click on "7.CHANNEL BASS" shows its category menu', guide.shows(b"CHANNEL BASS"))

    # None of these may choose option 1, under whose text they all are: not a release, nor the
    # right button, the wheel, motion, or an old-style report whose bytes read "1 1 1".
    guide.send(report(6, 10, release=True) + report(6, 10, button=2) + report(6, 10, button=64) +
               report(6, 10, button=65) + report(6, 10, button=35) + b"\x1b[M111")
    guide.send(click(10, 20))
    check("then a click on option 2 shows the area-and-season screen",
          guide.shows(b"NORTHEASTERS"))
    check("and nothing before it chose option 1", b"HOPKINS" not in guide.term.output)
    guide.send(click(1, 1))
    check("a click on the page brings back the category menu", guide.shows(b"CATAGORY"))
    # Had a click on the band or between the options chosen anything, the click on option 4
    # after them would land on a page and bring back the category menu instead.
    guide.send(click(3, 10) + click(12, 30) + click(18, 5))
    check("clicks on the band and between the options do nothing; option 4 leads back to "
          "the species menu", guide.shows(b"SPORTFISH"))

    os.kill(guide.pid, signal.SIGINT)
    check("SIGINT: the prompt", guide.shows(b"system"))
    status = guide.click_until_ended(13, 20)
    check("a click answers the prompt; exit status 0", status == 0, status)
    check("after the prompt, mouse reporting is off", mouse_off(guide.term.output))


def terminated(work):
    guide = Guide(work)
    guide.shows("▀".encode())
    os.kill(guide.pid, signal.SIGTERM)
    check("SIGTERM ends the guide", guide.status() is not None)
    check("after SIGTERM, mouse reporting is off", mouse_off(guide.term.output))


def failed(work):
    guide = Guide(work, in_child=lambda: os.remove("TIMEOUT.DAT"))
    check("a failure: the report and the prompt", guide.shows(b"system"))
    status = guide.click_until_ended(1, 1)
    check("a click answers the failure's prompt; its status is the code", status == 53, status)
    check("after a failure, mouse reporting is off", mouse_off(guide.term.output))


def crashed(work):
    guide = Guide(work)
    guide.shows("▀".encode())
    os.kill(guide.pid, signal.SIGSEGV)
    guide.status()
    check("after a crash, mouse reporting is off", mouse_off(guide.term.output))


run_scenarios(visit, terminated, failed, crashed)
check.finish()
