#!/usr/bin/env bash
# Every program's --help and --version: status 0 and the answer on standard output, nothing
# on standard error, and a standard output that cannot be written said so with status 1; and
# any other argument: status 2, nothing on standard output, one line on standard error that
# names the argument refused, --help and --version.
# Usage: help_version_test.sh VERSION PROGRAM...
set -u
version=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$@"; do
  name=$(basename "$program")
  "$program" --version >"$work/out" 2>"$work/err"
  check "$name --version: status 0, \"$name $version\", the copyright and the licence" \
    bash -c "[ $? -eq 0 ] && [ \"\$(head -1 '$work/out')\" = '$name $version' ] &&
             grep -qx 'Copyright (c) [0-9]* The RIVUK developers' '$work/out' &&
             grep -qx 'Licence MIT (Expat): <https://opensource.org/licenses/MIT>' '$work/out' &&
             [ ! -s '$work/err' ]"
  for answer in --help --version; do
    "$program" $answer >/dev/full 2>"$work/err"
    check "$name $answer >/dev/full: status 1, the failed write said on standard error" \
      bash -c "[ $? -eq 1 ] && [ \"\$(cat '$work/err')\" = \
               '$name: standard output cannot be written: No space left on device' ]"
  done
  "$program" --help >"$work/out" 2>"$work/err"
  check "$name --help: status 0, its usage on standard output" \
    bash -c "[ $? -eq 0 ] && head -1 '$work/out' | grep -q '^usage: $name' && [ ! -s '$work/err' ]"
  for wrong in --no-such-option --help=x -V "--help --version" "--version --help"; do
    # shellcheck disable=SC2086  # the last case is two arguments
    "$program" $wrong >"$work/out" 2>"$work/err" </dev/null
    check "$name $wrong: status 2, one line naming the argument, --help and --version" \
      bash -c "[ $? -eq 2 ] && [ ! -s '$work/out' ] && [ \$(wc -l <'$work/err') -eq 1 ] &&
               grep -q -- '--help.*--version' '$work/err' &&
               grep -qF -- '\"${wrong##* }\"' '$work/err'"
  done
done
finish
