"""rivuk-screenshot: the title picture comes out pixel for pixel (compared with the picture
converter's own view of SPRTTITL.PIC), rows spread 6:5 for 4:3, columns a whole number of
pixels wide, the border band in its colour, its usage errors, and a missing data file named on
standard error while the report's picture is written.
Usage: screenshot_test.py RIVUK_SCREENSHOT RIVUK_PICTURE DATA_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from images import read_png, rgb  # noqa: E402
from checks import Checks  # noqa: E402

screenshot, picture, data = (os.path.abspath(a) for a in sys.argv[1:4])
work = tempfile.mkdtemp()
check = Checks()


def shoot(*args):
    return subprocess.run([screenshot, *args], cwd=work, capture_output=True, text=True)


try:
    for name in ("SPRTTITL.PIC", "TIMEOUT.DAT"):
        shutil.copy(os.path.join(data, name), work)

    subprocess.run([picture, "to-png", "SPRTTITL.PIC", "title-source.png"], cwd=work, check=True)
    source = read_png(os.path.join(work, "title-source.png"))
    result = shoot("title.png")
    check("the title screen at scale 1 is written", result.returncode == 0, result.stderr)
    title = read_png(os.path.join(work, "title.png"))
    check("scale 1 is 320 x 240", (title.width, title.height) == (320, 240))
    # Output row y shows picture row y * 5 // 6: every picture row once, every fifth twice.
    mismatches = sum(title.at(x, y) != source.at(x, y * 5 // 6)
                     for y in range(240) for x in range(320))
    check("the title picture pixel for pixel, rows spread 6:5", mismatches == 0,
          f"{mismatches} pixels differ")
    rows_shown = [y * 5 // 6 for y in range(240)]
    check("each picture row shown once or twice",
          all(rows_shown.count(r) in (1, 2) for r in range(200)))

    shoot("--scale", "3", "--border", "--keys", "space", "menu.png")
    menu = read_png(os.path.join(work, "menu.png"))
    check("scale 3 with the border band is 1056 x 792", (menu.width, menu.height) == (1056, 792))
    check("the band is the blue border", menu.at(0, 0) == rgb("0000AA")
          and menu.at(1055, 791) == rgb("0000AA") and menu.at(47, 100) == rgb("0000AA"))
    check("the header band starts where the band ends", menu.at(48, 40) == rgb("00AAAA")
          and menu.at(47, 40) == rgb("0000AA"))
    columns_even = all(menu.at(48 + 3 * c, y) == menu.at(50 + 3 * c, y)
                       for c in range(320) for y in range(40, 200, 7))
    check("every picture column is three pixels wide", columns_even)

    # The display's glyphs leave the bottom row of a capital blank, so that rows of text stand
    # apart: between any two text rows with letters in them runs a pixel row without ink.
    shoot("--keys", "space", "species.png")
    species = read_png(os.path.join(work, "species.png"))
    first_output_row = {}
    for y in range(240):
        first_output_row.setdefault(y * 5 // 6, y)
    ink = {rgb("FFFF55"), rgb("FFFFFF")}

    def inked(picture_row):
        y = first_output_row[picture_row]
        return any(species.at(x, y) in ink for x in range(320))

    text_rows = [r for r in range(25) if any(inked(8 * r + dy) for dy in range(8))]
    pairs = [r for r in text_rows if r + 1 in text_rows]
    touching = [r + 1 for r in pairs if inked(8 * r + 7)]
    check("the species menu has rows of text one under another", len(pairs) >= 16, pairs)
    check("a blank pixel row between any two rows of the species menu", not touching,
          f"text rows {touching} touch the row below")

    for args, what in ((["--scale", "0", "x.png"], "scale 0"), ([], "no output file"),
                       (["--keys", "nosuchkey", "x.png"], "an unknown key word")):
        result = shoot(*args)
        check(f"{what} is a usage error", result.returncode == 2, result.returncode)

    # Without TIMEOUT.DAT: a picture of the report, status 0, and the missing file named.
    os.remove(os.path.join(work, "TIMEOUT.DAT"))
    result = shoot("report.png")
    check("without TIMEOUT.DAT: status 0, the report's picture written, and standard error"
          " names the file and the folder",
          result.returncode == 0 and os.path.exists(os.path.join(work, "report.png")) and
          result.stderr.startswith(f"rivuk: there is no TIMEOUT.DAT in {os.path.realpath(work)},")
          and result.stderr.count("\n") == 1, (result.returncode, result.stderr))
finally:
    shutil.rmtree(work)

check.finish()
