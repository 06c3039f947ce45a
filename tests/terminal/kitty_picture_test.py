"""The title picture in a real kitty: rivuk with RIVUK_DISPLAY=terminal in kitty under Xvfb,
100 x 40 cells, its text read back by kitty's remote control and its window read back with
xwd. The title picture (here all bright white, on the title screen's blue) must show as the
window shows it: 4:3 within 3 %, spanning the terminal's width or height, centred, with the
blue around it; after a key the species menu is text again, and the picture is gone.
Kitty runs with software GL and no window manager. Skips (exit 77) where kitty, Xvfb, xwd
or xdotool are missing, or where kitty cannot open its window on the X server.
Usage: kitty_picture_test.py RIVUK DATA_DIR"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
from checks import Checks  # noqa: E402
from xvfb import start_xvfb  # noqa: E402
from images import read_xwd  # noqa: E402

SKIP = 77
for tool in ("kitty", "Xvfb", "xwd", "xdotool"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

COLUMNS, ROWS = 100, 40
WHITE, BLUE = (255, 255, 255), (0, 0, 170)
rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
work = tempfile.mkdtemp()
check = Checks()

started = start_xvfb("1600x1200")
if not started:
    print("Xvfb did not start: skipped")
    sys.exit(SKIP)
server, display = started
env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1")
for name in ("WAYLAND_DISPLAY", "KITTY_WINDOW_ID", "KITTY_LISTEN_ON", "TMUX"):
    env.pop(name, None)
run_dir = os.path.join(work, "run")
os.mkdir(run_dir)
shutil.copy(os.path.join(data, "TIMEOUT.DAT"), run_dir)
with open(os.path.join(run_dir, "SPRTTITL.PIC"), "wb") as f:
    # The whole frame buffer bright white: the picture is the white rectangle on the screen.
    f.write(bytes([0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40]) + b"\xff" * 16384)
socket = "unix:" + os.path.join(work, "kitty.sock")


def wait_for(condition, timeout_s=60):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    return condition()


def remote(*args):
    try:
        done = subprocess.run(["kitty", "@", "--to", socket, *args], env=env,
                              capture_output=True, timeout=10)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else None


def window_id():
    found = subprocess.run(["xdotool", "search", "--class", "kitty"], env=env,
                           capture_output=True).stdout.split()
    return found[0].decode() if found else None


def shot(window):
    dump = subprocess.run(["xwd", "-id", window, "-silent"], env=env, capture_output=True)
    return read_xwd(dump.stdout) if dump.returncode == 0 and dump.stdout else None


def near(a, b):  # the cells' colours may be a step off the display's own
    return all(abs(p - q) <= 2 for p, q in zip(a, b))


def box_of(image, colour):
    """The box (left, top, right, bottom) of `colour` where the middle row and the middle
    column cross it, or None where either misses it."""
    xs = [x for x, pixel in enumerate(image.row(image.height // 2)) if near(pixel, colour)]
    ys = [y for y, pixel in enumerate(image.column(image.width // 2)) if near(pixel, colour)]
    return (xs[0], ys[0], xs[-1] + 1, ys[-1] + 1) if xs and ys else None


def edge_faults(image, box, colour, step=8):
    """Where the box's edges do not hold: the pixels every `step` along each edge, just
    inside it (which must be `colour`) and just outside it (which must not, where the image
    goes on). Returns a few of the faults as text, none when the edges hold."""
    left, top, right, bottom = box
    samples = []
    for x in range(left, right, step):
        samples += [((x, top), True), ((x, bottom - 1), True),
                    ((x, top - 1), False), ((x, bottom), False)]
    for y in range(top, bottom, step):
        samples += [((left, y), True), ((right - 1, y), True),
                    ((left - 1, y), False), ((right, y), False)]
    faults = [f"{point} is {image.at(*point)}" for point, inside in samples
              if 0 <= point[0] < image.width and 0 <= point[1] < image.height and
              near(image.at(*point), colour) != inside]
    return faults[:4]


class Looks:
    """The window's box of one colour, looked for until two looks half a second apart agree
    on it and its edges hold; `seen` says what the last look found."""

    def __init__(self, window, colour, accept=lambda image, box: ""):
        self.window, self.colour, self.accept = window, colour, accept
        self.seen = "no look yet"
        self.started = time.monotonic()

    def box(self):
        first = shot(self.window)
        if first is None:
            self.seen = "xwd could not read the window"
            return None
        box = box_of(first, self.colour)
        if box is None:
            self.seen = (f"no {self.colour} through the middle of the window's "
                         f"{first.width} x {first.height} pixels")
            return None
        faults = edge_faults(first, box, self.colour) or self.accept(first, box)
        if faults:
            self.seen = f"the box {box}, not yet the picture's: {faults}"
            return None
        time.sleep(0.5)
        again = shot(self.window)
        again_box = box_of(again, self.colour) if again is not None else None
        if again_box != box:
            self.seen = f"the box {box}, and {again_box} half a second later"
            return None
        return first, box

    def settled(self):
        found = wait_for(self.box)
        if not found:
            self.seen += f" (after {time.monotonic() - self.started:.1f} s)"
        return found


def half_blocks_box(image):
    """Where the title's half blocks are: the 40 x 25 cells in the middle of the grid."""
    cell_w, cell_h = image.width // COLUMNS, image.height // ROWS
    left, top = (COLUMNS - 40) // 2 * cell_w, (ROWS - 25) // 2 * cell_h
    return left, top, left + 40 * cell_w, top + 25 * cell_h


kitty = subprocess.Popen(
    ["kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on", socket,
     "-o", f"initial_window_width={COLUMNS}c", "-o", f"initial_window_height={ROWS}c",
     "-o", "remember_window_size=no", "-o", "window_padding_width=0",
     "-o", "placement_strategy=top-left", "-o", "cursor_blink_interval=0",
     "-o", "update_check_interval=0",
     "env", "RIVUK_DISPLAY=terminal", rivuk],
    cwd=run_dir, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
try:
    wait_for(lambda: remote("ls") is not None or kitty.poll() is not None)
    if remote("ls") is None:
        error = kitty.stderr.read().decode("utf-8", "replace") if kitty.poll() is not None \
            else ""
        if "GL" in error or "GLFW" in error:
            # Kitty draws with OpenGL 3.3; an X server that offers none cannot show it.
            print(f"kitty has no OpenGL on this X server ({error.strip()[:300]}): skipped")
            sys.exit(SKIP)
        check("kitty starts and answers its remote control", False, error.strip()[:300])
        check.finish()
    windows = json.loads(remote("ls"))
    grid = windows[0]["tabs"][0]["windows"][0]
    check(f"kitty is {COLUMNS} x {ROWS} cells", (grid["columns"], grid["lines"]) == (COLUMNS, ROWS),
          f"{grid['columns']} x {grid['lines']}")
    window = wait_for(window_id)
    # The half blocks show first and stay until the image is in (a while on a loaded
    # machine): the picture is the white box once it is other than theirs.
    def not_the_half_blocks(image, box):
        blocks = half_blocks_box(image)
        return [f"that of the half blocks {blocks}"] if box == blocks else []
    looks = Looks(window, WHITE, not_the_half_blocks) if window else None
    title = looks.settled() if looks else None
    check("the title picture shows", title is not None,
          "no kitty window found" if not looks else
          f"wanted a white box with whole edges, other than the half blocks', the same in two "
          f"looks half a second apart; the last look: {looks.seen}")
    if title:
        image, (left, top, right, bottom) = title
        width, height = right - left, bottom - top
        print(f"the picture is {width} x {height} at ({left}, {top}) in the terminal's "
              f"{image.width} x {image.height} pixels")
        ratio = width / height
        check("the picture is 4:3 within 3 %", abs(ratio / (4 / 3) - 1) <= 0.03,
              f"{width} x {height} ({ratio:.3f} : 1) in {image.width} x {image.height}")
        spans = width >= image.width - 2 or height >= image.height - 2
        check("it spans the terminal's width or height", spans,
              f"{width} x {height} at ({left}, {top}) in {image.width} x {image.height}")
        check("it is centred", abs(left - (image.width - right)) <= 2 and
              abs(top - (image.height - bottom)) <= 2, f"({left}, {top}) to ({right}, {bottom})")
        if height < image.height - 2:
            points = [(image.width // 2, top // 2),
                      (image.width // 2, (bottom + image.height) // 2)]
            where = "above and below it"
        else:
            points = [(left // 2, image.height // 2),
                      ((right + image.width) // 2, image.height // 2)]
            where = "left and right of it"
        colours = [image.at(*point) for point in points]
        check(f"the border colour is {where}", all(near(c, BLUE) for c in colours),
              f"at {points[0]} and {points[1]}: {colours[0]} and {colours[1]}, wanted {BLUE}")

    # A key: the species menu, as text, and no picture left over it.
    remote("send-text", " ")
    menu = wait_for(lambda: "30" in (remote("get-text") or "") and
                    "▀" not in (remote("get-text") or ""))
    check("the species menu is text after a key", bool(menu),
          "wanted its \"30\" and no half block; the text: " + (remote("get-text") or "")[:200])
    if window and menu:
        looks = Looks(window, BLUE)
        after = looks.settled()
        shown = after[0] if after else None
        # A scaled-down look: every eighth pixel of every eighth row. The menu's text is
        # white too, on far less than a quarter of the window.
        grid = [(x, y) for y in range(0, shown.height, 8) for x in range(0, shown.width, 8)] \
            if shown else []
        whites = [point for point in grid if shown.at(*point) == WHITE]
        where = (f"from {min(whites)} to {max(whites)}" if whites else "")
        check("the picture is gone", shown is not None and len(whites) < len(grid) // 4,
              f"the window never settled: {looks.seen}" if shown is None else
              f"{len(whites)} of {len(grid)} sampled pixels white {where}, wanted under a "
              f"quarter")
finally:
    kitty.kill()
    kitty.wait()
    server.kill()
    server.wait()
    shutil.rmtree(work, ignore_errors=True)

check.finish()
