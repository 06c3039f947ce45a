"""Clicks in the guide's window under Xvfb, as a kiosk's touch screen gives them: rivuk with
RIVUK_DISPLAY=window, full screen on a 1024 x 768 screen and then in an 880 x 660 window on a
larger one. xdotool clicks at the pixel centres of what the screens show; the window is read
back with xwd and compared, pixel for pixel, with what rivuk-screenshot draws for the keys the
clicks stand for. Clicks on the border band take nothing, and a click answers the ending's
prompt. Skips (exit 77) where Xvfb, xdotool or xwd are missing.
Usage: xvfb_touch_test.py RIVUK RIVUK_SCREENSHOT DATA_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_window import Window, cell_centre, expected_pixels, picture_rect, wait_for_screen  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SKIP = 77
for tool in ("Xvfb", "xdotool", "xwd"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

rivuk, screenshot, data = (os.path.abspath(a) for a in sys.argv[1:4])
work = tempfile.mkdtemp()
check = Checks()


def ended(process, timeout_s):
    try:
        return process.wait(timeout=timeout_s)
    except subprocess.TimeoutExpired:
        return None


def visit(window, how, narrow):
    """The walk of a visit by clicks alone; returns False when a screen did not come."""
    image, wrong = wait_for_screen(window, expected_pixels(screenshot, work, ""))
    if not check(f"{how}: the title picture", wrong == 0, str(wrong)):
        return False
    width, height = image.width, image.height
    x0, _, _, _ = picture_rect(width, height)
    band = (x0 - 10, height // 2)  # in the border band, beside the picture

    def at(row, column):
        return cell_centre(width, height, row, column)

    def reaches(name, keys):
        _, wrong = wait_for_screen(window, expected_pixels(screenshot, work, keys),
                                   narrow_columns=narrow)
        return check(f"{how}: {name}", wrong == 0, str(wrong))

    # On the title a click on the band does nothing; a click on the picture is one blank,
    # whatever is under it (here where label 7 is drawn next): the 1 2 Enter typed after it
    # choose species 12 on the species menu.
    window.click(*band)
    window.click(*at(12, 8.5))
    window.keys("1", "2", "Return")
    if not reaches("band, then the picture, then 1 2 Enter: FALSE ALBACORE", "space 1 2 enter"):
        return False
    window.click(*at(18, 15))
    if not reaches("option 4 leads back to the species menu", "space"):
        return False
    window.click(*at(12, 8.5))
    if not reaches('"7.CHANNEL BASS" leads to its category menu', "space 7 enter"):
        return False
    window.click(*band)
    window.click(*at(10, 20))
    if not reaches("the band, then option 2: the area-and-season screen", "space 7 enter 2"):
        return False
    # Had the band ended the page, the next click would choose option 1 and the 3 typed
    # after it would end that page instead of choosing the records.
    window.click(*band)
    window.click(*at(6, 10))
    window.keys("3")
    if not reaches("the band, then the page, then 3: the records screen", "space 7 enter 3"):
        return False
    window.click(*at(25, 40))
    return reaches("a click anywhere on the page: the category menu", "space 7 enter")


servers = []
try:
    for name in ("SPRTTITL.PIC", "TIMEOUT.DAT"):
        shutil.copy(os.path.join(data, name), work)
    env = dict(os.environ, RIVUK_DISPLAY="window")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("RIVUK_WINDOWED", None)
    env["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")

    for how, size, windowed in (("full screen", "1024x768", False),
                                ("in a window", "1280x1024", True)):
        started = start_xvfb(size)
        if not started:
            print("Xvfb did not start: skipped")
            sys.exit(SKIP)
        server, display = started
        servers.append(server)
        env["DISPLAY"] = display
        if windowed:
            env["RIVUK_WINDOWED"] = "1"
        guide = subprocess.Popen([rivuk], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = Window(env)
        if not check(f"{how}: the window opens", window.find()):
            guide.kill()
            guide.wait()
            continue
        walked = visit(window, how, narrow=windowed)
        if walked and windowed:
            # The break from the keyboard; then a click answers the prompt. Clicks made during
            # the pause before the prompt takes keys are dropped, so click until it ends.
            window.keys("ctrl+Pause")
            status = None
            for _ in range(20):
                window.click(*cell_centre(880, 660, 13, 20))
                status = ended(guide, 0.5)
                if status is not None:
                    break
            check(f"{how}: a click answers the prompt, exit code 0", status == 0, status)
        if guide.poll() is None:
            guide.send_signal(signal.SIGTERM)
            check(f"{how}: SIGTERM ends the guide", ended(guide, 15) == 128 + signal.SIGTERM)
finally:
    for process in servers:
        process.terminate()
        process.wait()
    shutil.rmtree(work)

check.finish()
