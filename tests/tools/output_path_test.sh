#!/usr/bin/env bash
# The tools' output paths under attack: a failed write removes nothing the tool did not
# create (a device node, a link, a good picture on a full disk), a FIFO nobody reads is
# refused at once, and every failure is one line and a non-zero status.
# Usage: output_path_test.sh RIVUK_SCREENSHOT RIVUK_PICTURE DATA_DIR RIVUK_MAKE_ICON
set -u
screenshot=$1
picture=$2
data=$3
make_icon=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
one_line() { test "$(wc -l <"$1")" -eq 1; }

cd "$work"
cp "$data/TIMEOUT.DAT" "$data/SPRTTITL.PIC" .

# A device node of the full device where the system lets us make one, else a link to it.
if mknod -m 666 mydevfull c 1 7 2>/dev/null; then full=node; else ln -s /dev/full mydevfull; full=link; fi
"$screenshot" --keys space mydevfull 2>err
check "a screenshot to a full device ($full) fails" test $? -eq 1
check "the full device ($full) is still there" test -e mydevfull -o -L mydevfull
check "its reason in one line" one_line err
check "the reason is the device's" grep -q "mydevfull: no space left on device" err
"$picture" to-png SPRTTITL.PIC mydevfull 2>err
check "a picture to a full device ($full) fails" test $? -eq 1
check "the full device ($full) is still there afterwards" test -e mydevfull -o -L mydevfull
"$make_icon" cpp 64 SPRTTITL.PIC mydevfull 2>err
check "an icon's source to a full device ($full) fails" test $? -eq 1
check "the full device ($full) is still there after the icon" test -e mydevfull -o -L mydevfull
check "the icon's reason in one line" one_line err
check "the icon's reason is the device's" grep -q "mydevfull: no space left on device" err
"$make_icon" cpp 64 SPRTTITL.PIC no-folder/icon.inc 2>err
check "an icon's source in a missing folder fails" test $? -eq 1
check "the reason names the folder" \
  grep -qx "rivuk-make-icon: no-folder/icon.inc: no file can be made in no-folder: no such file or directory" err

"$screenshot" good.png
cp good.png good-copy.png
(trap '' XFSZ; ulimit -f 4; "$screenshot" --keys space --scale 4 good.png 2>err)
check "a screenshot on a full disk fails" test $? -eq 1
check "the good picture is still there, unchanged" cmp -s good.png good-copy.png
check "no temporary file is left" test "$(ls -A | sort | tr '\n' ' ')" = \
  "SPRTTITL.PIC TIMEOUT.DAT err good-copy.png good.png mydevfull "
"$make_icon" cpp 64 SPRTTITL.PIC icon.inc
cp icon.inc icon-copy.inc
(trap '' XFSZ; ulimit -f 4; "$make_icon" cpp 128 SPRTTITL.PIC icon.inc 2>err)
check "an icon's source on a full disk fails" test $? -eq 1
check "the good icon source is still there, unchanged" cmp -s icon.inc icon-copy.inc
check "no temporary file is left by the icon" test "$(ls -A | grep -c '^\.rivuk-')" -eq 0
(trap '' XFSZ; ulimit -f 4; "$picture" to-image good-copy.png SPRTTITL.PIC 2>err)
check "a title picture on a full disk fails" test $? -eq 1
check "the title picture is still there, unchanged" cmp -s SPRTTITL.PIC "$data/SPRTTITL.PIC"

mkfifo unread
timeout 10 "$picture" to-image good.png unread 2>err
status=$?
check "a FIFO nobody reads is refused, not waited for" test $status -eq 1
check "it says so" grep -q "unread: a FIFO that nobody reads" err
check "the FIFO is still there" test -p unread

cat unread >from-fifo &
reader=$!
for _ in $(seq 200); do
  "$picture" to-png SPRTTITL.PIC unread 2>err && break
  sleep 0.05  # until the reader has opened its end
done
wait $reader
"$picture" to-png SPRTTITL.PIC direct.png
check "a FIFO with a reader gets the whole picture" cmp -s from-fifo direct.png

"$picture" to-png SPRTTITL.PIC /dev/stdout 2>err | cat >piped.png
check "/dev/stdout into a pipe: no failure" test "${PIPESTATUS[0]}" -eq 0 -a ! -s err
check "/dev/stdout into a pipe gets the whole picture" cmp -s piped.png direct.png
{ "$picture" to-png SPRTTITL.PIC /dev/stderr 2>&1 >/dev/null | cat >piped-error.png; } 2>err
check "/dev/stderr into a pipe gets the whole picture" cmp -s piped-error.png direct.png
"$screenshot" /dev/stdout | cat >piped-screenshot.png
check "a screenshot to /dev/stdout into a pipe" cmp -s piped-screenshot.png good.png
"$picture" to-png SPRTTITL.PIC /dev/stdout >redirected.png
check "/dev/stdout redirected to a file gets the picture" cmp -s redirected.png direct.png

finish
