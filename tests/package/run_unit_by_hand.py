#!/usr/bin/env python3
"""Runs a service unit's ExecStartPre and ExecStart commands by hand, the way systemd would
start them: in order, in FOLDER (the unit's working folder stands in for it), as USER (or as
root, for a command marked "+"), with the unit's Environment= settings and then the
overrides given as NAME=VALUE, under the unit's UMask=. An ExecStartPre that fails stops the run, unless it is marked
"-". Prints each command and its status, and exits with
the status of ExecStart.

Usage: run_unit_by_hand.py UNIT USER FOLDER [NAME=VALUE...]
"""
import pwd
import re
import shlex
import subprocess
import sys


def settings(unit_path):
    """The [Service] section's settings as (key, value) pairs, in order."""
    section = None
    pairs = []
    with open(unit_path, encoding="utf-8") as unit:
        for raw in unit:
            line = raw.strip()
            if not line or line[0] in "#;":
                continue
            if line.startswith("["):
                section = line
                continue
            if section == "[Service]" and "=" in line:
                key, value = line.split("=", 1)
                pairs.append((key.strip(), value.strip()))
    return pairs


def unescaped(word):
    """A word of a command line with systemd's escapes undone; anything the unit would
    expand at start (a specifier or a variable) cannot be run by hand faithfully."""
    if re.search(r"%[^%]", word.replace("%%", "")) or re.search(r"\$[^$]", word.replace("$$", "")):
        sys.exit(f"run_unit_by_hand: {word!r} needs systemd to expand it")
    return word.replace("%%", "%").replace("$$", "$")


def command(value):
    """The words of a command line, whether it runs privileged ("+") and whether its failure
    is ignored ("-")."""
    words = [unescaped(w) for w in shlex.split(value)]
    prefix = words[0][:len(words[0]) - len(words[0].lstrip("-@:+!"))]
    words[0] = words[0][len(prefix):]
    return words, "+" in prefix, "-" in prefix


def main():
    unit_path, user, folder, *overrides = sys.argv[1:]
    pairs = settings(unit_path)
    account = pwd.getpwnam(user)
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    for key, value in pairs:
        if key == "Environment":
            env.update(word.split("=", 1) for word in shlex.split(value))
    env.update(o.split("=", 1) for o in overrides)
    umask = int(dict(pairs).get("UMask", "0022"), 8)

    commands = [("ExecStartPre", command(v)) for k, v in pairs if k == "ExecStartPre"]
    commands += [("ExecStart", command(v)) for k, v in pairs if k == "ExecStart"]
    if not any(kind == "ExecStart" for kind, _ in commands):
        sys.exit("run_unit_by_hand: the unit has no ExecStart")
    status = 0
    for kind, (argv, privileged, may_fail) in commands:
        uid, gid = (0, 0) if privileged else (account.pw_uid, account.pw_gid)
        result = subprocess.run(argv, cwd=folder, env=env, user=uid, group=gid, extra_groups=[],
                                umask=umask,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=60, check=False)
        print(f"{kind}: {'(as root) ' if privileged else ''}{shlex.join(argv)} -> {result.returncode}")
        sys.stdout.write(result.stdout)
        sys.stderr.write(result.stderr)
        status = result.returncode
        if kind == "ExecStartPre" and status != 0 and not may_fail:
            break
    sys.exit(status)


if __name__ == "__main__":
    main()
