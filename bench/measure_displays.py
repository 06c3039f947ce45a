"""Measures the terminal and the window displays as a visitor meets them: the time from start
to the title picture, the time from a key to the frame it brings, the resident memory, what
the guide costs while it idles at the title picture, on the species menu and on an
information screen (wake-ups a second of all its threads, from their context switches in
/proc/PID/task/*/status; the share of one processor, from the nanoseconds in
/proc/PID/task/*/schedstat, since clock ticks are too coarse; its threads), and the pacing:
with TIMEOUT.DAT at 1500 polls, how long the species menu left alone takes to fall back to
the title picture (1.5 s at 1000 polls a second).

The terminal display runs on a pseudo-terminal of 40 x 25 that this script reads directly, so
a frame counts as presented when its bytes have been written. The window display runs under
Xvfb and is read with xwd, so its frame times include one xwd dump (the resolution is printed).

Usage: python3 bench/measure_displays.py RIVUK DATA_DIR [IDLE_SECONDS] [terminal|window ...]"""

import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

for folder in ("window", "support"):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                    folder))
from images import rgb, xwd_pixel  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

KEY_ROUNDS = 20


PACED_LIMIT = 1500
# Ten minutes: nothing gives way while the rest is measured.
RESTING_LIMIT = 600000


def data_folder(data, idle_limit):
    folder = tempfile.mkdtemp()
    shutil.copy(os.path.join(data, "SPRTTITL.PIC"), folder)
    with open(os.path.join(folder, "TIMEOUT.DAT"), "w") as f:
        f.write(f"{idle_limit}\r\n")
    return folder


def report_pacing(display, seconds):
    print(f"{display}: species menu left alone ({PACED_LIMIT} polls): back at the title "
          f"after {seconds:.3f} s")


def thread_totals(pid):
    """Context switches and nanoseconds on a processor, summed over the guide's threads, and
    how many threads there are."""
    switches = nanoseconds = threads = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                switches += sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                nanoseconds += int(f.read().split()[0])
            threads += 1
        except OSError:
            pass  # a thread that ended meanwhile
    return switches, nanoseconds, threads


def idle_cost(pid, seconds):
    """Wake-ups a second, percent of one processor and threads while the guide idles."""
    switches, nanoseconds, _ = thread_totals(pid)
    start = time.monotonic()
    time.sleep(seconds)
    switches_after, nanoseconds_after, threads = thread_totals(pid)
    took = time.monotonic() - start
    return ((switches_after - switches) / took,
            100.0 * (nanoseconds_after - nanoseconds) / 1e9 / took, threads)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def report(display, start_s, key_ms, rss, idle, idle_seconds, note=""):
    print(f"{display}: start to title picture {start_s * 1000:.0f} ms")
    print(f"{display}: key to presented frame: median {statistics.median(key_ms):.1f} ms, "
          f"worst {max(key_ms):.1f} ms over {len(key_ms)} keys{note}")
    print(f"{display}: resident memory {rss / 1024:.1f} MiB")
    for screen, (wakeups, share, threads) in idle.items():
        print(f"{display}: idle on the {screen}: {wakeups:.1f} wake-ups a second, "
              f"{share:.3f} % of one processor, {threads} threads (over {idle_seconds:g} s)")


class Terminal:
    """The guide on a pseudo-terminal; its output is read as it is written."""

    def __init__(self, rivuk, folder):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.environ.update(RIVUK_DISPLAY="terminal", TERM="xterm-256color")
            os.execv(rivuk, [rivuk])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 40, 0, 0))
        self.seen = b""

    def wait_for(self, text, timeout=10.0):
        """Reads until `text` has been written since the last call; returns when it was."""
        end = time.monotonic() + timeout
        while text not in self.seen:
            left = end - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"the terminal never showed {text!r}")
            if select.select([self.fd], [], [], left)[0]:
                chunk = os.read(self.fd, 65536)
                self.seen += chunk
                self.answer_queries(chunk)
        at = time.monotonic()
        self.seen = self.seen[self.seen.index(text) + len(text):]
        return at

    def answer_queries(self, chunk):
        # Answer as a plain xterm would: a device-attributes report without graphics.
        if b"\x1b[c" in chunk:
            os.write(self.fd, b"\x1b[?62;22c")

    def drain(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if select.select([self.fd], [], [], max(0.0, end - time.monotonic()))[0]:
                self.answer_queries(os.read(self.fd, 65536))
        self.seen = b""

    def press(self, keys):
        os.write(self.fd, keys)

    def bytes_for(self, keys, quiet=0.2):
        """Presses `keys` and counts what the guide writes until it has been quiet a while."""
        self.press(keys)
        count = 0
        while select.select([self.fd], [], [], quiet)[0]:
            chunk = os.read(self.fd, 65536)
            count += len(chunk)
            self.answer_queries(chunk)
        self.seen = b""
        return count

    def stop(self):
        os.kill(self.pid, signal.SIGTERM)
        try:
            self.drain(0.5)
        except OSError:
            pass
        os.waitpid(self.pid, 0)


def measure_terminal_pacing(rivuk, folder):
    guide = Terminal(rivuk, folder)
    try:
        guide.wait_for("▀".encode())
        guide.drain(0.5)
        guide.press(b" ")
        shown = guide.wait_for(b"SPORTFISH")
        report_pacing("terminal", guide.wait_for("▀".encode()) - shown)
    finally:
        guide.stop()


def measure_terminal(rivuk, folders, idle_seconds):
    measure_terminal_pacing(rivuk, folders[PACED_LIMIT])
    folder = folders[RESTING_LIMIT]
    start = time.monotonic()
    guide = Terminal(rivuk, folder)
    try:
        title = guide.wait_for("▀".encode())
        guide.drain(1.0)
        idle = {"title picture": idle_cost(guide.pid, idle_seconds)}
        rss = resident_kib(guide.pid)
        guide.press(b" 7\r2")
        guide.wait_for(b"SEASON")
        guide.drain(0.5)
        idle["information screen"] = idle_cost(guide.pid, idle_seconds)
        guide.press(b" 4")
        guide.wait_for(b"SPORTFISH")
        guide.drain(0.5)
        idle["species menu"] = idle_cost(guide.pid, idle_seconds)
        key_ms = []
        for _ in range(KEY_ROUNDS):
            guide.press(b"7")
            guide.drain(0.05)
            pressed = time.monotonic()
            guide.press(b"\r")
            key_ms.append((guide.wait_for(b"RECORDS") - pressed) * 1000)
            guide.drain(0.05)
            guide.press(b"4")
            guide.wait_for(b"SPORTFISH")
            guide.drain(0.05)
        report("terminal", title - start, key_ms, rss, idle, idle_seconds)
        # What each screen change costs on the wire (ncurses sends only the cells that change).
        changes = [("species menu to category menu", b"7\r"),
                   ("category menu to information screen", b"2"),
                   ("information screen to category menu", b" "),
                   ("category menu to species menu", b"4")]
        for name, keys in changes:
            print(f"terminal: {name}: {guide.bytes_for(keys)} bytes")
    finally:
        guide.stop()


def measure_window(rivuk, folders, idle_seconds):
    for tool in ("Xvfb", "xdotool", "xwd"):
        if shutil.which(tool) is None:
            print(f"window: not measured, {tool} is not installed")
            return
    started = start_xvfb("1024x768")
    if not started:
        print("window: not measured, Xvfb did not start")
        return
    server, display = started
    env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    try:
        window_measurements(rivuk, folders, idle_seconds, env)
    finally:
        server.terminate()
        server.wait()


def window_measurements(rivuk, folders, idle_seconds, env):
    blue, cyan = rgb("0000AA"), rgb("00AAAA")

    def window_id():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^RIVUK$"],
                               env=env, capture_output=True, text=True).stdout.split()
        return found[-1] if found else None

    def dump(wid):
        return subprocess.run(["xwd", "-silent", "-id", wid], env=env,
                              capture_output=True).stdout

    def pixel(wid, x, y):
        # (45, 35) lies in the top-left corner of the picture of the 880 x 660 window: blue on
        # the title picture, cyan in the species menu's band.
        shot = dump(wid)
        return xwd_pixel(shot, x, y) if shot else None

    def wait_until(test, timeout=10.0):
        end = time.monotonic() + timeout
        while not test():
            if time.monotonic() > end:
                raise RuntimeError("the window never showed what was awaited")
            time.sleep(0.001)
        return time.monotonic()

    def start_guide(folder):
        return subprocess.Popen([rivuk], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def title_shown():
        # Looked for afresh each time: the first window found may not be mapped yet.
        nonlocal wid
        wid = window_id()
        return wid is not None and pixel(wid, 45, 35) == blue

    wid = None
    guide = start_guide(folders[PACED_LIMIT])
    try:
        wait_until(title_shown)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "--window", wid, "space"], env=env)
        shown = wait_until(lambda: pixel(wid, 45, 35) == cyan)
        report_pacing("window", wait_until(lambda: pixel(wid, 45, 35) == blue) - shown)
    finally:
        guide.terminate()
        guide.wait()

    wid = None
    start = time.monotonic()
    guide = start_guide(folders[RESTING_LIMIT])
    try:
        title = wait_until(title_shown)
        time.sleep(1.0)
        idle = {"title picture": idle_cost(guide.pid, idle_seconds)}
        rss = resident_kib(guide.pid)
        dump_start = time.monotonic()
        dump(wid)
        dump_ms = (time.monotonic() - dump_start) * 1000
        subprocess.run(["xdotool", "key", "--window", wid, "space"], env=env)
        wait_until(lambda: pixel(wid, 45, 35) == cyan)
        time.sleep(0.5)
        idle["species menu"] = idle_cost(guide.pid, idle_seconds)
        menu = dump(wid)
        for key in ("7", "Return", "2"):
            subprocess.run(["xdotool", "key", "--window", wid, key], env=env)
            time.sleep(0.1)
        time.sleep(0.5)
        idle["information screen"] = idle_cost(guide.pid, idle_seconds)
        for key in ("space", "4"):
            subprocess.run(["xdotool", "key", "--window", wid, key], env=env)
            time.sleep(0.1)
        wait_until(lambda: dump(wid) == menu)
        key_ms = []
        for _ in range(KEY_ROUNDS):
            # "7" is typed blind and changes nothing; Enter brings the category menu, and
            # "4" the species menu back. A frame counts when the window's dump changes.
            subprocess.run(["xdotool", "key", "--window", wid, "7"], env=env)
            time.sleep(0.05)
            menu = dump(wid)
            pressed = time.monotonic()
            subprocess.run(["xdotool", "key", "--window", wid, "Return"], env=env)
            shown = wait_until(lambda: dump(wid) != menu)
            key_ms.append((shown - pressed) * 1000)
            subprocess.run(["xdotool", "key", "--window", wid, "4"], env=env)
            wait_until(lambda: dump(wid) == menu)
        report("window", title - start, key_ms, rss, idle, idle_seconds,
               f" (each look at the window takes about {dump_ms:.0f} ms)")
    finally:
        guide.terminate()
        guide.wait()


def main():
    rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
    idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    displays = sys.argv[4:] or ["terminal", "window"]
    folders = {limit: data_folder(data, limit) for limit in (PACED_LIMIT, RESTING_LIMIT)}
    try:
        for display in displays:
            {"terminal": measure_terminal, "window": measure_window}[display](
                rivuk, folders, idle_seconds)
    finally:
        for folder in folders.values():
            shutil.rmtree(folder)


main()
