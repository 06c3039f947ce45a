#!/usr/bin/env python3
"""The kiosk's disk image, built by scripts/image and booted in QEMU as a PC boots it, with
UEFI (OVMF) and with BIOS (SeaBIOS): the title at boot, keys, ten power cuts (at the title, on
the menus, during the boot), every partition's bytes unchanged after them, clean file
systems, a TIMEOUT.DAT of 3000 written onto the settings partition from outside (mtools)
taking effect at the next boot, and the title all the same where the settings partition is
not found. With --arch arm64 (or amd64,arm64), the arm64 image, booted
in qemu-system-aarch64 -M virt with the kernel, initrd and cmdline.txt taken out of the
image: the title at boot, keys, a power cut, its partitions unchanged. Each check is an
"ok:" or "FAILED:" line.

Usage: image_vm_test.py [--arch amd64|arm64|amd64,arm64] [--image IMG] [--arm64-image IMG]
                        [--out DIR]
  --image IMG  boot an amd64 image scripts/image made before (it is written to only by the
               checks of TIMEOUT.DAT, and its shipped TIMEOUT.DAT put back); otherwise
               scripts/image --arch amd64 builds one into build-image-test/ of the checkout
  --out DIR    keep the screens judged by (PNG) and each boot's serial log (the guest's
               journal) there (default: a temporary folder, kept and named only when a check
               failed); a check of a boot that fails prints the tail of that boot's journal
Needs root, at least 8 processors, qemu-system-x86_64, OVMF, mtools, dosfstools and
e2fsprogs (and qemu-system-aarch64 for arm64); without them it exits 77 saying why. Every
wait is for a condition, bounded widely: TCG on a busy machine is slow."""
import argparse
import glob
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.realpath(__file__))
SRC = os.path.realpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import imagevm  # noqa: E402
from imagevm import ImageVM  # noqa: E402

BLUE, MAGENTA, BLACK = (0, 0, 170), (255, 85, 255), (0, 0, 0)
SAME, CHANGED = 0.002, 0.005  # fractions of sampled pixels: "the same screen", "a new screen"
BOOT_LIMIT = 300  # seconds from QEMU's start to the title, at most, under TCG on a busy machine
XZ_LIMIT = 250 * 1000 * 1000


class Tally:
    def __init__(self):
        self.held, self.short = [], []

    def __call__(self, name, ok, detail="", boot=None):
        print(("ok: " if ok else "FAILED: ") + name + ("" if ok else f" ({detail})"), flush=True)
        if not ok and boot is not None:
            print(f"  the guest's journal of {boot.name} ({boot.vm.serial}) ends:")
            print("".join(f"    | {line}\n" for line in boot.vm.journal_tail().splitlines()),
                  end="", flush=True)
        (self.held if ok else self.short).append(name)
        return ok


def partitions(image):
    """The GPT's partitions: {name: (first byte, length)}."""
    with open(image, "rb") as f:
        f.seek(512)
        header = f.read(92)
        if header[:8] != b"EFI PART":
            raise ValueError(f"{image}: no GPT")
        entries_lba, count, size = struct.unpack_from("<QII", header, 72)
        f.seek(entries_lba * 512)
        table = f.read(count * size)
    parts = {}
    for i in range(count):
        e = table[i * size:(i + 1) * size]
        first, last = struct.unpack_from("<QQ", e, 32)
        if e[:16] != bytes(16):
            name = e[56:128].decode("utf-16-le").rstrip("\0")
            parts[name] = (first * 512, (last - first + 1) * 512)
    return parts


def hashes(image):
    """sha256 of each partition, and of everything outside them (the tables, the boot sector)."""
    parts, out = partitions(image), {}
    with open(image, "rb") as f:
        rest = hashlib.sha256()
        pos = 0
        for name, (start, length) in sorted(parts.items(), key=lambda p: p[1][0]):
            f.seek(pos)
            rest.update(f.read(start - pos))
            h, left = hashlib.sha256(), length
            while left:
                block = f.read(min(left, 1 << 22))
                h.update(block)
                left -= len(block)
            out[name] = h.hexdigest()
            pos = start + length
        f.seek(pos)
        rest.update(f.read())
        out["(tables and boot sector)"] = rest.hexdigest()
    return out


def changed(before, after):
    return [name for name in before if before[name] != after.get(name)]


def mtools_target(image, part):
    return f"{image}@@{partitions(image)[part][0]}"


def fat_file(image, part, path):
    r = subprocess.run(["mtype", "-i", mtools_target(image, part), f"::/{path}"],
                       capture_output=True)
    return r.stdout if r.returncode == 0 else None


def extract(image, part, dest):
    start, length = partitions(image)[part]
    with open(image, "rb") as f, open(dest, "wb") as g:
        f.seek(start)
        left = length
        while left:
            block = f.read(min(left, 1 << 22))
            g.write(block)
            left -= len(block)


def is_guide(img):  # every screen of the guide is mostly its blue
    return img.share(BLUE) > 0.5


class Boot:
    """One boot of the image in QEMU, its screens kept under a name."""

    def __init__(self, run, name, firmware, snapshot=False, disk=None):
        self.run, self.name = run, name
        self.vm = ImageVM(disk or (run.image if firmware != "arm64" else run.arm64_image),
                          firmware if firmware != "arm64" else run.arm64_kernel(), run.vm_dir,
                          os.path.join(run.out, f"{name}-serial.log"), snapshot)

    def shot(self, label, img=None):
        img = img or self.vm.screen()
        self.run.n += 1
        img.save(os.path.join(self.run.out, f"{self.run.n:03d}-{self.name}-{label}.png"))
        return img

    def title(self):
        """Waits for the title: the screen the first boot's title was, or (the first time) a
        steady screen of the guide's blue with the title picture's magenta. Seconds from
        QEMU's start, or None."""
        last = None
        while time.time() < self.vm.t0 + BOOT_LIMIT:
            img = self.vm.screen()
            if self.run.title_ref is not None:
                if img.differs(self.run.title_ref) < SAME:
                    self.shot("title", img)
                    return img.t - self.vm.t0
            elif (is_guide(img) and img.share(MAGENTA) > 0.01 and last is not None
                  and img.differs(last) < SAME):
                self.run.title_ref = img
                self.shot("title", img)
                return img.t - self.vm.t0
            last = img
            time.sleep(1)
        self.shot("no-title", last)
        return None

    def settle(self, prev, timeout=30.0, quiet=1.5):
        """The screen once it has changed from prev and then not changed for `quiet` seconds
        (a screen is drawn a line at a time, and keys typed before its prompt may be dropped),
        or None."""
        end, last, since = time.time() + timeout, None, None
        while time.time() < end:
            img = self.vm.screen()
            if last is None or img.differs(last) >= SAME:
                last, since = img, img.t
            elif img.differs(prev) > CHANGED and img.t - since >= quiet:
                return img
            time.sleep(0.25)
        return None

    def keys(self):
        """A key gives the species menu; 1 7 Enter a category menu; 1 an information screen."""
        seen, prev = [], self.vm.screen()
        for label, chords in (("species menu", ["spc"]), ("category menu", ["1", "7", "ret"]),
                              ("information screen", ["1"])):
            self.vm.qmp.keys(*chords)
            img = self.settle(prev)
            if img is None or not is_guide(img):
                now = self.shot("keys-failed")
                seen.append(f"no {label} after {' '.join(chords)}: the screen then differs from "
                            f"the one before the keys in {100 * now.differs(prev):.2f}% of its "
                            "pixels (kept as keys-failed)")
                break
            self.shot(label.replace(" ", "-"), img)
            prev = img
        return seen

    def guide_exits(self):
        """The journal's lines, on the serial port so far, of the guide's process ending (a
        crash among them): none while the guide is left alone or given keys. Without the
        journal's news of the guide's start there, that is the one line returned."""
        lines = self.vm.journal_tail(100000).splitlines()
        if not any("Started rivuk-kiosk.service" in line for line in lines):
            return ["no news of the guide's start in the journal on the serial port"]
        return [line.strip() for line in lines
                if "rivuk-kiosk.service: Main process exited" in line]

    def cut(self, where):
        self.vm.power_cut()
        self.run.cuts.append(f"{self.name}: {where}")


class Run:
    def __init__(self, args, out):
        self.args, self.out, self.n = args, out, 0
        self.vm_dir = tempfile.mkdtemp(prefix="rivuk-image-vm.")
        self.title_ref, self.cuts, self.times = None, [], {}
        self.image, self.arm64_image = args.image, args.arm64_image
        self.check = Tally()

    def arm64_kernel(self):
        """The kernel and initrd that the Pi's config.txt names on the image's boot partition,
        with its cmdline.txt (root=, the console on the display), as the Pi's firmware takes
        them."""
        part = "RASPIFIRM"
        config = (fat_file(self.arm64_image, part, "config.txt") or b"").decode()
        names = {}
        for line in config.splitlines():
            if line.startswith("kernel="):
                names["kernel"] = line.split("=", 1)[1].strip()
            elif line.startswith("initramfs "):
                names["initrd"] = line.split()[1]
        paths = {}
        for what in ("kernel", "initrd"):
            data = fat_file(self.arm64_image, part, names.get(what, "?"))
            if data is None:
                raise FileNotFoundError(f"the {what} config.txt names ({names.get(what)}) on "
                                        "the arm64 image's boot partition")
            paths[what] = os.path.join(self.vm_dir, what)
            open(paths[what], "wb").write(data)
        cmdline = (fat_file(self.arm64_image, part, "cmdline.txt") or b"").decode().strip()
        return ("kernel", paths["kernel"], paths["initrd"], cmdline)

    # -- the image as built --------------------------------------------------------------------
    def start_build(self, arch):
        """scripts/image for arch, begun: what build() takes to wait for it. What it writes in
        build-image-test/ is named by its arch, so the two builds can run at once."""
        out = os.path.join(SRC, "build-image-test")
        log = tempfile.TemporaryFile(mode="w+")
        errors = tempfile.TemporaryFile(mode="w+")
        process = subprocess.Popen([os.path.join(SRC, "scripts", "image"), "--arch", arch,
                                    "--out", out], stdout=log, stderr=errors, text=True)
        return arch, out, process, log, errors, time.time()

    def build(self, started):
        """The image a start_build made, once it is done, or None where it failed."""
        arch, out, process, log, errors, t = started
        status = process.wait()
        self.times[f"{arch} image build"] = time.time() - t
        log.seek(0)
        errors.seek(0)
        sys.stdout.write("".join(f"  {line}\n" for line in log.read().splitlines()))
        if not self.check(f"{arch}-image-built", status == 0, errors.read().strip()[-2000:]):
            return None
        found = sorted(glob.glob(os.path.join(out, f"rivuk-kiosk-*-{arch}.img")))
        return found[-1] if found else None

    def check_files(self, image, arch):
        xz = image + ".xz"
        size = os.path.getsize(xz) if os.path.exists(xz) else None
        self.check(f"{arch}-xz-size", size is not None and size <= XZ_LIMIT,
                   f"{xz}: {size} bytes" if size else f"no {xz}")
        readme = fat_file(image, "RIVUK", "README.TXT")
        lines = readme.split(b"\n") if readme else []
        self.check(f"{arch}-readme", readme is not None and len(lines) > 10
                   and all(line.endswith(b"\r") for line in lines[:-1]) and lines[-1] == b"",
                   "no README.TXT" if readme is None else "a line without CRLF")
        def shipped(f):
            return open(os.path.join(SRC, "data", f), "rb").read()
        as_shipped = all(fat_file(image, "RIVUK", f) == shipped(f)
                         and fat_file(image, "RIVUK", f"ORIGINAL/{f}") == shipped(f)
                         for f in ("TIMEOUT.DAT", "SPRTTITL.PIC"))
        self.check(f"{arch}-settings-files", as_shipped, "TIMEOUT.DAT and SPRTTITL.PIC, and "
                   "their copies in ORIGINAL, are not the shipped ones")

    def check_accounts(self, image, arch):
        """No account of the system has a password: a login prompt on a public kiosk lets
        nobody in."""
        dest = os.path.join(self.vm_dir, "system.ext4")
        extract(image, "rivuk-system", dest)
        r = subprocess.run(["debugfs", "-R", "cat /etc/shadow", dest], capture_output=True,
                           text=True)
        os.unlink(dest)
        entries = [line.split(":") for line in r.stdout.splitlines() if line.count(":") >= 2]
        open_ones = [e[0] for e in entries if not e[1].startswith(("*", "!"))]
        self.check(f"{arch}-no-password", r.returncode == 0 and entries and not open_ones,
                   f"accounts with a password: {open_ones}" if entries else "no /etc/shadow read")

    def fsck(self, image, parts):
        for part, cmd in parts:
            dest = os.path.join(self.vm_dir, "part.img")
            extract(image, part, dest)
            r = subprocess.run(cmd + [dest], capture_output=True, text=True)
            os.unlink(dest)
            said = (r.stdout + r.stderr).strip()[-400:]
            self.check(f"fsck {part}", r.returncode == 0,
                       f"{' '.join(cmd)}: status {r.returncode}: {said}")

    # -- the amd64 boots -----------------------------------------------------------------------
    def boot_to_title(self, name, firmware, check_name=None):
        b = Boot(self, name, firmware)
        t = b.title()
        if check_name:
            self.check(check_name, t is not None, f"no title within {BOOT_LIMIT} s of QEMU's start",
                       b)
        if t is not None:
            self.times.setdefault(f"{firmware} boot to title", []).append(t)
        return b, t

    def cut_during_boot(self, name, firmware, after):
        b = Boot(self, name, firmware)
        time.sleep(max(0.0, b.vm.t0 + after - time.time()))
        b.shot(f"at-{after}s")
        b.cut(f"{after} s into the boot")

    def amd64(self):
        image = self.image
        self.check_files(image, "amd64")
        self.check_accounts(image, "amd64")
        before = hashes(image)
        for firmware in ("uefi", "bios"):
            b, t = self.boot_to_title(f"{firmware}-1", firmware, f"{firmware}-title-at-boot")
            if t is None:
                b.cut("before the title (none came)")
                continue
            seen = b.keys()
            self.check(f"{firmware}-keys", not seen, "; ".join(seen), b)
            exits = b.guide_exits()
            self.check(f"{firmware}-guide-stayed", not exits, "; ".join(exits), b)
            b.cut("on an information screen" if not seen else "on a menu")
            for after in ((5, 10, 20) if firmware == "uefi" else (5, 15)):
                self.cut_during_boot(f"{firmware}-cut-{after}s", firmware, after)
            b, t = self.boot_to_title(f"{firmware}-2", firmware, f"{firmware}-title-after-cuts")
            b.cut("at the title")
            if firmware == "bios":
                continue
            b, t = self.boot_to_title(f"{firmware}-3", firmware)
            if t is not None:
                # A tap of the USB tablet (a touch screen) at the title, as a key there.
                title = b.vm.screen()
                b.vm.qmp.tap(title.w // 2, title.h // 2, title.w, title.h)
                menu = b.settle(title, 30)
                self.check(f"{firmware}-tap", menu is not None and is_guide(menu),
                           "no new screen of the guide after a tap at the title", b)
                if menu is not None:
                    b.shot("tapped", menu)
                b.cut("on the species menu")
            else:
                b.cut("before the title (none came)")
        self.check("ten-power-cuts", len(self.cuts) == 10, f"{len(self.cuts)} cuts: {self.cuts}")
        print("  power cuts: " + "; ".join(self.cuts))
        after = hashes(image)
        self.check("partitions-unchanged", before == after,
                   f"changed: {', '.join(changed(before, after))}")
        self.fsck(image, [("rivuk-system", ["e2fsck", "-fn"]), ("RIVUK", ["fsck.vfat", "-n"]),
                          ("EFI system", ["fsck.vfat", "-n"])])
        self.timeout_edit(image)

    def timeout_edit(self, image):
        """TIMEOUT.DAT 3000 written from outside: at the next boot a screen left alone gives
        way after 3 s (the clock starts at the key sent, so load can only lengthen it; the
        shipped 60000 would take a minute). Then a break leaves the login prompt."""
        new = os.path.join(self.vm_dir, "TIMEOUT.DAT")
        open(new, "wb").write(b"3000\r\n")
        r = subprocess.run(["mcopy", "-o", "-i", mtools_target(image, "RIVUK"), new,
                            "::/TIMEOUT.DAT"], capture_output=True, text=True)
        if not self.check("timeout-written", r.returncode == 0, r.stderr.strip()):
            return
        before = hashes(image)
        b, t = self.boot_to_title("timeout-3000", "uefi")
        if t is None:
            self.check("timeout-3000", False, f"no title within {BOOT_LIMIT} s of QEMU's start", b)
            b.vm.power_cut()
            return
        sent = time.time()
        b.vm.qmp.keys("spc")
        menu = b.settle(self.title_ref, 15)
        back = None
        while time.time() < sent + 30:
            img = b.vm.screen()
            if img.differs(self.title_ref) < SAME and menu is not None:
                back = img.t - sent
                break
            time.sleep(0.1)
        self.times["title again after a key, with 3000"] = back
        self.check("timeout-3000", menu is not None and back is not None and 2.5 <= back <= 20,
                   "no species menu after a key" if menu is None else
                   f"the title came back {back:.1f} s after the key" if back else
                   "the title did not come back within 30 s of the key", b)
        # A break: Ctrl+Pause changes the screen, a key ends the guide, and tty1's login
        # prompt (console text on black) takes its place.
        prev = b.vm.screen()
        b.vm.qmp.keys("ctrl-pause")
        broke = b.settle(prev, 15)
        b.vm.qmp.keys("spc")
        end, login = time.time() + 60, None
        while time.time() < end:
            img = b.vm.screen()
            if not is_guide(img) and img.share(BLACK) > 0.8:
                login = b.shot("login", img)
                break
            time.sleep(0.5)
        self.check("break-login", broke is not None and login is not None,
                   "no change at Ctrl+Pause" if broke is None else "no console after the key", b)
        b.vm.power_cut()
        after = hashes(image)
        self.check("partitions-unchanged-after-edit-boot", before == after,
                   f"changed: {', '.join(changed(before, after))}")
        self.missing_file(image)

    def missing_file(self, image):
        """TIMEOUT.DAT deleted from the settings partition: at boot the guide's own report
        shows over the title's empty blue screen (nothing tries to copy a file onto the
        read-only partition first). The shipped TIMEOUT.DAT is put back afterwards."""
        target = mtools_target(image, "RIVUK")
        r = subprocess.run(["mdel", "-i", target, "::/TIMEOUT.DAT"], capture_output=True, text=True)
        if not self.check("missing-timeout-deleted", r.returncode == 0, r.stderr.strip()):
            return
        b = Boot(self, "missing-timeout", "uefi")
        last, since, report = None, None, None
        while time.time() < b.vm.t0 + BOOT_LIMIT:
            img = b.vm.screen()
            if last is None or img.differs(last) >= SAME:
                last, since = img, img.t
            elif is_guide(img) and img.share(MAGENTA) < 0.001 and img.t - since >= 1.5:
                report = b.shot("report", img)
                break
            time.sleep(0.5)
        if report is None and last is not None:
            b.shot("no-report", last)
        self.check("missing-timeout-report", report is not None,
                   f"no steady blue screen without the title picture within {BOOT_LIMIT} s", b)
        if report is not None:
            # A key answers the report; the unit starts the guide again, which reports again.
            b.vm.qmp.keys("spc")
            gone, again = None, None
            end = time.time() + 90
            while time.time() < end:
                img = b.vm.screen()
                if gone is None and img.differs(report) > CHANGED:
                    gone = img
                elif gone is not None and img.differs(report) < SAME:
                    again = b.shot("report-again", img)
                    break
                time.sleep(0.5)
            self.check("missing-timeout-restart", gone is not None and again is not None,
                       "the report stayed after a key" if gone is None else
                       "no report again within 90 s of the key", b)
        b.vm.power_cut()
        subprocess.run(["mcopy", "-o", "-i", target, os.path.join(SRC, "data", "TIMEOUT.DAT"),
                        "::/TIMEOUT.DAT"], check=True, capture_output=True)
        self.no_settings_partition(image)

    def no_settings_partition(self, image):
        """The settings partition not found at boot (a copy of the image whose partition has
        another PARTUUID, as a slow or missing device would leave it): its mount gives up,
        and the guide comes all the same, from the shipped copies beneath /etc/rivuk, where
        before the guide's unit failed with the mount and the screen stayed black."""
        copy = os.path.join(self.vm_dir, "no-settings.img")
        subprocess.run(["cp", "--sparse=always", image, copy], check=True)
        try:
            table = subprocess.run(["sgdisk", "-p", copy], capture_output=True, text=True,
                                   check=True).stdout
            number = next(row.split()[0] for row in table.splitlines()
                          if row.split()[:1] != [] and row.split()[0].isdigit()
                          and " ".join(row.split()[6:]) == "RIVUK")
            subprocess.run(["sgdisk", f"--partition-guid={number}:R", copy], check=True,
                           capture_output=True)
            b = Boot(self, "no-settings", "uefi", disk=copy)
            t = b.title()
            self.check("no-settings-title", t is not None,
                       f"no title within {BOOT_LIMIT} s of QEMU's start without the settings "
                       "partition", b)
            if t is not None:
                self.times["boot to title without the settings partition"] = t
            b.vm.power_cut()
        finally:
            os.remove(copy)

    # -- arm64 ---------------------------------------------------------------------------------
    def arm64(self):
        image = self.arm64_image
        self.check_files(image, "arm64")
        self.check_accounts(image, "arm64")
        before = hashes(image)
        self.title_ref = None  # its own title: another display
        b, t = self.boot_to_title("arm64", "arm64", "arm64-title-at-boot")
        if t is not None:
            seen = b.keys()
            self.check("arm64-keys", not seen, "; ".join(seen), b)
        b.cut("on a menu")
        after = hashes(image)
        self.check("arm64-partitions-unchanged", before == after,
                   f"changed: {', '.join(changed(before, after))}")


def skip(why):
    print(f"image vm test skipped: {why}")
    sys.exit(77)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--image")
    p.add_argument("--arch", default="amd64")
    p.add_argument("--arm64-image")
    p.add_argument("--out")
    args = p.parse_args()
    arches = args.arch.split(",")
    if not set(arches) <= {"amd64", "arm64"}:
        p.error(f"--arch: amd64, arm64 or both, not {args.arch}")
    if os.geteuid() != 0:
        skip("it needs root (mmdebstrap, and the image's files owned by root)")
    if (os.cpu_count() or 1) < 8:
        skip(f"this machine has {os.cpu_count()} processors; the virtual machines need 8")
    tools = ["qemu-system-x86_64", "mtype", "mcopy", "mdel", "fsck.vfat", "e2fsck", "debugfs"]
    if "arm64" in arches:
        tools.append("qemu-system-aarch64")
    for tool in tools:
        if not shutil.which(tool):
            skip(f"{tool} is missing (scripts/install-deps --test installs it)")
    for f in (imagevm.OVMF_CODE, imagevm.OVMF_VARS):
        if not os.path.exists(f):
            skip(f"{f} is missing (Debian's ovmf)")
    out = args.out or tempfile.mkdtemp(prefix="rivuk-image-test.")
    os.makedirs(out, exist_ok=True)
    run = Run(args, out)
    started = time.time()
    # The arm64 image is cross-built in a chroot, most of it compiling, while the amd64 one
    # is built and booted under emulation: the two builds begin together.
    arm64_build = None
    try:
        if "arm64" in arches and not run.arm64_image:
            arm64_build = run.start_build("arm64")
        if "amd64" in arches:
            if not run.image:
                run.image = run.build(run.start_build("amd64"))
            if run.image:
                run.amd64()
        if "arm64" in arches:
            if arm64_build:
                run.arm64_image = run.build(arm64_build)
                arm64_build = None
            if run.arm64_image:
                run.arm64()
    finally:
        if arm64_build:  # the amd64 part was cut short
            arm64_build[2].terminate()
            arm64_build[2].wait()
        shutil.rmtree(run.vm_dir, ignore_errors=True)
    for what, t in run.times.items():
        if isinstance(t, list):
            t = ", ".join(f"{x:.0f}" for x in t)
        elif t is not None:
            t = f"{t:.1f}"
        print(f"  {what}: {t} s")
    print(f"  the whole test: {time.time() - started:.0f} s")
    held, short = run.check.held, run.check.short
    if short or args.out:
        print(f"  screens in {out}")
    elif not args.out:
        shutil.rmtree(out, ignore_errors=True)
    print(f"image vm: {len(held)} of {len(held) + len(short)} checks hold"
          + (f"; short: {', '.join(short)}" if short else ""))
    sys.exit(1 if short else 0)


if __name__ == "__main__":
    main()
