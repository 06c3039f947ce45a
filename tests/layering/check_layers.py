"""The layering of the sources, checked from their #include lines: app -> guide ->
catalogue, console -> the platform seam <- back-ends. Each layer names only the layers below
it; the back-ends (headless, terminal, window, web, and the renderer they share) are named only by
the program's entry point, the operators' tools and the packaging; what the back-ends of a
POSIX host share (platform/host) is named only by back-ends; and each host library is included only
by the one place that wraps it. A new include against that fails, naming the file and line.

Usage: check_layers.py SOURCE_ROOT      checks the tree
       check_layers.py --self-test      checks that the check finds what it should"""

import os
import re
import sys
import tempfile

BACK_ENDS = {"platform/headless", "platform/terminal", "platform/window", "platform/render",
             "platform/web"}

# What each layer may include besides itself.
ALLOWED = {
    "app": {"guide", "catalogue", "console", "platform"} | BACK_ENDS,
    "guide": {"catalogue", "console", "platform"},
    "catalogue": set(),
    "console": {"platform"},
    "platform": set(),
    "platform/host": {"platform"},
    "platform/headless": {"platform"},
    "platform/render": {"platform"},
    "platform/terminal": {"platform", "platform/host", "platform/render"},
    "platform/window": {"platform", "platform/host", "platform/render"},
    "platform/web": {"platform", "platform/render"},
    "tools": {"app", "guide", "catalogue", "console", "platform", "tools/picture"} | BACK_ENDS,
    "tools/picture": {"platform"},
    # The icon maker reads the title picture as the guide does; it shows nothing.
    "packaging": {"app", "console", "platform", "tools/picture"},
}

# Host libraries, by the start of their header names, and the layers that may include them.
HOST_HEADERS = {
    "SDL": {"platform/window"},
    "ncurses": {"platform/terminal"},
    "curses.h": {"platform/terminal"},
    "png.h": {"tools/picture"},
    "zlib.h": {"platform/terminal"},
    "ft2build.h": {"platform/render"},
    "freetype": {"platform/render"},
    "emscripten": {"platform/web"},
}

SOURCE_DIRS = ("app", "guide", "catalogue", "console", "platform", "tools", "packaging")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer a project path belongs to, or None outside the layered sources."""
    parts = path.split("/")
    if parts[0] not in SOURCE_DIRS:
        return None
    if parts[0] in ("platform", "tools") and len(parts) > 2:
        sub = parts[0] + "/" + parts[1]
        if sub in ALLOWED:
            return sub
    return parts[0]


def violations(root):
    found = []
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                here = layer_of(path)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, header = m.groups()
                        if kind == '"':
                            there = layer_of(header)
                            if there and there != here and there not in ALLOWED[here]:
                                found.append(f"{path}:{number}: {here} includes {header} ({there})")
                        else:
                            for prefix, owners in HOST_HEADERS.items():
                                if header.startswith(prefix) and here not in owners:
                                    found.append(f"{path}:{number}: {here} includes <{header}>, "
                                                 f"which only {', '.join(sorted(owners))} may")
    return found


def self_test():
    cases = [
        ("console/a.cpp", '#include "guide/idle_wait.h"', True),
        ("platform/pacer.cpp", '#include "console/console.h"', True),
        ("platform/terminal/t.cpp", '#include "platform/window/window_platform.h"', True),
        ("guide/g.cpp", '#include "platform/terminal/frame.h"', True),
        ("catalogue/c.cpp", '#include "console/text_screen.h"', True),
        ("console/b.cpp", "#include <SDL2/SDL.h>", True),
        ("guide/g.cpp", '#include "console/console.h"', False),
        ("platform/window/w.cpp", "#include <SDL2/SDL.h>", False),
        ("app/main.cpp", '#include "platform/terminal/terminal_platform.h"', False),
        ("console/k.cpp", '#include "platform/host/wake_descriptor.h"', True),
        ("platform/terminal/t.cpp", '#include "platform/host/wait_span.h"', False),
        ("packaging/icon/i.cpp", '#include "guide/title_screen.h"', True),
        ("packaging/icon/i.cpp", "#include <SDL2/SDL.h>", True),
        ("packaging/icon/i.cpp", '#include "console/memory_image.h"', False),
    ]
    failures = 0
    for path, line, wrong in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), "w") as f:
                f.write(line + "\n")
            if bool(violations(root)) != wrong:
                failures += 1
                print(f"FAILED: {path} with {line} should {'fail' if wrong else 'pass'}")
    print(f"layering check: {len(cases) - failures} of {len(cases)} cases judged rightly")
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(sys.argv[1])
    for v in found:
        print("FAILED:", v)
    if not found:
        print("ok: every include follows the layering")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
