#!/usr/bin/env bash
# scripts/run refuses a RIVUK_DATA_DIR that is not a folder holding the two data files, in one
# sentence of its own and before it builds anything.
# Usage: run_script_test.sh SOURCE_DIR
set -u
run=$1/scripts/run
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

RIVUK_DATA_DIR=$work/none RIVUK_BUILD_DIR=$work/build "$run" >"$work/out" 2>"$work/err"
check "no folder: status 2" test $? -eq 2
check "no folder: said in one line" test "$(wc -l <"$work/err")" -eq 1
check "no folder: named" grep -q "\"$work/none\", which is not a folder" "$work/err"

mkdir "$work/half"
touch "$work/half/TIMEOUT.DAT"
RIVUK_DATA_DIR=$work/half RIVUK_BUILD_DIR=$work/build "$run" >"$work/out" 2>"$work/err"
check "a file missing: status 2" test $? -eq 2
check "a file missing: named" grep -q "lacks SPRTTITL.PIC;" "$work/err"
check "nothing built" test ! -e "$work/build"
finish
