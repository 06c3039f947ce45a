"""The tally of a script test: each check prints "ok: NAME" or "FAILED: NAME (detail)", and the
end prints "WHAT: N of M checks hold" (WHAT is the test's file name without "_test.py") and
exits non-zero when any check failed. The tally's form is its own, so that only the test
suite's closing line counts tests as passed and failed."""

import os
import sys


def test_name(path):
    """What a test's tally calls it: "kitty_picture_test.py" is "kitty picture"."""
    name = os.path.splitext(os.path.basename(path))[0]
    if name.endswith("_test"):
        name = name[:-len("_test")]
    return name.replace("_", " ").replace("-", " ")


class Checks:
    def __init__(self, name=None):
        self.name = name or test_name(sys.argv[0])
        self.passes = 0
        self.failures = 0

    def __call__(self, name, condition, detail=""):
        print(("ok: " if condition else "FAILED: ") + name + ("" if condition else f" ({detail})"))
        if condition:
            self.passes += 1
        else:
            self.failures += 1
        return condition

    def tally(self):
        return f"{self.name}: {self.passes} of {self.passes + self.failures} checks hold"

    def finish(self):
        print(self.tally())
        sys.exit(1 if self.failures else 0)
