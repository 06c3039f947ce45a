#!/usr/bin/env python3
"""The installed kiosk on a real system: builds the Debian package from BUILD_DIR (cpack), a
Debian 12 machine image with it installed by apt and rivuk-kiosk.service enabled
(build_image.sh), boots it once in QEMU on a snapshot of the image (vmctl.py), and checks the
kiosk there as a visitor and an operator meet it, each check an "ok:" or "FAILED:" line.

Usage: kiosk_vm_test.py BUILD_DIR [--image DIR] [--out DIR]
  --image DIR  boot an image build_image.sh made before (no package or image build)
  --out DIR    keep the screens judged by (PNG), log.txt (every guest command and its
               output) and journal.txt there (default: a temporary folder, removed at the end
               unless a check failed)
Needs root (mmdebstrap, and the image's files owned by root), qemu-system-x86_64, mmdebstrap
and cpack; without them it exits 77 saying why. RIVUK_KIOSK_ACCEL=kvm uses KVM instead of
TCG. Every wait is for a condition, bounded widely: TCG on a busy machine is slow."""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from checks import Checks  # noqa: E402
from vmctl import VM  # noqa: E402

BLUE, CYAN, MAGENTA, BLACK = (0, 0, 170), (0, 170, 170), (255, 85, 255), (0, 0, 0)
SAME, CHANGED = 0.002, 0.005  # fractions of sampled pixels: "the same screen", "a new screen"
# (two lines of text, "*Break*" and its prompt, change 1.2% of a full screen)
NAMES = ["deps", "title-at-boot", "keys", "tap-label", "crash-restart", "systemctl-restart",
         "term-restart", "idle", "idle-wakeups", "failure-restart", "journal-report", "security",
         "hotplug-keyboard", "break", "systemctl-stop", "stop-journal", "vt-switch", "upgrade",
         "remove", "purge", "display-check"]
REMOVALS = 5  # each of remove and purge, from a running kiosk
OLD_PICTURE = "/root/old-SPRTTITL.PIC"  # an operator's title picture, as an earlier version kept it


def picture(w, h):
    """Where the guide's 320 x 200 picture (its 40 x 25 grid) lies on a w x h screen, as the
    window lays it out: the largest whole scale of 200 rows that fits, 4:3, centred.
    (x, y, width, height)."""
    scale = max(1, h // 200)
    while scale > 1 and (200 * scale * 4 + 1) // 3 > w:
        scale -= 1
    ph = 200 * scale
    pw = (ph * 4 + 1) // 3
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def is_guide(img):  # every screen of the guide is mostly its blue
    return img.share(BLUE) > 0.5


def kind(img):
    black = img.share(BLACK)
    if black == 1:
        return "black"
    if black > 0.8:
        return "console text"
    return "guide" if is_guide(img) else "other"


def describe(img):
    if kind(img) in ("black", "console text"):
        return kind(img)
    return (f"{100 * img.share(BLUE):.0f}% blue, {100 * img.share(CYAN):.0f}% cyan, "
            f"{100 * img.share(MAGENTA):.0f}% magenta, {100 * img.share(BLACK):.0f}% black")


class KioskChecks:
    def __init__(self, vm, out, check):
        self.vm, self.out, self.check, self.n = vm, out, check, 0
        self.log_file = open(os.path.join(out, "log.txt"), "w")
        self.done, self.ref, self.boot_shots = {}, {}, []
        self.blocked = None  # why the guide cannot be driven at all, once known
        self.boot_to_title = None

    # -- plumbing ---------------------------------------------------------------------------
    def log(self, text, show=False):
        self.log_file.write(text + "\n")
        self.log_file.flush()
        if show:
            print(text, flush=True)

    def result(self, name, ok, seen=""):
        self.done[name] = (ok, seen)
        self.log(f"{'holds' if ok else 'SHORT'}  {name}{'' if ok else ': ' + seen}")
        self.check(name, ok, seen)

    def shot(self, name, img=None):
        img = img or self.vm.screen()
        self.n += 1
        path = os.path.join(self.out, f"{self.n:02d}-{name}.png")
        img.save(path)
        self.log(f"  screen {os.path.basename(path)}: {describe(img)}")
        return os.path.basename(path)

    def sh(self, cmd, timeout=60):
        rc, text = self.vm.agent.sh(cmd, timeout)
        self.log(f"  $ {cmd}  [rc={rc}]\n" + "".join(f"    {line}\n" for line in text.rstrip().splitlines()))
        return text

    def state(self):
        """The unit, getty@tty1 and tty1 as key=value pairs."""
        text = self.sh("systemctl show -p ActiveState,SubState,MainPID,Result,ExecMainCode,"
                       "ExecMainStatus,NRestarts rivuk-kiosk; echo getty=$(systemctl is-active getty@tty1); "
                       "echo vt=$(cat /sys/class/tty/tty0/active); "
                       "grep -aq 'login:' /dev/vcs1 && echo login=yes || echo login=no")
        return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)

    @staticmethod
    def up(st):
        return st.get("ActiveState") == "active" and st.get("getty") != "active" and st.get("vt") == "tty1"

    @staticmethod
    def told(st):
        how = {"1": "exited with status", "2": "killed by signal", "3": "dumped core on signal"}.get(
            st.get("ExecMainCode"), f"code {st.get('ExecMainCode')} status")
        return (f"unit {st.get('ActiveState')}/{st.get('SubState')} (restarts {st.get('NRestarts')}, "
                f"its process last {how} {st.get('ExecMainStatus')}), "
                f"getty@tty1 {st.get('getty')}, login prompt on tty1: {st.get('login')}")

    def ensure_guide(self):
        """The guide running on tty1, started again if it is not; False if it cannot be."""
        if self.blocked:
            return False
        if self.up(self.state()):
            return True
        self.log("  the guide is not running on tty1: systemctl start rivuk-kiosk", show=True)
        self.sh("systemctl reset-failed rivuk-kiosk; systemctl start rivuk-kiosk", 60)
        end = time.time() + 30
        while time.time() < end:
            if self.up(self.state()) and is_guide(self.vm.screen()):
                return True
            time.sleep(1)
        return False

    def not_tried(self, *names):
        for name in names:
            self.result(name, False, f"not tried: {self.blocked or 'the guide is not running on tty1'}")

    def settle(self, prev, timeout=6.0):
        """The screen once it has changed from prev and stopped changing, or after timeout."""
        end, last = time.time() + timeout, None
        while True:
            img = self.vm.screen()
            if last is not None and img.differs(prev) > CHANGED and img.differs(last) < SAME:
                return img
            if time.time() > end:
                return img
            last = img
            time.sleep(0.3)

    def wait_for(self, pred, timeout, step=0.25):
        """Screens until pred(screen) holds: (screen, its time) or (last screen, None)."""
        end = time.time() + timeout
        while True:
            img = self.vm.screen()
            if pred(img):
                return img, img.t
            if time.time() > end:
                return img, None
            time.sleep(step)

    # -- the checks, in the order they run --------------------------------------------------
    def boot(self):
        self.vm.connect_agent(300)
        self.log(f"guest agent answers {time.time() - self.vm.t0:.0f} s after QEMU started", show=True)
        fields = []
        for _ in range(120):  # when the unit started, on the guest's clock
            fields = self.sh("cut -d' ' -f1 /proc/uptime; "
                             "systemctl show -p InactiveExitTimestampMonotonic --value rivuk-kiosk").split()
            if len(fields) == 2 and int(fields[1]) > 0:
                break
            time.sleep(1)
        self.unit_start = time.time() - (float(fields[0]) - int(fields[1]) / 1e6)
        self.log(f"unit started {self.unit_start - self.vm.t0:.0f} s after QEMU started", show=True)
        # The screens of the first 60 s, to be judged against the title the idle limit brings
        # back later; stop early at a stable screen with the title's colours.
        deps_done = False
        while time.time() < self.unit_start + 60:
            img = self.vm.screen()
            self.shot(f"boot-{img.t - self.unit_start:02.0f}s", img)
            img.rgb = None
            self.boot_shots.append(img)
            if not deps_done and time.time() >= self.unit_start + 20:
                self.check_deps()
                deps_done = True
            if (deps_done and is_guide(img) and img.share(MAGENTA) > 0.01 and len(self.boot_shots) > 1
                    and img.differs(self.boot_shots[-2]) < SAME):
                break
            time.sleep(1.5)
        if not deps_done:
            time.sleep(max(0, self.unit_start + 20 - time.time()))
            self.check_deps()

    def check_deps(self):
        st = self.state()
        egl = self.sh("journalctl -b -u rivuk-kiosk --no-pager | grep -c 'EGL not initialized'").strip()
        if st.get("ActiveState") == "active" and egl == "0":
            self.result("deps", True)
        else:
            why = self.sh("journalctl -b -u rivuk-kiosk -o cat --no-pager | "
                          "grep -m1 -E 'no window|EGL not initialized|cannot draw'").strip()
            self.result("deps", False, f"20 s after the unit started: {self.told(st)}; "
                        f"'EGL not initialized' {egl} times in its journal; first: \"{why}\"")
        if not self.ensure_guide():
            self.blocked = "the guide does not stay up (see deps)"

    def check_keys(self):
        if not self.ensure_guide():
            return self.not_tried("keys")
        ref = self.ref
        cur = first = self.vm.screen()
        steps = [("spc", "species", "a key at the title",
                  lambda i: i.differs(first) > CHANGED and i.share(CYAN) > 0.05),
                 ("1 7 ret", "category17", "1 7 Enter",
                  lambda i: i.differs(ref["species"]) > CHANGED and i.share(CYAN) > 0.05),
                 ("1", "info17", "1 at the category menu", lambda i: i.differs(ref["category17"]) > CHANGED),
                 ("spc", "category17-again", "a key at the information screen",
                  lambda i: i.differs(ref["category17"]) < SAME),
                 ("4", "species-again", "4 at the category menu", lambda i: i.differs(ref["species"]) < SAME)]
        for keys, name, what, good in steps:
            self.vm.qmp.keys(*keys.split())
            cur = self.settle(cur)
            ref[name] = cur
            f = self.shot(f"keys-{name}", cur)
            if not (is_guide(cur) and good(cur)):
                return self.result("keys", False, f"{what} gave {describe(cur)} ({f}), not the {name} screen")
        self.result("keys", True)

    def check_tap(self):
        if "species-again" not in self.ref or not self.ensure_guide():
            return self.not_tried("tap-label")
        sp = self.vm.screen()
        if sp.differs(self.ref["species"]) > SAME:
            return self.result("tap-label", False, "not tried: the species menu is not on the screen")
        x0, y0, pw, ph = picture(sp.w, sp.h)
        x, y = round(x0 + 8 * pw / 40), round(y0 + 11.5 * ph / 25)  # row 12, columns 2-15
        ax, ay = self.vm.qmp.tap(x, y, sp.w, sp.h)
        tapped = self.settle(sp, 5)
        f = self.shot("tap-label-7", tapped)
        if tapped.differs(sp) > SAME:  # something happened: back to the menu first
            self.vm.qmp.keys("4")
            tapped_back = self.settle(tapped)
            if tapped_back.differs(sp) > SAME:
                return self.result("tap-label", False, f"the tap gave {describe(tapped)} ({f}), "
                                   f"and 4 there did not give the species menu")
        self.vm.qmp.keys("7", "ret")  # CHANNEL BASS's category menu by keys, to compare with
        cb = self.settle(sp)
        fcb = self.shot("keys-7-enter-channel-bass", cb)
        self.vm.qmp.keys("4")
        self.settle(cb)
        where = f"tablet tap at pixel ({x}, {y}) of {sp.w}x{sp.h}, axes ({ax}, {ay}) of 0..32767"
        if tapped.differs(cb) < SAME:
            self.result("tap-label", True)
        elif tapped.differs(sp) <= SAME:
            self.result("tap-label", False, f"the {where} left the species menu as it was ({f}); "
                        f"7 Enter gives CHANNEL BASS's category menu ({fcb})")
        else:
            self.result("tap-label", False, f"the {where} gave a screen {tapped.differs(cb):.2f} "
                        f"different from CHANNEL BASS's category menu by 7 Enter ({f}, {fcb})")

    def check_comeback(self, name, command, what):
        """After `command`: the guide back on tty1 within 30 s, and still there 5 s later."""
        if not self.ensure_guide():
            return self.not_tried(name)
        pid = self.state().get("MainPID")
        t0 = time.time()
        self.sh(command, 60)
        while time.time() - t0 < 30:
            time.sleep(2)
            st, img = self.state(), self.vm.screen()
            if self.up(st) and st.get("MainPID") != pid and is_guide(img):
                dt = time.time() - t0
                time.sleep(5)  # the guide must stay: nothing of the last one may end it
                st, img = self.state(), self.vm.screen()
                f = self.shot(f"{name}-back", img)
                if self.up(st) and is_guide(img):
                    return self.result(name, True)
                return self.result(name, False, f"back after {dt:.0f} s, but 5 s later: {self.told(st)}; "
                                   f"screen {describe(img)} ({f})")
        st = self.state()
        f = self.shot(f"{name}-after-30s")
        self.result(name, False, f"30 s after {what}: {self.told(st)}; screen {describe(self.vm.screen())} ({f})")
        self.sh("journalctl -b -o short-monotonic -u rivuk-kiosk -u getty@tty1 --no-pager | tail -12")

    def check_idle(self):
        if "info17" not in self.ref or not self.ensure_guide():
            return self.not_tried("idle")
        # The guide has been started again since TIMEOUT.DAT became 3000: its title read it.
        ref = self.ref
        # Each wait is timed from the screen's first appearance to its giving way.
        self.vm.qmp.keys("spc")
        sp, t_key = self.wait_for(lambda i: i.differs(ref["species"]) < SAME, 6)
        if t_key is None:
            return self.result("idle", False, f"a key did not give the species menu ({describe(sp)}, "
                               f"{self.shot('idle-no-species', sp)})")
        title, t = self.wait_for(lambda i: i.differs(ref["species"]) > CHANGED, 75)
        if t is None:
            return self.result("idle", False, "the species menu did not give way in 75 s")
        waits = [("species menu", t - t_key)]
        title = self.settle(ref["species"], 2)
        ref["title"] = title
        self.shot("idle-title", title)
        self.vm.qmp.keys("spc", "1", "7", "ret", "1")
        _, last = self.wait_for(lambda i: i.differs(ref["info17"]) < SAME, 5)
        if last is None:
            return self.result("idle", False, "spc 1 7 Enter 1 at the title did not give the information screen")
        for frm, to in (("information screen", "category17"), ("category menu", "species"),
                        ("species menu", "title")):
            img, t = self.wait_for(lambda i: i.differs(ref[to]) < SAME, 10)
            self.shot(f"idle-{to}", img)
            if t is None:
                waits.append((frm, None))
                break
            waits.append((frm, t - last))
            last = t
        self.log(f"  idle waits: {waits}")
        if all(w is not None and 1.5 <= w <= 4.5 for _, w in waits):
            self.result("idle", True)
        else:
            self.result("idle", False, "waits " + ", ".join(
                f"{n} {'never in 10 s' if w is None else f'{w:.1f} s'}" for n, w in waits))

    def judge_title_at_boot(self):
        title = self.ref.get("title")
        if title is not None:
            match = [s for s in self.boot_shots if s.differs(title) < SAME]
        else:  # no reference: the title's colours at least
            match = [s for s in self.boot_shots if is_guide(s) and s.share(MAGENTA) > 0.01]
        if match:
            self.boot_to_title = match[0].t - self.vm.t0
            return self.result("title-at-boot", True)
        seen = {}
        for s in self.boot_shots:
            d = {"guide": "blue screens, not the title"}.get(kind(s), kind(s))
            seen[d] = seen.get(d, 0) + 1
        closest = min(s.differs(title) for s in self.boot_shots) if title else None
        self.result("title-at-boot", False, f"the {len(self.boot_shots)} screens in the first "
                    f"{self.boot_shots[-1].t - self.unit_start:.0f} s after the unit started: "
                    + ", ".join(f"{n} {d}" for d, n in seen.items())
                    + (f"; the nearest differs {closest:.2f} from the title the idle limit brought back"
                       if title else "; no reference title (idle)"))

    def check_wakeups(self):
        title = self.ref.get("title")
        if title is None or not self.ensure_guide() or self.vm.screen().differs(title) > SAME:
            return self.not_tried("idle-wakeups")
        pid = self.state().get("MainPID")
        text = self.sh(f"pid={pid}; " "t() { for d in /proc/$pid/task/*; do "
                       "echo $1 ${d##*/} $(cat $d/comm) $(awk '/ctxt_switches/ {s += $2} END {print s}' $d/status); "
                       "done; }; t before; sleep 30; t after", 90)
        counts = {}
        for line in text.splitlines():
            when, tid, *comm, n = line.split()
            counts.setdefault("main thread" if tid == pid else f"thread {tid} ({' '.join(comm)})", {})[when] = int(n)
        per = sorted(((c["after"] - c.get("before", 0), name) for name, c in counts.items() if "after" in c),
                     reverse=True)  # a thread gone by the end is not counted
        total = sum(n for n, _ in per)
        busiest = ", ".join(f"{name} {n / 30:.0f}/s" for n, name in per[:3])
        rate = total / 30
        still = self.vm.screen().differs(title) < SAME
        self.log(f"  idle on the title: {rate:.2f} wake-ups a second ({busiest})", show=True)
        self.result("idle-wakeups", rate <= 2 and still,
                    f"{rate:.1f} wakeups a second on the title over 30 s ({total} context switches, "
                    f"{len(per)} threads; most: {busiest})" + ("" if still else "; the title went away"))

    def check_failure(self):
        if "title" not in self.ref or not self.ensure_guide():
            return self.not_tried("failure-restart")
        ref = self.ref
        self.sh("rm /etc/rivuk/TIMEOUT.DAT")
        self.vm.qmp.keys("spc")  # species menu, then (3 s) the title, which reads the files
        report, t = self.wait_for(lambda i: is_guide(i) and i.differs(ref["title"]) > CHANGED
                                  and i.differs(ref["species"]) > CHANGED, 15)
        report = self.settle(ref["species"], 2) if t else report
        f = self.shot("failure-report", report)
        if t is None:
            return self.result("failure-restart", False, f"no report at the next title: {describe(report)} ({f})")
        pid = self.state().get("MainPID")
        x0, y0, pw, ph = picture(report.w, report.h)
        self.vm.qmp.tap(x0 + pw // 2, y0 + ph // 2, report.w, report.h)
        seen = []
        img, t = self.wait_for(lambda i: i.differs(report) > CHANGED, 8)
        f = self.shot("failure-after-tap", img)
        st = self.state()
        if t is None and st.get("MainPID") == pid:
            seen.append(f"a tap on the report did nothing in 8 s ({f}); after a key then")
            self.vm.qmp.keys("spc")
        t0 = time.time()
        back = False
        while time.time() - t0 < 30 and not back:
            time.sleep(2)
            st = self.state()
            if self.up(st) and st.get("MainPID") not in (pid, "0") and is_guide(self.vm.screen()):
                time.sleep(5)
                st = self.state()
                back = self.up(st) and is_guide(self.vm.screen())
        restored = "yes" in self.sh("cmp -s /etc/rivuk/TIMEOUT.DAT /usr/share/rivuk/TIMEOUT.DAT && echo yes")
        f = self.shot("failure-after-answer")
        if not back:
            seen.append(f"30 s later: {self.told(st)}; screen {describe(self.vm.screen())} ({f})")
        if not restored:
            seen.append("TIMEOUT.DAT not restored")
        self.result("failure-restart", not seen, "; ".join(seen))
        self.sh("journalctl -b -o short-monotonic -u rivuk-kiosk -u getty@tty1 --no-pager | tail -14")

    def check_journal(self):
        if self.done.get("failure-restart", (False, "not tried"))[1].startswith("not tried"):
            return self.not_tried("journal-report")
        report = "File not found in line 32775 of module RIVUK    at address 0D2E:03A7"
        lines = self.sh("journalctl -b -u rivuk-kiosk -o cat --no-pager | grep -c -x -F "
                        f"'{report}'").strip()
        ended = self.sh("journalctl -b -u rivuk-kiosk -o cat --no-pager | grep -m1 'status=53'").strip()
        self.result("journal-report", lines not in ("", "0"),
                    f"no line \"{report}\" in journalctl -u rivuk-kiosk; about the failure it has "
                    f"only: \"{ended}\"")

    def check_security(self):
        text = self.sh("systemd-analyze security rivuk-kiosk.service --no-pager", 180)
        open(os.path.join(self.out, "security.txt"), "w").write(text)
        m = re.search(r"Overall exposure level for \S+: ([\d.]+) (\S+)", text)
        if m:
            self.log(f"  exposure {m.group(1)} {m.group(2)}", show=True)
        self.result("security", bool(m) and float(m.group(1)) <= 3.0,
                    f"exposure {m.group(1)} {m.group(2)} (security.txt)" if m else "no exposure level in its output")

    def keyboards(self):
        """The event devices of the usb keyboards the guest's kernel has ("event3", ...)."""
        text = self.sh("awk '/^N: .*QEMU USB Keyboard/ {k = 1} k && /^H: / {"
                       "for (i = 2; i <= NF; i++) if ($i ~ /^event/) print $i; k = 0}' "
                       "/proc/bus/input/devices")
        return text.split()

    def guide_reads(self, device):
        """Whether the guide holds /dev/input/`device` open."""
        pid = self.state().get("MainPID")
        return self.sh(f"ls -l /proc/{pid}/fd | grep -c '/dev/input/{device}$'").strip() not in ("", "0")

    def check_hotplug(self):
        """The keyboard pulled out and another plugged in while the guide runs: its keys work."""
        if "category17" not in self.ref or not self.ensure_guide():
            return self.not_tried("hotplug-keyboard")
        ref = self.ref
        if "title" in ref:
            title, t = self.wait_for(lambda i: i.differs(ref["title"]) < SAME, 30)
        else:
            title, t = self.wait_for(lambda i: i.differs(ref["species"]) > CHANGED
                                     and i.share(MAGENTA) > 0.01, 30)
        if t is None:
            return self.result("hotplug-keyboard", False, f"not tried: no title on the screen "
                               f"({describe(title)}, {self.shot('hotplug-no-title', title)})")
        before = self.keyboards()
        self.vm.qmp.unplug("kbd0")
        end, now = time.time() + 60, before
        while time.time() < end and now:
            time.sleep(1)
            now = self.keyboards()
        if now:
            return self.result("hotplug-keyboard", False, f"60 s after the usb keyboard "
                               f"({', '.join(before)}) was pulled out, the guest still has {now}")
        self.vm.qmp.plug_keyboard("kbd1")
        # The new keyboard's keys reach the guide once udev has announced it and the guide has
        # opened it; what is typed before then is lost on any system.
        end, taken = time.time() + 60, False
        while time.time() < end and not taken:
            time.sleep(1)
            now = self.keyboards()
            taken = len(now) == 1 and self.guide_reads(now[0])
        if not taken:
            return self.result("hotplug-keyboard", False, f"60 s after another usb keyboard was "
                               f"plugged in, the guest has {', '.join(now) or 'none'}, and the "
                               "guide does not read it")
        self.vm.qmp.keys("spc")
        sp, t = self.wait_for(lambda i: i.differs(ref["species"]) < SAME, 10)
        f = self.shot("hotplug-species", sp)
        if t is None:
            return self.result("hotplug-keyboard", False, f"a key on the keyboard plugged in "
                               f"while the guide ran gave {describe(sp)} ({f}), not the species menu")
        self.vm.qmp.keys("1", "7", "ret")
        cb, t = self.wait_for(lambda i: i.differs(ref["category17"]) < SAME, 10)
        f = self.shot("hotplug-category17", cb)
        self.vm.qmp.keys("4")
        self.result("hotplug-keyboard", t is not None, f"1 7 Enter on it then gave {describe(cb)} "
                    f"({f}), not CHANNEL BASS's category menu")

    def check_break(self):
        if not self.ensure_guide():
            return self.not_tried("break")
        cur = self.vm.screen()
        self.vm.qmp.keys("spc")
        before = self.settle(cur, 4)
        self.vm.qmp.keys("ctrl-pause")
        brk = self.settle(before, 6)
        f = self.shot("break", brk)
        if brk.differs(before) < CHANGED:
            return self.result("break", False, f"Ctrl+Pause did not change the screen ({f})")
        self.vm.qmp.keys("spc")
        t0, st = time.time(), {}
        while time.time() - t0 < 20:
            time.sleep(2)
            st = self.state()
            if st.get("ActiveState") == "inactive" and st.get("getty") == "active" and st.get("login") == "yes":
                break
        img = self.vm.screen()
        f = self.shot("break-tty1", img)
        ok = (st.get("Result") == "success" and st.get("ExecMainStatus") == "0" and st.get("ActiveState") == "inactive"
              and st.get("getty") == "active" and st.get("login") == "yes" and not is_guide(img))
        self.result("break", ok, f"after a key at the break: {self.told(st)}; screen {describe(img)} ({f})")

    def check_stop(self):
        """systemctl stop: the unit inactive with success (SIGTERM's 143 is one), getty on tty1."""
        if not self.ensure_guide():
            return self.not_tried("systemctl-stop")
        self.sh("systemctl stop rivuk-kiosk", 60)
        t0, st = time.time(), {}
        while time.time() - t0 < 20:
            st = self.state()
            if st.get("getty") == "active" and st.get("login") == "yes":
                break
            time.sleep(2)
        img = self.vm.screen()
        f = self.shot("stop-tty1", img)
        ok = (st.get("ActiveState") == "inactive" and st.get("Result") == "success"
              and st.get("ExecMainStatus") == "143" and st.get("getty") == "active"
              and st.get("login") == "yes" and not is_guide(img))
        self.result("systemctl-stop", ok, f"after systemctl stop: {self.told(st)}; screen {describe(img)} ({f})")

    def check_stop_journal(self):
        """A stop from outside is one plain line in the journal, not a break."""
        if self.done.get("systemctl-stop", (False, "not tried"))[1].startswith("not tried"):
            return self.not_tried("stop-journal")
        since = "journalctl -b -u rivuk-kiosk -o cat --no-pager"
        ended = self.sh(f"{since} | grep -c -x -F 'rivuk: ended by SIGTERM'").strip()
        brk = self.sh(f"{since} | grep -c -F '*Break*'").strip()
        self.result("stop-journal", ended not in ("", "0") and brk in ("", "0"),
                    f"the journal has \"rivuk: ended by SIGTERM\" {ended or 0} times and "
                    f"\"*Break*\" {brk or 0} times")

    def active_vt(self):
        return self.sh("cat /sys/class/tty/tty0/active").strip()

    def check_vt_switch(self):
        """Ctrl+Alt+F2 shows a login on tty2 while the kiosk holds tty1; Ctrl+Alt+F1 the guide."""
        if "species" not in self.ref or not self.ensure_guide():
            return self.not_tried("vt-switch")
        pid = self.state().get("MainPID")
        before = self.vm.screen()
        self.vm.qmp.keys("ctrl-alt-f2")
        end, vt, login = time.time() + 30, "", False
        while time.time() < end and not (vt == "tty2" and login):
            time.sleep(1)
            vt = self.active_vt()
            login = "yes" in self.sh("grep -aq 'login:' /dev/vcs2 && echo yes")
        img = self.vm.screen()
        f = self.shot("vt-tty2", img)
        if not (vt == "tty2" and login and not is_guide(img)):
            self.vm.qmp.keys("ctrl-alt-f1")
            return self.result("vt-switch", False, f"30 s after Ctrl+Alt+F2: active {vt}, login "
                               f"prompt on tty2: {'yes' if login else 'no'}, screen {describe(img)} ({f})")
        self.vm.qmp.keys("spc")  # a key at tty2's login: the guide must not take it
        self.vm.qmp.keys("ctrl-alt-f1")
        back, t = self.wait_for(lambda i: is_guide(i) and i.differs(before) < SAME, 30)
        f = self.shot("vt-tty1-again", back)
        st = self.state()
        ok = t is not None and self.up(st) and st.get("MainPID") == pid
        self.result("vt-switch", ok, f"after Ctrl+Alt+F1: active {self.active_vt()}, {self.told(st)} "
                    f"(pid {st.get('MainPID')}, before {pid}), screen {describe(back)}, "
                    f"{back.differs(before):.3f} different from the one left ({f})")

    def check_upgrade(self):
        """An upgrade keeps an edited /etc/rivuk/TIMEOUT.DAT and moves an edit an earlier
        version left in /var/lib/private/rivuk into /etc/rivuk, once."""
        text = self.sh("printf '4321\\r\\n' > /etc/rivuk/TIMEOUT.DAT; rm -f /var/lib/rivuk; "
                       f"mkdir -p /var/lib/private/rivuk; cp {OLD_PICTURE} /var/lib/private/rivuk/SPRTTITL.PIC; "
                       "ln -s private/rivuk /var/lib/rivuk; "
                       "DEBIAN_FRONTEND=noninteractive dpkg -i /root/rivuk-next.deb 2>&1; "
                       "echo version=$(dpkg-query -W -f='${Version}' rivuk); "
                       "echo timeout=$(tr -d '\\r' < /etc/rivuk/TIMEOUT.DAT); "
                       f"cmp -s /etc/rivuk/SPRTTITL.PIC {OLD_PICTURE} && echo picture=moved; "
                       "echo link=$(readlink /var/lib/rivuk); "
                       "test -e /var/lib/private/rivuk && echo old=left || echo old=gone; "
                       "echo mode=$(stat -c %U:%a /etc/rivuk/SPRTTITL.PIC)", 180)
        got = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
        want = {"version": NEXT_VERSION, "timeout": "4321", "picture": "moved", "link": "/etc/rivuk",
                "old": "gone", "mode": "root:644"}
        wrong = {k: got.get(k) for k in want if got.get(k) != want[k]}
        self.result("upgrade", not wrong, f"after the upgrade: {wrong}, wanted {want}")
        # The shipped files again, for the checks that compare screens.
        self.sh("cp /usr/share/rivuk/SPRTTITL.PIC /usr/share/rivuk/TIMEOUT.DAT /etc/rivuk/")

    def check_removals(self, how):
        """`apt-get remove` or `purge` of a running kiosk, REMOVALS times: each time getty
        shows its login prompt on tty1 within 30 s, and nothing of the package is left."""
        seen = []
        for n in range(1, REMOVALS + 1):
            self.sh("dpkg -i /root/rivuk.deb >/dev/null 2>&1; systemctl enable --now rivuk-kiosk", 120)
            end = time.time() + 60
            while time.time() < end and not self.up(self.state()):
                time.sleep(1)
            if not self.up(self.state()):
                seen.append(f"{n}: the kiosk did not come up after its install ({self.told(self.state())})")
                continue
            self.sh(f"DEBIAN_FRONTEND=noninteractive apt-get {how} -y rivuk >/dev/null 2>&1", 180)
            end, st = time.time() + 30, {}
            while time.time() < end:
                st = self.state()
                if st.get("getty") == "active" and st.get("login") == "yes":
                    break
                time.sleep(1)
            left = self.sh("ls -d /etc/rivuk /var/lib/rivuk /var/lib/private/rivuk 2>/dev/null | tr '\\n' ' '").strip()
            status = self.sh("dpkg-query -W -f='${db:Status-Abbrev}' rivuk 2>/dev/null").strip()
            img = self.vm.screen()
            if not (st.get("getty") == "active" and st.get("login") == "yes" and st.get("vt") == "tty1"
                    and not is_guide(img)):
                seen.append(f"{n}: 30 s after {how}, getty@tty1 {st.get('getty')}, login prompt "
                            f"{st.get('login')}, on {st.get('vt')}, screen {describe(img)} "
                            f"({self.shot(f'{how}-{n}', img)})")
            elif how == "purge" and (left or status):
                seen.append(f"{n}: after purge, left: {left or 'nothing'}, dpkg status {status or 'none'}")
        self.log(f"  {how}: {REMOVALS - len(seen)} of {REMOVALS} gave tty1 its login prompt", show=True)
        self.result(how, not seen, "; ".join(seen))
        self.sh("journalctl -b -o short-monotonic -u rivuk-kiosk -u rivuk-kiosk-login "
                "-u getty@tty1 --no-pager | tail -20")

    def check_display_check(self):
        """Mesa's EGL taken away: the unit's start says plainly which package is missing."""
        self.sh("dpkg -i /root/rivuk.deb >/dev/null 2>&1; systemctl enable rivuk-kiosk", 120)
        self.sh("systemctl stop rivuk-kiosk; dpkg --purge --force-depends libegl-mesa0", 120)
        self.sh("systemctl reset-failed rivuk-kiosk; systemctl start rivuk-kiosk", 60)
        said = ""
        end = time.time() + 30
        while time.time() < end and not said:
            said = self.sh("journalctl -b -u rivuk-kiosk -o cat --no-pager | "
                           "grep -m1 'cannot draw on the console without the packages'").strip()
            time.sleep(2)
        self.result("display-check", "libegl-mesa0" in said and "apt-get install libegl-mesa0" in said,
                    f"with libegl-mesa0 removed the journal says: \"{said}\"")

    def run(self):
        try:
            self.boot()
            self.check_keys()
            self.check_tap()
            if not self.blocked:  # the restarts below make the guide read it at its title
                self.sh("printf '3000\\r\\n' > /etc/rivuk/TIMEOUT.DAT; ls -l /etc/rivuk/")
            self.check_comeback("crash-restart", "kill -SEGV $(systemctl show -p MainPID --value rivuk-kiosk)",
                                "kill -SEGV of the guide")
            self.check_comeback("systemctl-restart", "systemctl restart rivuk-kiosk", "systemctl restart")
            self.check_comeback("term-restart", "kill -TERM $(systemctl show -p MainPID --value rivuk-kiosk)",
                                "kill -TERM of the guide")
            self.check_idle()
            self.judge_title_at_boot()
            self.check_wakeups()
            self.check_failure()
            self.check_journal()
            self.check_security()
            self.check_hotplug()
            self.check_break()
            self.check_stop()
            self.check_stop_journal()
            self.check_vt_switch()
            self.check_upgrade()
            self.check_removals("remove")
            self.check_removals("purge")
            self.check_display_check()
        except Exception as e:  # the rest still reports; what did not run says why
            self.log(f"stopped by {e!r}", show=True)
            for name in NAMES:
                if name not in self.done:
                    self.result(name, False, f"not run: the test stopped on {e!r}")
        finally:
            if self.vm.agent:
                try:
                    open(os.path.join(self.out, "journal.txt"), "w").write(self.vm.agent.sh(
                        "journalctl -b -o short-monotonic -u rivuk-kiosk -u rivuk-kiosk-login "
                        "-u getty@tty1 --no-pager", 60)[1])
                except Exception as e:
                    self.log(f"journal not saved: {e}")


def skip(why):
    print(f"skipped: {why}")
    sys.exit(77)


class StepFailed(Exception):
    pass


def step(check, what, argv, log, **kw):
    """Runs one build step with its output in log; returns its time, or fails the check."""
    t = time.time()
    with open(log, "w") as f:
        if subprocess.run(argv, stdout=f, stderr=subprocess.STDOUT, **kw).returncode:
            print(open(log, errors="replace").read()[-3000:])
            check(what, False, f"see {log}")
            raise StepFailed(what)
    return time.time() - t


NEXT_VERSION = "99:1.0"  # the upgrade's version: higher than any the build gives


def guest_files(check, deb, work, out):
    """What the operator checks need in the guest's /root: the package again (rivuk.deb), the
    same package as a later version (rivuk-next.deb), and a title picture of an operator's
    own (the shipped one with its first pixel row changed)."""
    files = {"rivuk.deb": deb}
    tree = f"{work}/next"
    step(check, "the upgrade's package unpacks", ["dpkg-deb", "-R", deb, tree], f"{out}/next.log")
    control = f"{tree}/DEBIAN/control"
    text = re.sub(r"(?m)^Version: .*$", f"Version: {NEXT_VERSION}", open(control).read())
    open(control, "w").write(text)
    files["rivuk-next.deb"] = f"{work}/rivuk-next.deb"
    step(check, "the upgrade's package builds", ["dpkg-deb", "--root-owner-group", "-b", tree,
         files["rivuk-next.deb"]], f"{out}/next.log")
    picture = bytearray(open(f"{tree}/usr/share/rivuk/SPRTTITL.PIC", "rb").read())
    picture[7:87] = bytes(80)  # the top row of pixels in colour 0
    files[os.path.basename(OLD_PICTURE)] = f"{work}/{os.path.basename(OLD_PICTURE)}"
    open(files[os.path.basename(OLD_PICTURE)], "wb").write(picture)
    shutil.rmtree(tree)
    return [f"{path}:{name}" for name, path in files.items()]


def main():
    p = argparse.ArgumentParser(usage="kiosk_vm_test.py BUILD_DIR [--image DIR] [--out DIR]")
    p.add_argument("build")
    p.add_argument("--image")
    p.add_argument("--out")
    a = p.parse_args()
    if os.geteuid() != 0:
        skip("the kiosk's machine image is built as root (mmdebstrap --mode=root); run as root")
    for tool in ("qemu-system-x86_64", "mmdebstrap", "cpack", "mke2fs"):
        if not shutil.which(tool):
            skip(f"{tool} is missing (scripts/install-deps --test installs it)")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))  # so that QEMU is stopped below
    t_start = time.time()
    work = tempfile.mkdtemp(prefix="rivuk-kiosk.")
    out = os.path.abspath(a.out or os.path.join(work, "out"))
    os.makedirs(out, exist_ok=True)
    check = Checks()
    times, image = {}, a.image
    try:
        if not image:
            times["package"] = step(check, "cpack builds the package",
                                    ["cpack", "-G", "DEB", "-B", f"{work}/package"],
                                    f"{out}/cpack.log", cwd=a.build)
            deb = next(f for f in os.listdir(f"{work}/package") if f.endswith(".deb"))
            extra = guest_files(check, f"{work}/package/{deb}", work, out)
            image = os.path.join(work, "image")
            times["image"] = step(check, "the machine image builds", [f"{HERE}/build_image.sh",
                                  f"{work}/package/{deb}", image, *extra], f"{out}/image-build.log")
            print(f"package {deb} in {times['package']:.0f} s, image in {times['image']:.0f} s",
                  flush=True)
        shutil.copy(os.path.join(image, "packages.txt"), out)
        t_boot = time.time()
        vm = VM(image, work)
        try:
            kiosk = KioskChecks(vm, out, check)
            kiosk.run()
        finally:
            vm.stop()
        times["boot and checks"] = time.time() - t_boot
        b2t = kiosk.boot_to_title
        print(f"time: {time.time() - t_start:.0f} s in all; "
              + "".join(f"{k} {v:.0f} s; " for k, v in times.items())
              + f"title on the screen {f'{b2t:.0f} s after QEMU started' if b2t else 'not in the first 60 s'}")
    except StepFailed:
        pass
    finally:
        # The work folder goes, but for the screens and logs of a failed run without --out.
        keep = check.failures > 0 and not a.out
        for name in os.listdir(work):
            if not (keep and name == "out"):
                path = os.path.join(work, name)
                if os.path.isdir(path):
                    shutil.rmtree(path, ignore_errors=True)
                else:
                    os.unlink(path)
        if not keep:
            os.rmdir(work)
        if keep or a.out:
            print(f"screens and logs in {out}")
    check.finish()


if __name__ == "__main__":
    main()
