#!/usr/bin/env bash
# The guide in a real terminal: rivuk with RIVUK_DISPLAY=terminal in a 40 x 25 tmux window.
# It checks what the screen reads and in which colours, that keys reach the guide as PC
# keystrokes (Ctrl+C among them, which must not stop it), that a too-small window shows the
# notice, and that every way of ending leaves the terminal's settings, cursor and screen as
# they were. Skips (exit 77) where tmux is not installed.
# Usage: tmux_guide_test.sh RIVUK DATA_DIR
set -u
rivuk=$(realpath "$1")
data=$(realpath "$2")
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)  # the tmux server's socket lives in it too
tmx() { tmux -S "$work/tmux.socket" -f "$work/tmux.conf" "$@"; }
trap 'tmx kill-server 2>/dev/null; rm -rf "$work"' EXIT
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen
# The server outlives each run's session: a server that ends with its last session could still
# be going when the next run's client connects to it, and take that client down with it.
printf 'set -s exit-empty off\nset -g default-terminal %s\nset -g status off\n' "$term" \
  >"$work/tmux.conf"

source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

matches() { grep -q -- "$2" <<<"$1"; }  # matches TEXT PATTERN
contains() { [[ "$1" == *"$2"* ]]; }   # contains TEXT PART, lines and all
screen_text() { tmx capture-pane -p -t guide; }
# Waits up to 20 s for the screen to show TEXT.
wait_for() {
  local i
  for i in $(seq 400); do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "--- the screen never showed \"$1\"; it reads:"; screen_text
  return 1
}
# Waits up to 20 s for the run to end.
wait_end() {
  local i
  for i in $(seq 400); do
    [ -e "$work/done" ] && return 0
    sleep 0.05
  done
  return 1
}

# Answers the key prompt: keys typed during the pause before it are dropped, so a key is sent
# again every tenth of a second until the run ends (20 s at most).
answer_prompt() {
  local i
  for i in $(seq 200); do
    [ -e "$work/done" ] && return 0
    tmx send-keys -t guide x
    sleep 0.1
  done
}

# Starts the guide in a fresh window of $columns x 25 (40 unless set), in a folder with the
# given data files. Words in $how are put before the program (variables) and $redirect after
# it; $before runs in the shell first.
how=""
redirect=""
before=""
columns=40
start_guide() {
  rm -rf "$work/run" && mkdir "$work/run"
  rm -f "$work/done"
  for f in "$@"; do cp "$data/$f" "$work/run/"; done
  cat >"$work/run.sh" <<SCRIPT
cd "$work/run"
$before
stty -a >../stty.before
sh -c 'echo \$\$ >../pid; exec env -u COLORTERM RIVUK_DISPLAY=terminal $how "\$0" $redirect' "$rivuk"
echo \$? >../status
stty -a >../stty.after
touch ../done
exec sleep 600
SCRIPT
  tmx kill-session -t guide 2>/dev/null
  tmx new-session -d -s guide -x "$columns" -y 25 "bash --norc --noprofile $work/run.sh"
}

# The colours in force where TEXT begins, from a capture with escape sequences on stdin,
# as "fg=N bg=N" in SGR numbers (bright foregrounds given as 90-97 whether sent so or as
# bold), or as "fg=#RRGGBB" for direct colour.
colours_at() {
  python3 -c '
import re, sys
text, screen = sys.argv[1], sys.stdin.read()
fg, bg, bold = "39", "49", False
pos = 0
for m in re.finditer(r"\x1b\[([0-9;:]*)m", screen):
    if text in screen[pos:m.start()]:
        break
    pos = m.end()
    codes = [int(c) if c else 0 for c in re.split("[;:]", m.group(1))]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            rgb = "#%02X%02X%02X" % tuple(codes[i + 2:i + 5])
            if c == 38: fg = rgb
            else: bg = rgb
            i += 5
            continue
        if c == 0: fg, bg, bold = "39", "49", False
        elif c == 1: bold = True
        elif 30 <= c <= 37 or 90 <= c <= 97 or c == 39: fg = str(c)
        elif 40 <= c <= 47 or 100 <= c <= 107 or c == 49: bg = str(c)
        i += 1
if bold and fg.isdigit() and 30 <= int(fg) <= 37: fg = str(int(fg) + 60)
print(f"fg={fg} bg={bg}")
' "$1"
}

# Sends a signal to the guide, and to nothing else: the process must still be rivuk.
signal_guide() {
  local pid
  pid=$(cat "$work/pid")
  [ "$(readlink "/proc/$pid/exe")" = "$rivuk" ] || { echo "the guide is not running"; return 1; }
  kill "-$1" "$pid"
}

# After the run: the terminal exactly as before it.
check_restored() {
  local how=$1
  check "$how: the run ended" wait_end
  check "$how: stty -a is as before the start" cmp -s "$work/stty.before" "$work/stty.after"
  check "$how: the alternate screen is left and the cursor shown" \
    test "$(tmx display -p -t guide '#{alternate_on} #{cursor_flag}')" = "0 1"
}

# --- The typical visit: space, 7, Enter, 2 shows CHANNEL BASS's area and season. ---
start_guide TIMEOUT.DAT SPRTTITL.PIC
check "the title picture is drawn in half blocks" wait_for "▀"
tmx send-keys -t guide Space
check "the species menu" wait_for "7.CHANNEL BASS"
tmx send-keys -t guide 7 Enter
check "the category menu" wait_for "CHANNEL BASS"
tmx send-keys -t guide 2
check "the area-and-season screen" wait_for "FISHING SEASON"
# tmux passes no graphics query on and would make it the pane's title: none is sent.
no_query_in_title() { ! matches "$(tmx display -p -t guide '#{pane_title}')" 'Gi=\|AAAA'; }
check "the pane's title is left as it was" no_query_in_title

expected=$(python3 - <<'PY'
lines = [
    (2, 11, "FISH THE CHANNEL BASS"),
    (4, 1, " FISHING AREAS"),
    (7, 6, "BARRIER ISLAND BEACHES, INSIDE"),
    (9, 6, "MARSHES AND SMITH INLET AREA."),
    (11, 6, "VIRGINIA BEACH PIERS DURING AND"),
    (13, 6, "IMMEDIATELY FOLLOWING EARLY"),
    (15, 6, "FALL NORTHEASTERS"),
    (18, 1, " FISHING SEASON"),
    (21, 6, "SPRING PEAK, MAY - JUNE"),
    (23, 6, "FALL SURF, SEPTEMBER TO OCTOBER"),
]
rows = [""] * 25
for row, column, text in lines:
    rows[row - 1] = " " * (column - 1) + text
print("\n".join(rows))
PY
)
check "every line stands at its row and column" test "$(screen_text)" = "$expected"
check "the text is bright white on blue" \
  test "$(tmx capture-pane -e -p -t guide | colours_at "FISH THE CHANNEL BASS")" = "fg=97 bg=44"

# --- Keys reach the guide as PC keystrokes. ---
category="SELECT THE CATAGORY OF CHANNEL BASS"
back_to_category() {  # back_to_category KEY NAME: KEY ends the information screen
  tmx send-keys -t guide 2
  wait_for "FISHING SEASON" >/dev/null
  tmx send-keys -t guide "$1"
  check "$2 ends the information screen" wait_for "$category"
}
tmx send-keys -t guide M-BSpace  # Alt+Backspace has no PC keystroke the poll delivers
sleep 0.3
check "a key the PC keyboard lacks is ignored" wait_for "FISHING SEASON"
tmx send-keys -t guide C-c
check "Ctrl+C is a key" wait_for "$category"
back_to_category F1 F1
back_to_category Up "cursor up"
back_to_category M-a Alt+A
back_to_category BTab Shift+Tab
back_to_category F12 F12
check "Ctrl+C did not stop the guide" test ! -e "$work/done"

# --- A window too small shows the notice; back at 40 x 25 the screen is redrawn. ---
tmx resize-window -t guide -x 30 -y 20
check "a small window asks for 40 x 25" wait_for "at least 40 x 25"
tmx resize-window -t guide -x 40 -y 25
check "the screen comes back at 40 x 25" wait_for "$category"

# --- No byte stops the guide, and a paste arrives whole. ---
tmx send-keys -t guide 4
check "back at the species menu" wait_for "7.CHANNEL BASS"
tmx send-keys -t guide -H 1b 1b 5b 25 41 5b 25 41  # ESC ESC [ % A [ % A
tmx send-keys -t guide -H 1b 1b 5b 20 41 5b 20 41  # the same with a blank
sleep 0.2  # past the wait for the rest of a sequence
tmx send-keys -t guide 7 Enter
check "escape sequences no key sends leave the guide taking keys" wait_for "$category"
tmx send-keys -t guide 4
wait_for "7.CHANNEL BASS" >/dev/null
tmx set-buffer "$(printf '9%.0s' $(seq 400))"$'\r'
tmx paste-buffer -t guide
check "400 nines and Enter pasted: the range message" \
  wait_for " SELECT A NUMBER FROM 1 THROUGH 30"
tmx send-keys -t guide 7 Enter
check "7 Enter right after reaches CHANNEL BASS" wait_for "$category"

# --- The endings. ---
tmx send-keys -t guide 4
wait_for "7.CHANNEL BASS" >/dev/null
signal_guide TERM
check_restored SIGTERM
check "SIGTERM: exit status 143 (128 + 15)" test "$(cat "$work/status")" = 143

start_guide TIMEOUT.DAT SPRTTITL.PIC
wait_for "▀" >/dev/null
tmx send-keys -t guide Space
wait_for "7.CHANNEL BASS" >/dev/null
signal_guide HUP
check_restored SIGHUP

start_guide TIMEOUT.DAT SPRTTITL.PIC
wait_for "▀" >/dev/null
tmx send-keys -t guide Space
wait_for "7.CHANNEL BASS" >/dev/null
signal_guide INT
check "SIGINT: *Break* and the key prompt" wait_for "Hit any key to return to system"
check "SIGINT: *Break* is written" wait_for "*Break*"
answer_prompt
check_restored SIGINT

# The terminal's quit character (Ctrl+\ unless `stty quit` changed it) is the break.
answer_prompt() {  # presses a key until the run has ended (the prompt ignores early keys)
  local i
  for i in $(seq 100); do
    [ -e "$work/done" ] && return 0
    tmx send-keys -t guide x
    sleep 0.1
  done
}
for quit in 'C-\' 'C-]'; do
  before=""
  [ "$quit" = 'C-]' ] && before="stty quit '^]'"
  start_guide TIMEOUT.DAT SPRTTITL.PIC
  wait_for "▀" >/dev/null
  tmx send-keys -t guide Space
  wait_for "7.CHANNEL BASS" >/dev/null
  tmx send-keys -t guide "$quit"
  check "$quit as the quit character: *Break* and the key prompt" \
    wait_for "Hit any key to return to system"
  check "$quit: *Break* is written" wait_for "*Break*"
  answer_prompt
  check_restored "$quit"
  check "$quit: exit status 0" test "$(cat "$work/status")" = 0
done
before=""

start_guide SPRTTITL.PIC
check "no idle-limit file: the report" wait_for "File not found in line 32775"
check "no idle-limit file: the key prompt" wait_for "Hit any key to return to system"
sleep 0.4
check "the prompt waits for a key" test ! -e "$work/done"
answer_prompt
check_restored "a failure answered at the prompt"

how="TERM=no-such-terminal"
start_guide TIMEOUT.DAT SPRTTITL.PIC
check "an unknown TERM: the guide runs all the same" wait_for "▀"
tmx send-keys -t guide Space
check "an unknown TERM: keys work" wait_for "7.CHANNEL BASS"
signal_guide TERM
check_restored "an unknown TERM"
how=""

# Where the terminal type says it takes direct colour, the colours are the display's own RGB
# (black and blue with a green of 1, which no direct-colour entry sends to the palette).
if infocmp xterm-direct >/dev/null 2>&1; then
  how="TERM=xterm-direct"
  start_guide TIMEOUT.DAT SPRTTITL.PIC
  wait_for "▀" >/dev/null
  tmx send-keys -t guide Space
  wait_for "1.AMBERJACK" >/dev/null
  check "direct colour: bright white on blue as RGB" \
    test "$(tmx capture-pane -e -p -t guide | colours_at "1.AMBERJACK")" = "fg=#FFFFFF bg=#0001AA"
  check "direct colour: yellow on cyan as RGB" \
    test "$(tmx capture-pane -e -p -t guide | colours_at "RIVUK version")" = "fg=#FFFF55 bg=#00AAAA"
  signal_guide TERM
  check_restored "direct colour"
  # A terminal that says so in COLORTERM gets the direct-colour entry of its family.
  how="TERM=xterm-256color COLORTERM=truecolor"
  start_guide TIMEOUT.DAT SPRTTITL.PIC
  wait_for "▀" >/dev/null
  tmx send-keys -t guide Space
  wait_for "1.AMBERJACK" >/dev/null
  check "COLORTERM=truecolor: the colours as RGB" \
    test "$(tmx capture-pane -e -p -t guide | colours_at "1.AMBERJACK")" = "fg=#FFFFFF bg=#0001AA"
  signal_guide TERM
  check_restored "COLORTERM=truecolor"
  how=""
else
  echo "skipped: direct colour (no xterm-direct terminfo; Debian ncurses-term)"
fi

how="TERM=dumb"
start_guide TIMEOUT.DAT SPRTTITL.PIC
check_restored "a terminal that cannot place text"
message=$(tmx capture-pane -p -J -t guide)
check "it says why and which setting to use" \
  matches "$message" "TERM=dumb cannot place text.*RIVUK_DISPLAY=window or headless"
check "and ends with status 1" test "$(cat "$work/status")" = 1
how=""

# A terminal without colour: the report and the prompt at the cursor, below what the shell
# had written, wrapped at the right edge, and all of it still there after the ending.
report="Illegal function call in line 40 of module RIVUK    at address 0D2E:01C4"
for columns in 40 80; do
  how="TERM=vt100"
  before="echo the shell wrote this; echo and this too"
  start_guide TIMEOUT.DAT SPRTTITL.PIC
  check "TERM=vt100 at $columns columns: the key prompt" wait_for "Hit any key to return to system"
  answer_prompt
  check_restored "TERM=vt100 at $columns columns"
  check "TERM=vt100 at $columns columns: exit status 5" test "$(cat "$work/status")" = 5
  shown=$(tmx capture-pane -p -J -t guide)
  check "TERM=vt100 at $columns columns: what the shell wrote is still there" \
    contains "$shown" "the shell wrote this"$'\n'"and this too"
  check "TERM=vt100 at $columns columns: the whole report line below it" \
    contains "$shown" "and this too"$'\n\n'"$report"
  check "TERM=vt100 at $columns columns: then the prompt" \
    contains "$shown" "$report"$'\n\n'"Hit any key to return to system"
  after_prompt=${shown#*Hit any key to return to system$'\n'}
  check "TERM=vt100 at $columns columns: then a line naming TERM and what to set" \
    matches "${after_prompt%%$'\n'*}" "^rivuk: .*TERM=vt100 has no colours.*TERM=xterm-256color"
done
how=""
before=""
columns=40

# Standard input redirected, no idle-limit file: no prompt holds the report, so it is written
# again on the terminal's own screen once the alternate screen is left.
redirect="</dev/null"
start_guide SPRTTITL.PIC
check_restored "a failure with standard input redirected"
check "the report is still readable" \
  matches "$(tmx capture-pane -p -J -t guide)" "File not found in line 32775 of module RIVUK"
check "and the exit status is 53" test "$(cat "$work/status")" = 53
redirect=""

redirect=">../report"
start_guide SPRTTITL.PIC
check_restored "a failure with standard output redirected"
check "the report goes to the redirected output" grep -q "File not found in line 32775" "$work/report"
check "no prompt when standard output is redirected" bash -c '! grep -q "Hit any key" "$1"' _ "$work/report"
redirect=""

start_guide TIMEOUT.DAT SPRTTITL.PIC
wait_for "▀" >/dev/null
signal_guide SEGV
check_restored "a crash (SIGSEGV)"

finish
