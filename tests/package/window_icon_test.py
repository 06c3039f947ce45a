"""The window's icon under Xvfb: rivuk in a window sets on it (as _NET_WM_ICON) the same 64 x 64
icon, pixel for pixel, that the package installs in the hicolor theme. Skips (exit 77) where
Xvfb, xdotool or xprop are missing.
Usage: window_icon_test.py RIVUK ICON_64_PNG DATA_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "window"))
sys.path.insert(0, os.path.join(here, "..", "support"))
from images import read_png  # noqa: E402
from checks import Checks  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SKIP = 77
for tool in ("Xvfb", "xdotool", "xprop"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

rivuk, icon_png, data = (os.path.abspath(a) for a in sys.argv[1:4])
check = Checks()


def window_icon(env, timeout_s=20):
    """The numbers of _NET_WM_ICON on the guide's window, once it has them."""
    end = time.time() + timeout_s
    while time.time() < end:
        windows = subprocess.run(["xdotool", "search", "--name", "^RIVUK$"], env=env,
                                 capture_output=True, text=True).stdout.split()
        for window in windows:
            shown = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON",
                                    "32c", "_NET_WM_ICON"], env=env, capture_output=True,
                                   text=True).stdout
            if "=" in shown:
                return [int(n) for n in shown.split("=", 1)[1].split(",")]
        time.sleep(0.1)
    return None


started = start_xvfb("1024x768")
if not started:
    print("Xvfb did not start: skipped")
    sys.exit(SKIP)
server, display = started
env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
guide = subprocess.Popen([rivuk], cwd=data, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    numbers = window_icon(env)
    if check("the window has an icon", numbers is not None, "no _NET_WM_ICON within 20 s"):
        expected = read_png(icon_png)
        check("it is 64 x 64", numbers[:2] == [64, 64], numbers[:2])
        pixels = [0xFF000000 | r << 16 | g << 8 | b for r, g, b in expected.pixels]
        check("every pixel is the installed icon's, opaque", numbers[2:] == pixels,
              f"{sum(a != b for a, b in zip(numbers[2:], pixels))} pixels differ")
finally:
    guide.send_signal(signal.SIGTERM)
    try:
        guide.wait(timeout=20)
    except subprocess.TimeoutExpired:
        guide.kill()
        guide.wait()
    server.terminate()
    server.wait()
check.finish()
