"""A QEMU machine for the kiosk test: started on a snapshot of an image, driven through QMP
(screendumps, keys, the usb-tablet's absolute taps) and the guest agent (commands in the
guest), stopped by its own pid. Standard library only."""
import base64, ctypes, json, os, signal, socket, struct, subprocess, time, zlib


class Screen:
    """One screendump: its size, its pixels (RGB bytes), and every 8th pixel of every 8th row
    as (r, g, b) tuples for quick comparisons."""
    STEP = 8

    def __init__(self, w, h, rgb, t):
        self.w, self.h, self.rgb, self.t = w, h, rgb, t
        s = []
        for y in range(0, h, self.STEP):
            row = rgb[y * w * 3:(y + 1) * w * 3]
            s += zip(row[0::3 * self.STEP], row[1::3 * self.STEP], row[2::3 * self.STEP])
        self.sample = s

    def share(self, colour):
        """The fraction of sampled pixels of exactly this colour."""
        return self.sample.count(colour) / len(self.sample)

    def differs(self, other):
        """The fraction of sampled pixels that differ from another screen (1.0: other size)."""
        if other is None or len(self.sample) != len(other.sample):
            return 1.0
        return sum(a != b for a, b in zip(self.sample, other.sample)) / len(self.sample)

    def save(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        w, raw = self.w, b"".join(b"\0" + self.rgb[y * self.w * 3:(y + 1) * self.w * 3] for y in range(self.h))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, self.h, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:  # P6 width height maxval
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


class Channel:
    """Line-delimited JSON over a unix socket (QMP, the guest agent)."""
    def __init__(self, path, timeout=60):
        deadline = time.time() + timeout
        while True:
            self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.time() > deadline:
                    raise
                time.sleep(0.1)
        self.buf = b""

    def send(self, obj):
        self.sock.sendall(json.dumps(obj).encode() + b"\n")

    def recv(self, timeout):
        self.sock.settimeout(timeout)
        while b"\n" not in self.buf:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError("channel closed")
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        line = line.strip(b"\xff").strip()
        return json.loads(line) if line else None

    def call(self, name, timeout=30, **args):
        self.send({"execute": name, **({"arguments": args} if args else {})})
        while True:
            r = self.recv(timeout)
            if r is None or "event" in r:
                continue
            if "error" in r:
                raise RuntimeError(f"{name}: {r['error']}")
            return r.get("return")


class QMP(Channel):
    def __init__(self, path):
        super().__init__(path)
        self.recv(10)  # the greeting
        self.call("qmp_capabilities")

    def screendump(self, ppm):
        self.call("screendump", filename=ppm)
        t = time.time()
        w, h, rgb = read_ppm(ppm)
        os.unlink(ppm)
        return Screen(w, h, rgb, t)

    def keys(self, *chords, gap=0.15):
        """send-key, one chord an argument: 'spc', '1', 'ret', 'ctrl-pause'."""
        for chord in chords:
            self.call("send-key", keys=[{"type": "qcode", "data": k} for k in chord.split("-")],
                      **{"hold-time": 100})
            time.sleep(gap)

    def unplug(self, device):
        """The device of QEMU id `device` pulled out (the guest is told; it may take a while)."""
        self.call("device_del", id=device)

    def plug_keyboard(self, device):
        """Another usb keyboard plugged in, with the QEMU id `device`."""
        self.call("device_add", driver="usb-kbd", id=device)

    def tap(self, x, y, width, height):
        """A left-button tap of the usb-tablet at pixel (x, y) of a width x height display: the
        absolute axes scaled to 0..32767, as a real tablet reports them. Returns the axis values."""
        ax, ay = round(x * 32767 / (width - 1)), round(y * 32767 / (height - 1))
        self.call("input-send-event", events=[{"type": "abs", "data": {"axis": "x", "value": ax}},
                                              {"type": "abs", "data": {"axis": "y", "value": ay}}])
        for down in (True, False):
            time.sleep(0.1)
            self.call("input-send-event", events=[{"type": "btn", "data": {"button": "left", "down": down}}])
        return ax, ay


class Agent(Channel):
    """qemu-guest-agent: run shell commands in the guest."""
    def __init__(self, path, timeout):
        super().__init__(path)
        deadline, n = time.time() + timeout, 1
        while True:  # the agent starts late in the boot: sync until it answers
            self.send({"execute": "guest-sync", "arguments": {"id": n}})
            try:
                while True:
                    r = self.recv(2)
                    if r and r.get("return") == n:
                        return
            except (socket.timeout, TimeoutError):
                if time.time() > deadline:
                    raise TimeoutError("the guest agent did not answer")
                n += 1

    def sh(self, command, timeout=60):
        """Runs `sh -c command`; returns (exit status or None on timeout, stdout + stderr)."""
        pid = self.call("guest-exec", path="/bin/sh", arg=["-c", command], **{"capture-output": True})["pid"]
        deadline = time.time() + timeout
        while True:
            st = self.call("guest-exec-status", pid=pid)
            if st.get("exited"):
                text = b"".join(base64.b64decode(st.get(k, "")) for k in ("out-data", "err-data"))
                return st.get("exitcode"), text.decode(errors="replace")
            if time.time() > deadline:
                return None, "timed out"
            time.sleep(0.2)


def _die_with_parent():
    # QEMU gets SIGKILL if the check itself dies without cleaning up.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class VM:
    """QEMU on a snapshot of IMAGE_DIR/root.ext4 (nothing is written to the image), with
    virtio-vga, a usb keyboard and usb-tablet, no network, up to 4 processors (each a thread
    of TCG).
    RIVUK_KIOSK_ACCEL=kvm uses KVM; the default is TCG, which runs anywhere."""
    def __init__(self, image_dir, work_dir):
        kvm = os.environ.get("RIVUK_KIOSK_ACCEL", "tcg") == "kvm"
        # Under TCG, everything it emulates but AVX2: QEMU 7.2's emulated AVX2 gather now and
        # then reads a wrong address, and the guest's software GL (llvmpipe, which draws the
        # guide's screens) uses it, so the guide would die of SIGSEGV at random.
        accel = (["-enable-kvm", "-cpu", "host"] if kvm
                 else ["-accel", "tcg,thread=multi", "-cpu", "max,avx2=off"])
        self.work, img = os.path.abspath(work_dir), os.path.abspath(image_dir)
        os.makedirs(self.work, exist_ok=True)
        cpus = str(min(4, os.cpu_count() or 1))  # no more processors than the machine has
        self.argv = ["qemu-system-x86_64", *accel, "-smp", cpus, "-m", "1024",
                     "-kernel", f"{img}/vmlinuz", "-initrd", f"{img}/initrd.img",
                     "-append", "root=/dev/vda rw console=tty0 console=ttyS0,115200",
                     "-drive", f"file={img}/root.ext4,if=virtio,format=raw,snapshot=on",
                     "-device", "virtio-vga", "-device", "qemu-xhci",
                     "-device", "usb-kbd,id=kbd0", "-device", "usb-tablet",
                     "-serial", f"file:{self.work}/serial.log",
                     "-chardev", f"socket,id=qga0,path={self.work}/qga.sock,server=on,wait=off",
                     "-device", "virtio-serial",
                     "-device", "virtserialport,chardev=qga0,name=org.qemu.guest_agent.0",
                     "-qmp", f"unix:{self.work}/qmp.sock,server=on,wait=off",
                     "-display", "none", "-nic", "none"]
        self.t0 = time.time()
        self.proc = subprocess.Popen(self.argv, stdout=open(f"{self.work}/qemu.out", "w"),
                                     stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        try:
            self.qmp = QMP(f"{self.work}/qmp.sock")
        except Exception:
            self.proc.kill()
            self.proc.wait()
            raise
        self.agent = None

    def connect_agent(self, timeout=300):
        self.agent = Agent(f"{self.work}/qga.sock", timeout)

    def screen(self):
        return self.qmp.screendump(f"{self.work}/screen.ppm")

    def stop(self):
        """QMP quit, then SIGKILL of this QEMU's own pid if it has not gone in 10 s."""
        if self.proc.poll() is None:
            try:
                self.qmp.call("quit", timeout=5)
            except Exception:
                pass
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
