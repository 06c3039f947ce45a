#!/usr/bin/env bash
# The Debian package is reproducible: one commit, cloned into two folders of different names
# and built in build folders of different names, one after the other, gives byte-identical
# .deb files (cmp). Where they differ, the members of the two packages that differ are named.
# The package's members are also checked on their own: sorted by name, dated at the commit,
# and no folder of either build named in any file.
# Both builds compile everything themselves (ccache is turned off), as the builds of two
# machines would. The folders are at the same depth below their clones: the build's programs
# name the source's data/ relative to themselves.
# Usage: reproducible_package_test.sh SOURCE_DIR VERSION [CMAKE_SETTING...]
set -u
source_dir=$1
version=$2
shift 2
settings=("$@")
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
skip() { echo "skipped: $*"; exit 77; }
for tool in git cpack cmp dpkg-deb ar; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps --test installs it)"
done
commit=$(git -C "$source_dir" rev-parse HEAD 2>/dev/null) ||
  skip "$source_dir is not a git checkout: there is no commit to build twice"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DISABLE=1
unset SOURCE_DATE_EPOCH

# build NAME CLONE BUILD: clones the commit into $work/CLONE, builds it in BUILD below the
# clone, and makes the package into $work/NAME.
build() {
  local name=$1 clone=$work/$2 dir=$work/$2/$3 log=$work/$1.log
  git clone --quiet --shared --no-checkout "$source_dir" "$clone" >"$log" 2>&1 &&
    git -C "$clone" checkout --quiet --detach "$commit" >>"$log" 2>&1 &&
    cmake -S "$clone" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      -DRIVUK_BENCHMARKS=OFF "-DRIVUK_MAINTAINER=Reproducible Builder <builder@example.org>" \
      "${settings[@]}" >>"$log" 2>&1 &&
    cmake --build "$dir" -j"$(nproc)" >>"$log" 2>&1 &&
    (cd "$dir" && cpack -G DEB -B "$work/$name") >>"$log" 2>&1
  local status=$?
  [ $status -eq 0 ] || { echo "    the $name build failed; its output ends:"; tail -20 "$log" |
                         sed 's/^/    /'; }
  return $status
}
deb_name="rivuk_${version}_$(dpkg --print-architecture).deb"
check "the first build makes the package" build first one/rivuk build-first
# The second starts when the first has ended, minutes later: a time stamp of the build's own
# would differ.
check "the second, in other folders, later, makes it too" build second two-apart/rivuk \
  build-second-folder
first=$work/first/$deb_name
second=$work/second/$deb_name
[ -f "$first" ] && [ -f "$second" ] || finish || exit 1

# unpack NAME: the package's ar members, and its data and control archives, in $work/NAME/x.
unpack() {
  mkdir -p "$work/$1/x/data" "$work/$1/x/control"
  (cd "$work/$1/x" && ar x "../$deb_name" && tar -xf data.tar.* -C data &&
     tar -xf control.tar.* -C control)
}
unpack first
unpack second
differences() {
  cmp "$first" "$second" >/dev/null && return 0
  echo "    cmp: $(cmp "$first" "$second" 2>&1)"
  (cd "$work/first/x" && find . -type f | sort) | while read -r f; do
    cmp -s "$work/first/x/$f" "$work/second/x/$f" || echo "    differs: $f"
  done
  return 1
}
check "cmp finds no difference between the two packages" differences

date=$(git -C "$source_dir" log -1 --format=%ct "$commit")
listing() { tar --list --verbose --full-time -f "$work/first/x/"data.tar.*; }
members() { tar --list -f "$work/first/x/"data.tar.*; }
sorted() {
  members | LC_ALL=C sort -c 2>&1 | sed 's/^/    /'
  [ "${PIPESTATUS[1]}" -eq 0 ]
}
check "the data archive's members are sorted by name" sorted
dated() {
  local want wrong
  want=$(date -u -d "@$date" '+%Y-%m-%d %H:%M:%S')
  wrong=$(listing | grep -vF " $want " | head -3)
  [ -z "$wrong" ] || { echo "    wanted every member dated $want (the commit), not:"
                       sed 's/^/    /' <<<"$wrong"; return 1; }
}
check "every member is dated at the commit" dated
no_folders() {
  local found
  found=$(grep -rlaF -e "$work/one" -e "$work/two-apart" "$work/first/x/data" | head -3)
  [ -z "$found" ] || { echo "    a build folder is named in: $found"; return 1; }
}
check "no file names a folder of either build" no_folders
finish
