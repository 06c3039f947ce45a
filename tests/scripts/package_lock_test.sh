#!/usr/bin/env bash
# scripts/install-deps' apt-get waits while another process holds the package database's lock,
# says which process it is, and runs apt-get once the lock is let go, with apt-get's own wait
# for the rest of the time; with no lock held it runs at once. The lock is a file of the
# test's own, held by a process of the test's own, and apt-get a stand-in that notes when it
# ran and with what.
# Usage: package_lock_test.sh SOURCE_DIR
set -u
source_dir=$1
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
work=$(mktemp -d)
holder_pid=
trap '[ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$(date +%s.%N) $*" >>"$STUB_CALLS"
STUB
chmod +x "$work/bin/apt-get"
export STUB_CALLS=$work/calls PATH=$work/bin:$PATH
source "$source_dir/scripts/package-lock.sh"
package_locks=("$work/lock-frontend" "$work/lists-lock")
touch "${package_locks[@]}"

# The other process: takes the lists' lock (as apt-get update does), says so, holds it 2 s,
# notes when it lets go.
python3 - "$work/lists-lock" "$work/held" "$work/released" <<'PY' &
import fcntl, sys, time
with open(sys.argv[1], "w") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX)
    open(sys.argv[2], "w").close()
    time.sleep(2)
    with open(sys.argv[3], "w") as f:
        f.write(f"{time.time():.6f}")
    fcntl.lockf(lock, fcntl.LOCK_UN)
PY
holder_pid=$!
for _ in $(seq 100); do [ -f "$work/held" ] && break; sleep 0.1; done
apt_get update -qq >"$work/said" 2>&1
status=$?
wait "$holder_pid"
holder_pid_was=$holder_pid
holder_pid=
check "apt-get runs and its status is returned" test $status -eq 0
said_holder() {
  grep -q "waiting for the package database.*locked by process $holder_pid_was (python3)" \
    "$work/said" || { sed 's/^/    said: /' "$work/said"; return 1; }
}
check "while it waits it names the process holding the lock" said_holder
after_release() {
  local ran released
  ran=$(cut -d' ' -f1 "$STUB_CALLS" | head -1)
  released=$(cat "$work/released")
  python3 -c "import sys; sys.exit(0 if float('$ran') >= float('$released') else 1)" ||
    { echo "    apt-get ran at $ran, the lock was let go at $released"; return 1; }
}
check "apt-get runs only once the lock is let go" after_release
with_its_own_wait() {
  grep -qE "^[0-9.]+ -o DPkg::Lock::Timeout=(59[0-9]|600) update -qq$" "$STUB_CALLS" ||
    { sed 's/^/    called: /' "$STUB_CALLS"; return 1; }
}
check "... with apt-get's own wait for the rest of the ten minutes" with_its_own_wait

rm -f "$STUB_CALLS"
apt_get install -y rivuk >"$work/said" 2>&1
check "with no lock held it runs at once, saying nothing" \
  bash -c "[ ! -s '$work/said' ] && grep -q ' install -y rivuk$' '$STUB_CALLS'"
finish
