# To be sourced: apt_get, which runs apt-get once no other apt-get or dpkg holds the package
# database, waiting up to ten minutes and saying which process it waits for.

# The package database's locks (dpkg's, and apt's on its lists and its download cache), as
# fcntl locks: /proc/locks names the process holding each, by the file's inode.
package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
               /var/cache/apt/archives/lock)

# The process holding one of those locks, as "process PID (NAME) on FILE", or nothing when none is
# held. /proc/locks names a file as MAJOR:MINOR:INODE, the device's numbers in hex.
lock_holder() {
  local lock dev inode id pid
  for lock in "${package_locks[@]}"; do
    read -r dev inode < <(stat -c '%d %i' "$lock" 2>/dev/null) || continue
    id=$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
           "$inode")
    pid=$(awk -v id="$id" '$(NF - 2) == id { print ($2 == "->" ? $6 : $5); exit }' /proc/locks)
    if [ "$pid" = -1 ]; then  # a lock of an open file description names no process
      echo "a process (unnamed) on $lock"
      return
    elif [ -n "$pid" ]; then
      echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone)) on $lock"
      return
    fi
  done
}

# apt-get that waits up to ten minutes for another apt-get or dpkg to let go of the package
# database, rather than failing at once, and says whom it waits for. apt-get's own wait
# (DPkg::Lock::Timeout) covers dpkg's locks but not the lists' lock `apt-get update` takes,
# so the wait is ours first, and apt-get's for a lock taken between the two.
lock_wait_s=600
apt_get() {
  local holder start=$SECONDS next_word=0
  while holder=$(lock_holder) && [ -n "$holder" ]; do
    if [ $((SECONDS - start)) -ge $lock_wait_s ]; then
      echo "the package database is still locked after $((lock_wait_s / 60)) minutes," \
           "by $holder" >&2
      return 1
    fi
    if [ $((SECONDS - start)) -ge $next_word ]; then
      echo "waiting for the package database ($((SECONDS - start))s of at most" \
           "${lock_wait_s}s): it is locked by $holder"
      next_word=$((next_word + 30))
    fi
    sleep 1
  done
  apt-get -o DPkg::Lock::Timeout=$((lock_wait_s - (SECONDS - start))) "$@"
}
