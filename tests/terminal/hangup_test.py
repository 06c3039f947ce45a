#!/usr/bin/env python3
"""A terminal that goes away ends the guide at once: rivuk on a pseudo-terminal whose other
end is closed while the title picture waits for a key must exit within a moment, without
waiting for a key and without spinning. Run once as a hang-up normally comes (SIGHUP), and
once with SIGHUP blocked, so that only the end of the terminal's input tells.
Usage: hangup_test.py RIVUK DATA_DIR"""

import os
import select
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import start_guide  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()


def run(block_hangup):
    how = "SIGHUP blocked" if block_hangup else "SIGHUP"
    work = tempfile.mkdtemp()
    try:
        def block():
            signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP})
        pid, master = start_guide(rivuk, data, work, in_child=block if block_hangup else None)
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
        # At once: not after the second the ending gives a terminal that still takes output.
        check(f"{how}: the guide ends within a second", took < 1.0, f"({took:.3f} s)")
        check(f"{how}: with exit status 129 (128 + SIGHUP)",
              os.waitstatus_to_exitcode(status) == 128 + signal.SIGHUP,
              f"(status {os.waitstatus_to_exitcode(status)})")
        cpu = usage.ru_utime + usage.ru_stime
        check(f"{how}: without spinning", cpu < 0.5, f"({cpu:.3f} s of processor time)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


run(block_hangup=False)
run(block_hangup=True)
check.finish()
