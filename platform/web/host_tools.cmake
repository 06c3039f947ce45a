# The tools a cross build runs while it builds (the glyph table's generator, the icon maker),
# built for this machine from the same sources in a build folder of their own, since neither
# the WebAssembly build nor a build for another processor can run what it compiles.
include(ExternalProject)
set(RIVUK_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(rivuk_host_tools
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../..
  BINARY_DIR ${RIVUK_HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DRIVUK_WERROR=${RIVUK_WERROR} -DBUILD_TESTING=OFF
             -DRIVUK_BENCHMARKS=OFF -DRIVUK_WINDOW=OFF -DRIVUK_WEB_PAGE=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${RIVUK_HOST_TOOLS_DIR}
                --target rivuk-make-glyphs rivuk-make-icon
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${RIVUK_HOST_TOOLS_DIR}/platform/render/rivuk-make-glyphs
                   ${RIVUK_HOST_TOOLS_DIR}/packaging/rivuk-make-icon)
set(RIVUK_HOST_MAKE_GLYPHS ${RIVUK_HOST_TOOLS_DIR}/platform/render/rivuk-make-glyphs)
set(RIVUK_HOST_MAKE_ICON ${RIVUK_HOST_TOOLS_DIR}/packaging/rivuk-make-icon)
