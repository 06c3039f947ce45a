#!/usr/bin/env bash
# The glyph generator makes the same table from the same font every time, and stops the
# build, writing nothing, when a font is not the 8 x 8 character set drawn on the pixel grid.
# Usage: glyph_generator_test.sh RIVUK_MAKE_GLYPHS PX_IBM_CGA.ttf BUILT_GLYPH_TABLE.cpp
set -u
generator=$1
font=$2
built=$3
fonts=$(dirname "$font")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# refuses NAME FONT MESSAGE: the generator fails on FONT, says MESSAGE and writes no table.
refuses() {
  local out="$work/$1.cpp"
  "$generator" "$2" "$out" 2>"$work/$1.err"
  local status=$?
  [ "$status" -eq 1 ] && grep -q "$3" "$work/$1.err" && [ ! -e "$out" ]
}

"$generator" "$font" "$work/again.cpp"
check "the CGA font gives the table the build made" cmp -s "$work/again.cpp" "$built"
check "a font of 8 x 16 cells is refused" \
  refuses tall "$fonts/Px_IBM_VGA8.ttf" "code 1 (U+263A): its advance is not 8 pixels"
check "a font whose height is not the cell is refused" \
  refuses square "$fonts/Px_VGA_SquarePx.ttf" "not an 8-pixel cell"
check "a file that is no font is refused" refuses none "$0" "not a font FreeType can read"
"$generator" "$font" >/dev/null 2>&1
check "a missing argument is a usage error" test $? -eq 2

finish
