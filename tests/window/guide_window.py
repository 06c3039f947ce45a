"""The guide's window under an X server of our own, as the window tests see it: finding the
window, reading it back with xwd, typing and clicking into it with xdotool, and the screen
rivuk-screenshot draws for the same keys, to compare with pixel for pixel."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from images import read_png, read_xwd  # noqa: E402


def picture_rect(width, height):
    """Where the window puts the 320 x 200 picture: whole rows, 4:3, centred. Returns its
    left, top, width and rows per picture row."""
    scale = max(1, height // 200)
    while scale > 1 and (200 * scale * 4 + 1) // 3 > width:
        scale -= 1
    picture_width = (200 * scale * 4 + 1) // 3
    return (width - picture_width) // 2, (height - 200 * scale) // 2, picture_width, scale


def cell_centre(width, height, row, column):
    """The pixel at the centre of a cell of the 40 x 25 grid (row and column from 1); a
    fractional column (7.5) lies between two cells' centres."""
    x0, y0, picture_width, scale = picture_rect(width, height)
    x = x0 + int(((column - 1) * 8 + 4) * picture_width / 320)
    y = y0 + ((row - 1) * 8 + 4) * scale
    return x, y


class Window:
    def __init__(self, env):
        self.env = env
        self.id = None

    def find(self, timeout_s=10):
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^RIVUK$"],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if found:
                self.id = found[-1]
                return True
            time.sleep(0.1)
        return False

    def grab(self):
        dump = subprocess.run(["xwd", "-silent", "-id", self.id], env=self.env,
                              capture_output=True).stdout
        if not dump:
            # SDL may open its window anew while it sets up drawing: look for it again.
            self.find(timeout_s=1)
            return None
        return read_xwd(dump)

    def keys(self, *names):
        subprocess.run(["xdotool", "key", "--window", self.id, *names], env=self.env)

    def click(self, x, y):
        """A left-button click at (x, y) of the window."""
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(x), str(y),
                        "click", "1"], env=self.env)


def picture_pixels(image):
    """The 320 x 200 picture as the window shows it, read at each pixel's centre."""
    x0, y0, width, scale = picture_rect(image.width, image.height)
    return [image.at(x0 + (2 * px + 1) * width // 640, y0 + py * scale + scale // 2)
            for py in range(200) for px in range(320)]


def expected_pixels(screenshot, work, keys):
    """The screen those keys reach, from rivuk-screenshot run in `work`, its 240 rows back to
    the 200 of the picture."""
    out = os.path.join(work, "expected.png")
    subprocess.run([screenshot, "--keys", keys, out], cwd=work, check=True)
    shot = read_png(out)
    return [shot.at(px, (py * 6 + 4) // 5) for py in range(200) for px in range(320)]


def blended_with_neighbour(shown, expected, i):
    """Where picture columns are under 2.5 screen pixels wide, a column's centre pixel may be
    blended with the column beside it: each channel lies between the two columns' values."""
    x = i % 320
    for n in (i - 1, i + 1):
        if n // 320 != i // 320 or not 0 <= x + n - i < 320:
            continue
        if all(min(e, o) - 1 <= c <= max(e, o) + 1
               for c, e, o in zip(shown[i], expected[i], expected[n])):
            return True
    return False


class Mismatches(int):
    """How many of the picture's pixels differ from those wanted, with where the first is
    and its colours, shown and wanted, as the text of a failure."""

    def __new__(cls, count, detail=""):
        made = super().__new__(cls, count)
        made.detail = detail
        return made

    def __str__(self):
        return f"{int(self)} of {320 * 200} pixels differ{self.detail}"


def mismatches(image, expected, narrow_columns=False):
    if image is None:
        return Mismatches(320 * 200, " (xwd could not read the window)")
    shown = picture_pixels(image)
    wrong = [i for i in range(320 * 200) if shown[i] != expected[i] and
             not (narrow_columns and blended_with_neighbour(shown, expected, i))]
    if not wrong:
        return Mismatches(0)
    first = wrong[0]
    return Mismatches(len(wrong), f", the first at picture pixel ({first % 320}, "
                      f"{first // 320}): shown {shown[first]}, wanted {expected[first]}")


def wait_for_screen(window, expected, timeout_s=15, narrow_columns=False):
    """Waits until the window shows `expected`; returns the last grab and its mismatches."""
    end = time.monotonic() + timeout_s
    while True:
        image = window.grab()
        wrong = mismatches(image, expected, narrow_columns)
        if wrong == 0 or time.monotonic() > end:
            return image, wrong
        time.sleep(0.1)
