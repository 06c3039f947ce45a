#!/usr/bin/env bash
# The rivuk program as an operator meets it: no arguments, its exit status after a failure and
# after a break, and the report on redirected standard output.
# Usage: rivuk_cli_test.sh RIVUK DATA_DIR
set -u
rivuk=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

cd "$work"
RIVUK_DISPLAY=headless "$rivuk" extra >out 2>err </dev/null
check "arguments are refused" test $? -eq 2

RIVUK_DISPLAY=headless "$rivuk" >out 2>err </dev/null
status=$?
check "a missing idle-limit file ends with status 53" test $status -eq 53
check "the report goes to redirected output" \
  grep -q "File not found in line 32775 of module RIVUK    at address [0-9A-F]\{4\}:[0-9A-F]\{4\}" out
check "no prompt when output is redirected" bash -c '! grep -q "Hit any key" out'
check "then one line on standard error names the file, the folder and the shipped copies" \
  test "$(cat err)" = "rivuk: there is no TIMEOUT.DAT in $work, the folder the guide was started in; the shipped data files are in $(realpath "$data")"

RIVUK_DISPLAY=headless "$rivuk" >/dev/full 2>err </dev/null
check "a report standard output cannot take ends with its status all the same" test $? -eq 53
check "the report standard output cannot take goes to standard error" \
  grep -q "File not found in line 32775 of module RIVUK" err

RIVUK_DISPLAY=headless "$rivuk" <&- >&- 2>&-
check "with every standard stream closed it still ends with the failure's code" test $? -eq 53

cp "$data/TIMEOUT.DAT" "$data/SPRTTITL.PIC" .
RIVUK_DISPLAY=headless RIVUK_KEYS="space 7 enter ctrl+break" "$rivuk" >out 2>err </dev/null
check "a break ends with status 0" test $? -eq 0
check "the break is written" grep -q '\*Break\*' out
check "a break adds nothing on standard error" test ! -s err

rm SPRTTITL.PIC && mkfifo SPRTTITL.PIC
RIVUK_DISPLAY=headless RIVUK_KEYS="space" "$rivuk" >out 2>err </dev/null
check "a FIFO for the picture ends with status 75" test $? -eq 75
check "and standard error says the picture cannot be read there" \
  grep -qF "rivuk: SPRTTITL.PIC in $work, the folder the guide was started in, cannot be read or is not a regular file; the shipped data files are in" err
rm SPRTTITL.PIC && cp "$data/SPRTTITL.PIC" .

printf 'oops' >SPRTTITL.PIC
RIVUK_DISPLAY=headless RIVUK_KEYS="space" "$rivuk" >out 2>err </dev/null
check "a short picture ends with status 54" test $? -eq 54
check "bad file mode at line 40" grep -q "Bad file mode in line 40 of module RIVUK" out
check "a bad picture is no question of the folder: nothing on standard error" test ! -s err

finish
