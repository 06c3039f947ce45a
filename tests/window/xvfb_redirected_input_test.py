"""The window holds the break's prompt and a failure's report whatever its standard input is:
under Xvfb, with standard input a pipe and then a regular file (as a script or a desktop's
menu may leave it), Ctrl+Pause shows "*Break*" and "Hit any key to return to system" in the
window, and a missing TIMEOUT.DAT its report and the prompt, pixel for pixel as
rivuk-screenshot draws them; a key in the window then ends the guide (status 0, and 53 with
only the line naming the missing file on standard error). Skips (exit 77) where Xvfb,
xdotool or xwd are missing.
Usage: xvfb_redirected_input_test.py RIVUK RIVUK_SCREENSHOT DATA_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_window import Window, expected_pixels, wait_for_screen  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SKIP = 77
for tool in ("Xvfb", "xdotool", "xwd"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

rivuk, screenshot, data = (os.path.abspath(a) for a in sys.argv[1:4])
check = Checks()


def answered(guide, window, timeout_s=15):
    """Keys in the window until the guide ends (keys during the pause before the prompt are
    dropped); its status and standard error, or None when it did not end."""
    for _ in range(int(timeout_s / 0.2)):
        window.keys("x")
        try:
            _, err = guide.communicate(timeout=0.2)
            return guide.returncode, err.decode(errors="replace")
        except subprocess.TimeoutExpired:
            pass
    guide.kill()
    _, err = guide.communicate()
    return None, err.decode(errors="replace")


def scenario(env, work, stdin, how, keys, status_wanted, what):
    """`keys`: the xdotool keys that reach the screen to hold, and rivuk-screenshot's words
    for them."""
    guide = subprocess.Popen([rivuk], cwd=work, env=env, stdin=stdin,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    window = Window(env)
    if not check(f"{how}: the window opens", window.find()):
        guide.kill()
        guide.wait()
        return None
    if keys:
        wait_for_screen(window, expected_pixels(screenshot, work, ""))
        window.keys(keys[0])
    _, wrong = wait_for_screen(window, expected_pixels(screenshot, work, keys[1] if keys else ""),
                               narrow_columns=True)
    check(f"{how}: the window holds {what} and the prompt", wrong == 0,
          f"{wrong} of 64000 picture pixels differ from rivuk-screenshot's")
    status, err = answered(guide, window)
    check(f"{how}: a key in the window ends it with status {status_wanted}",
          status == status_wanted, (status, err))
    return err


servers = []
work = tempfile.mkdtemp()
try:
    for name in ("SPRTTITL.PIC", "TIMEOUT.DAT"):
        shutil.copy(os.path.join(data, name), work)
    started = start_xvfb("1024x768")
    if not check("Xvfb starts", started is not None):
        check.finish()
    server, display = started
    servers.append(server)
    env = dict(os.environ, DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "RIVUK_RENDERER"):
        env.pop(name, None)
    env["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")

    # A pipe that stays open and brings nothing, as a script's would.
    feeder = subprocess.Popen(["sleep", "60"], stdout=subprocess.PIPE)
    try:
        scenario(env, work, feeder.stdout, "standard input a pipe, Ctrl+Pause", ("ctrl+Pause", "ctrl+break"), 0,
                 "*Break*")
    finally:
        feeder.kill()
        feeder.wait()

    os.remove(os.path.join(work, "TIMEOUT.DAT"))
    with open(os.path.join(work, "input.txt"), "w") as f:
        f.write("7\n")
    with open(os.path.join(work, "input.txt")) as stdin:
        err = scenario(env, work, stdin, "standard input a file, no TIMEOUT.DAT", None, 53,
                       "the report")
    if err is not None:
        check("... and standard error has only the line naming the missing file",
              err.startswith("rivuk: there is no TIMEOUT.DAT in ") and err.count("\n") == 1, err)
finally:
    for server in servers:
        server.terminate()
        server.wait()
    shutil.rmtree(work, ignore_errors=True)
check.finish()
