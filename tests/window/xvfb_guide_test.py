"""The guide in a real SDL window under Xvfb: rivuk with RIVUK_DISPLAY=window, first full
screen as it starts by default (on a screen of the window's own size; without a window
manager, full screen is a window covering the screen), then in a window (RIVUK_WINDOWED=1) on a
larger screen. The window is read back with xwd and every picture pixel is compared, at its centre on the screen, with
the screen rivuk-screenshot draws for the same keys: the title picture, the species menu and
a category menu, in their colours at their places, in the border band. Keys are typed with
xdotool; Ctrl+Pause is the break, and the end of the program comes on SIGTERM or a key at
the prompt. Skips (exit 77) where Xvfb, xdotool or xwd are missing.
Usage: xvfb_guide_test.py RIVUK RIVUK_SCREENSHOT DATA_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from images import rgb  # noqa: E402
from checks import Checks  # noqa: E402
import guide_window  # noqa: E402
from guide_window import Window, picture_rect, wait_for_screen  # noqa: E402
from xvfb import start_xvfb as start_x_server  # noqa: E402

SKIP = 77
for tool in ("Xvfb", "xdotool", "xwd"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

rivuk, screenshot, data = (os.path.abspath(a) for a in sys.argv[1:4])
work = tempfile.mkdtemp()
check = Checks()
BLUE, CYAN, YELLOW, WHITE = rgb("0000AA"), rgb("00AAAA"), rgb("FFFF55"), rgb("FFFFFF")


def start_xvfb(size):
    started = start_x_server(size)
    if not started:
        print("Xvfb did not start: skipped")
        sys.exit(SKIP)
    return started


def expected_pixels(keys):
    return guide_window.expected_pixels(screenshot, work, keys)


def colours_in(image, x0, y0, x1, y1):
    return {image.at(x, y) for y in range(y0, y1) for x in range(x0, x1)}


def run_guide(env):
    return subprocess.Popen([rivuk], cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def ended(process, timeout_s=15, kill=True):
    """The exit status once the process ends within `timeout_s`, else None (and it is
    killed, unless `kill` is false)."""
    try:
        return process.wait(timeout=timeout_s)
    except subprocess.TimeoutExpired:
        if kill:
            process.kill()
            process.wait()
        return None


servers = []
try:
    for name in ("SPRTTITL.PIC", "TIMEOUT.DAT"):
        shutil.copy(os.path.join(data, name), work)
    server, display = start_xvfb("880x660")
    servers.append(server)
    env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("RIVUK_WINDOWED", None)
    # Under AddressSanitizer: the graphics libraries beneath SDL (Mesa, D-Bus) keep some
    # allocations to the end of the process, which the leak check would report as ours.
    env["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")

    # A visit: the title picture, the species menu, CHANNEL BASS's category menu.
    guide = run_guide(env)
    window = Window(env)
    if check("the window opens full screen", window.find()):
        image, wrong = wait_for_screen(window, expected_pixels(""))
        check("the title picture, pixel for pixel", wrong == 0, str(wrong))
        check("the border band around it is the blue background", image.at(2, 2) == BLUE,
              f"at (2, 2): {image.at(2, 2)}, wanted {BLUE}")

        window.keys("space")
        image, wrong = wait_for_screen(window, expected_pixels("space"))
        check("the species menu in its colours at its places", wrong == 0, str(wrong))
        x0, y0, width, scale = picture_rect(image.width, image.height)
        band = colours_in(image, x0, y0, x0 + width, y0 + 32 * scale)
        body = colours_in(image, x0, y0 + 40 * scale, x0 + width, y0 + 48 * scale)
        check("its header band is yellow on cyan", CYAN in band and YELLOW in band,
              f"its colours: {sorted(band)}")
        check("its list is bright white on blue", BLUE in body and WHITE in body,
              f"its colours: {sorted(body)}")
        check("the border is blue", image.at(2, image.height // 2) == BLUE,
              f"at (2, {image.height // 2}): {image.at(2, image.height // 2)}")

        window.keys("7", "Return")
        image, wrong = wait_for_screen(window, expected_pixels("space 7 enter"))
        check("the category menu of CHANNEL BASS", wrong == 0, str(wrong))

        # Alt+Enter makes it a window, and is no key for the guide: 1 still chooses.
        window.keys("alt+Return")
        end = time.monotonic() + 10
        image = window.grab()
        while time.monotonic() < end and (image is None or
                                          (image.width, image.height) != (585, 440)):
            time.sleep(0.05)
            image = window.grab()
        check("Alt+Enter makes it a 585 x 440 window", image is not None and
              (image.width, image.height) == (585, 440),
              "no window" if image is None else f"{image.width} x {image.height} after 10 s")
        window.keys("1")
        image, wrong = wait_for_screen(window, expected_pixels("space 7 enter 1"),
                                       narrow_columns=True)
        check("then 1 leads to the bait screen, drawn in the window", wrong == 0,
              str(wrong))

        guide.send_signal(signal.SIGTERM)
        status = ended(guide)
        check("SIGTERM ends the guide at once with exit code 143 (128 + 15), no key awaited",
              status == 128 + signal.SIGTERM,
              "still running after 15 s" if status is None else f"exit status {status}")
    else:
        guide.kill()
        guide.wait()

    # The break: "*Break*" and the prompt on the title picture; a key ends the program.
    server, display = start_xvfb("1024x768")
    servers.append(server)
    env.update(DISPLAY=display, RIVUK_WINDOWED="1")
    guide = run_guide(env)
    window = Window(env)
    if window.find():
        image, _ = wait_for_screen(window, expected_pixels(""))
        check("RIVUK_WINDOWED=1 opens an 880 x 660 window",
              (image.width, image.height) == (880, 660), (image.width, image.height))
        window.keys("ctrl+Pause")
        image, wrong = wait_for_screen(window, expected_pixels("ctrl+break"))
        check("Ctrl+Pause writes *Break* and the prompt over the picture", wrong == 0,
              str(wrong))
        # Keys typed during the pause before the prompt are dropped: the key goes again until
        # the program ends.
        for _ in range(100):
            window.keys("x")
            if ended(guide, 0.2, kill=False) is not None:
                break
        status = ended(guide)
        check("a key at the prompt ends the program with exit code 0", status == 0,
              "still running after 100 keys and 15 s" if status is None else
              f"exit status {status}")
    else:
        check("the window opens again", False)
        guide.kill()
        guide.wait()
finally:
    for server in servers:
        server.terminate()
        server.wait()
    shutil.rmtree(work)

check.finish()
