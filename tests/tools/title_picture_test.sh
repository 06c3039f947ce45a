#!/usr/bin/env bash
# The shipped title picture is what its source makes: the drawing program gives the committed
# PNG, and the converter turns that PNG into the committed SPRTTITL.PIC byte for byte. The
# picture also survives the trip back to PNG and in again.
# Usage: title_picture_test.sh RIVUK_DRAW_TITLE RIVUK_PICTURE DATA_DIR
set -u
draw=$1
picture=$2
data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
quietly() { "$@" >/dev/null 2>&1; }

"$picture" to-image "$data/sprttitl.png" "$work/from-png.PIC"
check "SPRTTITL.PIC is the converted sprttitl.png" quietly cmp "$work/from-png.PIC" "$data/SPRTTITL.PIC"

"$draw" "$work/drawn.png"
"$picture" to-image "$work/drawn.png" "$work/drawn.PIC"
check "sprttitl.png is what the drawing program draws" quietly cmp "$work/drawn.PIC" "$data/SPRTTITL.PIC"

"$picture" to-png "$data/SPRTTITL.PIC" "$work/back.png"
"$picture" to-image "$work/back.png" "$work/again.PIC"
check "picture to PNG and back is unchanged" quietly cmp "$work/again.PIC" "$data/SPRTTITL.PIC"

check "the picture fills the frame buffer" quietly test "$(stat -c %s "$data/SPRTTITL.PIC")" -eq 16391
check "its header names 0xB800:0000, 16384 bytes" quietly \
  test "$(head -c 7 "$data/SPRTTITL.PIC" | od -An -tx1 | tr -d ' \n')" = "fd00b800000040"
check "TIMEOUT.DAT is 60000 and a line end" quietly test "$(od -An -c "$data/TIMEOUT.DAT" | tr -s ' ')" = " 6 0 0 0 0 \r \n"

# What is not a title picture is called so, with what one is.
head -c 1000 "$data/SPRTTITL.PIC" >"$work/short.PIC"
for f in "$data/TIMEOUT.DAT" "$work/short.PIC"; do
  "$picture" to-png "$f" "$work/not.png" 2>"$work/err"
  status=$?
  size=$(stat -c %s "$f")
  check "to-png of $(basename "$f"): status 1, \"not a title picture\", the 7-byte header and 16391 bytes" \
    grep -qF "rivuk-picture: $f: not a title picture: a title picture is a 7-byte header and the 16384 bytes of the graphics screen, 16391 bytes in all, and this file has $size bytes" "$work/err"
  check "... and status 1" test "$status" -eq 1
done

finish
