"""The tally of a script test: each check prints "ok: NAME" or "FAILED: NAME (detail)", and the
end prints "N passed, N failed" and exits non-zero when any check failed."""

import sys


class Checks:
    def __init__(self):
        self.passes = 0
        self.failures = 0

    def __call__(self, name, condition, detail=""):
        print(("ok: " if condition else "FAILED: ") + name + ("" if condition else f" ({detail})"))
        if condition:
            self.passes += 1
        else:
            self.failures += 1
        return condition

    def finish(self):
        print(f"{self.passes} passed, {self.failures} failed")
        sys.exit(1 if self.failures else 0)
