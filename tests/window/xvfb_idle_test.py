"""The idle limits in a real window under Xvfb, where the guide sleeps through its polls: with
TIMEOUT.DAT at 1000, the species menu left alone gives way to the title picture, not before a
second from the key and not never; keys typed meanwhile keep it; and a guide stopped
(SIGSTOP) longer than a second and continued counts its limit afresh instead of giving way at
once. Every time is counted from the cause (the key sent, the signal sent), so that a loaded
machine can only lengthen it. The window is looked at
with xwd. Skips (exit 77) where Xvfb, xdotool or xwd are missing.
Usage: xvfb_idle_test.py RIVUK DATA_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import run_scenarios  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SKIP = 77
for tool in ("Xvfb", "xdotool", "xwd"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
check = Checks()


class Guide:
    """The guide in a window, with TIMEOUT.DAT at `limit` polls."""

    def __init__(self, work, display, limit):
        shutil.copy(os.path.join(data, "SPRTTITL.PIC"), work)
        with open(os.path.join(work, "TIMEOUT.DAT"), "w") as f:
            f.write(f"{limit}\r\n")
        self.env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "RIVUK_RENDERER"):
            self.env.pop(name, None)
        self.env["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") +
                                    ":detect_leaks=0").lstrip(":")
        self.process = subprocess.Popen([rivuk], cwd=work, env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.id = None
        end = time.monotonic() + 10
        while self.id is None and time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^RIVUK$"],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            self.id = found[-1] if found else None
            time.sleep(0.05)

    def look(self):
        return subprocess.run(["xwd", "-silent", "-id", self.id], env=self.env,
                              capture_output=True).stdout

    def settled(self):
        """What the window shows once it has stayed the same for a fifth of a second."""
        last, since = self.look(), time.monotonic()
        while time.monotonic() - since < 0.2:
            now = self.look()
            if now != last:
                last, since = now, time.monotonic()
        return last

    def until(self, test, seconds):
        """When `test` of what the window shows first held, or None within `seconds`."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if test(self.look()):
                return time.monotonic()
        return None

    def key(self, name):
        subprocess.run(["xdotool", "key", "--window", self.id, name], env=self.env)

    def stop(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def with_server(scenario):
    def run(work):
        started = start_xvfb("1024x768")
        if not started:
            check("Xvfb starts", False)
            return
        server, display = started
        try:
            scenario(work, display)
        finally:
            server.terminate()
            server.wait()
    return run


LIMIT_S = 1.0  # TIMEOUT.DAT at 1000: a second at 1000 polls a second
# What an idle wait may fall short of its limit: the part of a poll's millisecond that had
# passed when the key came.
SLACK_S = 0.01


def menu_gives_way(work, display):
    guide = Guide(work, display, 1000)
    try:
        if not check("the window opens", guide.id is not None):
            return
        title = guide.settled()
        # Each clock starts before the key is sent: the guide's wait cannot start earlier.
        pressed = time.monotonic()
        guide.key("space")
        shown = guide.until(lambda look: look != title, 5)
        back = guide.until(lambda look: look == title, 10) if shown else None
        check("TIMEOUT.DAT at 1000: the species menu left alone gives way to the title picture",
              back is not None,
              "the species menu never showed within 5 s of the key" if not shown else
              "the title picture did not come back within 10 s of the species menu")
        if back:
            check("... not before its limit, counted from the key", back - pressed >=
                  LIMIT_S - SLACK_S, f"{back - pressed:.3f} s from the key to the title seen, "
                  f"wanted at least {LIMIT_S - SLACK_S:.2f} s")
        # Keys typed meanwhile (digits, typed blind) start its wait again: the title must not
        # show within the limit of the key before, counted from when that key was with the X
        # server.
        guide.key("space")
        guide.until(lambda look: look != title, 5)
        delivered = time.monotonic()
        early = []
        for _ in range(4):
            end = time.monotonic() + 0.2
            while time.monotonic() < end:
                if guide.look() == title and time.monotonic() < delivered + LIMIT_S - SLACK_S:
                    early.append(round(time.monotonic() - delivered, 3))
            guide.key("7")
            delivered = time.monotonic()
        check("... and typing keeps it there", not early,
              f"the title picture was seen {early} s after a key was sent, wanted none "
              f"within {LIMIT_S - SLACK_S:.2f} s")
    finally:
        guide.stop()


def continued_counts_afresh(work, display):
    guide = Guide(work, display, 1500)
    try:
        if not check("the window opens", guide.id is not None):
            return
        title = guide.settled()
        guide.key("space")
        guide.until(lambda look: look != title, 5)
        time.sleep(0.3)
        guide.process.send_signal(signal.SIGSTOP)
        time.sleep(2.0)
        continued = time.monotonic()
        guide.process.send_signal(signal.SIGCONT)
        back = guide.until(lambda look: look == title, 10)
        check("stopped 2 s on the species menu and continued: it gives way afresh, not at once",
              back is not None and back - continued >= 1.5 - SLACK_S,
              "the title picture did not come back within 10 s" if back is None else
              f"{back - continued:.3f} s from the continuation to the title seen, wanted at "
              f"least {1.5 - SLACK_S:.2f} s (TIMEOUT.DAT at 1500)")
    finally:
        guide.stop()


run_scenarios(with_server(menu_gives_way), with_server(continued_counts_afresh))
check.finish()
