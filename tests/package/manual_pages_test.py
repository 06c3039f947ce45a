#!/usr/bin/env python3
"""The manual pages as made in the build folder: they render with man -l and no warning,
carry the release's date, and rivuk(1) and rivuk-screenshot(1) name every word a key script
takes (the key names read from the script parser's own table).

Usage: manual_pages_test.py MAN_DIR KEY_SCRIPT_SOURCE RELEASE_DATE PAGE...
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402


def rendered(path):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    run = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, text=True,
                         env=env)
    return run.returncode, run.stdout, run.stderr


def main():
    man_dir, source, release, pages = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    if subprocess.run(["sh", "-c", "command -v man"], capture_output=True).returncode != 0:
        print("man is not installed (scripts/install-deps --test installs it): skipped")
        return 77
    checks = Checks()
    with open(source) as f:
        names = re.findall(r'\{"([a-z0-9]+)", NamedKey::', f.read())
    checks("the parser's table of key names is found", len(names) > 20, names)
    words = set(names) | {"space", "break", "wait:", "tap:", "shift+", "ctrl+", "alt+"}
    for page in pages:
        path = os.path.join(man_dir, page + ".1")
        status, text, warnings = rendered(path)
        checks(f"man -l {page}.1 renders without warnings", status == 0 and not warnings,
                     warnings)
        with open(path) as f:
            header = f.readline()
        checks(f"{page}.1 carries the release's date", f'"{release}"' in header, header)
        with open(path) as f:
            checks(f"{page}.1 has every template field filled in", "@" not in f.read(), path)
        if page in ("rivuk", "rivuk-screenshot"):
            section = text[text.find("KEY SCRIPTS\n"):]
            tokens = set(re.findall(r"[a-z0-9]+[:+]?", section))
            missing = sorted(w for w in words if w not in tokens)
            checks(f"{page}.1 lists every key-script word", not missing, missing)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
