"""The title picture in sixel graphics, in a real sixel terminal: rivuk with
RIVUK_DISPLAY=terminal in xterm emulating a VT340, under Xvfb, the screen read back with xwd.
The picture must show as the window shows it: the largest 4:3 rectangle the terminal's
pixels allow, centred, each screen pixel that lies within one picture column that column's
pixel in the nearest picture row, the border colour around it over the screen area's cells,
and nothing scrolled; after a key the species menu must look exactly as in the same xterm
without sixel graphics. Skips (exit 77) where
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
BLUE = (0, 0, 170)  # the title screen's background, and so its border


def start_xvfb():
    started = start_x_server("640x560")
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
    # Keys are sent to its window (see press_space), which xterm takes only when allowed to.
    args = ["xterm", "-bw", "0", "-xrm", "XTerm*internalBorder: 0",
            "-xrm", "XTerm*allowSendEvents: true", "-geometry", f"{columns}x{rows}+0+0"]
    if sixel:
        args += ["-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340",
                 "-xrm", "XTerm*numColorRegisters: 256"]
    else:
        args += ["-xrm", "XTerm*decTerminalID: vt420"]  # no sixel in its attributes
    args += ["-e", "env", "RIVUK_DISPLAY=terminal", "TERM=xterm-256color", rivuk]
    return subprocess.Popen(args, cwd=run_dir, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def screen(columns, rows):
    read = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True)
    if read.returncode != 0:  # say why: an X error names the request and the window
        raise RuntimeError(f"xwd -root exited with {read.returncode}: "
                           + read.stderr.decode(errors="replace").strip())
    dump = read.stdout
    image = read_xwd(dump)
    width, height = columns * CELL_W, rows * CELL_H
    return [image.at(x, y) for y in range(height) for x in range(width)]


def near(a, b):  # sixel colours are percentages: a step or two off in 255
    return all(abs(p - q) <= 3 for p, q in zip(a, b))


def drawn_rows(columns, rows):
    """Pixel rows of the terminal that xterm draws sixels in: none of a band that would end
    closer than a band's height (6 pixels) to the bottom of its screen (as measured), so
    where the image reaches the bottom rows the last few pixel rows keep the cells beneath."""
    return (rows * CELL_H - 6) // 6 * 6


def picture_rect(columns, rows):
    """The largest 4:3 rectangle in the terminal's pixels, centred: (left, top, width,
    height)."""
    width, height = columns * CELL_W, rows * CELL_H
    if (height * 4 + 1) // 3 <= width:
        w, h = (height * 4 + 1) // 3, height
    else:
        w, h = width, min(height, (width * 3 + 2) // 4)
    return (width - w) // 2, (height - h) // 2, w, h


def picture_mismatches(shown, columns, rows):
    """Pixels of the picture rectangle, where a screen pixel lies within one picture column,
    that are not that column's pixel in the nearest picture row; and pixels of the screen
    area's cells outside the rectangle that are not the border colour. (Where a screen pixel
    covers two columns they are mixed, and such pixels are not looked at.)"""
    left, top, width, height = picture_rect(columns, rows)
    stride = columns * CELL_W
    last = drawn_rows(columns, rows)
    wrong = 0
    for y in range(height):
        if top + y >= last:
            break
        sy = (2 * y + 1) * 200 // (2 * height)
        for x in range(width):
            first, end = x * 320 // width, ((x + 1) * 320 - 1) // width
            if first == end and not near(shown[(top + y) * stride + left + x],
                                         picture.at(first, sy)):
                wrong += 1
    area_top, area_left = (rows - 25) // 2 * CELL_H, (columns - 40) // 2 * CELL_W
    for y in range(area_top, min(area_top + 25 * CELL_H, last)):
        for x in range(area_left, area_left + 40 * CELL_W):
            inside = left <= x < left + width and top <= y < top + height
            if not inside and not near(shown[y * stride + x], BLUE):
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
    # The key goes to xterm's window itself, whichever window has the focus: with no window
    # manager the focus may never come to it.
    try:
        subprocess.run(["xdotool", "search", "--sync", "--class", "xterm", "key", "--window",
                        "%1", "space"], env=env, stdout=subprocess.DEVNULL,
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
        # A key sent before xterm has mapped its window can be lost: send it again until the
        # screen changes.
        for _ in range(5):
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
    for columns, rows in ((40, 25), (50, 30), (100, 40)):
        title, menu = run_menu(columns, rows, sixel=True)
        wrong = picture_mismatches(title, columns, rows)
        left, top, width, height = picture_rect(columns, rows)
        check(f"{columns} x {rows}: the picture shows {width} x {height} at ({left}, {top}), "
              "the border colour around it, unscrolled", wrong == 0, f"{wrong} pixels differ")
        spans = width == columns * CELL_W or height == rows * CELL_H
        check(f"{columns} x {rows}: 4:3 within 3 %, spanning the width or the height",
              spans and abs(width / height / (4 / 3) - 1) <= 0.03, f"{width} x {height}")
        _, plain = run_menu(columns, rows, sixel=False)
        check(f"{columns} x {rows}: a key brings the species menu, with sixel and without",
              menu is not None and plain is not None,
              f"with sixel: {menu is not None}, without: {plain is not None}")
        if menu is None or plain is None:
            continue
        differ = sum(1 for a, b in zip(menu, plain) if a != b)
        check(f"{columns} x {rows}: the species menu as without sixel", differ == 0,
              f"{differ} pixels differ")
finally:
    server.kill()
    server.wait()
    shutil.rmtree(work, ignore_errors=True)

check.finish()
