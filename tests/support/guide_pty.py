"""rivuk on a pseudo-terminal of 40 x 25, for the tests that play the terminal themselves:
they read what the guide writes and answer as the terminal they stand for."""

import fcntl
import os
import pty
import select
import shutil
import struct
import tempfile
import termios
import time


def start_guide(rivuk, data, work, pixels=(0, 0), in_child=None):
    """Starts the guide in `work` with the data files of `data`, on a new pseudo-terminal
    whose window is 40 x 25 cells and `pixels` (width, height) pixels; `in_child` runs in the
    guide's process just before it starts. Returns the process id and the terminal's end."""
    for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
        shutil.copy(os.path.join(data, name), work)
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 40, *pixels))
        if in_child:
            in_child()
        env = dict(os.environ, RIVUK_DISPLAY="terminal", TERM="xterm-256color")
        os.execve(rivuk, [rivuk], env)
    return pid, master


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
