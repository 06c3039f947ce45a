#!/usr/bin/env bash
# `cmake --install` in a build folder like the one scripts/run makes (the guide built, the
# tools, tests and benchmarks not): it installs what the folder has, names each program and
# file it leaves out, and succeeds.
# Usage: partial_install_test.sh SOURCE_DIR
set -u
source_dir=$1
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build-run" -DBUILD_TESTING=OFF -DRIVUK_BENCHMARKS=OFF \
      -DRIVUK_WEB_PAGE=OFF >"$work/log" 2>&1 &&
  cmake --build "$work/build-run" -j4 --target rivuk >>"$work/log" 2>&1
status=$?
check "the guide alone builds, as scripts/run builds it" test $status -eq 0
[ $status -eq 0 ] || tail -20 "$work/log"

cmake --install "$work/build-run" --prefix "$work/prefix" >"$work/install" 2>&1
status=$?
sed 's/^/    /' "$work/install"
check "cmake --install succeeds" test $status -eq 0
prefix=$work/prefix
for f in bin/rivuk share/rivuk/TIMEOUT.DAT share/rivuk/SPRTTITL.PIC share/man/man1/rivuk.1.gz \
         share/doc/rivuk/LICENSE share/doc/rivuk/NOTICE share/applications/rivuk.desktop \
         lib/systemd/system/rivuk-kiosk.service; do
  check "installed: $f" test -f "$prefix/$f"
done
check "the installed unit runs the guide from this prefix" \
  grep -qx "ExecStart=$prefix/bin/rivuk" "$prefix/lib/systemd/system/rivuk-kiosk.service"
for program in rivuk-picture rivuk-idle-limit rivuk-screenshot; do
  check "$program, not built, is not installed" test ! -e "$prefix/bin/$program"
  check "and the install says so" grep -q "Not installed, not built in this folder: $program " \
    "$work/install"
done
check "the icons, not made, are named too" \
  grep -q "Not installed, not built in this folder: the 48 x 48 icon" "$work/install"
finish
