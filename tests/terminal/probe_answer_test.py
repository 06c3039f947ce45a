#!/usr/bin/env python3
"""The start's questions and their answers on a pseudo-terminal, as a slow link delivers them:
an answer split anywhere, its rest up to a second late, is the probe's and never keys, so the
title waits for the visitor and "7" Enter still shows CHANNEL BASS; one never finished is
dropped whole. Where the terminal knows synchronized update every frame is bracketed as one;
inside tmux nothing is asked that tmux would show as the pane's title.
Usage: probe_answer_test.py RIVUK DATA_DIR"""

import os
import re
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import Job  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
HALF_BLOCK = "▀".encode()
LIMIT = 10.0
ANSWER = b"\x1b[?62;22c"
QUESTION = b"\x1b[c"


def in_folder(case, *args):
    work = tempfile.mkdtemp()
    try:
        for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
            shutil.copy(os.path.join(data, name), work)
        case(work, *args)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def visit(how, job):
    """The title waits for a key; a blank, then "7" Enter, shows CHANNEL BASS's categories."""
    check(f"{how}: the title", job.read_until(HALF_BLOCK, LIMIT))
    title = len(job.output)
    job.send(b" ")
    check(f"{how}: the species menu after the blank",
          job.read_until(b"CHANNEL", LIMIT, since=title))
    menu = len(job.output)
    job.send(b"7\r")
    shown = job.read_until(b"CATAGORY", LIMIT, since=menu)
    job.read_for(0.2)
    after = job.output[menu:]
    check(f"{how}: 7 Enter shows CHANNEL BASS", shown and b"CHANNEL" in after
          and b"TAUTOG" not in after, repr(after[-300:]))


def split_answer(work, cut, late):
    how = f"the answer cut after {cut} bytes, its rest {late:.1f} s late"
    job = Job(rivuk, work, answer=False)
    try:
        check(f"{how}: asked", job.read_until(QUESTION, LIMIT))
        job.send(ANSWER[:cut])
        job.read_for(late)
        job.send(ANSWER[cut:])
        visit(how, job)
    finally:
        job.close()


def answer_never_finished(work):
    how = "an answer never finished"
    job = Job(rivuk, work, answer=False)
    try:
        check(f"{how}: asked", job.read_until(QUESTION, LIMIT))
        job.send(ANSWER[:5])
        visit(how, job)
    finally:
        job.close()


def frames_bracketed(work, answer, bracketed):
    how = "synchronized update " + ("known" if bracketed else "unknown")
    job = Job(rivuk, work, answer=answer)
    try:
        visit(how, job)
        job.signal(signal.SIGTERM)
        job.wait(LIMIT)
        begun = job.output.count(b"\x1b[?2026h")
        ended = job.output.count(b"\x1b[?2026l")
        if bracketed:
            # Every frame begins and ends the update; the ending turns it off once more.
            pairs = re.findall(rb"\x1b\[\?2026h(.*?)\x1b\[\?2026l", job.output, re.S)
            check(f"{how}: every frame is one update", begun >= 3 and ended >= begun
                  and all(b"\x1b[?2026h" not in frame for frame in pairs),
                  f"{begun} begun, {ended} ended")
            check(f"{how}: the picture and the menus inside their brackets",
                  any(HALF_BLOCK in frame for frame in pairs)
                  and any(b"CHANNEL" in frame for frame in pairs))
        else:
            check(f"{how}: no bracket at all", begun == 0 and ended == 0,
                  f"{begun} begun, {ended} ended")
    finally:
        job.close()


def inside_tmux(work):
    how = "inside tmux"
    job = Job(rivuk, work, env={"TMUX": "/tmp/tmux-0/default,1,0", "TERM": "tmux-256color"})
    try:
        check(f"{how}: asked", job.read_until(QUESTION, LIMIT))
        check(f"{how}: no string among the questions (tmux would make it the pane's title)",
              b"\x1b_" not in job.output and b"\x1b]" not in job.output, repr(job.output[:200]))
        visit(how, job)
    finally:
        job.close()


for cut in range(1, len(ANSWER)):
    in_folder(split_answer, cut, 0.4)
for late in (0.1, 0.9):
    in_folder(split_answer, 5, late)
in_folder(answer_never_finished)
in_folder(frames_bracketed, b"\x1b[?2026;2$y\x1b[?62;22c", True)
in_folder(frames_bracketed, b"\x1b[?2026;0$y\x1b[?62;22c", False)
in_folder(inside_tmux)
check.finish()
