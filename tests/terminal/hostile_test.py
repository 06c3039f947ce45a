#!/usr/bin/env python3
"""Hostile surroundings on a pseudo-terminal: whatever happens around it, the guide either goes
on or ends within a few seconds, the terminal's settings and modes as they were before it, and
the report readable where one was due. The guide runs as a foreground job of its own, as a
shell with job control runs it, so that SIGTSTP really stops it.
Usage: hostile_test.py RIVUK DATA_DIR"""

import os
import random
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import CLOSED, Job, modes_left_on  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
HALF_BLOCK = "▀".encode()
# Seconds for any ending. The guide's own limits are a second at most (proved with fake clocks
# in the unit tests); this one is wide, so that a loaded machine fails no run.
LIMIT = 5.0


def scenario(files=("TIMEOUT.DAT", "SPRTTITL.PIC")):
    """Runs the decorated case with a fresh folder holding `files` from the data folder."""
    def run(case):
        work = tempfile.mkdtemp()
        try:
            for name in files:
                shutil.copy(os.path.join(data, name), work)
            case(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return case
    return run


def ended(how, job, since, read=True):
    """Checks that the guide ended within LIMIT of `since`; returns its wait status."""
    status = job.wait(LIMIT - (time.monotonic() - since) + 0.05, read=read)
    took = time.monotonic() - since
    check(f"{how}: ends within {LIMIT:.0f} s", status is not None and took <= LIMIT,
          "it did not end" if status is None else f"{took:.2f} s")
    if read:
        job.read_for(0.2)  # what it wrote last
    return status


def exit_code(status):
    return None if status is None else os.waitstatus_to_exitcode(status)


def restored(how, job, modes=True):
    check(f"{how}: stty settings as before", job.settings_as_before())
    if modes:
        left = modes_left_on(job.output)
        check(f"{how}: every mode turned off again", not left, f"left on: {left}")


def start_at_title(work, **options):
    job = Job(rivuk, work, **options)
    job.read_until(HALF_BLOCK)
    return job


def answer_prompt(job):
    """Answers the key prompt: keys typed during the pause before it are dropped, so the key
    goes again every tenth of a second until the guide ends (LIMIT at most)."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        job.send(b"x")
        if job.wait(0.1) is not None:
            return


def flood(job, repaints=40):
    """Makes the guide draw its whole screen again and again, without reading any of it."""
    for i in range(repaints):
        job.resize(25, 40 + i % 2)
        time.sleep(0.01)


@scenario()
def output_blocked_then_read_again(work):
    how = "output blocked, SIGTERM, read again"
    job = start_at_title(work)
    try:
        check(f"{how}: the title picture", HALF_BLOCK in job.output)
        flood(job)
        job.signal(signal.SIGTERM)
        sent = time.monotonic()
        time.sleep(0.5)
        held = len(job.output)
        status = ended(how, job, sent)
        check(f"{how}: the terminal had stopped taking output",
              len(job.output) - held > 8192, f"only {len(job.output) - held} bytes were held")
        check(f"{how}: exit status 143", exit_code(status) == 128 + signal.SIGTERM,
              f"status {exit_code(status)}")
        restored(how, job)
    finally:
        job.close()


@scenario()
def output_blocked_for_good(work):
    how = "output blocked for good, SIGTERM"
    job = start_at_title(work)
    try:
        flood(job)
        job.signal(signal.SIGTERM)
        ended(how, job, time.monotonic(), read=False)
        restored(how, job, modes=False)
    finally:
        job.close()


@scenario()
def standard_output_reader_gone(work):
    how = "| true, SIGTERM"
    reader, writer = os.pipe()
    os.close(reader)
    job = start_at_title(work, stdout=writer)
    os.close(writer)
    try:
        check(f"{how}: the title picture", HALF_BLOCK in job.output)
        job.signal(signal.SIGTERM)
        status = ended(how, job, time.monotonic())
        check(f"{how}: exit status 143, not SIGPIPE", exit_code(status) == 128 + signal.SIGTERM,
              f"status {exit_code(status)}")
        restored(how, job)
    finally:
        job.close()


def fatal_signal(number):
    name = signal.strsignal(number) if number > signal.SIGRTMIN else signal.Signals(number).name

    @scenario()
    def case(work):
        job = start_at_title(work)
        try:
            check(f"{name}: the title picture", HALF_BLOCK in job.output)
            job.signal(number)
            status = ended(name, job, time.monotonic())
            check(f"{name}: ends as {name} does", status is not None and os.WIFSIGNALED(status)
                  and os.WTERMSIG(status) == number, f"status {status}")
            restored(name, job)
        finally:
            job.close()


for fatal in (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGPWR, signal.SIGRTMIN + 3):
    fatal_signal(fatal)


def suspended_and_continued(stop):
    """Each signal that stops a process from the terminal gives the terminal back first, and
    SIGCONT takes it again."""
    how = f"{stop.name}, SIGCONT"

    @scenario()
    def case(work):
        suspend_and_continue(how, stop, work)


def suspend_and_continue(how, stop, work):
    job = start_at_title(work)
    try:
        job.send(b" ")
        check(f"{how}: the species menu", job.read_until(b"CHANNEL"))
        job.signal(stop)
        deadline = time.monotonic() + LIMIT
        while job.state() != "T" and time.monotonic() < deadline:
            job.read_for(0.02)
        check(f"{how}: stopped", job.state() == "T", f"state {job.state()}")
        job.read_for(0.1)
        restored(f"{how}: while stopped", job)
        shown = len(job.output)
        job.signal(signal.SIGCONT)
        check(f"{how}: the menu is drawn again", job.read_until(b"CHANNEL", LIMIT, since=shown))
        check(f"{how}: the modes are on again",
              modes_left_on(job.output) == ["alternate screen", "cursor hidden", "mouse"],
              f"on: {modes_left_on(job.output)}")
        check(f"{how}: the settings of the run again", not job.settings_as_before())
        job.send(b"7\r")
        check(f"{how}: keys still work", job.read_until(b"CATAGORY", LIMIT))
        job.signal(signal.SIGTERM)
        ended(how, job, time.monotonic())
        restored(how, job)
    finally:
        job.close()


for stopping in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
    suspended_and_continued(stopping)


def sigterm_at_any_moment_of_an_idle_wait(runs=12):
    """The guide sleeps on the title until a key comes: a SIGTERM must end it whenever it
    arrives, also just before the sleep begins. Resizes at the same time make the guide wake,
    draw and go to sleep again over and over. The moments are the same on every run."""
    moments = random.Random(11)
    slow = []
    for run in range(runs):
        work = tempfile.mkdtemp()
        try:
            for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
                shutil.copy(os.path.join(data, name), work)
            job = start_at_title(work)
            try:
                for _ in range(moments.randrange(0, 20)):
                    job.resize(25, 40 + moments.randrange(0, 2))
                    time.sleep(moments.uniform(0, 0.003))
                time.sleep(moments.uniform(0, 0.02))
                job.signal(signal.SIGTERM)
                sent = time.monotonic()
                status = job.wait(LIMIT)
                if status is None or time.monotonic() - sent > LIMIT:
                    slow.append(run)
            finally:
                job.close()
        finally:
            shutil.rmtree(work, ignore_errors=True)
    check(f"SIGTERM at {runs} moments of an idle wait: it always ends within {LIMIT:.0f} s",
          not slow, f"runs {slow} did not")


sigterm_at_any_moment_of_an_idle_wait()


def not_a_regular_file(name, kind):
    """A data file that is a FIFO or a device is refused at once with 75."""
    how = f"{name} a {kind}"

    @scenario(files=[f for f in ("TIMEOUT.DAT", "SPRTTITL.PIC") if f != name])
    def case(work):
        path = os.path.join(work, name)
        if kind == "FIFO":
            os.mkfifo(path)
        else:
            os.symlink("/dev/zero", path)
        job = Job(rivuk, work)
        try:
            started = time.monotonic()
            check(f"{how}: the report", job.read_until(b"Path/File access error", LIMIT))
            check(f"{how}: the key prompt within {LIMIT:.0f} s",
                  job.read_until(b"system", LIMIT - (time.monotonic() - started)))
            answered = time.monotonic()
            answer_prompt(job)
            status = ended(how, job, answered)
            check(f"{how}: exit status 75", exit_code(status) == 75, f"status {exit_code(status)}")
            restored(how, job)
        finally:
            job.close()


for data_file in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
    for not_regular in ("FIFO", "/dev/zero"):
        not_a_regular_file(data_file, not_regular)


def bytes_read(pid):
    try:
        with open(f"/proc/{pid}/io") as io:
            return int(next(line for line in io if line.startswith("rchar")).split()[1])
    except (OSError, StopIteration):
        return 0


@scenario(files=("SPRTTITL.PIC",))
def sigterm_while_a_long_file_is_read(work):
    how = "a 2 GB TIMEOUT.DAT, SIGTERM while it is read"
    with open(os.path.join(work, "TIMEOUT.DAT"), "wb") as sparse:
        sparse.truncate(2 << 30)
    job = Job(rivuk, work)
    try:
        deadline = time.monotonic() + 10
        while bytes_read(job.pid) < 100 << 20 and time.monotonic() < deadline:
            job.read_for(0.01)
        reading = bytes_read(job.pid)
        check(f"{how}: the reading is under way", reading >= 100 << 20, f"{reading} bytes read")
        job.signal(signal.SIGTERM)
        status = ended(how, job, time.monotonic())
        check(f"{how}: exit status 143, SIGTERM's", exit_code(status) == 128 + signal.SIGTERM,
              f"status {exit_code(status)}")
        restored(how, job)
    finally:
        job.close()


@scenario(files=("SPRTTITL.PIC",))
def break_key_while_a_long_file_is_read(work):
    how = "a 2 GB TIMEOUT.DAT, Ctrl+Pause typed while it is read"
    with open(os.path.join(work, "TIMEOUT.DAT"), "wb") as sparse:
        sparse.truncate(2 << 30)
    piped_r, piped_w = os.pipe()  # standard input redirected: no key prompt after the break
    job = Job(rivuk, work, stdin=piped_r)
    os.close(piped_r)
    try:
        deadline = time.monotonic() + 10
        while bytes_read(job.pid) < 100 << 20 and time.monotonic() < deadline:
            job.read_for(0.01)
        reading = bytes_read(job.pid)
        check(f"{how}: the reading is under way", reading >= 100 << 20, f"{reading} bytes read")
        job.send(b"\x1b[57362;5u")
        status = ended(how, job, time.monotonic())
        check(f"{how}: exit status 0, the break's", exit_code(status) == 0,
              f"status {exit_code(status)}")
        restored(how, job)
    finally:
        os.close(piped_w)
        job.close()


@scenario()
def suspended_with_the_kitty_keyboard_protocol_on(work):
    how = "SIGTSTP in a terminal that speaks the kitty keyboard protocol"
    job = Job(rivuk, work, answer=b"\x1b[?1u\x1b[?62;22c")
    try:
        check(f"{how}: the protocol is turned on", job.read_until(b"\x1b[>1u"))
        job.read_until(HALF_BLOCK)
        job.signal(signal.SIGTSTP)
        deadline = time.monotonic() + LIMIT
        while job.state() != "T" and time.monotonic() < deadline:
            job.read_for(0.02)
        job.read_for(0.1)
        restored(f"{how}: while stopped", job)
        job.signal(signal.SIGCONT)
        job.read_until(HALF_BLOCK, LIMIT, since=len(job.output))
        check(f"{how}: on again once continued", "kitty keyboard" in modes_left_on(job.output),
              f"on: {modes_left_on(job.output)}")
        job.signal(signal.SIGTERM)
        ended(how, job, time.monotonic())
        restored(how, job)
    finally:
        job.close()


@scenario()
def crash_while_the_start_waits_for_answers(work):
    how = "a crash during the start"
    job = Job(rivuk, work, answer=False)
    try:
        check(f"{how}: the start asks the terminal", job.read_until(b"\x1b[c", LIMIT))
        job.signal(signal.SIGSEGV)
        status = ended(how, job, time.monotonic())
        check(f"{how}: ends as SIGSEGV does", status is not None and os.WIFSIGNALED(status)
              and os.WTERMSIG(status) == signal.SIGSEGV, f"status {status}")
        check(f"{how}: the alternate screen had been entered", b"\x1b[?1049h" in job.output)
        restored(how, job)
    finally:
        job.close()


@scenario(files=("SPRTTITL.PIC",))
def stopped_for_a_while_the_count_starts_afresh(work):
    how = "stopped 2 s on the species menu"
    with open(os.path.join(work, "TIMEOUT.DAT"), "w") as limit:
        limit.write("1500\r\n")
    job = start_at_title(work)
    try:
        job.send(b" ")
        check(f"{how}: the species menu", job.read_until(b"CHANNEL"))
        job.signal(signal.SIGSTOP)
        time.sleep(2)
        shown = len(job.output)
        job.signal(signal.SIGCONT)
        continued = time.monotonic()
        back = job.read_until(HALF_BLOCK, 5, since=shown)
        took = time.monotonic() - continued
        check(f"{how}: it does not fall back to the title at once, but 1.5 s after",
              back and 1.3 < took < 5, f"{took:.2f} s" if back else "never")
        job.signal(signal.SIGTERM)
        ended(how, job, time.monotonic())
        restored(how, job)
    finally:
        job.close()


@scenario(files=("SPRTTITL.PIC",))
def no_idle_limit_file_input_redirected(work):
    how = "</dev/null, no TIMEOUT.DAT"
    null = os.open("/dev/null", os.O_RDONLY)
    job = Job(rivuk, work, stdin=null)
    os.close(null)
    try:
        status = ended(how, job, time.monotonic())
        check(f"{how}: exit status 53", exit_code(status) == 53, f"status {exit_code(status)}")
        restored(how, job)
        left = job.output.rfind(b"\x1b[?1049l")
        check(f"{how}: the report is written again once the alternate screen is left",
              left >= 0 and b"File not found in line 32775" in job.output[left:],
              repr(job.output[left:][-200:]))
    finally:
        job.close()


@scenario(files=("SPRTTITL.PIC",))
def no_idle_limit_file_output_full(work):
    how = ">/dev/full, no TIMEOUT.DAT"
    full = os.open("/dev/full", os.O_WRONLY)
    error_r, error_w = os.pipe()
    job = Job(rivuk, work, stdout=full, stderr=error_w)
    os.close(full)
    os.close(error_w)
    try:
        status = ended(how, job, time.monotonic())
        check(f"{how}: exit status 53", exit_code(status) == 53, f"status {exit_code(status)}")
        restored(how, job)
        os.set_blocking(error_r, False)
        try:
            error = os.read(error_r, 65536)
        except BlockingIOError:
            error = b""
        check(f"{how}: the report on standard error",
              b"File not found in line 32775 of module RIVUK" in error, repr(error))
    finally:
        os.close(error_r)
        job.close()


@scenario(files=("SPRTTITL.PIC",))
def no_idle_limit_file_output_full_error_on_the_terminal(work):
    how = ">/dev/full with standard error the terminal, no TIMEOUT.DAT"
    full = os.open("/dev/full", os.O_WRONLY)
    job = Job(rivuk, work, stdout=full)
    os.close(full)
    try:
        status = ended(how, job, time.monotonic())
        check(f"{how}: exit status 53", exit_code(status) == 53, f"status {exit_code(status)}")
        restored(how, job)
        left = job.output.rfind(b"\x1b[?1049l")
        check(f"{how}: the report comes once the terminal's own screen is back",
              left >= 0 and b"File not found in line 32775 of module RIVUK" in job.output[left:],
              repr(job.output[-300:]))
    finally:
        job.close()


@scenario()
def every_standard_stream_closed(work):
    how = "<&- >&- 2>&-"
    job = start_at_title(work, stdin=CLOSED, stdout=CLOSED, stderr=CLOSED)
    try:
        streams = [os.readlink(f"/proc/{job.pid}/fd/{n}") for n in range(3)]
        check(f"{how}: the three standard streams are /dev/null, no file of the guide's own",
              streams == ["/dev/null"] * 3, f"{streams}")
        job.signal(signal.SIGINT)  # the break: standard input is /dev/null, so no prompt
        status = ended(how, job, time.monotonic())
        check(f"{how}: exit status 0", exit_code(status) == 0, f"status {exit_code(status)}")
        restored(how, job)
        check(f"{how}: the break went nowhere near the screen", b"*Break*" not in job.output)
    finally:
        job.close()


check.finish()
