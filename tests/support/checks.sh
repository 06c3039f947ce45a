# The tally of a shell test, to be sourced: `check NAME COMMAND...` runs the command and prints
# "ok: NAME" or "FAILED: NAME"; `finish` prints "N passed, N failed" and returns non-zero when
# any check failed.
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
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
