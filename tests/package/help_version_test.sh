#!/usr/bin/env bash
# Every program's --help and --version: status 0 and the answer on standard output, nothing
# on standard error; and any other argument: status 2, nothing on standard output, one line
# on standard error that names --help and --version.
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
  check "$name --version: status 0, \"$name $version\"" \
    bash -c "[ $? -eq 0 ] && [ \"\$(cat '$work/out')\" = '$name $version' ] && [ ! -s '$work/err' ]"
  "$program" --help >"$work/out" 2>"$work/err"
  check "$name --help: status 0, its usage on standard output" \
    bash -c "[ $? -eq 0 ] && head -1 '$work/out' | grep -q '^usage: $name' && [ ! -s '$work/err' ]"
  for wrong in --no-such-option --help=x -V "--help --version"; do
    # shellcheck disable=SC2086  # the last case is two arguments
    "$program" $wrong >"$work/out" 2>"$work/err" </dev/null
    check "$name $wrong: status 2, one line naming --help and --version" \
      bash -c "[ $? -eq 2 ] && [ ! -s '$work/out' ] && [ \$(wc -l <'$work/err') -eq 1 ] &&
               grep -q -- '--help.*--version' '$work/err'"
  done
done
finish
