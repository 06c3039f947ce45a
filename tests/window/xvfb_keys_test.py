"""Keys typed the moment a frame shows are never lost: the guide full screen under Xvfb at
1920 x 1080 (a window covering the screen), keys typed straight into the X server (XTest) as
soon as the screen they answer shows, round after round: "7" and Enter bring the category
menu, "4" the species menu back. Each key must be answered within two seconds; a key that
came in while the window was drawing once waited, unseen, for the next one.
Skips (exit 77) where Xvfb or xdotool are missing.
Usage: xvfb_keys_test.py RIVUK DATA_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, os.path.join(here, "..", "..", "bench"))
from checks import Checks  # noqa: E402
from x_pixels import XPixels  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SKIP = 77
for tool in ("Xvfb", "xdotool"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

SCREEN = (1920, 1080)
ROUNDS = 40
ANSWER_S = 2.0
rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
check = Checks()


def until(test, end):
    """Whether `test` held before the monotonic time `end`."""
    while not test():
        if time.monotonic() > end:
            return False
    return True


def next_screen(pixels, before, seconds=10):
    """The screen once it differs from `before` and has then stayed the same a while: a
    loaded machine may take longer than that while to draw the screen a key brings."""
    until(lambda: pixels.grab(None, *SCREEN) != before, time.monotonic() + seconds)
    return pixels.settled(*SCREEN)


def answered(pixels, window, keys, point, colour):
    """Types `keys` and waits at most ANSWER_S from before the first was sent for the pixel
    at `point` to turn `colour`; returns what is wrong, or None."""
    sent = time.monotonic()
    for key in keys:
        pixels.key(key, window)
    if until(lambda: pixels.pixel(*point) == colour, sent + ANSWER_S):
        return None
    return (f"{' '.join(keys)}: {time.monotonic() - sent:.2f} s after the key, the pixel at "
            f"{point} is {pixels.pixel(*point)}, wanted {colour}")


def last_difference(before, after):
    """The last pixel (sampled) where two grabs of the screen differ, and its colour after."""
    for i in range((len(after) // 4 - 1) // 97 * 97 * 4, -1, -4 * 97):
        if before[i:i + 4] != after[i:i + 4]:
            value = int.from_bytes(after[i:i + 4], "little")
            return ((i // 4 % SCREEN[0], i // 4 // SCREEN[0]),
                    ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF))
    return None


def run(work, display, pixels):
    env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("RIVUK_WINDOWED", None)
    guide = subprocess.Popen([rivuk], cwd=work, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = None
        end = time.monotonic() + 10
        while window is None and time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^RIVUK$"],
                                   env=env, capture_output=True, text=True).stdout.split()
            window = int(found[-1]) if found else None
        if not check("the window shows", window is not None):
            return
        # The title, once it has shown: a key typed before the guide reads keys is not one
        # this test is about.
        title = next_screen(pixels, None)
        pixels.key("space", window)
        menu = next_screen(pixels, title)
        pixels.key("7", window)
        pixels.key("Return", window)
        category = next_screen(pixels, menu)
        to_category, to_menu = last_difference(menu, category), last_difference(category, menu)
        if not check("the species menu and the category menu differ", to_category and to_menu,
                     "no sampled pixel differs between the screens seen after space and after "
                     "7 Enter"):
            return
        wrong = answered(pixels, window, ["4"], *to_menu)
        check("4 brings the species menu", wrong is None, wrong)
        unanswered = []
        for round_ in range(ROUNDS):
            # Each key the moment the screen before it shows.
            wrong = answered(pixels, window, ["7", "Return"], *to_category) or \
                answered(pixels, window, ["4"], *to_menu)
            if wrong:
                unanswered.append(f"round {round_ + 1}: {wrong}")
                break
        check(f"every key of {ROUNDS} rounds is answered within {ANSWER_S:.0f} s", not unanswered,
              f"unanswered: {unanswered}")
    finally:
        guide.terminate()
        guide.wait()


work = tempfile.mkdtemp()
started = start_xvfb(f"{SCREEN[0]}x{SCREEN[1]}")
if not started:
    print("Xvfb did not start: skipped")
    sys.exit(SKIP)
server, display = started
pixels = XPixels(display)
try:
    for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
        shutil.copy(os.path.join(data, name), work)
    with open(os.path.join(work, "TIMEOUT.DAT"), "w") as f:
        f.write("600000\r\n")  # nothing gives way while it runs
    run(work, display, pixels)
finally:
    pixels.close()
    server.terminate()
    server.wait()
    shutil.rmtree(work, ignore_errors=True)
check.finish()
