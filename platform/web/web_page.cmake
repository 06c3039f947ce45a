# The page that runs the guide in a browser, built beside this build with the web preset's
# settings (emscripten's toolchain) in a folder of its own, so that `cmake --install` and the
# Debian package carry it in share/rivuk/web. It is always built, so that what a package
# holds does not depend on what the build machine has: without emscripten (Debian
# emscripten) the configuration stops, unless -DRIVUK_WEB_PAGE=OFF leaves the page out.
set(RIVUK_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
    CACHE FILEPATH "emscripten's CMake toolchain file, for the page")
option(RIVUK_WEB_PAGE "Build the page that runs the guide in a browser (needs emscripten)" ON)
if(RIVUK_WEB_PAGE AND NOT EXISTS ${RIVUK_EMSCRIPTEN_TOOLCHAIN})
  message(FATAL_ERROR "emscripten is not installed (Debian emscripten; scripts/install-deps "
                      "--package installs it), and the page for a browser needs it: there is "
                      "no ${RIVUK_EMSCRIPTEN_TOOLCHAIN}. Install it, or configure with "
                      "-DRIVUK_WEB_PAGE=OFF to build without the page (a package built so "
                      "lacks share/rivuk/web)")
endif()
set(RIVUK_WEB_PAGE_DIR "")
if(RIVUK_WEB_PAGE)
  include(ExternalProject)
  set(page_build ${CMAKE_BINARY_DIR}/web-page)
  ExternalProject_Add(rivuk_web_page_build
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../..
    BINARY_DIR ${page_build}
    CMAKE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${CMAKE_COMMAND}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${RIVUK_EMSCRIPTEN_TOOLCHAIN}
               -DCMAKE_BUILD_TYPE=Release -DRIVUK_WERROR=${RIVUK_WERROR}
               -DBUILD_TESTING=OFF -DRIVUK_BENCHMARKS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                  ${CMAKE_COMMAND} --build ${page_build}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${page_build}/web/index.html ${page_build}/web/rivuk.wasm)
  set(RIVUK_WEB_PAGE_DIR ${page_build}/web)
endif()
