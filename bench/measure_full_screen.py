"""Measures the window display full screen under Xvfb at 1920 x 1080 (no window manager: the
window covers the screen) against a bare Xlib window through the same probe, in the same run:
the time from a key typed (XTest) to the frame it brings, seen as the last pixel (in reading
order) that tells the two screens apart taking the new screen's colour (read straight from
the X server); and the guide's resident memory, full screen and in a window. The guide goes
from a category menu to an information screen ("2") and back (a blank).

The bare window (bench/bare_x_window.c, built beside rivuk in build/bench/) covers the screen
too and answers each key with one XPutImage of the whole window. The goal: at most 1.5 times
the bare window's time, and under 20 MB resident full screen and in a window.

Usage: python3 bench/measure_full_screen.py RIVUK DATA_DIR [KEYS]"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
for folder in ("window", "support"):
    sys.path.insert(0, os.path.join(here, "..", "tests", folder))
sys.path.insert(0, here)
from x_pixels import XPixels  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SCREEN = (1920, 1080)
RATIO_GOAL = 1.5
RESIDENT_GOAL_MIB = 20.0


class Unanswered(Exception):
    """The screen never showed what a key was to bring."""


def wait_until(test, timeout=10.0):
    end = time.monotonic() + timeout
    while not test():
        if time.monotonic() > end:
            raise Unanswered()
    return time.monotonic()


def window_of(display, name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           env=dict(os.environ, DISPLAY=display), capture_output=True,
                           text=True).stdout.split()
    return int(found[-1]) if found else None


def telling_point(pixels, before, after):
    """The last point of the screen (in reading order, sampled) whose colour differs between
    two grabs of the root, and its colour in `after`: a frame counts as presented once all of
    it has come, and an image is drawn from the top down."""
    for i in range((len(after) // 4 - 1) // 97 * 97 * 4, -1, -4 * 97):
        if before[i:i + 4] != after[i:i + 4]:
            value = int.from_bytes(after[i:i + 4], "little")
            point = (i // 4 % SCREEN[0], i // 4 // SCREEN[0])
            return point, ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)
    raise RuntimeError("the two screens do not differ")


def key_times(pixels, window, there, back, rounds):
    """Milliseconds from the key `there` to its frame, over `rounds` rounds (the key `back`
    brings the first screen back), and how many keys went unanswered: a key the screen does
    not answer within two seconds is typed again, and counted."""
    first = pixels.settled(*SCREEN)
    pixels.key(there, window)
    second = pixels.settled(*SCREEN)
    there_point, there_colour = telling_point(pixels, first, second)
    back_point, back_colour = telling_point(pixels, second, first)
    lost = 0

    def typed(key, point, colour):
        nonlocal lost
        for _ in range(3):
            pressed = time.monotonic()
            pixels.key(key, window)
            try:
                return wait_until(lambda: pixels.pixel(*point) == colour, 2.0) - pressed
            except Unanswered:
                lost += 1
        raise Unanswered()

    typed(back, back_point, back_colour)
    times = []
    for _ in range(rounds):
        time.sleep(0.05)
        times.append(typed(there, there_point, there_colour) * 1000)
        time.sleep(0.05)
        typed(back, back_point, back_colour)
    return times, lost


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def measure_bare(bare_window, display, pixels, rounds):
    bare = subprocess.Popen([bare_window, display, str(SCREEN[0]), str(SCREEN[1])],
                            stdout=subprocess.PIPE, text=True)
    try:
        bare.stdout.readline()
        window = None
        while window is None:
            window = window_of(display, "^bare$")
        times, lost = key_times(pixels, window, "space", "space", rounds)
        if lost:
            print(f"bare Xlib window: {lost} keys went unanswered and were typed again")
        return times
    finally:
        bare.terminate()
        bare.wait()


def measure_guide(rivuk, folder, display, pixels, rounds, windowed):
    env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window")
    env.pop("WAYLAND_DISPLAY", None)
    if windowed:
        env["RIVUK_WINDOWED"] = "1"
    guide = subprocess.Popen([rivuk], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = None
        while window is None:
            if guide.poll() is not None:
                raise RuntimeError("the guide ended")
            window = window_of(display, "^RIVUK$")
        time.sleep(0.5)
        for key in ("space", "7", "Return"):  # to the category menu of CHANNEL BASS
            pixels.key(key, window)
            time.sleep(0.2)
        pixels.settled(*SCREEN)
        resident = resident_mib(guide.pid)
        if windowed:
            return None, resident
        # "2" brings the information screen, any key the category menu back.
        times, lost = key_times(pixels, window, "2", "space", rounds)
        if lost:
            print(f"window, full screen: {lost} keys went unanswered and were typed again")
        return times, resident
    finally:
        guide.terminate()
        guide.wait()


def main():
    rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is not installed")
    bare_window = os.path.join(os.path.dirname(os.path.dirname(rivuk)), "bench", "bare_x_window")
    if not os.access(bare_window, os.X_OK):
        sys.exit(f"{bare_window} is not built (it needs Xlib)")
    folder = tempfile.mkdtemp()
    shutil.copy(os.path.join(data, "SPRTTITL.PIC"), folder)
    with open(os.path.join(folder, "TIMEOUT.DAT"), "w") as f:
        f.write("600000\r\n")
    started = start_xvfb(f"{SCREEN[0]}x{SCREEN[1]}")
    if not started:
        sys.exit("Xvfb did not start")
    server, display = started
    pixels = XPixels(display)
    try:
        bare = measure_bare(bare_window, display, pixels, rounds)
        guide, resident = measure_guide(rivuk, folder, display, pixels, rounds, False)
        _, windowed = measure_guide(rivuk, folder, display, pixels, rounds, True)
    finally:
        pixels.close()
        server.terminate()
        server.wait()
        shutil.rmtree(folder)
    ratio = statistics.median(guide) / statistics.median(bare)
    print(f"bare Xlib window, full screen {SCREEN[0]} x {SCREEN[1]}: key to presented frame "
          f"median {statistics.median(bare):.2f} ms ({min(bare):.2f} to {max(bare):.2f}, "
          f"{len(bare)} keys)")
    print(f"window, full screen: key to presented frame median {statistics.median(guide):.2f} "
          f"ms ({min(guide):.2f} to {max(guide):.2f}, {len(guide)} keys), {ratio:.2f} x the "
          f"bare window ({'within' if ratio <= RATIO_GOAL else 'OVER'} the goal)")
    for how, mib in (("full screen", resident), ("in a window", windowed)):
        print(f"window, {how}: resident memory {mib:.1f} MiB "
              f"({'within' if mib < RESIDENT_GOAL_MIB else 'OVER'} the goal)")


main()
