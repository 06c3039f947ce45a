"""Measures the window display's pacing and cost under Xvfb: with TIMEOUT.DAT at 1500 polls,
how long the species menu left alone takes to fall back to the title picture (1.5 s at
1000 polls a second), and what share of one processor the guide takes while it idles at the
title picture and on the species menu (utime + stime from /proc/PID/stat).
Usage: python3 bench/window_pacing.py RIVUK DATA_DIR [IDLE_SECONDS]"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "window"))
from images import read_xwd, rgb  # noqa: E402

rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
for tool in ("Xvfb", "xdotool", "xwd"):
    if shutil.which(tool) is None:
        sys.exit(f"{tool} is not installed")

CYAN = rgb("00AAAA")
work = tempfile.mkdtemp()
read_end, write_end = os.pipe()
server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                           "-nolisten", "tcp"], pass_fds=(write_end,),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(write_end)
with os.fdopen(read_end) as f:
    display = ":" + f.readline().strip()
env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
ticks_per_s = os.sysconf("SC_CLK_TCK")


def window_id():
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^RIVUK$"],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.1)
    sys.exit("the window never opened")


def on_species_menu(wid):
    # The 880 x 660 window puts the picture at (40, 30); the menu's header band is cyan.
    dump = subprocess.run(["xwd", "-silent", "-id", wid], env=env, capture_output=True).stdout
    return bool(dump) and read_xwd(dump).at(45, 35) == CYAN


def cpu_share(pid, seconds):
    def used():
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    before, start = used(), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (used() - before) / ticks_per_s / (time.monotonic() - start)


def start_guide(idle_limit):
    shutil.copy(os.path.join(data, "SPRTTITL.PIC"), work)
    with open(os.path.join(work, "TIMEOUT.DAT"), "w") as f:
        f.write(f"{idle_limit}\n")
    guide = subprocess.Popen([rivuk], cwd=work, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return guide, window_id()


try:
    guide, wid = start_guide(1500)
    time.sleep(1)
    subprocess.run(["xdotool", "key", "--window", wid, "space"], env=env)
    while not on_species_menu(wid):
        time.sleep(0.005)
    shown = time.monotonic()
    while on_species_menu(wid):
        time.sleep(0.005)
    print(f"species menu left alone (1500 polls): back at the title after "
          f"{time.monotonic() - shown:.3f} s")
    guide.terminate()
    guide.wait()

    guide, wid = start_guide(600000)
    time.sleep(1)
    print(f"idle at the title picture: {cpu_share(guide.pid, idle_seconds):.2f} % of one "
          f"processor over {idle_seconds:g} s")
    subprocess.run(["xdotool", "key", "--window", wid, "space"], env=env)
    time.sleep(0.5)
    print(f"idle on the species menu: {cpu_share(guide.pid, idle_seconds):.2f} % of one "
          f"processor over {idle_seconds:g} s")
    guide.terminate()
    guide.wait()
finally:
    server.terminate()
    server.wait()
    shutil.rmtree(work)
