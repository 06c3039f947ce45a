"""Measures what a screen change costs the terminal display at a terminal's size: processor
time (from /proc/PID/schedstat, over all the guide's threads) and resident memory, at
80 x 25, 200 x 60, 1000 x 300 and 4000 x 1000 cells; and the bytes each screen change sends,
in 16 colours (TERM=xterm-256color) and in direct colour (TERM=xterm-direct), at 80 x 25 and
200 x 60, against the greedy minimal stream that brings the terminal from one screen to the
next.

The guide runs on a pseudo-terminal of that size that this script reads directly. Its output
is played on a small terminal of this script's own (the xterm sequences the guide sends), so
the cells before and after each change are known; the greedy minimal stream takes the cells
that changed in reading order, each reached by the cheapest cursor move (an absolute or
relative move, a carriage return, line feeds or back spaces, or the cells in between written
again where they show in the colours in force), sets only the colours that change (both in
one sequence where both change), and erases to the end of the line for a blank tail of a row.

Each figure is set against its goal: at most 2 ms of processor time per screen change at
1000 x 300 and 10 ms at 4000 x 1000, under 40 MB resident at 4000 x 1000, and at most 1.05
times the greedy minimal stream.

Usage: python3 bench/measure_terminal.py RIVUK DATA_DIR [ROUNDS]"""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

CPU_GOALS_MS = {(1000, 300): 2.0, (4000, 1000): 10.0}
RESIDENT_GOALS_MIB = {(4000, 1000): 40.0}
BYTES_GOAL = 1.05
# The screen changes of a visit, from the species menu: its keys and a word the new screen
# shows.
VISIT = [("species menu to category menu", b"7\r", b"RECORDS"),
         ("category menu to information screen", b"2", b"NORTHEASTERS"),
         ("information screen to category menu", b" ", b"RECORDS"),
         ("category menu to species menu", b"4", b"SPORTFISH")]


class Guide:
    """The guide on a pseudo-terminal of `columns` x `rows`."""

    def __init__(self, rivuk, folder, columns, rows, term):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            env = dict(os.environ, RIVUK_DISPLAY="terminal", TERM=term)
            env.pop("COLORTERM", None)
            os.execve(rivuk, [rivuk], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.seen = b""

    def read_until(self, text, timeout=20.0):
        end = time.monotonic() + timeout
        while text not in self.seen:
            left = end - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"the terminal never showed {text!r}")
            if select.select([self.fd], [], [], left)[0]:
                self.take(os.read(self.fd, 1 << 20))
        taken, self.seen = self.seen, b""
        return taken

    def read_quiet(self, quiet=0.2):
        """What comes until the guide has been quiet for `quiet` seconds."""
        while select.select([self.fd], [], [], quiet)[0]:
            self.take(os.read(self.fd, 1 << 20))
        taken, self.seen = self.seen, b""
        return taken

    def take(self, chunk):
        self.seen += chunk
        if b"\x1b[c" in chunk:  # a plain xterm's answer: no graphics
            os.write(self.fd, b"\x1b[?62;22c")

    def press(self, keys):
        os.write(self.fd, keys)

    def processor_ns(self):
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            try:
                with open(f"/proc/{self.pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
        return total

    def resident_kib(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        os.kill(self.pid, signal.SIGTERM)
        try:
            self.read_quiet(0.3)
        except OSError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class Unfollowed(Exception):
    """The guide sent a sequence this script's terminal does not play."""


class Screen:
    """A terminal of `columns` x `rows` as far as the guide drives it: the cursor, the colours
    in force, erasing in the background in force, the wrap that waits after the last column.
    A cell is (glyph, foreground, background); colours are SGR parameter strings."""

    SEQUENCE = re.compile(rb"\x1b\[([0-9;:?<>=]*)([ -/]*)([@-~])|\x1b[_P\]][^\x1b]*\x1b\\|"
                          rb"\x1b[()][0-9A-Za-z]|\x1b[0-9=>A-Za-z]|[\x00-\x1f]|"
                          rb"[\x20-\x7f]|[\xc0-\xff][\x80-\xbf]*")

    def __init__(self, columns, rows):
        self.columns, self.rows = columns, rows
        self.cells = [[(" ", None, None)] * columns for _ in range(rows)]
        self.row = self.column = 0
        self.fg = self.bg = None

    def feed(self, data):
        for match in self.SEQUENCE.finditer(data):
            token = match.group(0)
            if match.group(3) is not None:
                self.csi(match.group(1).decode(), match.group(3).decode())
            elif token == b"\r":
                self.column = 0
            elif token == b"\n":
                self.row = min(self.row + 1, self.rows - 1)
            elif token == b"\b":
                self.column = max(min(self.column, self.columns - 1) - 1, 0)
            elif token[0] >= 0x20 and token[0] != 0x7f and token[0] != 0x1b:
                self.put(token.decode("utf-8", "replace"))

    def put(self, glyph):
        if self.column >= self.columns:
            self.column = 0
            self.row = min(self.row + 1, self.rows - 1)
        self.cells[self.row][self.column] = (glyph, self.fg, self.bg)
        self.last = glyph
        self.column += 1

    def csi(self, params, final):
        if params.startswith(("?", ">", "<", "=")):
            return
        numbers = [int(p) if p.isdigit() else None for p in params.split(";")] if params else []

        def arg(i, otherwise=1):
            return numbers[i] if i < len(numbers) and numbers[i] is not None else otherwise

        if final == "H":
            self.row, self.column = arg(0) - 1, arg(1) - 1
        elif final == "G":
            self.column = arg(0) - 1
        elif final == "d":
            self.row = arg(0) - 1
        elif final == "C":
            self.column = min(self.column + arg(0), self.columns - 1)
        elif final == "D":
            self.column = max(min(self.column, self.columns - 1) - arg(0), 0)
        elif final == "A":
            self.row = max(self.row - arg(0), 0)
        elif final == "B":
            self.row = min(self.row + arg(0), self.rows - 1)
        elif final == "b":
            for _ in range(arg(0)):
                self.put(self.last)
        elif final == "J":
            self.cells = [[(" ", self.fg, self.bg)] * self.columns for _ in range(self.rows)]
        elif final == "K":
            row = self.cells[self.row]
            for c in range(min(self.column, self.columns - 1), self.columns):
                row[c] = (" ", self.fg, self.bg)
        elif final == "X":
            row = self.cells[self.row]
            for c in range(min(self.column, self.columns - 1),
                           min(self.column + arg(0), self.columns)):
                row[c] = (" ", self.fg, self.bg)
        elif final == "m":
            self.sgr(params)
        elif final not in "hlctnsu":
            # A sequence that may change cells this script does not play: the screens it
            # would compare could be wrong.
            raise Unfollowed(f"ESC [ {params} {final}")

    def sgr(self, params):
        parts = params.split(";") if params else ["0"]
        i = 0
        while i < len(parts):
            p = parts[i]
            if p in ("", "0"):
                self.fg = self.bg = None
            elif p == "39":
                self.fg = None
            elif p == "49":
                self.bg = None
            elif p.startswith(("38:", "48:")):
                setattr(self, "fg" if p[0] == "3" else "bg", p[3:])
            elif p in ("38", "48") and i + 2 < len(parts):  # 38;5;N
                setattr(self, "fg" if p == "38" else "bg", "5:" + parts[i + 2])
                i += 2
            elif len(p) == 2 and p[0] in "39":
                self.fg = p
            elif (len(p) == 2 and p[0] == "4") or (len(p) == 3 and p.startswith("10")):
                self.bg = p
            i += 1

    def snapshot(self):
        return [list(row) for row in self.cells], (self.row, self.column), (self.fg, self.bg)


def blank(glyph):
    return glyph in (" ", "\u00a0")


def looks_same(a, b):
    return a[0] == b[0] and a[2] == b[2] and (blank(a[0]) or a[1] == b[1])


def colour_codes(fg, bg):
    """The SGR parameters that set `fg` and `bg` (None: the terminal's default)."""
    def one(value, is_fg):
        if value is None:
            return "39" if is_fg else "49"
        if ":" in value and not value.startswith("5:"):
            return ("38:" if is_fg else "48:") + value
        if value.startswith("5:"):
            return ("38;5;" if is_fg else "48;5;") + value[2:]
        return value
    return one(fg, True), one(bg, False)


def greedy_stream(before, after, columns):
    """The greedy minimal stream from `before` to `after` (snapshots)."""
    cells_before, (row, column), (fg, bg) = before
    cells_after = after[0]
    out = ""
    for r, (old, new) in enumerate(zip(cells_before, cells_after)):
        c = 0
        while c < columns:
            if looks_same(old[c], new[c]):
                c += 1
                continue
            glyph, want_fg, want_bg = new[c]
            tail = glyph == " " and all(cell[0] == " " and cell[2] == want_bg
                                        for cell in new[c:])
            last_changed = max(i for i in range(c, columns) if not looks_same(old[i], new[i]))
            erase = tail and last_changed - c + 1 >= 3
            out += move(row, column, r, c, cells_after, fg, bg)
            row, column = r, c
            if blank(glyph):
                want_fg = fg
            if want_fg != fg or want_bg != bg:
                f, b = colour_codes(want_fg, want_bg)
                if (want_fg is None and fg is not None) or (want_bg is None and bg is not None):
                    codes = ["39" if want_fg is None else f, "49" if want_bg is None else b]
                else:
                    codes = [x for x, changed in ((f, want_fg != fg), (b, want_bg != bg))
                             if changed]
                out += "\x1b[" + ";".join(codes) + "m"
                fg, bg = want_fg, want_bg
            if erase:
                out += "\x1b[K"
                c = columns
                continue
            out += glyph
            c += 1
            column = c
            if column >= columns:
                row = column = -1  # the wrap waits: where the cursor is, is not certain
    return out.encode()


def move(row, column, to_row, to_column, new, fg, bg):
    """The cheapest of the cursor moves from (row, column) to (to_row, to_column)."""
    if (row, column) == (to_row, to_column):
        return ""
    options = [f"\x1b[{to_row + 1};{to_column + 1}H"]
    if row < 0:
        options.append(f"\x1b[{to_row + 1}d\x1b[{to_column + 1}G")
        return min(options, key=len)

    def across(frm, to):
        if frm == to:
            return ""
        ways = [f"\x1b[{to + 1}G"]
        if to == 0:
            ways.append("\r")
        if to > frm:
            ways.append(f"\x1b[{to - frm}C" if to - frm > 1 else "\x1b[C")
        else:
            ways.append(f"\x1b[{frm - to}D")
            if frm - to <= 4:
                ways.append("\b" * (frm - to))
            ways.append("\r" + (f"\x1b[{to}C" if to > 0 else ""))
        return min(ways, key=len)

    if to_row == row:
        options.append(across(column, to_column))
        if to_column > column and to_column - column <= 8:
            # The cells between written again, where they show in the colours in force.
            gap = new[to_row][column:to_column]
            if all(cell[2] == bg and (blank(cell[0]) or cell[1] == fg) for cell in gap):
                options.append("".join(cell[0] for cell in gap))
    else:
        steps = to_row - row
        ways = [f"\x1b[{to_row + 1}d"]
        if steps > 0:
            ways.append(f"\x1b[{steps}B")
            if steps <= 4:
                ways.append("\n" * steps)
        else:
            ways.append(f"\x1b[{-steps}A")
            if -steps <= 4:
                ways.append("\x1b[A" * -steps)
        down = min(ways, key=len)
        options.append(down + across(column, to_column))
        if to_column == 0:
            options.append("\r" + down)
    return min(options, key=lambda way: len(way.encode()))


def data_folder(data):
    folder = tempfile.mkdtemp()
    shutil.copy(os.path.join(data, "SPRTTITL.PIC"), folder)
    with open(os.path.join(folder, "TIMEOUT.DAT"), "w") as f:
        f.write("600000\r\n")  # ten minutes: nothing gives way while it is measured
    return folder


def at_species_menu(rivuk, folder, columns, rows, term):
    guide = Guide(rivuk, folder, columns, rows, term)
    start = guide.read_until("▀".encode())
    guide.read_quiet(0.5)
    guide.press(b" ")
    menu = guide.read_until(b"SPORTFISH") + guide.read_quiet(0.3)
    return guide, start + menu


def measure_processor(rivuk, folder, columns, rows, rounds):
    guide, _ = at_species_menu(rivuk, folder, columns, rows, "xterm-256color")
    try:
        changes = 0
        before = guide.processor_ns()
        for _ in range(rounds):
            for _, keys, shows in VISIT:
                guide.press(keys)
                guide.read_until(shows)
                guide.read_quiet(0.02)
                changes += 1
        spent_ms = (guide.processor_ns() - before) / 1e6 / changes
        resident = guide.resident_kib() / 1024
    finally:
        guide.stop()
    goal = CPU_GOALS_MS.get((columns, rows))
    verdict = "" if goal is None else (" (within the goal)" if spent_ms < goal else
                                       f" (OVER THE GOAL of {goal} ms)")
    print(f"terminal {columns} x {rows}: processor time per screen change {spent_ms:.3f} ms"
          f"{verdict}")
    goal = RESIDENT_GOALS_MIB.get((columns, rows))
    verdict = "" if goal is None else (" (within the goal)" if resident < goal else
                                       f" (OVER THE GOAL of {goal} MB)")
    print(f"terminal {columns} x {rows}: resident memory {resident:.1f} MiB{verdict}")


def measure_bytes(rivuk, folder, columns, rows, term):
    guide, shown = at_species_menu(rivuk, folder, columns, rows, term)
    screen = Screen(columns, rows)
    try:
        measure_visit(guide, screen, shown, columns, rows, term)
    except Unfollowed as what:
        print(f"terminal {columns} x {rows} {term}: the bytes are not compared: the guide sent "
              f"{what}, which this script does not play")
    finally:
        guide.stop()


def measure_visit(guide, screen, shown, columns, rows, term):
    screen.feed(shown)
    for name, keys, _ in VISIT:
        before = screen.snapshot()
        guide.press(keys)
        sent = guide.read_quiet(0.3)
        screen.feed(sent)
        after = screen.snapshot()
        stream = greedy_stream(before, after, columns)
        # The greedy stream itself must bring the terminal to the same screen.
        check = Screen(columns, rows)
        check.cells, (check.row, check.column), (check.fg, check.bg) = before
        check.cells = [list(row) for row in check.cells]
        check.feed(stream)
        wrong = [(r, c) for r, (old, new) in enumerate(zip(check.cells, after[0]))
                 for c, (a, b) in enumerate(zip(old, new)) if not looks_same(a, b)]
        if wrong:
            r, c = wrong[0]
            raise RuntimeError(f"the greedy stream of {name} does not reach the screen: "
                               f"cell {r}, {c} shows {check.cells[r][c]}, not "
                               f"{after[0][r][c]} ({len(wrong)} cells; {stream!r})")
        minimal = len(stream)
        ratio = len(sent) / minimal if minimal else float("inf")
        verdict = "within the goal" if ratio <= BYTES_GOAL else "OVER THE GOAL"
        print(f"terminal {columns} x {rows} {term}: {name}: {len(sent)} bytes, greedy "
              f"minimal {minimal}, {ratio:.3f} x ({verdict})")


def main():
    rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    folder = data_folder(data)
    try:
        for columns, rows in ((80, 25), (200, 60)):
            for term in ("xterm-256color", "xterm-direct"):
                measure_bytes(rivuk, folder, columns, rows, term)
        for columns, rows in ((80, 25), (200, 60), (1000, 300), (4000, 1000)):
            measure_processor(rivuk, folder, columns, rows, rounds)
    finally:
        shutil.rmtree(folder)


main()
