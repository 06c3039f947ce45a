#!/usr/bin/env bash
# Measures the terminal display's pacing in a 40 x 25 tmux window: with TIMEOUT.DAT at 1500
# polls, how long a counted wait takes to give up (the species menu left alone falls back to
# the title picture, an information screen to its category menu), and what share of one
# processor the guide takes while it idles at the title picture.
# Usage: bench/terminal_pacing.sh RIVUK DATA_DIR [IDLE_SECONDS]
set -eu
rivuk=$(realpath "$1")
data=$(realpath "$2")
idle_seconds=${3:-10}
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }

work=$(mktemp -d)  # the tmux server's socket lives in it too
tmx() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null; rm -rf "$work"' EXIT
cp "$data/SPRTTITL.PIC" "$work/"
echo 1500 >"$work/TIMEOUT.DAT"

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
shows() { tmx capture-pane -p -t bench | grep -qF -- "$1"; }
wait_for() {  # waits for TEXT; prints the time it was first seen
  local until=$(( $(date +%s) + 10 ))
  until shows "$1"; do
    [ "$(date +%s)" -lt "$until" ] || { echo "never saw \"$1\"" >&2; exit 1; }
    sleep 0.002
  done
  now
}

tmx new-session -d -s bench -x 40 -y 25 \
  "cd $work && sh -c 'echo \$\$ >pid; exec env RIVUK_DISPLAY=terminal \"\$0\"' $rivuk; sleep 600"
wait_for "▀" >/dev/null
pid=$(cat "$work/pid")

tmx send-keys -t bench Space
menu=$(wait_for "7.CHANNEL BASS")
title=$(wait_for "▀")
echo "species menu left alone: back at the title after $(calc "$title - $menu") s"

tmx send-keys -t bench Space
wait_for "7.CHANNEL BASS" >/dev/null
tmx send-keys -t bench 7 Enter
wait_for "SELECT THE CATAGORY" >/dev/null
tmx send-keys -t bench 2
info=$(wait_for "FISHING SEASON")
category=$(wait_for "SELECT THE CATAGORY")
echo "information screen left alone: back at the category menu after $(calc "$category - $info") s"

# Let the counted waits run out back to the title picture, where the guide waits for ever.
until shows "▀"; do sleep 0.1; done
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(cpu)
start=$(now)
sleep "$idle_seconds"
after=$(cpu)
elapsed=$(calc "$(now) - $start")
echo "idle at the title picture: $(calc "100 * ($after - $before) / $ticks / $elapsed") % of one processor over $idle_seconds s"
