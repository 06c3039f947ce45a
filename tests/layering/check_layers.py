"""The layering of the sources, checked from their #include lines: app -> guide ->
catalogue, console -> the platform seam <- back-ends. Each layer names only the layers below
it; the back-ends (headless, terminal, window, web, and the renderer they share) are named only by
the program's entry point, the operators' tools and the packaging; what the back-ends of a
POSIX host share (platform/host) is named only by back-ends and by the programs that open files
of their own (the entry point, the tools, the packaging); and each host library is included only
by the one place that wraps it. A new include against that fails, naming the file and line.
The guide, the catalogue and the console reach the host only through the platform seam: a call
there of the C library's files, standard streams or process ending (`open`, `fopen`, `printf`,
`exit` and the like) fails as well.

Usage: check_layers.py SOURCE_ROOT      checks the tree
       check_layers.py --self-test      checks that the check finds what it should"""

import os
import re
import sys
import tempfile

BACK_ENDS = {"platform/headless", "platform/terminal", "platform/window", "platform/render",
             "platform/web"}

# What each layer may include besides itself.
ALLOWED = {
    "app": {"guide", "catalogue", "console", "platform", "platform/host"} | BACK_ENDS,
    "guide": {"catalogue", "console", "platform"},
    "catalogue": set(),
    "console": {"platform"},
    "platform": set(),
    "platform/host": {"platform"},
    "platform/headless": {"platform", "platform/host"},
    "platform/render": {"platform"},
    "platform/terminal": {"platform", "platform/host", "platform/render"},
    "platform/window": {"platform", "platform/host", "platform/render"},
    "platform/web": {"platform", "platform/render"},
    "tools": {"app", "guide", "catalogue", "console", "platform", "platform/host",
              "tools/picture"} | BACK_ENDS,
    "tools/picture": {"platform"},
    # The icon maker reads the title picture as the guide does; it shows nothing.
    "packaging": {"app", "console", "platform", "platform/host", "tools/picture"},
}

# Host libraries, by the start of their header names, and the layers that may include them.
HOST_HEADERS = {
    "SDL": {"platform/window"},
    "ncurses": {"platform/terminal"},
    "curses.h": {"platform/terminal"},
    "png.h": {"tools/picture"},
    "zlib.h": {"platform/terminal"},
    "ft2build.h": {"platform/render"},
    "freetype": {"platform/render"},
    "emscripten": {"platform/web"},
}

# The layers that reach the host only through the platform, and what they must not call.
SEAM_ONLY = {"guide", "console", "catalogue"}
HOST_CALLS = {
    "open", "openat", "creat", "fopen", "freopen", "fdopen", "opendir", "stat", "lstat",
    "fstat", "access", "unlink", "rename", "mkdir", "chdir", "getcwd",
    "exit", "_exit", "_Exit", "abort", "quick_exit", "atexit", "system", "popen", "fork",
    "execv", "execvp", "execl", "kill", "raise", "signal", "sigaction",
    "printf", "fprintf", "vprintf", "vfprintf", "puts", "fputs", "putchar", "fputc", "putc",
    "perror", "fwrite", "fread", "fgets", "getchar", "scanf", "fscanf", "getenv", "setenv",
}
# POSIX names too common as the names of the project's own members to ban when unqualified;
# called as the global ones (`::read`), they are the host's.
QUALIFIED_HOST_CALLS = {"read", "write", "close", "ioctl", "fcntl", "poll", "select"}
HOST_STREAMS = ("std::cout", "std::cerr", "std::clog", "std::cin", "std::ifstream",
                "std::ofstream", "std::fstream", "std::filesystem::")
# A name called: not a member (after ".", "->" or "Class::"), and not a function declared
# (after a type name, "*", "&" or a template's ">") unless a keyword comes before it.
CALL = re.compile(r"(?P<before>[A-Za-z0-9_]+\s*::\s*|::\s*|\.\s*|->\s*|[A-Za-z0-9_]+\s+|[*&>]\s*)?"
                  r"\b(?P<name>[A-Za-z_][A-Za-z0-9_]*)\s*\(")
CALL_KEYWORDS = {"return", "co_return", "throw", "else", "do", "case", "not", "and", "or"}
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                             re.S)


def code_only(text):
    """The text with comments and string and character literals blanked, lines kept."""
    return COMMENT_OR_TEXT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def host_call(before, name):
    """Whether `name`, called after `before`, is one of the host's functions."""
    before = (before or "").replace(" ", "").replace("\t", "")
    if before in ("::", "std::"):
        return name in HOST_CALLS or name in QUALIFIED_HOST_CALLS
    if before == "" or before in CALL_KEYWORDS or before.rstrip() in CALL_KEYWORDS:
        return name in HOST_CALLS
    return False


def host_calls(path, text):
    found = []
    for number, line in enumerate(code_only(text).split("\n"), 1):
        if INCLUDE.match(line):
            continue
        for m in CALL.finditer(line):
            if host_call(m.group("before"), m.group("name")):
                found.append(f"{path}:{number}: {layer_of(path)} calls {m.group('name')}(), "
                             "which only the platform may")
        for stream in HOST_STREAMS:
            if stream in line.replace(" ", ""):
                found.append(f"{path}:{number}: {layer_of(path)} uses {stream.rstrip(':')}, "
                             "which only the platform may")
    return found


SOURCE_DIRS = ("app", "guide", "catalogue", "console", "platform", "tools", "packaging")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer a project path belongs to, or None outside the layered sources."""
    parts = path.split("/")
    if parts[0] not in SOURCE_DIRS:
        return None
    if parts[0] in ("platform", "tools") and len(parts) > 2:
        sub = parts[0] + "/" + parts[1]
        if sub in ALLOWED:
            return sub
    return parts[0]


def include_violations(path, here, text):
    found = []
    for number, line in enumerate(text.split("\n"), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, header = m.groups()
        if kind == '"':
            there = layer_of(header)
            if there and there != here and there not in ALLOWED[here]:
                found.append(f"{path}:{number}: {here} includes {header} ({there})")
        else:
            for prefix, owners in HOST_HEADERS.items():
                if header.startswith(prefix) and here not in owners:
                    found.append(f"{path}:{number}: {here} includes <{header}>, "
                                 f"which only {', '.join(sorted(owners))} may")
    return found


def violations(root):
    found = []
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                here = layer_of(path)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                if here in SEAM_ONLY:
                    found.extend(host_calls(path, text))
                found.extend(include_violations(path, here, text))
    return found


def self_test():
    cases = [
        ("console/a.cpp", '#include "guide/idle_wait.h"', True),
        ("platform/pacer.cpp", '#include "console/console.h"', True),
        ("platform/terminal/t.cpp", '#include "platform/window/window_platform.h"', True),
        ("guide/g.cpp", '#include "platform/terminal/frame.h"', True),
        ("catalogue/c.cpp", '#include "console/text_screen.h"', True),
        ("console/b.cpp", "#include <SDL2/SDL.h>", True),
        ("guide/g.cpp", '#include "console/console.h"', False),
        ("platform/window/w.cpp", "#include <SDL2/SDL.h>", False),
        ("app/main.cpp", '#include "platform/terminal/terminal_platform.h"', False),
        ("console/k.cpp", '#include "platform/host/wake_descriptor.h"', True),
        ("platform/terminal/t.cpp", '#include "platform/host/wait_span.h"', False),
        ("packaging/icon/i.cpp", '#include "guide/title_screen.h"', True),
        ("packaging/icon/i.cpp", "#include <SDL2/SDL.h>", True),
        ("packaging/icon/i.cpp", '#include "console/memory_image.h"', False),
        ("platform/headless/h.cpp", '#include "platform/host/folder_files.h"', False),
        # Calls that only the platform may make.
        ("console/f.cpp", 'int fd = open("TIMEOUT.DAT", O_RDONLY);', True),
        ("console/f.cpp", "  fd = ::open(path, O_RDONLY | O_CLOEXEC);", True),
        ("console/f.cpp", "const ssize_t n = ::read(fd, buffer, 1);", True),
        ("console/f.cpp", 'if (bad) return fopen(path, "r");', True),
        ("guide/g.cpp", "  std::exit(1);", True),
        ("guide/g.cpp", '  printf("%d", limit);', True),
        ("catalogue/c.cpp", "  if (x) abort();", True),
        ("console/f.cpp", "  std::cerr << text;", True),
        ("console/f.cpp", "const OpenedFile file = files.openFile(name, {});", False),
        ("console/f.cpp", "const OpenedFile file = platform->dataFiles().openFile(name, {});", False),
        ("console/f.h", "  virtual OpenedFile openFile(const std::string& name) = 0;", False),
        ("console/f.h", "  std::unique_ptr<Source> open(const char* name);", False),
        ("console/f.cpp", "OpenedFile Files::open(const char* name) {", False),
        ("console/f.cpp", "const ReadResult got = source.read(buffer);", False),
        ("console/f.cpp", "// open() would wait for a writer; exit(1) is no way out", False),
        ("console/f.cpp", 'const char* text = "exit(1) printf(";', False),
        ("platform/host/h.cpp", "  fd = ::open(path, O_RDONLY);", False),
        ("app/main.cpp", "  std::exit(status);", False),
    ]
    failures = 0
    for path, line, wrong in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), "w") as f:
                f.write(line + "\n")
            if bool(violations(root)) != wrong:
                failures += 1
                print(f"FAILED: {path} with {line} should {'fail' if wrong else 'pass'}")
    print(f"layering check: {len(cases) - failures} of {len(cases)} cases judged rightly")
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(sys.argv[1])
    for v in found:
        print("FAILED:", v)
    if not found:
        print("ok: every include follows the layering")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
