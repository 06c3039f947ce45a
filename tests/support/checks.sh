# The tally of a shell test, to be sourced: `check NAME COMMAND...` runs the command and prints
# "ok: NAME" or "FAILED: NAME"; `finish` prints "WHAT: N of M checks hold" (WHAT is the test's
# file name without "_test.sh", or $checks_name) and returns non-zero when any check failed.
# The tally's form is its own, so that only the test suite's closing line counts tests as
# passed and failed.
passes=0
failures=0
check() {
  local name=$1; shift
  if "$@"; then
    echo "ok: $name"; passes=$((passes + 1))
  else
    echo "FAILED: $name"; failures=$((failures + 1))
  fi
}
finish() {
  local name=${checks_name:-$(basename "$0" .sh)}
  name=${name%_test}
  echo "${name//[_-]/ }: $passes of $((passes + failures)) checks hold"
  [ "$failures" -eq 0 ]
}
