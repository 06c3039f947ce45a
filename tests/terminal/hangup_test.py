#!/usr/bin/env python3
"""A terminal that goes away ends the guide at once: rivuk on a pseudo-terminal whose other
end is closed while the title picture waits for a key must exit within a moment, without
waiting for a key and without spinning. Run once as a hang-up normally comes (SIGHUP), and
once with SIGHUP blocked, so that only the end of the terminal's input tells.
Usage: hangup_test.py RIVUK DATA_DIR"""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()


def run(block_hangup):
    how = "SIGHUP blocked" if block_hangup else "SIGHUP"
    work = tempfile.mkdtemp()
    try:
        for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
            shutil.copy(os.path.join(data, name), work)
        pid, master = pty.fork()
        if pid == 0:
            os.chdir(work)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 40, 0, 0))
            if block_hangup:
                signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP})
            env = dict(os.environ, RIVUK_DISPLAY="terminal", TERM="xterm-256color")
            os.execve(rivuk, [rivuk], env)
        # Wait for the title picture's half blocks, answering nothing the start asks.
        seen = b""
        deadline = time.monotonic() + 15
        while "▀".encode() not in seen and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                seen += os.read(master, 65536)
        check(f"{how}: the title picture is drawn", "▀".encode() in seen)
        os.close(master)
        hung_up = time.monotonic()
        status = None
        while time.monotonic() - hung_up < 3:
            done, status, usage = os.wait4(pid, os.WNOHANG)
            if done:
                break
            time.sleep(0.01)
        else:
            os.kill(pid, signal.SIGKILL)
            _, status, usage = os.wait4(pid, 0)
            check(f"{how}: the guide ends once the terminal is gone", False, "it did not end")
            return
        took = time.monotonic() - hung_up
        check(f"{how}: the guide ends within half a second", took < 0.5, f"({took:.3f} s)")
        check(f"{how}: with exit status 0", os.waitstatus_to_exitcode(status) == 0,
              f"(status {os.waitstatus_to_exitcode(status)})")
        cpu = usage.ru_utime + usage.ru_stime
        check(f"{how}: without spinning", cpu < 0.5, f"({cpu:.3f} s of processor time)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


run(block_hangup=False)
run(block_hangup=True)
check.finish()
