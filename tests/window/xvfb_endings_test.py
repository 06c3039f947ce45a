"""How the window display starts and ends where the display is not what it seems, under
Xvfb: no DISPLAY with RIVUK_DISPLAY=window (status 1 and one line why); a DISPLAY that names
no X server and no setting (the terminal instead, on a pseudo-terminal); SIGHUP (the break's
ending, no key awaited, status 129); the X server going away under the window (our report on
standard error, status 1); another client destroying the window or killing its connection
(the same, never Xlib's exit); SDL's offscreen driver only when SDL_VIDEODRIVER names it
alone (a list never falls through to a driver that shows nothing); full screen without a
window manager (a window covering the screen); and what the window holds while it shows the
title: no GL library, at most three threads, no session bus launched where none is known.
SIGTERM at seeded moments of an idle wait, and while a 2 GB TIMEOUT.DAT is read, ends the
window at once, and so does the Ctrl+Pause key during that read; with standard output
redirected the report goes there and no key prompt holds it; an ending by a signal is said
in words on standard error. The
terminal display loads no SDL at all. Skips (exit 77) where Xvfb or xdotool are missing.
Usage: xvfb_endings_test.py RIVUK DATA_DIR"""

import fcntl
import os
import pty
import random
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Checks  # noqa: E402
from guide_pty import PtyReader, run_scenarios, start_guide  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

SKIP = 77
for tool in ("Xvfb", "xdotool"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(SKIP)

rivuk, data = (os.path.abspath(a) for a in sys.argv[1:3])
check = Checks()


def environment(**settings):
    env = dict(os.environ, **settings)
    for name in ("WAYLAND_DISPLAY", "RIVUK_WINDOWED", "SDL_VIDEODRIVER", "RIVUK_RENDERER"):
        if name not in settings:
            env.pop(name, None)
    # Under AddressSanitizer: the libraries beneath SDL keep some allocations to the end.
    env["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    return env


def copy_data(work):
    for name in ("SPRTTITL.PIC", "TIMEOUT.DAT"):
        shutil.copy(os.path.join(data, name), work)


def start(work, env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL):
    # Standard input and output on /dev/null count as the console: a break would ask for a
    # key at the prompt. Only a redirected standard output takes the prompt away.
    return subprocess.Popen([rivuk], cwd=work, env=env, stdin=stdin,
                            stdout=stdout, stderr=subprocess.PIPE)


def ended(process, timeout_s=10):
    """The exit status, or None when the guide had to be killed; and its standard error."""
    try:
        _, err = process.communicate(timeout=timeout_s)
        return process.returncode, err.decode(errors="replace")
    except subprocess.TimeoutExpired:
        process.kill()
        _, err = process.communicate()
        return None, err.decode(errors="replace")


def window_of(env, timeout_s=10):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^RIVUK$"],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.05)
    return None


def mapped_libraries(pid):
    with open(f"/proc/{pid}/maps") as f:
        return {os.path.basename(line.split()[-1]) for line in f if ".so" in line}


def without_display(work):
    copy_data(work)
    env = environment(RIVUK_DISPLAY="window")
    env.pop("DISPLAY", None)
    status, err = ended(start(work, env))
    lines = err.strip().splitlines()
    check("RIVUK_DISPLAY=window without DISPLAY exits 1", status == 1, status)
    check("... with one line that says why", len(lines) == 1 and
          "no window could be opened" in lines[0] and "DISPLAY" in lines[0], err)


def unseen_fallback_in_a_list(work):
    # No X server answers: SDL would go on down the list to a driver that shows nothing.
    copy_data(work)
    for drivers in ("x11,offscreen", "x11,dummy", "x11,evdev"):
        env = environment(RIVUK_DISPLAY="window", SDL_VIDEODRIVER=drivers)
        env.pop("DISPLAY", None)
        status, err = ended(start(work, env))
        check(f"SDL_VIDEODRIVER={drivers} without an X server exits 1, never running unseen",
              status == 1 and "no window could be opened" in err, (status, err))


def stale_display(work):
    # A display number no server listens on: the next after a server of ours that has ended.
    started = start_xvfb("320x200")
    if not started:
        check("Xvfb starts", False)
        return
    server, display = started
    server.terminate()
    server.wait()

    copy_data(work)
    env = dict(os.environ, DISPLAY=display, TERM="xterm-256color")
    for name in ("RIVUK_DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 40, 0, 0))
        os.execve(rivuk, [rivuk], env)
    reader = PtyReader(master)
    shown = reader.read_until("▀".encode())
    check("a DISPLAY that names no X server and no setting: the title in the terminal", shown,
          reader.output[-200:])
    os.kill(pid, signal.SIGTERM)
    _, status = os.waitpid(pid, 0)
    os.close(master)
    check("... which SIGTERM ends with status 143",
          os.waitstatus_to_exitcode(status) == 128 + signal.SIGTERM,
          os.waitstatus_to_exitcode(status))


def terminal_loads_no_sdl(work):
    pid, master = start_guide(rivuk, data, work)
    reader = PtyReader(master)
    reader.read_until("▀".encode())
    libraries = mapped_libraries(pid)
    check("the terminal display loads no SDL and no window module",
          not any("SDL" in name or "rivuk-window" in name for name in libraries),
          sorted(n for n in libraries if "SDL" in n or "rivuk" in n))
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(master)


def with_server(size, scenario):
    def run(work):
        started = start_xvfb(size)
        if not started:
            check("Xvfb starts", False)
            return
        server, display = started
        try:
            copy_data(work)
            scenario(work, server, display)
        finally:
            if server.poll() is None:
                server.terminate()
                server.wait()
    return run


def hang_up(work, server, display):
    # No session bus known: libdbus would run the dbus-launch it finds first on the PATH.
    tools, launched = os.path.join(work, "tools"), os.path.join(work, "launched")
    os.mkdir(tools)
    with open(os.path.join(tools, "dbus-launch"), "w") as f:
        f.write(f"#!/bin/sh\ntouch '{launched}'\nexit 1\n")
    os.chmod(os.path.join(tools, "dbus-launch"), 0o755)
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1",
                      PATH=tools + os.pathsep + os.environ.get("PATH", ""))
    for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
        env.pop(name, None)
    guide = start(work, env)
    if not check("the window opens", window_of(env) is not None):
        guide.kill()
        guide.wait()
        return
    check("no session bus is launched where none is known", not os.path.exists(launched))
    libraries = mapped_libraries(guide.pid)
    check("the software renderer loads no GL library",
          not any(name.startswith(("libGL", "libEGL", "libLLVM", "libgallium")) or
                  "dri.so" in name for name in libraries),
          sorted(n for n in libraries if "GL" in n or "LLVM" in n or "dri" in n))
    threads = len(os.listdir(f"/proc/{guide.pid}/task"))
    check("at most three threads", threads <= 3, threads)
    guide.send_signal(signal.SIGHUP)
    status, err = ended(guide, timeout_s=5)
    check("SIGHUP ends the window with status 129 (128 + 1), waiting for no key",
          status == 128 + signal.SIGHUP, (status, err))
    check("... and standard error says so in words, not as a break",
          err == "rivuk: ended by SIGHUP\n", err)


def sigterm_at_seeded_moments(work, server, display):
    # A signal that comes just before the guide falls asleep must still wake it: the title's
    # wait has no time limit, the species menu's one of a minute.
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    moments = random.Random(1207)
    late = []
    for round in range(12):
        guide = start(work, env)
        window = window_of(env)
        if window and round % 2 == 1:
            subprocess.run(["xdotool", "key", "--window", window, "space"], env=env)
        time.sleep(moments.uniform(0.0, 0.25))
        sent = time.monotonic()
        guide.send_signal(signal.SIGTERM)
        status, err = ended(guide, timeout_s=5)
        took = time.monotonic() - sent
        if window is None or status != 128 + signal.SIGTERM or took > 2:
            late.append(f"round {round}: window {window}, status {status} after {took:.2f} s "
                        f"(wanted 143 within 2 s), standard error {err!r}")
    check("SIGTERM at seeded moments of an idle wait ends the window at once, status 143",
          not late, late)


def bytes_read(pid):
    try:
        with open(f"/proc/{pid}/io") as io:
            return int(next(line for line in io if line.startswith("rchar")).split()[1])
    except (OSError, StopIteration):
        return 0


def sigterm_while_a_long_file_is_read(work, server, display):
    with open(os.path.join(work, "TIMEOUT.DAT"), "wb") as sparse:
        sparse.truncate(2 << 30)
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    guide = start(work, env)
    # A wait for the reading to be well under way, which load can only lengthen.
    deadline = time.monotonic() + 60
    while bytes_read(guide.pid) < 100 << 20 and time.monotonic() < deadline:
        time.sleep(0.01)
    reading = bytes_read(guide.pid)
    check("a 2 GB TIMEOUT.DAT in the window: the reading is under way", reading >= 100 << 20,
          f"{reading} bytes read")
    sent = time.monotonic()
    guide.send_signal(signal.SIGTERM)
    status, err = ended(guide)
    took = time.monotonic() - sent
    check("... SIGTERM ends it within 4 s with status 143",
          status == 128 + signal.SIGTERM and took <= 4,
          f"status {status} after {took:.2f} s from the signal; standard error {err!r}")


def break_key_while_a_long_file_is_read(work, server, display):
    with open(os.path.join(work, "TIMEOUT.DAT"), "wb") as sparse:
        sparse.truncate(2 << 30)
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    # Standard output redirected: no key prompt after the break.
    guide = start(work, env, stdout=subprocess.PIPE)
    window = window_of(env)
    # A wait for the reading to be well under way, which load can only lengthen.
    deadline = time.monotonic() + 60
    while bytes_read(guide.pid) < 100 << 20 and time.monotonic() < deadline:
        time.sleep(0.01)
    reading = bytes_read(guide.pid)
    check("a 2 GB TIMEOUT.DAT in the window, Ctrl+Pause: the reading is under way",
          window is not None and reading >= 100 << 20, f"{reading} bytes read")
    sent = time.monotonic()
    if window:
        # xdotool's own BadWindow, once the guide has ended before its key's release, is no
        # concern here.
        subprocess.run(["xdotool", "key", "--window", window, "ctrl+Pause"], env=env,
                       stderr=subprocess.DEVNULL)
    try:
        out, _ = guide.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        guide.kill()
        out, _ = guide.communicate()
    took = time.monotonic() - sent
    status = guide.returncode
    check("... the break ends it within 2 s with status 0, *Break* on standard output",
          status == 0 and took <= 2 and b"*Break*" in out,
          f"status {status} after {took:.2f} s from the key; standard output {out!r}")


def report_without_prompt(work, server, display):
    os.remove(os.path.join(work, "TIMEOUT.DAT"))
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    # Standard output redirected: no key prompt holds the report in the window.
    guide = start(work, env, stdout=subprocess.PIPE)
    try:
        out, err = guide.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        guide.kill()
        out, err = guide.communicate()
    status, err = guide.returncode, err.decode(errors="replace")
    check("TIMEOUT.DAT missing, standard output redirected: the window ends with status 53",
          status == 53, (status, err))
    check("... the report is on standard output, and standard error says which file was"
          " not found where",
          out.startswith(b"\r\nFile not found in line ") and err.count("\n") == 1 and
          err.startswith("rivuk: there is no TIMEOUT.DAT in "), (out, err))
    # With the key prompt up, the report was there to be read; SIGTERM then ends it quietly.
    guide = start(work, env)
    window_of(env)
    time.sleep(0.5)
    guide.send_signal(signal.SIGTERM)
    status, err = ended(guide)
    check("... the prompt held it: SIGTERM at the prompt, status 53, on standard error only"
          " that SIGTERM ended it and which file was not found where",
          status == 53 and err.startswith("rivuk: ended by SIGTERM\nrivuk: there is no TIMEOUT.DAT in ")
          and err.count("\n") == 2, (status, err))


def accelerated_when_asked(work, server, display):
    # Xvfb's GL is Mesa's software rasteriser; asked for, the GL renderer still draws there.
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1",
                      RIVUK_RENDERER="accelerated")
    guide = start(work, env)
    opened = window_of(env) is not None
    libraries = mapped_libraries(guide.pid) if opened else set()
    check("RIVUK_RENDERER=accelerated opens the window drawn through GL",
          opened and any(name.startswith(("libGLX", "libEGL")) for name in libraries),
          sorted(n for n in libraries if "GL" in n))
    guide.send_signal(signal.SIGTERM)
    status, err = ended(guide)
    check("... and SIGTERM ends it with status 143", status == 128 + signal.SIGTERM,
          (status, err))


def server_goes_away(work, server, display):
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    guide = start(work, env)
    if not check("the window opens", window_of(env) is not None):
        guide.kill()
        guide.wait()
        return
    server.kill()
    server.wait()
    status, err = ended(guide, timeout_s=5)
    check("the X server going away ends the guide with status 1", status == 1, (status, err))
    check("... and our report on standard error",
          f"the connection to the display {display} was lost" in err, err)
    check("... not Xlib's", "XIO" not in err, err)


def window_destroyed(work, server, display):
    # Another client destroys the window, or kills the guide's connection with it: the X
    # errors that follow end the guide through its own ending, and never through Xlib's report
    # and exit.
    cases = (("windowclose", "rivuk: the window was destroyed by another program"),
             ("windowkill", f"rivuk: the connection to the display {display} was lost"))
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", RIVUK_WINDOWED="1")
    for command, report in cases:
        guide = start(work, env)
        window = window_of(env)
        if not check(f"xdotool {command}: the window opens", window is not None):
            guide.kill()
            guide.wait()
            continue
        subprocess.run(["xdotool", command, window], env=env, stderr=subprocess.DEVNULL)
        status, err = ended(guide, timeout_s=5)
        check(f"xdotool {command} ends the guide with status 1", status == 1, (status, err))
        check("... and our report on standard error", report in err, err)
        check("... not Xlib's", "X Error" not in err and "XIO" not in err, err)


def offscreen_when_named(work, server, display):
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window", SDL_VIDEODRIVER="offscreen")
    guide = start(work, env)
    time.sleep(1.0)
    running = guide.poll() is None
    guide.send_signal(signal.SIGTERM)
    status, err = ended(guide)
    check("SDL_VIDEODRIVER=offscreen, named, is taken",
          running and status == 128 + signal.SIGTERM, (status, err))


def covering_window(work, server, display):
    env = environment(DISPLAY=display, RIVUK_DISPLAY="window")
    guide = start(work, env)
    window = window_of(env)
    geometry = ""
    if window:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], env=env,
                                  capture_output=True, text=True).stdout
    check("full screen without a window manager covers the whole screen",
          "Position: 0,0" in geometry and "Geometry: 1024x768" in geometry, geometry)
    guide.send_signal(signal.SIGTERM)
    status, err = ended(guide)
    check("... and SIGTERM ends it with status 143", status == 128 + signal.SIGTERM, (status, err))


run_scenarios(without_display, unseen_fallback_in_a_list, stale_display, terminal_loads_no_sdl,
              with_server("1024x768", hang_up), with_server("1024x768", server_goes_away),
              with_server("640x480", window_destroyed),
              with_server("640x480", sigterm_at_seeded_moments),
              with_server("640x480", sigterm_while_a_long_file_is_read),
              with_server("640x480", break_key_while_a_long_file_is_read),
              with_server("640x480", report_without_prompt),
              with_server("640x480", offscreen_when_named),
              with_server("640x480", accelerated_when_asked),
              with_server("1024x768", covering_window))
check.finish()
