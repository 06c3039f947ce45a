"""An X server of our own (Xvfb) for the tests and measurements that show a real window."""

import os
import subprocess


def start_xvfb(size):
    """Starts Xvfb with one screen of `size` ("WIDTHxHEIGHT") at 24 bits, on the first free
    display number. Returns the server's process and its display name (":N"), or None when
    the server did not start.

    The server never resets: by default it does whenever its last client leaves, and drops
    a connection that comes in meanwhile. A test's short-lived clients (xdotool, xwd, the
    guide's own first look at the display) come and go all the time, and on a loaded machine
    one would now and then find the display refusing it."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               size + "x24", "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        server.wait()
        return None
    return server, ":" + number
