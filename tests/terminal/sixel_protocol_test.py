#!/usr/bin/env python3
"""The guide in a terminal that reports sixel graphics: rivuk on a pseudo-terminal whose other
end answers the device attributes with sixel (4) and whose window size gives 8 x 16 pixel
cells (or which answers that cell size to CSI 16 t). The title picture must be sent as one
sixel image reaching from the corner to the bottom-right of the 40 x 25 cells (320 x 400
pixels), in sixel display mode put back after it, and again for the break report over it; the species
menu must clear it away. Without any cell size in pixels the picture stays in half blocks. A
cell size that becomes known or changes later (an answer that comes seconds late, a window
resized, a font changed) brings the picture again at its new size.
(When an image is sent again, and when not, is the picture composition's, tested in
terminal_picture_test.cpp without a terminal.)
Usage: sixel_protocol_test.py RIVUK DATA_DIR"""

import fcntl
import os
import signal
import struct
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import PtyReader, run_scenarios, start_guide  # noqa: E402

rivuk, data = os.path.realpath(sys.argv[1]), sys.argv[2]
check = Checks()
SIXEL_ANSWER = b"\x1b[?62;4;22c"
IMAGE = b"\x1bP9;1;0q\"1;1;320;400"
LARGER = b"\x1bP9;1;0q\"1;1;480;600"  # the same picture in cells of 12 x 24 pixels


class Terminal(PtyReader):
    def read_images(self, count, seconds=15):
        """Reads until `count` images have come; True if they did."""
        deadline = time.monotonic() + seconds
        while self.output.count(IMAGE) < count and time.monotonic() < deadline:
            self.read_until(b"\x00", 0.1)
        return self.output.count(IMAGE) >= count


def start(work, pixels, answers=SIXEL_ANSWER):
    pid, master = start_guide(rivuk, data, work, pixels)
    term = Terminal(master)
    term.read_until(b"\x1b[c")
    term.send(answers)
    return pid, term


def stop(pid, term):
    """Ends the guide, reading what it still writes so that it is never held up."""
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            return
        term.read_until(b"\x00", 0.05)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)


def sixel_terminal(work):
    pid, term = start(work, (320, 400))
    check("the title picture is sent as a sixel image of the screen area",
          term.read_until(IMAGE))
    check("the image ends its device control string", term.read_until(b"\x1b\\\x1b[?80r"))
    image = term.output.find(IMAGE)
    check("in display mode, saved and put back, the cursor saved around it",
          term.output[image - 14:image] == b"\x1b7\x1b[?80s\x1b[?80h" and
          term.read_until(b"\x1b[?80r\x1b8"))
    check("the half blocks are drawn before it", "▀".encode() in term.output[:image])

    os.kill(pid, signal.SIGINT)  # the break: its report is console text over the picture
    check("the break report is drawn", term.read_until(b"*Break*"))
    check("the picture is sent again with the report and the prompt in it",
          term.read_until(b"system") and term.read_images(2) and
          term.output.rfind(IMAGE) > term.output.find(b"system"),
          f"{term.output.count(IMAGE)} images")
    stop(pid, term)


def species_menu(work):
    pid, term = start(work, (320, 400))
    term.read_until(b"\x1b[?80r\x1b8")
    term.send(b" ")
    check("the species menu", term.read_until(b"SPORTFISH"))
    shown = term.output.rfind(IMAGE)
    menu = term.output.find(b"SPORTFISH", shown)
    check("the screen is cleared before the species menu is drawn",
          b"\x1b[2J" in term.output[shown:menu])
    stop(pid, term)


def answered_cell_size(work):
    pid, term = start(work, (0, 0), b"\x1b[6;16;8t" + SIXEL_ANSWER)
    check("the cell size the terminal answered is taken where the window has none",
          term.read_until(IMAGE))
    stop(pid, term)


def cell_size_answered_late(work):
    pid, term = start(work, (0, 0))  # device attributes at once, the cell size not yet
    check("an answer still to come: the title picture in half blocks",
          term.read_until("▀".encode()))
    term.read_until(b"\x00", 2)  # well after the start has stopped waiting for answers
    check("... and no sixel image meanwhile", b"\x1bP" not in term.output)
    term.send(b"\x1b[6;16;8t")
    check("the cell size answered seconds late brings the picture as a sixel image",
          term.read_until(IMAGE))
    stop(pid, term)


def window_resized_in_pixels(work):
    pid, term = start(work, (320, 400))
    term.read_until(IMAGE)
    shown = len(term.output)
    # The same 40 x 25 cells, larger ones: a font changed.
    fcntl.ioctl(term.master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 40, 480, 600))
    check("cells of a new size in the window size: the picture again at that size",
          term.read_until(LARGER) and term.output.find(LARGER) > shown)
    stop(pid, term)


def font_changed_without_pixels(work):
    pid, term = start(work, (0, 0), b"\x1b[6;16;8t" + SIXEL_ANSWER)
    term.read_until(IMAGE)
    shown = len(term.output)
    os.kill(pid, signal.SIGWINCH)  # the window size says nothing of pixels: ask again
    deadline = time.monotonic() + 15
    while b"\x1b[16t" not in term.output[shown:] and time.monotonic() < deadline:
        term.read_until(b"\x00", 0.1)
    check("a resize where the window has no pixel size asks the cell size again",
          b"\x1b[16t" in term.output[shown:])
    term.send(b"\x1b[6;24;12t")
    check("... and its answer brings the picture at the new size", term.read_until(LARGER))
    stop(pid, term)


def no_cell_size(work):
    pid, term = start(work, (0, 0))
    check("no cell size: the title picture in half blocks", term.read_until("▀".encode()))
    term.send(b" ")  # an image would have come with the picture, before the next screen
    check("no cell size: the species menu", term.read_until(b"SPORTFISH"))
    check("no cell size: no sixel image", b"\x1bP" not in term.output)
    stop(pid, term)


run_scenarios(sixel_terminal, species_menu, answered_cell_size, cell_size_answered_late,
              window_resized_in_pixels, font_changed_without_pixels, no_cell_size)

check.finish()
