"""Measures the terminal and the window displays as a visitor meets them: the time from start
to the title picture, the time from a key to the frame it brings, the resident memory, what
the guide costs while it idles at the title picture, on the species menu and on an
information screen (wake-ups a second of all its threads, from their context switches in
/proc/PID/task/*/status; the share of one processor, from the nanoseconds in
/proc/PID/task/*/schedstat, since clock ticks are too coarse; its threads), and the pacing:
with TIMEOUT.DAT at 1500 polls, how long each screen left alone takes to give way (1.5 s at
1000 polls a second): the information screen to its category menu, the category menu to the
species menu, the species menu to the title picture.

The terminal display runs on a pseudo-terminal of 40 x 25 that this script reads directly, so
a frame counts as presented when its bytes have been written. The window display runs in a
window under Xvfb, whose pixels are read straight from the X server: a frame counts as
presented when a pixel that tells the screens apart shows the new screen's colour.

Each figure is set against its goal: at most 2 wake-ups a second and under 0.05 % of one
processor idle, each screen giving way within 1 % of 1.5 s.

Usage: python3 bench/measure_displays.py RIVUK DATA_DIR [IDLE_SECONDS] [terminal|window ...]
(IDLE_SECONDS: how long each idle screen is watched, 20 unless told)"""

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
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_pixels import XPixels  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

KEY_ROUNDS = 20
# The goals of an idle guide, and of its pacing.
WAKEUPS_GOAL = 2.0
SHARE_GOAL = 0.05
PACING_TOLERANCE = 0.01


PACED_LIMIT = 1500
# Ten minutes: nothing gives way while the rest is measured.
RESTING_LIMIT = 600000


def data_folder(data, idle_limit):
    folder = tempfile.mkdtemp()
    shutil.copy(os.path.join(data, "SPRTTITL.PIC"), folder)
    with open(os.path.join(folder, "TIMEOUT.DAT"), "w") as f:
        f.write(f"{idle_limit}\r\n")
    return folder


# The screens a guide left alone on an information screen passes through, in order.
FALLBACKS = ("information screen", "category menu", "species menu", "title picture")


def verdict(good):
    return "within the goal" if good else "OVER THE GOAL"


def report_pacing(display, shown):
    """`shown`: when each of FALLBACKS was first shown."""
    goal = PACED_LIMIT / 1000
    for left, (screen, at) in enumerate(zip(FALLBACKS[1:], shown[1:])):
        seconds = at - shown[left]
        good = abs(seconds - goal) <= goal * PACING_TOLERANCE
        print(f"{display}: the {FALLBACKS[left]} left alone ({PACED_LIMIT} polls) gives way "
              f"to the {screen} after {seconds:.3f} s ({verdict(good)})")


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
        good = wakeups <= WAKEUPS_GOAL and share < SHARE_GOAL
        print(f"{display}: idle on the {screen}: {wakeups:.2f} wake-ups a second, "
              f"{share:.4f} % of one processor, {threads} threads (over {idle_seconds:g} s; "
              f"{verdict(good)})")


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
        guide.press(b" 7\r2")
        # What only each screen shows: the information screen on CHANNEL BASS's fishing areas,
        # the category menu's header, the species menu's title, the title picture's blocks.
        shown = [guide.wait_for(b"NORTHEASTERS")]
        for text in (b"CATAGORY", b"SPORTFISH", "▀".encode()):
            shown.append(guide.wait_for(text, timeout=5.0))
        report_pacing("terminal", shown)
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
        guide.wait_for(b"NORTHEASTERS")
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
        # What each screen change costs on the wire (only the cells that change are sent).
        changes = [("species menu to category menu", b"7\r"),
                   ("category menu to information screen", b"2"),
                   ("information screen to category menu", b" "),
                   ("category menu to species menu", b"4")]
        for name, keys in changes:
            print(f"terminal: {name}: {guide.bytes_for(keys)} bytes")
    finally:
        guide.stop()


def measure_window(rivuk, folders, idle_seconds):
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"window: not measured, {tool} is not installed")
            return
    started = start_xvfb("1024x768")
    if not started:
        print("window: not measured, Xvfb did not start")
        return
    server, display = started
    env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    env.pop("WAYLAND_DISPLAY", None)
    pixels = XPixels(display)
    try:
        screens = window_measurements(rivuk, folders[RESTING_LIMIT], idle_seconds, env, pixels)
        window_pacing(rivuk, folders[PACED_LIMIT], env, pixels, screens)
    finally:
        pixels.close()
        server.terminate()
        server.wait()


WINDOW_SIZE = (880, 660)  # the window at three screen rows per picture row
TITLE_POINT = (45, 35)    # in the picture's top-left corner: blue on the title picture
BLUE = (0, 0, 0xAA)


class GuideWindow:
    """The guide in a window, looked at pixel by pixel."""

    def __init__(self, rivuk, folder, env, pixels):
        self.env, self.pixels = env, pixels
        self.started = time.monotonic()
        self.process = subprocess.Popen([rivuk], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wid = None

    def wait_until(self, test, timeout=10.0):
        end = time.monotonic() + timeout
        while not test():
            if time.monotonic() > end:
                raise RuntimeError("the window never showed what was awaited")
            if self.process.poll() is not None:
                raise RuntimeError("the guide ended")
        return time.monotonic()

    def title_shown(self):
        # Looked for afresh each time: the first window found may not be mapped yet.
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^RIVUK$"],
                               env=self.env, capture_output=True, text=True).stdout.split()
        self.wid = int(found[-1]) if found else None
        return self.wid is not None and self.pixel(TITLE_POINT) == BLUE

    def pixel(self, point):
        return self.pixels.pixel(*point, drawable=self.wid)

    def grab(self):
        return self.pixels.grab(self.wid, *WINDOW_SIZE)

    def settled(self, unlike=None, seconds=0.3):
        """The window's pixels once they differ from `unlike` (the screen before a key) and
        have stayed the same for `seconds`."""
        self.wait_until(lambda: self.grab() not in (None, unlike))
        last, since = self.grab(), time.monotonic()
        while last is None or time.monotonic() - since < seconds:
            time.sleep(0.02)
            now = self.grab()
            if now != last:
                last, since = now, time.monotonic()
        return last

    def press(self, key):
        self.pixels.key(key, self.wid)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def telling_point(looks, screen):
    """A pixel of the window where `screen` has a colour no other screen of `looks` has there,
    and that colour."""
    shown, others = looks[screen], [look for name, look in looks.items() if name != screen]
    for i in range(0, len(shown), 4):
        if all(shown[i:i + 4] != other[i:i + 4] for other in others):
            value = int.from_bytes(shown[i:i + 4], "little")
            colour = ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)
            return (i // 4 % WINDOW_SIZE[0], i // 4 // WINDOW_SIZE[0]), colour
    raise RuntimeError(f"nothing tells the {screen} from the other screens")


def window_measurements(rivuk, folder, idle_seconds, env, pixels):
    """Start, idle cost, memory and key to frame; returns what each screen looks like."""
    guide = GuideWindow(rivuk, folder, env, pixels)
    try:
        title = guide.wait_until(guide.title_shown)
        looks = {"title picture": guide.settled()}
        idle = {"title picture": idle_cost(guide.process.pid, idle_seconds)}
        rss = resident_kib(guide.process.pid)
        guide.press("space")
        looks["species menu"] = guide.settled(unlike=looks["title picture"])
        idle["species menu"] = idle_cost(guide.process.pid, idle_seconds)
        guide.press("7")
        guide.press("Return")
        looks["category menu"] = guide.settled(unlike=looks["species menu"])
        guide.press("2")
        looks["information screen"] = guide.settled(unlike=looks["category menu"])
        idle["information screen"] = idle_cost(guide.process.pid, idle_seconds)
        guide.press("space")
        guide.press("4")
        menu_point, menu_colour = telling_point(looks, "species menu")
        guide.wait_until(lambda: guide.pixel(menu_point) == menu_colour)
        point, category_colour = telling_point(looks, "category menu")
        key_ms = []
        for _ in range(KEY_ROUNDS):
            # "7" is typed blind and changes nothing; Enter brings the category menu, and
            # "4" the species menu back.
            guide.press("7")
            time.sleep(0.05)
            pressed = time.monotonic()
            guide.press("Return")
            key_ms.append((guide.wait_until(lambda: guide.pixel(point) == category_colour) -
                           pressed) * 1000)
            guide.press("4")
            guide.wait_until(lambda: guide.pixel(menu_point) == menu_colour)
        look_start = time.monotonic()
        for _ in range(100):
            guide.pixel(point)
        look_ms = (time.monotonic() - look_start) * 10
        report("window", title - guide.started, key_ms, rss, idle, idle_seconds,
               f" (one look at a pixel takes {look_ms:.2f} ms)")
        return looks
    finally:
        guide.stop()


def window_pacing(rivuk, folder, env, pixels, looks):
    guide = GuideWindow(rivuk, folder, env, pixels)
    try:
        guide.wait_until(guide.title_shown)
        time.sleep(0.5)
        points = [telling_point(looks, screen) for screen in FALLBACKS]
        # Keys far enough apart that each screen is drawn as it comes: the window draws no
        # more frames than the display shows, so a screen that gives way within a frame's time
        # would be seen late.
        for key in ("space", "7", "Return"):
            guide.press(key)
            time.sleep(0.05)
        guide.press("2")
        shown = []
        for point, colour in points:
            shown.append(guide.wait_until(lambda: guide.pixel(point) == colour, timeout=5.0))
        report_pacing("window", shown)
    finally:
        guide.stop()


def main():
    rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
    idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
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
