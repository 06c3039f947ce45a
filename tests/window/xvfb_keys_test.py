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


def until(test, seconds):
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() > end:
            return False
    return True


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
        time.sleep(0.5)
        pixels.key("space", window)
        menu = pixels.settled(*SCREEN)
        pixels.key("7", window)
        pixels.key("Return", window)
        category = pixels.settled(*SCREEN)
        to_category, to_menu = last_difference(menu, category), last_difference(category, menu)
        if not check("the species menu and the category menu differ", to_category and to_menu):
            return
        pixels.key("4", window)
        check("4 brings the species menu", until(lambda: pixels.pixel(*to_menu[0]) == to_menu[1],
                                                 ANSWER_S))
        unanswered = []
        for round_ in range(ROUNDS):
            pixels.key("7", window)
            pixels.key("Return", window)
            if not until(lambda: pixels.pixel(*to_category[0]) == to_category[1], ANSWER_S):
                unanswered.append(f"7 Enter in round {round_ + 1}")
                break
            pixels.key("4", window)  # the moment the category menu shows
            if not until(lambda: pixels.pixel(*to_menu[0]) == to_menu[1], ANSWER_S):
                unanswered.append(f"4 in round {round_ + 1}")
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
