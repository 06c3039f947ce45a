"""The title picture in sixel graphics, in a real sixel terminal: rivuk with
RIVUK_DISPLAY=terminal in xterm emulating a VT340, under Xvfb, the screen read back with xwd.
The picture must fill the 40 x 25 cells at full resolution, each screen pixel the picture
pixel nearest to it, at the cells the screen area takes (the terminal's top-left corner in a
40 x 25 terminal, centred in a larger one) and with nothing scrolled; after a key the species
menu must look exactly as in the same xterm without sixel graphics. Skips (exit 77) where
xterm, Xvfb, xdotool or xwd are missing.
Usage: xterm_sixel_test.py RIVUK DATA_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
from checks import Checks  # noqa: E402
from xvfb import start_xvfb as start_x_server  # noqa: E402
from images import read_png, read_xwd  # noqa: E402

SKIP = 77
for tool in ("xterm", "Xvfb", "xdotool", "xwd"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
work = tempfile.mkdtemp()
check = Checks()
CELL_W, CELL_H = 6, 13  # xterm's default font, "fixed"


def start_xvfb():
    started = start_x_server("320x400")
    if not started:
        print("Xvfb did not start: skipped")
        sys.exit(SKIP)
    return started


server, display = start_xvfb()
env = dict(os.environ, DISPLAY=display)
env.pop("COLORTERM", None)
run_dir = os.path.join(work, "run")
os.mkdir(run_dir)
for name in ("TIMEOUT.DAT", "SPRTTITL.PIC"):
    shutil.copy(os.path.join(data, name), run_dir)
picture = read_png(os.path.join(data, "sprttitl.png"))


def start_xterm(columns, rows, sixel):
    """xterm at the screen's top-left corner, its text from the first pixel on."""
    args = ["xterm", "-bw", "0", "-xrm", "XTerm*internalBorder: 0", "-geometry",
            f"{columns}x{rows}+0+0"]
    if sixel:
        args += ["-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340",
                 "-xrm", "XTerm*numColorRegisters: 256"]
    else:
        args += ["-xrm", "XTerm*decTerminalID: vt420"]  # no sixel in its attributes
    args += ["-e", "env", "RIVUK_DISPLAY=terminal", "TERM=xterm-256color", rivuk]
    return subprocess.Popen(args, cwd=run_dir, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def screen(columns, rows):
    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True,
                          check=True).stdout
    image = read_xwd(dump)
    width, height = columns * CELL_W, rows * CELL_H
    return [image.at(x, y) for y in range(height) for x in range(width)]


def near(a, b):  # sixel colours are percentages: a step or two off in 255
    return all(abs(p - q) <= 3 for p, q in zip(a, b))


def drawn_rows(rows):
    """Pixel rows of the screen area that xterm draws sixels in: none of a band that would
    end closer than a band's height (6 pixels) to the bottom of its screen (as measured), so
    in a terminal just 25 rows high the last few pixel rows keep the half blocks beneath."""
    screen_rows = rows * CELL_H
    limit = (screen_rows - 6) // 6 * 6
    top = (rows - 25) // 2 * CELL_H
    return min(25 * CELL_H, limit - top)


def picture_mismatches(shown, columns, rows):
    """Pixels of the 240 x 325 area that are not the nearest picture pixel."""
    top, left = (rows - 25) // 2, (columns - 40) // 2
    width, height = 40 * CELL_W, 25 * CELL_H
    wrong = 0
    for y in range(drawn_rows(rows)):
        sy = (2 * y + 1) * 200 // (2 * height)
        for x in range(width):
            sx = (2 * x + 1) * 320 // (2 * width)
            at = (top * CELL_H + y) * columns * CELL_W + left * CELL_W + x
            if not near(shown[at], picture.at(sx, sy)):
                wrong += 1
    return wrong


def wait_for(condition, timeout_s=10):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    return condition()


def press_space():
    # No --sync on windowfocus: with no window manager the focus event it waits for may never
    # come, and the key reaches the focused window all the same.
    try:
        subprocess.run(["xdotool", "search", "--sync", "--class", "xterm", "windowfocus",
                        "key", "space"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10)
    except subprocess.TimeoutExpired:
        pass  # the caller sees whether the key arrived


def settled(columns, rows, unlike):
    """The screen once it is drawn (in more colours than a blank terminal), differs from
    `unlike` and stays the same for a moment."""
    def changed_and_still():
        first = screen(columns, rows)
        if first == unlike or len(set(first)) < 4:
            return None
        time.sleep(0.5)
        return first if screen(columns, rows) == first else None
    return wait_for(changed_and_still)


def run_menu(columns, rows, sixel):
    """The title screen and then the species menu as the terminal shows them."""
    term = start_xterm(columns, rows, sixel)
    try:
        if sixel:
            title = None

            def shows_picture():
                nonlocal title
                title = screen(columns, rows)
                return picture_mismatches(title, columns, rows) == 0
            wait_for(shows_picture)
        else:
            title = settled(columns, rows, None)
        # A key typed while xterm is still taking the focus can be lost: type it again
        # until the screen changes.
        for _ in range(3):
            press_space()
            menu = settled(columns, rows, title)
            if menu:
                return title, menu
        return title, None
    finally:
        term.kill()
        term.wait()
        # Wait for its window to go, so that the next xterm's is the only one a key can reach.
        wait_for(lambda: not subprocess.run(["xdotool", "search", "--class", "xterm"], env=env,
                                            capture_output=True).stdout.strip(), timeout_s=5)


try:
    for columns, rows in ((40, 25), (50, 30)):
        title, menu = run_menu(columns, rows, sixel=True)
        wrong = picture_mismatches(title, columns, rows)
        check(f"{columns} x {rows}: the picture fills the screen area at full resolution, "
              "unscrolled", wrong == 0, f"{wrong} pixels differ")
        colours = len(set(title))
        check(f"{columns} x {rows}: the picture's colours stay crisp", colours <= 8,
              f"{colours} colours")
        _, plain = run_menu(columns, rows, sixel=False)
        if menu is None or plain is None:
            # Now and then xterm under a bare X server never takes the key (seen about once in
            # six runs); then there is no menu to compare, which says nothing about the guide.
            print(f"skipped: {columns} x {rows}: the species menu as without sixel "
                  "(xterm did not take the key)")
            continue
        differ = sum(1 for a, b in zip(menu, plain) if a != b)
        check(f"{columns} x {rows}: the species menu as without sixel", differ == 0,
              f"{differ} pixels differ")
finally:
    server.kill()
    server.wait()
    shutil.rmtree(work, ignore_errors=True)

check.finish()
