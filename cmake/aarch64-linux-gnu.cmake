# Cross-building for 64-bit Arm (Debian arm64) on another Debian machine, with Debian's
# multiarch cross compiler (crossbuild-essential-arm64) and the target's libraries installed
# as :arm64 packages beside the machine's own:
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# The tools the build runs (the glyph table's generator, the icon maker) are then built for
# the machine itself beside it (platform/web/host_tools.cmake), dpkg-buildflags is asked for
# the target's flags, and the package is labelled arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Multiarch: the target's libraries are in /usr/lib/aarch64-linux-gnu of this machine, found
# there through CMAKE_LIBRARY_ARCHITECTURE; pkg-config reads only the target's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
