"""The kiosk's disk image in QEMU, as a PC or a board boots it: the image itself as the disk
(written through, so that whatever the guest writes shows in the image), a firmware (OVMF
for UEFI, SeaBIOS for BIOS) or, for arm64, the kernel and initrd taken out of the image;
virtio-vga, a usb keyboard and tablet, no network, up to 4 processors; driven by QMP
(screens, keys, and `quit`, which is a power cut: QEMU stops at once, with nothing flushed by
the guest). The guest's first serial port, where the image's journal is copied, goes to a
file (serial.log in the work folder unless named). With snapshot, the guest's writes go to
a temporary overlay and the image stays as it was (several machines can boot one image).
The emulated PC's processor is X86_CPU (below). Uses tests/kiosk/vmctl.py's QMP and
screens. Standard library only."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "kiosk"))
from vmctl import QMP, _die_with_parent  # noqa: E402

OVMF_CODE = "/usr/share/OVMF/OVMF_CODE_4M.fd"
OVMF_VARS = "/usr/share/OVMF/OVMF_VARS_4M.fd"
AAVMF = "/usr/share/AAVMF/AAVMF_CODE.fd"
# The emulated PC's processor: everything TCG offers but AVX2. QEMU 7.2's emulated AVX2
# gather (vpgatherdd) now and then reads from an address no processor would compute (the
# base less 2 GiB, where the base plus a small index was asked), and the guest's software GL
# (llvmpipe, which draws the guide's screens) uses it: the guide then dies of a segmentation
# fault a few seconds after its first title, at random. Without AVX2 llvmpipe draws with
# AVX and SSE, which TCG emulates soundly.
X86_CPU = "max,avx2=off"


def cpus():
    return str(min(4, os.cpu_count() or 1))


class ImageVM:
    """firmware: "uefi", "bios" or ("kernel", vmlinuz, initrd, cmdline) for arm64 -M virt."""

    def __init__(self, image, firmware, work_dir, serial=None, snapshot=False):
        self.work = os.path.abspath(work_dir)
        self.serial = os.path.abspath(serial or f"{self.work}/serial.log")
        os.makedirs(self.work, exist_ok=True)
        qmp = f"{self.work}/qmp.sock"
        if os.path.exists(qmp):
            os.unlink(qmp)
        disk = f"file={os.path.abspath(image)},if=virtio,format=raw,cache=writethrough"
        if snapshot:
            disk += ",snapshot=on"
        common = ["-smp", cpus(), "-m", "1024", "-drive", disk,
                  "-device", "qemu-xhci", "-device", "usb-kbd,id=kbd0", "-device", "usb-tablet",
                  "-qmp", f"unix:{qmp},server=on,wait=off", "-display", "none", "-nic", "none",
                  "-serial", f"file:{self.serial}"]
        if firmware in ("uefi", "bios"):
            argv = ["qemu-system-x86_64", "-accel", "tcg,thread=multi", "-cpu", X86_CPU,
                    "-device", "virtio-vga", *common]
            if firmware == "uefi":
                vars_copy = f"{self.work}/OVMF_VARS.fd"
                shutil.copyfile(OVMF_VARS, vars_copy)
                argv += ["-drive", f"if=pflash,format=raw,unit=0,readonly=on,file={OVMF_CODE}",
                         "-drive", f"if=pflash,format=raw,unit=1,file={vars_copy}"]
        else:
            _, kernel, initrd, cmdline = firmware
            argv = ["qemu-system-aarch64", "-M", "virt", "-cpu", "cortex-a72",
                    "-accel", "tcg,thread=multi", "-device", "virtio-gpu-pci", *common,
                    "-kernel", kernel, "-initrd", initrd, "-append", cmdline]
        self.argv = argv
        self.t0 = time.time()
        self.proc = subprocess.Popen(argv, stdout=open(f"{self.work}/qemu.out", "w"),
                                     stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        try:
            self.qmp = QMP(qmp)
        except Exception:
            self.kill()
            raise

    def journal_tail(self, lines=40):
        """The last lines the guest wrote to its serial port (its journal), or a note why
        there are none."""
        try:
            text = open(self.serial, "rb").read().decode("utf-8", "replace")
        except OSError as e:
            return f"(no serial log: {e})"
        tail = text.replace("\r", "").splitlines()[-lines:]
        return "\n".join(tail) if tail else "(the serial log is empty)"

    def screen(self):
        return self.qmp.screendump(f"{self.work}/screen.ppm")

    def power_cut(self):
        """QMP quit: QEMU ends at once, as a machine does when its power goes."""
        try:
            self.qmp.call("quit", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.kill()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
