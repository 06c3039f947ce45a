#!/usr/bin/env bash
# The Debian package as a shop would meet it: built by CPack from this build folder, passed
# by lintian, and checked from its own files, unpacked into a folder of the test's own (the
# machine's package database is never touched): its control fields, the programs' --version
# and --help, their hardening, the manual pages, the desktop entry and icons, the kiosk's
# units (verified, their exposure rated, the kiosk's start commands run by hand as an
# unprivileged user in a root-owned folder standing in for /etc/rivuk, the login unit's
# command and the display check against a stand-in systemctl and ldconfig), the operator's
# configuration files, and the headless guide in a copy of the shipped data.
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
[ "$(id -u)" -eq 0 ] || skip "running the kiosk's commands as another user needs root (CI runs the suite as root)"
for tool in dpkg-deb cpack dpkg-shlibdeps lintian man desktop-file-validate systemd-analyze \
            readelf python3 setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps --test installs it)"
done
id nobody >/dev/null 2>&1 || skip "there is no user nobody to run the kiosk's commands as"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0711 "$work"
root="$work/root"  # the package's files, as installed under /

# Build and unpack.
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1
checkv "$work/cpack.log" "cpack builds the package" test $? -eq 0
deb="$work/package/rivuk_${version}_$(dpkg --print-architecture).deb"
check "the package carries the project's version" test -f "$deb"
[ -f "$deb" ] || { cat "$work/cpack.log"; finish; exit 1; }
dpkg-deb -x "$deb" "$root"
check "dpkg-deb unpacks it" test -x "$root/usr/bin/rivuk"
field() { dpkg-deb -f "$deb" "$1"; }

lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1
checkv "$work/lintian" "lintian finds no error and no warning" test $? -eq 0
check "its dependencies come from dpkg-shlibdeps" \
  bash -c "[[ '$(field Depends)' == *'libsdl2-2.0-0 (>='* && '$(field Depends)' == *'libpng16-16 (>='* ]]"
check "it recommends the EGL, GL and DRI drivers SDL loads on the console" \
  test "$(field Recommends)" = "libegl1, libegl-mesa0, libgl1, libgl1-mesa-dri"
maintainer=$(grep '^RIVUK_MAINTAINER:' "$build/CMakeCache.txt" | cut -d= -f2-)
check "its maintainer is the build's RIVUK_MAINTAINER ($maintainer)" \
  bash -c "[ -n '$maintainer' ] && [ '$(field Maintainer)' = '$maintainer' ]"
check "its changelog names this version and that maintainer" \
  bash -c "zcat '$root/usr/share/doc/rivuk/changelog.gz' | head -1 | grep -q '^rivuk ($version) ' &&
           zcat '$root/usr/share/doc/rivuk/changelog.gz' | grep -qF -- ' -- $maintainer  '"
release=$(sed -n 's/^set(RIVUK_RELEASE_DATE \([0-9-]*\))$/\1/p' "$source_dir/CMakeLists.txt")
check "its changelog is dated from the release ($release), not the build" \
  bash -c "zcat '$root/usr/share/doc/rivuk/changelog.gz' | grep -qF -- \
             \" -- $maintainer  $(LC_ALL=C date -u -d "$release" '+%a, %d %b %Y %H:%M:%S +0000')\""
check "its changelog says what changed, entry by entry" \
  bash -c "[ \$(zcat '$root/usr/share/doc/rivuk/changelog.gz' | grep -c '^  \* ') -ge 3 ]"
check "its copyright file is machine-readable, with both licences" \
  bash -c "head -1 '$root/usr/share/doc/rivuk/copyright' |
             grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
           grep -qx 'License: Expat' '$root/usr/share/doc/rivuk/copyright' &&
           grep -qx 'License: CC-BY-SA-4.0' '$root/usr/share/doc/rivuk/copyright'"

# Where everything is.
expect_files=(/usr/bin/rivuk /usr/bin/rivuk-idle-limit /usr/bin/rivuk-picture
              /usr/bin/rivuk-screenshot /usr/lib/rivuk/rivuk-window.so
              /usr/share/rivuk/TIMEOUT.DAT /usr/share/rivuk/SPRTTITL.PIC
              /usr/share/doc/rivuk/LICENSE /usr/share/doc/rivuk/NOTICE /usr/share/doc/rivuk/copyright
              /usr/share/applications/rivuk.desktop /usr/lib/systemd/system/rivuk-kiosk.service
              /usr/lib/systemd/system/rivuk-kiosk-login.service
              /usr/share/rivuk/web/index.html /usr/share/rivuk/web/service-worker.js
              /usr/share/rivuk/web/manifest.webmanifest /etc/rivuk/TIMEOUT.DAT
              /etc/rivuk/SPRTTITL.PIC /etc/xdg/autostart/rivuk-kiosk.desktop)
for f in "${expect_files[@]}"; do check "packaged: $f" test -f "$root$f"; done
# The page's script and module carry the build's hash in their names, as index.html names them.
check "packaged: the page's script and module of the build index.html names" bash -c "
  build=\$(sed -n 's/.*<html lang=\"en\" data-build=\"\\([0-9a-f]*\\)\".*/\\1/p' \
          '$root/usr/share/rivuk/web/index.html')
  test -n \"\$build\" && test -f '$root/usr/share/rivuk/web/rivuk.'\$build.js &&
    test -f '$root/usr/share/rivuk/web/rivuk.'\$build.wasm"
check "packaged, and a program: /usr/lib/rivuk/kiosk-display-check" \
  test -x "$root/usr/lib/rivuk/kiosk-display-check"

# The operator's files: configuration files in /etc/rivuk, root's and readable by all, as
# shipped; the page reads the same two through links.
conffiles=$(dpkg-deb -I "$deb" conffiles 2>/dev/null)
for f in /etc/rivuk/TIMEOUT.DAT /etc/rivuk/SPRTTITL.PIC /etc/xdg/autostart/rivuk-kiosk.desktop; do
  check "$f is a configuration file of the package" grep -qx "$f" <<<"$conffiles"
done
for f in TIMEOUT.DAT SPRTTITL.PIC; do
  check "/etc/rivuk/$f: root's, mode 0644, the shipped file" bash -c "
    dpkg-deb -c '$deb' | grep -q '^-rw-r--r-- root/root .* \./etc/rivuk/$f\$' &&
    cmp -s '$root/etc/rivuk/$f' '$root/usr/share/rivuk/$f'"
  check "the page's $f is a link to /etc/rivuk/$f" \
    test "$(readlink "$root/usr/share/rivuk/web/$f")" = "/etc/rivuk/$f"
done
check "nothing of the package is in /var/lib" bash -c "! dpkg-deb -c '$deb' | grep -q '\./var/'"
for s in 16 22 24 32 48 64 128 256; do
  check "a ${s} x ${s} icon" python3 - "$root/usr/share/icons/hicolor/${s}x${s}/apps/rivuk.png" "$s" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", data[16:24])
sys.exit(not (data[:8] == b"\x89PNG\r\n\x1a\n" and width == height == int(sys.argv[2])))
PY
done

# Debian's hardening in every binary: full RELRO (read-only after relocation, bound now), the
# stack protector, and in the guide the fortified functions.
for f in /usr/bin/rivuk /usr/bin/rivuk-idle-limit /usr/bin/rivuk-picture \
         /usr/bin/rivuk-screenshot /usr/lib/rivuk/rivuk-window.so; do
  check "$f: full RELRO and the stack protector" bash -c "
    readelf -lW '$root$f' | grep -q GNU_RELRO && readelf -dW '$root$f' | grep -q 'FLAGS.*NOW' &&
    readelf --dyn-syms -W '$root$f' | grep -q __stack_chk_fail"
done
check "/usr/bin/rivuk: fortified functions" \
  bash -c "readelf --dyn-syms -W '$root/usr/bin/rivuk' | grep -q '__[a-z_]*_chk'"

# The programs answer --help and --version, and refuse anything else in one line.
check "rivuk --version prints the version first" \
  bash -c "[ \"\$('$root/usr/bin/rivuk' --version | head -n 1)\" = 'rivuk $version' ]"
bash "$here/help_version_test.sh" "$version" "$root/usr/bin/rivuk" "$root/usr/bin/rivuk-idle-limit" \
  "$root/usr/bin/rivuk-picture" "$root/usr/bin/rivuk-screenshot" >"$work/help" 2>&1
checkv "$work/help" "every packaged program answers --help and --version, and refuses the rest" \
  test $? -eq 0

# The manual pages render without a warning.
for page in rivuk rivuk-idle-limit rivuk-picture rivuk-screenshot; do
  file=$root/usr/share/man/man1/$page.1.gz
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/out" 2>"$work/err"
  checkv "$work/err" "man -l $page.1 renders without warnings" \
    bash -c "[ $? -eq 0 ] && [ -s '$work/out' ] && [ ! -s '$work/err' ]"
done
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/rivuk.1.gz" 2>/dev/null)
check "rivuk(1) names the exit statuses and the data files" \
  bash -c "grep -q 'EXIT STATUS' <<<\"\$1\" && grep -q 'TIMEOUT.DAT' <<<\"\$1\"" _ "$manual"
for words in "systemctl stop rivuk-kiosk" "systemctl restart rivuk-kiosk" \
             "systemctl disable --now rivuk-kiosk" "echo 120000 | sudo tee /etc/rivuk/TIMEOUT.DAT" \
             "rivuk-idle-limit --strict /etc/rivuk/TIMEOUT.DAT" "journalctl -u rivuk-kiosk" "Ctrl+Alt+F2"; do
  check "rivuk(1)'s KIOSK section tells an operator: $words" \
    bash -c "sed -n '/^KIOSK/,/^SEE ALSO/p' <<<\"\$1\" | grep -qF -- \"\$2\"" _ "$manual" "$words"
done

# The desktop entry.
for entry in /usr/share/applications/rivuk.desktop /etc/xdg/autostart/rivuk-kiosk.desktop; do
  check "desktop-file-validate passes $entry" desktop-file-validate "$root$entry"
  check "$entry starts the guide in /etc/rivuk" \
    bash -c "grep -qx 'Exec=/usr/bin/rivuk' '$root$entry' && grep -qx 'Path=/etc/rivuk' '$root$entry'"
done
check "the autostart entry ships turned off" \
  grep -qx 'Hidden=true' "$root/etc/xdg/autostart/rivuk-kiosk.desktop"

# The kiosk's units, their paths moved into the unpacked folder (systemd-analyze looks for
# the programs they start, and man for their manual page).
unit=$root/usr/lib/systemd/system/rivuk-kiosk.service
login_unit=$root/usr/lib/systemd/system/rivuk-kiosk-login.service
mkdir "$work/units"
for u in "$unit" "$login_unit"; do
  sed "s|/usr/|$root/usr/|g" "$u" >"$work/units/$(basename "$u")"
done
MANPATH="$root/usr/share/man" systemd-analyze verify "$work"/units/*.service >"$work/verify" 2>&1
checkv "$work/verify" "systemd-analyze verify passes both units" \
  bash -c "[ $? -eq 0 ] && [ ! -s '$work/verify' ]"
systemd-analyze security --offline=yes --root="$root" --threshold=30 \
  /usr/lib/systemd/system/rivuk-kiosk.service >"$work/security" 2>&1
checkv "$work/security" "systemd-analyze security rates the kiosk 3.0 or lower" test $? -eq 0
grep -o "Overall exposure level.*" "$work/security"
systemd-analyze security --offline=yes --root="$root" --threshold=20 \
  /usr/lib/systemd/system/rivuk-kiosk-login.service >"$work/security" 2>&1
checkv "$work/security" "systemd-analyze security rates the login unit 2.0 or lower" test $? -eq 0
grep -o "Overall exposure level.*" "$work/security"
# Only a break (0) stops it for good; systemctl stop's SIGTERM (143) is a success, and
# everything else starts it again. tty1's login prompt comes back by the second unit only.
for setting in Conflicts=getty@tty1.service OnSuccess=rivuk-kiosk-login.service \
               Restart=always RestartPreventExitStatus=0 SuccessExitStatus=143 \
               TTYPath=/dev/tty1 DynamicUser=yes IPAddressDeny=any ProtectSystem=strict \
               NoNewPrivileges=yes DevicePolicy=closed WorkingDirectory=/etc/rivuk; do
  check "the kiosk unit has $setting" grep -qx "$setting" "$unit"
done
check "the kiosk unit has no state folder" bash -c "! grep -q '^StateDirectory=' '$unit'"
check "the login unit waits for what the kiosk is doing" grep -qx "After=rivuk-kiosk.service" "$login_unit"
login_command=$(sed -n 's/^ExecStart=//p' "$login_unit")
check "the login unit runs nothing the package ships" \
  bash -c "[[ '$login_command' == /bin/sh\ * ]] && ! grep -q -e /usr/lib/rivuk -e /usr/share/rivuk <<<\"\$1\"" \
  _ "$login_command"

# The login unit's command, against a stand-in systemctl: getty goes back on tty1 only when
# the kiosk has stopped, never while it runs, starts or waits to be started again.
mkdir "$work/fake"
cat >"$work/fake/systemctl" <<'SH'
#!/bin/sh
case "$*" in
  "show --property=ActiveState --value rivuk-kiosk.service") echo "$KIOSK_STATE" ;;
  *) echo "$*" >>"$CALLS" ;;
esac
SH
chmod +x "$work/fake/systemctl"
for case in inactive:start failed:start active: activating: deactivating: reloading:; do
  state=${case%%:*}
  : >"$work/calls"
  python3 - "$login_unit" <<'PY' >"$work/login-command"
import shlex, sys
line = next(l for l in open(sys.argv[1]) if l.startswith("ExecStart="))
print(shlex.join(w.replace("$$", "$") for w in shlex.split(line[len("ExecStart="):])))
PY
  PATH="$work/fake:$PATH" KIOSK_STATE=$state CALLS="$work/calls" \
    bash -c "$(cat "$work/login-command")" >"$work/out" 2>&1
  expected=""
  [ "${case#*:}" = start ] && expected="--no-block start getty@tty1.service"
  checkv "$work/out" "the login unit with the kiosk $state: ${expected:-nothing started}" \
    test "$(cat "$work/calls")" = "$expected"
done

# kiosk-display-check: silent for a display other than the console's; where the dynamic
# linker knows neither EGL nor GL, it says which packages to install, and fails the start.
env -i PATH=/usr/bin:/bin RIVUK_DISPLAY=headless "$root/usr/lib/rivuk/kiosk-display-check" \
  >"$work/out" 2>&1
checkv "$work/out" "kiosk-display-check lets another display start, silently" \
  bash -c "[ $? -eq 0 ] && [ ! -s '$work/out' ]"
printf '#!/bin/sh\necho "0 libs found in cache"\n' >"$work/fake/ldconfig"
chmod +x "$work/fake/ldconfig"
env -i PATH="$work/fake:/usr/bin:/bin" RIVUK_DISPLAY=window SDL_VIDEODRIVER=kmsdrm \
  "$root/usr/lib/rivuk/kiosk-display-check" >"$work/out" 2>&1
status=$?
checkv "$work/out" "without EGL and GL it fails, naming libegl1 and libgl1 to install" \
  bash -c "[ $status -eq 1 ] &&
           grep -q 'cannot draw on the console without the packages libegl1 .*libgl1' '$work/out' &&
           grep -q 'apt-get install libegl1' '$work/out'"

# The unit's start commands by hand, as nobody (those marked "+" as root), in a root-owned
# folder standing in for /etc/rivuk, the headless display standing in for the console.
state="$work/etc-rivuk"
shots="$work/shots"
mkdir "$state" "$shots"
chmod 0755 "$state"
chown nobody "$shots"
by_hand() {
  python3 "$here/run_unit_by_hand.py" "$work/units/rivuk-kiosk.service" nobody "$state" \
    RIVUK_DISPLAY=headless "$@"
}
by_hand RIVUK_KEYS="space 7 enter 2 ctrl+break" >"$work/run" 2>&1
checkv "$work/run" "the unit's commands run the guide to a break (status 0)" test $? -eq 0
check "and the guide wrote *Break*" grep -q '\*Break\*' "$work/run"
for f in TIMEOUT.DAT SPRTTITL.PIC; do
  check "ExecStartPre put back a missing $f, root's and 0644" bash -c "
    cmp -s '$root/usr/share/rivuk/$f' '$state/$f' && [ \"\$(stat -c %U:%a '$state/$f')\" = root:644 ]"
done
(cd "$state" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
   "$root/usr/bin/rivuk-screenshot" --scale 2 --border --keys space "$shots/menu.png") 2>&1
check "in that folder the guide reaches the species menu" \
  cmp -s "$shots/menu.png" "$source_dir/docs/species-menu.png"
echo 1500 >"$state/TIMEOUT.DAT"
by_hand RIVUK_KEYS="space ctrl+break" >"$work/run" 2>&1
check "a second start keeps the operator's TIMEOUT.DAT" \
  bash -c "[ $? -eq 0 ] && [ \"\$(cat '$state/TIMEOUT.DAT')\" = 1500 ]"
rm "$state/SPRTTITL.PIC"
# Not even root may write an immutable folder, as on the image's read-only settings partition.
chattr +i "$state" >"$work/run" 2>&1 &&
  by_hand RIVUK_KEYS="space" >>"$work/run" 2>&1
status=$?
chattr -i "$state" 2>/dev/null
checkv "$work/run" "a folder that cannot be written: the guide starts, reports the missing picture (53)" \
  bash -c "[ $status -eq 53 ] && grep -q 'there is no SPRTTITL.PIC in $state' '$work/run'"

# The packaged guide from a copy of the shipped data.
cp -r "$root/usr/share/rivuk" "$work/copy"
(cd "$work/copy" && RIVUK_DISPLAY=headless RIVUK_KEYS="space 7 enter ctrl+break" \
   "$root/usr/bin/rivuk" </dev/null >"$work/out" 2>&1)
check "the packaged guide runs in a copy of its data to a break" test $? -eq 0
check "and wrote *Break*" grep -q '\*Break\*' "$work/out"
(cd "$work/copy" && "$root/usr/bin/rivuk-screenshot" --scale 2 --border --keys space "$work/menu.png")
check "the packaged guide reaches the species menu there" \
  cmp -s "$work/menu.png" "$source_dir/docs/species-menu.png"
(cd "$work" && RIVUK_DISPLAY=headless RIVUK_KEYS="space" "$root/usr/bin/rivuk" </dev/null \
   >"$work/out" 2>"$work/err")
check "without the data files it ends with 53, File not found" test $? -eq 53
checkv "$work/err" "and says on standard error that TIMEOUT.DAT is not in $work but beside it" \
  grep -qF "TIMEOUT.DAT in $work, the folder the guide was started in; the shipped data files are in $root/usr/share/rivuk" "$work/err"

finish
