#!/usr/bin/env python3
"""The guide in a terminal that answers like kitty: rivuk on a pseudo-terminal whose other end
answers the start's queries as kitty does. The keyboard protocol must be turned on and, at
the end, off again; the title picture must be sent as an image of the whole 40 x 25 screen
and taken away on the species menu; Ctrl+Pause as the protocol reports it must stop the
guide; and the terminal's settings must be as they were. Answers that come after the start
stopped waiting for them (a slow connection) must not reach the guide as keys.
Usage: kitty_protocol_test.py RIVUK DATA_DIR"""

import os
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import PtyReader, run_scenarios, settings_at_start, start_guide  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
KITTY_ANSWERS = b"\x1b[?1u\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"


def kitty_terminal(work):
    pid, master = start_guide(rivuk, data, work)
    settings_before = settings_at_start(master)
    term = PtyReader(master)

    check("the start asks for the device attributes", term.read_until(b"\x1b[c"))
    check("it asks about the keyboard protocol and images first",
          b"\x1b[?u" in term.output and b"\x1b_Gi=31,s=1,v=1,a=q" in term.output)
    term.send(KITTY_ANSWERS)
    check("the keyboard protocol is turned on", term.read_until(b"\x1b[>1u"))
    check("the title picture is sent as an image of the screen",
          term.read_until(b"a=T,f=24,q=2,C=1,i=1,s=320,v=200,c=40,r=25"))
    check("the half blocks are drawn beneath it", "▀".encode() in term.output)

    term.send(b" ")
    check("the species menu", term.read_until(b"SPORTFISH"))
    shown = term.output.rfind(b"a=T,f=24")
    menu = term.output.find(b"SPORTFISH", shown)
    check("the image is taken away before the species menu is drawn",
          b"\x1b_Ga=d,d=I,q=2,i=1" in term.output[shown:menu])

    term.send(b"\x1b[57362;5u")  # Ctrl+Pause
    check("Ctrl+Pause stops the guide", term.read_until(b"*Break*"))
    check("the key prompt follows", term.read_until(b"system"))
    # Keys typed during the pause before the prompt are dropped: the key goes again every
    # tenth of a second until the guide ends, reading what it writes meanwhile.
    status = None
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        term.send(b"x")
        term.read_until(b"\x00", seconds=0.1)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        status = None
    term.read_until(b"\x00", seconds=0.2)  # whatever came last
    check("the guide ends with status 0", status is not None and os.waitstatus_to_exitcode(status) == 0)
    tail = term.output[term.output.rfind(b"system"):]
    check("the keyboard protocol is turned off again", b"\x1b[<u" in tail)
    check("the terminal's settings are as before", termios.tcgetattr(master) == settings_before)


def late_answers(work):
    pid, master = start_guide(rivuk, data, work)
    term = PtyReader(master)
    term.read_until(b"\x1b[c")
    check("late answers: the title picture is drawn unanswered", term.read_until("▀".encode()))
    term.send(KITTY_ANSWERS)
    time.sleep(0.5)
    check("late answers do not reach the guide as keys", not term.read_until(b"SPORTFISH", 0.5))
    check("late answers do not turn the keyboard protocol on", b"\x1b[>1u" not in term.output)
    term.send(b" ")
    check("late answers: keys work after them", term.read_until(b"SPORTFISH"))
    os.kill(pid, 15)
    os.waitpid(pid, 0)


run_scenarios(kitty_terminal, late_answers)


check.finish()
