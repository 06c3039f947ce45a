"""rivuk on a pseudo-terminal of 40 x 25, for the tests that play the terminal themselves:
they read what the guide writes and answer as the terminal they stand for."""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import tempfile
import termios
import time
import tty


_settings_at_start = {}


def start_guide(rivuk, data, work, pixels=(0, 0), in_child=None, size=(40, 25)):
    """Starts the guide in `work` with the data files of `data`, on a new pseudo-terminal
    whose window is `size` (columns, rows) cells and `pixels` (width, height) pixels;
    `in_child` runs in the guide's process just before it starts. Returns the process id and
    the terminal's end. The guide starts only once the terminal's settings have been read
    (settings_at_start): it changes them at once."""
    for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
        shutil.copy(os.path.join(data, name), work)
    ready_r, ready_w = os.pipe()
    go_r, go_w = os.pipe()
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], *pixels))
        if in_child:
            in_child()
        os.write(ready_w, b"r")
        os.read(go_r, 1)
        env = dict(os.environ, RIVUK_DISPLAY="terminal", TERM="xterm-256color")
        os.execve(rivuk, [rivuk], env)
    os.close(ready_w)
    os.close(go_r)
    os.read(ready_r, 1)
    _settings_at_start[master] = termios.tcgetattr(master)
    os.write(go_w, b"g")
    os.close(ready_r)
    os.close(go_w)
    return pid, master


def settings_at_start(master):
    """The terminal's settings just before the guide on `master` started."""
    return _settings_at_start[master]


def run_scenarios(*scenarios):
    """Runs each scenario with a fresh working folder of its own, removed afterwards."""
    for scenario in scenarios:
        work = tempfile.mkdtemp()
        try:
            scenario(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)


class PtyReader:
    """All the guide has written so far, read as it comes."""

    def __init__(self, master):
        self.master = master
        self.output = b""

    def read_until(self, wanted, seconds=15):
        """Reads until `wanted` has appeared in all that was read; True if it did. (ncurses
        may move over blanks rather than write them, so words are looked for, not phrases.)"""
        deadline = time.monotonic() + seconds
        while wanted not in self.output and time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                self.output += chunk
        return wanted in self.output

    def send(self, data):
        os.write(self.master, data)


def modes_left_on(output):
    """The modes a stream of terminal output leaves on: the alternate screen, the cursor
    hidden, the kitty keyboard protocol, mouse reporting. Empty when all are as they began."""
    on = set()
    for match in re.finditer(rb"\x1b\[\?([0-9;]+)([hl])|\x1b\[([<>])[0-9]*u", output):
        if match.group(3):
            (on.add if match.group(3) == b">" else on.discard)("kitty keyboard")
            continue
        for mode in match.group(1).split(b";"):
            name = {b"1049": "alternate screen", b"47": "alternate screen",
                    b"1047": "alternate screen", b"25": "cursor hidden",
                    b"1000": "mouse", b"1002": "mouse", b"1003": "mouse",
                    b"1006": "mouse"}.get(mode)
            if name is None:
                continue
            turned_on = (match.group(2) == b"h") != (name == "cursor hidden")
            (on.add if turned_on else on.discard)(name)
    return sorted(on)


CLOSED = -1  # a standard stream the guide starts without


class Job:
    """rivuk as a shell with job control runs it: a foreground job in a process group of its
    own on a new pseudo-terminal, its parent (a small stand-in for the shell) in the same
    session, so that SIGTSTP really stops it. The test keeps the terminal's other end, and
    its own end too, to read the settings. `stdin`, `stdout` and `stderr` are file descriptors
    to give the guide instead of the terminal, or CLOSED to start it with that one closed. The start's questions are answered as a plain VT220
    would, so that the start does not wait for an answer, or with the bytes of `answer`, or
    not at all where `answer` is false. With `raw`, the terminal is in raw mode before the
    guide starts (as after `stty raw -echo`), so that keys typed before it are kept as typed."""

    def __init__(self, rivuk, work, env=(), stdin=None, stdout=None, rows=25, columns=40,
                 answer=True, stderr=None, raw=False):
        self.answer = answer
        self.master, self.slave = os.openpty()
        if raw:
            tty.setraw(self.slave)
        self.resize(rows, columns)
        self.settings_before = termios.tcgetattr(self.slave)
        self.output = b""
        self.status = None
        environment = dict(os.environ, RIVUK_DISPLAY="terminal", TERM="xterm-256color")
        environment.pop("COLORTERM", None)
        environment.update(env)
        pid_r, pid_w = os.pipe()
        status_r, status_w = os.pipe()
        shell = os.fork()
        if shell == 0:
            self._shell(rivuk, work, environment, (stdin, stdout, stderr), pid_w, status_w)
        os.close(pid_w)
        os.close(status_w)
        self.shell = shell
        self.status_pipe = status_r
        with os.fdopen(pid_r) as pid_file:
            self.pid = int(pid_file.readline())

    def _shell(self, rivuk, work, environment, streams, pid_w, status_w):
        try:
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            go_r, go_w = os.pipe()
            guide = os.fork()
            if guide == 0:
                os.setpgid(0, 0)
                os.read(go_r, 1)
                os.chdir(work)
                for number, stream in enumerate(streams):
                    if stream != CLOSED:
                        os.dup2(self.slave if stream is None else stream, number)
                os.closerange(3, 1024)
                for number, stream in enumerate(streams):
                    if stream == CLOSED:
                        os.close(number)
                os.execve(rivuk, [rivuk], environment)
            os.setpgid(guide, guide)
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            os.tcsetpgrp(self.slave, guide)
            os.write(go_w, b"g")
            os.write(pid_w, f"{guide}\n".encode())
            _, status = os.waitpid(guide, 0)
            os.write(status_w, f"{status}\n".encode())
        finally:
            os._exit(0)

    def resize(self, rows, columns):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def read_until(self, wanted, seconds=15, since=0):
        """Reads (answering the start's questions) until `wanted` has appeared in what was
        read from offset `since` on; True if it did."""
        deadline = time.monotonic() + seconds
        while wanted not in self.output[since:] and time.monotonic() < deadline:
            if not self._read_some(0.05):
                break
        return wanted in self.output[since:]

    def read_for(self, seconds):
        """Reads whatever comes for `seconds`, or until the terminal has nothing more."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self._read_some(0.02):
            pass

    def _read_some(self, wait):
        ready, _, _ = select.select([self.master], [], [], wait)
        if not ready:
            return True
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            return False
        if self.answer and b"\x1b[c" in self.output[-8:] + chunk and b"\x1b[c" not in self.output:
            os.write(self.master, b"\x1b[?62;22c" if self.answer is True else self.answer)
        self.output += chunk
        return bool(chunk)

    def send(self, data):
        os.write(self.master, data)

    def signal(self, number):
        os.kill(self.pid, number)

    def state(self):
        """The guide's process state letter from /proc (T: stopped), or None once it ended."""
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return None

    def wait(self, seconds, read=True):
        """The guide's wait status once it ends within `seconds` (reading its output meanwhile
        unless `read` is false), else None."""
        deadline = time.monotonic() + seconds
        while self.status is None and time.monotonic() < deadline:
            ready, _, _ = select.select([self.status_pipe], [], [], 0.01)
            if ready:
                line = os.read(self.status_pipe, 64)
                self.status = int(line) if line else None
                break
            if read:
                self._read_some(0.01)
        return self.status

    def settings_as_before(self):
        return termios.tcgetattr(self.slave) == self.settings_before

    def close(self):
        """Ends the guide if it still runs, and everything of the job."""
        if self.wait(0, read=False) is None:
            for number in (signal.SIGCONT, signal.SIGKILL):
                try:
                    os.kill(self.pid, number)
                except ProcessLookupError:
                    pass
            self.wait(5, read=False)
        os.waitpid(self.shell, 0)
        for fd in (self.master, self.slave, self.status_pipe):
            os.close(fd)
