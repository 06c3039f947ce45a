"""Measures how the window display starts under Xvfb: the time from starting rivuk to the
title picture on the screen, full screen and in a window, and then the resident memory, the
threads and the shared objects the guide holds while it idles at the title picture. In a
window, each round also starts the bare Xlib window (bare_x_window, built beside rivuk in
build/bench/) at the same size and place, and times it to its filled picture: the goal is at
most 4 times its median.

The screen is read a few pixels at a time straight from the X server (XGetImage through
ctypes), so the time to the picture is resolved to well under a millisecond: the picture
counts as shown when every sampled pixel of it has the colour rivuk-screenshot gives it (the
bare window's: its fill colour, at the same points).

Usage: python3 bench/measure_window.py RIVUK RIVUK_SCREENSHOT DATA_DIR [ROUNDS]"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

for folder in ("window", "support"):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                    folder))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from images import read_png  # noqa: E402
from x_pixels import XPixels  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SCREEN = (1024, 768)
WINDOWED = (880, 660)  # the window's size at three screen rows per picture row
BARE_COLOUR = (0, 0, 0xAA)  # the bare window's first fill
RATIO_GOAL = 4.0


def picture_rect(width, height):
    """Where the window puts the 320 x 200 picture: whole rows, 4:3, centred."""
    scale = max(1, height // 200)
    while scale > 1 and (200 * scale * 4 + 1) // 3 > width:
        scale -= 1
    picture_width = (200 * scale * 4 + 1) // 3
    return (width - picture_width) // 2, (height - 200 * scale) // 2, picture_width, scale


def samples(title, origin, size):
    """Screen points of the picture and what they should show: a grid over the picture, and
    the border band just left of it."""
    x0, y0, width, scale = picture_rect(*size)
    points = [((origin[0] + x0 - 2, origin[1] + y0 + 2), (0, 0, 0xAA))]
    for py in range(5, 200, 24):
        for px in range(7, 320, 40):
            want = title.at(px, (py * 6 + 4) // 5)
            at = (origin[0] + x0 + (2 * px + 1) * width // 640,
                  origin[1] + y0 + py * scale + scale // 2)
            points.append((at, want))
    return points


def thread_count(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def shared_objects(pid):
    with open(f"/proc/{pid}/maps") as f:
        return sorted({line.split()[-1] for line in f if ".so" in line.split()[-1]})


def start_once(command, folder, env, screen, points, timeout_s=10.0):
    """Starts `command` and times it to the moment every point shows what it should; the
    process, and the time in seconds (None if it never came)."""
    # A start is timed only from a screen that does not show its picture yet.
    end = time.monotonic() + 5.0
    while all(screen.pixel(*at) == want for at, want in points):
        if time.monotonic() > end:
            raise RuntimeError("the screen still shows the picture before the start")
        time.sleep(0.01)
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown = None
    while time.monotonic() - start < timeout_s:
        if all(screen.pixel(*at) == want for at, want in points):
            shown = time.monotonic() - start
            break
        if process.poll() is not None:
            break
    return process, shown


def spread(name, times):
    return (f"{name}: median {statistics.median(times):.1f} ms, best {min(times):.1f} ms, "
            f"worst {max(times):.1f} ms over {len(times)} starts")


def measure(rivuk, bare, title, folder, rounds, windowed):
    started = start_xvfb(f"{SCREEN[0]}x{SCREEN[1]}")
    if not started:
        print("Xvfb did not start")
        return
    server, display = started
    env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("RIVUK_WINDOWED", None)
    if windowed:
        env["RIVUK_WINDOWED"] = "1"
        size = WINDOWED
        origin = ((SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2)
    else:
        size, origin = SCREEN, (0, 0)
        bare = None
    name = "in a window" if windowed else "full screen"
    screen = XPixels(display)
    points = samples(title, origin, size)
    bare_points = [(at, BARE_COLOUR) for at, _ in points]
    bare_command = bare and [bare, display, *(str(n) for n in size + origin)]
    times, bare_times, rss, threads, objects = [], [], 0, 0, []
    try:
        for i in range(rounds):
            # Within a round the two go in turns, first one then the other first.
            for which in ((0, 1) if i % 2 == 0 else (1, 0)):
                if which == 1:
                    if not bare_command:
                        continue
                    window, shown = start_once(bare_command, folder, env, screen, bare_points)
                    what = "the bare window's picture"
                else:
                    window, shown = start_once([rivuk], folder, env, screen, points)
                    what = "the title picture"
                if shown is None:
                    window.kill()
                    print(f"{name}: {what} never came: "
                          f"{window.communicate()[1].decode(errors='replace').strip()}")
                    return
                (bare_times if which == 1 else times).append(shown * 1000)
                if i == 0 and which == 0:
                    time.sleep(1.0)
                    rss, threads, objects = (resident_kib(window.pid),
                                             thread_count(window.pid),
                                             shared_objects(window.pid))
                window.terminate()
                window.wait()
                # The next start should not find the last window still on the screen.
                time.sleep(0.2)
    finally:
        screen.close()
        server.terminate()
        server.wait()
    print(spread(f"window {name}: start to title picture", times))
    if bare_times:
        ratio = statistics.median(times) / statistics.median(bare_times)
        print(spread(f"bare Xlib window {size[0]} x {size[1]}: start to its picture",
                     bare_times))
        print(f"window {name}: {ratio:.2f} x the bare window's start "
              f"({'within' if ratio <= RATIO_GOAL else 'OVER'} the goal of {RATIO_GOAL:g} x)")
    print(f"window {name}: resident memory {rss / 1024:.1f} MiB, {threads} threads, "
          f"{len(objects)} shared objects")


def main():
    rivuk, screenshot, data = (os.path.abspath(a) for a in sys.argv[1:4])
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    folder = tempfile.mkdtemp()
    try:
        for name in ("SPRTTITL.PIC", "TIMEOUT.DAT"):
            shutil.copy(os.path.join(data, name), folder)
        subprocess.run([screenshot, "--keys", "", "title.png"], cwd=folder, check=True)
        title = read_png(os.path.join(folder, "title.png"))
        bare = os.path.join(os.path.dirname(os.path.dirname(rivuk)), "bench", "bare_x_window")
        if not os.access(bare, os.X_OK):
            print(f"{bare} is not built (it needs Xlib): the window is timed alone")
            bare = None
        for windowed in (False, True):
            measure(rivuk, bare, title, folder, rounds, windowed)
    finally:
        shutil.rmtree(folder)


main()
