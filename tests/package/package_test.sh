#!/usr/bin/env bash
# The Debian package as a shop would meet it: built by CPack from this build folder,
# installed with dpkg, and checked from the installed files only: the programs' --version
# and --help, the manual pages, the desktop entry and icons, the kiosk unit (verified, its
# exposure rated, and its start commands run by hand as an unprivileged user in an empty
# state folder), and the headless guide in a copy of /usr/share/rivuk. It removes the
# package at the end, unless it was installed before the test began.
# Usage: package_test.sh BUILD_DIR VERSION SOURCE_DIR
set -u
build=$1
version=$2
source_dir=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/checks.sh"

skip() { echo "skipped: $*"; exit 77; }
# check, and show LOG under it when the check fails: checkv LOG NAME COMMAND...
checkv() {
  local log=$1 before=$failures
  shift
  check "$@"
  [ "$failures" -eq "$before" ] || sed 's/^/    /' "$log"
}
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root (CI runs the suite as root)"
for tool in dpkg cpack dpkg-shlibdeps man desktop-file-validate systemd-analyze python3; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps --test installs it)"
done
id nobody >/dev/null 2>&1 || skip "there is no user nobody to run the kiosk's commands as"

work=$(mktemp -d)
installed_before=false
dpkg-query -W -f='${Status}' rivuk 2>/dev/null | grep -q 'install ok installed' &&
  installed_before=true
cleanup() {
  if ! $installed_before; then dpkg --purge rivuk >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Build and install.
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1
checkv "$work/cpack.log" "cpack builds the package" test $? -eq 0
deb="$work/package/rivuk_${version}_$(dpkg --print-architecture).deb"
check "the package carries the project's version" test -f "$deb"
[ -f "$deb" ] || { cat "$work/cpack.log"; finish; exit 1; }
dpkg -i "$deb" >"$work/dpkg.log" 2>&1
checkv "$work/dpkg.log" "dpkg installs it" test $? -eq 0
check "its dependencies come from dpkg-shlibdeps" \
  bash -c "dpkg-query -W -f='\${Depends}' rivuk | grep -q 'libsdl2-2.0-0 (>=' &&
           dpkg-query -W -f='\${Depends}' rivuk | grep -q 'libpng16-16 (>='"

# Where everything is.
expect_files=(/usr/bin/rivuk /usr/bin/rivuk-idle-limit /usr/bin/rivuk-picture
              /usr/bin/rivuk-screenshot /usr/share/rivuk/TIMEOUT.DAT /usr/share/rivuk/SPRTTITL.PIC
              /usr/share/doc/rivuk/LICENSE /usr/share/doc/rivuk/NOTICE /usr/share/doc/rivuk/copyright
              /usr/share/applications/rivuk.desktop /usr/lib/systemd/system/rivuk-kiosk.service)
for f in "${expect_files[@]}"; do check "installed: $f" test -f "$f"; done
for s in 16 22 24 32 48 64 128 256; do
  check "a ${s} x ${s} icon" python3 - "/usr/share/icons/hicolor/${s}x${s}/apps/rivuk.png" "$s" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", data[16:24])
sys.exit(not (data[:8] == b"\x89PNG\r\n\x1a\n" and width == height == int(sys.argv[2])))
PY
done

# The programs answer --help and --version, and refuse anything else in one line.
check "rivuk --version prints the version" \
  bash -c "[ \"\$(/usr/bin/rivuk --version)\" = 'rivuk $version' ]"
bash "$here/help_version_test.sh" "$version" /usr/bin/rivuk /usr/bin/rivuk-idle-limit \
  /usr/bin/rivuk-picture /usr/bin/rivuk-screenshot >"$work/help" 2>&1
checkv "$work/help" "every installed program answers --help and --version, and refuses the rest" \
  test $? -eq 0

# The manual pages render without a warning.
for page in rivuk rivuk-idle-limit rivuk-picture rivuk-screenshot; do
  file=/usr/share/man/man1/$page.1.gz
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/out" 2>"$work/err"
  checkv "$work/err" "man -l $page.1 renders without warnings" \
    bash -c "[ $? -eq 0 ] && [ -s '$work/out' ] && [ ! -s '$work/err' ]"
done
check "rivuk(1) names the exit statuses and the data files" \
  bash -c "zcat /usr/share/man/man1/rivuk.1.gz | grep -q 'EXIT STATUS' &&
           zcat /usr/share/man/man1/rivuk.1.gz | grep -q 'TIMEOUT.DAT'"

# The desktop entry.
check "desktop-file-validate passes" desktop-file-validate /usr/share/applications/rivuk.desktop
check "the desktop entry starts the guide in the installed data folder" \
  bash -c "grep -qx 'Exec=/usr/bin/rivuk' /usr/share/applications/rivuk.desktop &&
           grep -qx 'Path=/usr/share/rivuk' /usr/share/applications/rivuk.desktop"

# The kiosk unit.
unit=/usr/lib/systemd/system/rivuk-kiosk.service
systemd-analyze verify "$unit" >"$work/verify" 2>&1
checkv "$work/verify" "systemd-analyze verify passes" \
  bash -c "[ $? -eq 0 ] && [ ! -s '$work/verify' ]"
systemd-analyze security --offline=yes --threshold=30 "$unit" >"$work/security" 2>&1
checkv "$work/security" "systemd-analyze security rates the unit 3.0 or lower" test $? -eq 0
grep -o "Overall exposure level.*" "$work/security"
for setting in Conflicts=getty@tty1.service OnSuccess=getty@tty1.service Restart=on-failure \
               TTYPath=/dev/tty1 DynamicUser=yes PrivateNetwork=yes ProtectSystem=strict \
               NoNewPrivileges=yes DevicePolicy=closed; do
  check "the unit has $setting" grep -qx "$setting" "$unit"
done

# The unit's start commands by hand, as nobody, in an empty state folder, the headless
# display standing in for the console.
chmod 0711 "$work"
state="$work/state"
shots="$work/shots"
mkdir "$state" "$shots"
chown nobody "$state" "$shots"
python3 "$here/run_unit_by_hand.py" "$unit" nobody "$state" RIVUK_DISPLAY=headless \
  RIVUK_KEYS="space 7 enter 2 ctrl+break" >"$work/run" 2>&1
checkv "$work/run" "the unit's commands run the guide to a break (status 0)" test $? -eq 0
check "and the guide wrote *Break*" grep -q '\*Break\*' "$work/run"
for f in TIMEOUT.DAT SPRTTITL.PIC; do
  check "ExecStartPre copied $f into the state folder" cmp -s "/usr/share/rivuk/$f" "$state/$f"
done
(cd "$state" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
   /usr/bin/rivuk-screenshot --scale 2 --border --keys space "$shots/menu.png") 2>&1
check "in the state folder the guide reaches the species menu" \
  cmp -s "$shots/menu.png" "$source_dir/docs/species-menu.png"
echo 1500 >"$state/TIMEOUT.DAT"
python3 "$here/run_unit_by_hand.py" "$unit" nobody "$state" RIVUK_DISPLAY=headless \
  RIVUK_KEYS="space ctrl+break" >"$work/run" 2>&1
check "a second start keeps the operator's TIMEOUT.DAT" \
  bash -c "[ $? -eq 0 ] && [ \"\$(cat '$state/TIMEOUT.DAT')\" = 1500 ]"
rm "$state/SPRTTITL.PIC"
chmod 0555 "$state"
python3 "$here/run_unit_by_hand.py" "$unit" nobody "$state" RIVUK_DISPLAY=headless \
  RIVUK_KEYS="space" >"$work/run" 2>&1
checkv "$work/run" "a start that cannot fill the state folder fails (so the unit restarts later)" \
  test $? -ne 0

# The headless guide from a copy of the shipped data.
cp -r /usr/share/rivuk "$work/copy"
(cd "$work/copy" && RIVUK_DISPLAY=headless RIVUK_KEYS="space 7 enter ctrl+break" /usr/bin/rivuk \
   </dev/null >"$work/out" 2>&1)
check "the installed guide runs in a copy of /usr/share/rivuk to a break" test $? -eq 0
check "and wrote *Break*" grep -q '\*Break\*' "$work/out"
(cd "$work/copy" && /usr/bin/rivuk-screenshot --scale 2 --border --keys space "$work/menu.png")
check "the installed guide reaches the species menu there" \
  cmp -s "$work/menu.png" "$source_dir/docs/species-menu.png"
(cd "$work" && RIVUK_DISPLAY=headless RIVUK_KEYS="space" /usr/bin/rivuk </dev/null >"$work/out" \
   2>"$work/err")
check "without the data files it ends with 53, File not found" test $? -eq 53
checkv "$work/err" "and says on standard error that TIMEOUT.DAT is not in $work but in /usr/share/rivuk" \
  grep -qF "TIMEOUT.DAT in $work, the folder the guide was started in; the shipped data files are in /usr/share/rivuk" "$work/err"

finish
