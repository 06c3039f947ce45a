"""rivuk-screenshot: the title picture comes out pixel for pixel (compared with the picture
converter's own view of SPRTTITL.PIC), rows spread 6:5 for 4:3, columns a whole number of
pixels wide, the border band in its colour, and its usage errors.
Usage: screenshot_test.py RIVUK_SCREENSHOT RIVUK_PICTURE DATA_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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

    for args, what in ((["--scale", "0", "x.png"], "scale 0"), ([], "no output file"),
                       (["--keys", "nosuchkey", "x.png"], "an unknown key word")):
        result = shoot(*args)
        check(f"{what} is a usage error", result.returncode == 2, result.returncode)
finally:
    shutil.rmtree(work)

check.finish()
