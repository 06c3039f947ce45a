#!/usr/bin/env bash
# What a build holds depends on its settings, never on what the machine happens to have: a
# configuration that lacks SDL2 or emscripten stops and names the setting that leaves the
# window or the page out, and with that setting it goes through. The missing parts are
# played by CMAKE_DISABLE_FIND_PACKAGE_SDL2 and a toolchain file that is not there.
# Usage: configure_choices_test.sh SOURCE_DIR
set -u
source_dir=$1
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# configure NAME SETTINGS...: configures a fresh folder, its output in $work/NAME.log.
configure() {
  local name=$1
  shift
  cmake -S "$source_dir" -B "$work/$name" -DBUILD_TESTING=OFF -DRIVUK_BENCHMARKS=OFF "$@" \
    >"$work/$name.log" 2>&1
}
# stops_naming NAME SETTING: the configuration failed, and its error names SETTING.
stops_naming() {
  [ "${status[$1]}" -ne 0 ] && tr -s ' \n' ' ' <"$work/$1.log" | grep -qF -- "$2" ||
    { echo "    status ${status[$1]}; its output ends:"; tail -8 "$work/$1.log" | sed 's/^/    /'
      return 1; }
}
declare -A status
no_sdl=(-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DRIVUK_WEB_PAGE=OFF)
no_emscripten=(-DRIVUK_EMSCRIPTEN_TOOLCHAIN=$work/no-emscripten.cmake)
configure window "${no_sdl[@]}"; status[window]=$?
configure no-window "${no_sdl[@]}" -DRIVUK_WINDOW=OFF; status[no-window]=$?
configure page "${no_emscripten[@]}"; status[page]=$?
configure no-page "${no_emscripten[@]}" -DRIVUK_WEB_PAGE=OFF; status[no-page]=$?

check "without SDL2 the configuration stops, naming -DRIVUK_WINDOW=OFF" \
  stops_naming window "-DRIVUK_WINDOW=OFF"
check "with RIVUK_WINDOW=OFF it goes through without SDL2" test "${status[no-window]}" -eq 0
check "... and says the window is left out" \
  grep -q "RIVUK_WINDOW is OFF: the window display is not built" "$work/no-window.log"
check "without emscripten the configuration stops, naming -DRIVUK_WEB_PAGE=OFF" \
  stops_naming page "-DRIVUK_WEB_PAGE=OFF"
check "with RIVUK_WEB_PAGE=OFF it goes through without emscripten" test "${status[no-page]}" -eq 0
finish
