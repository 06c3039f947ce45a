# The Debian package, by CPack: `cpack -G DEB` in a build folder where everything is built,
# or `cmake --build build --target package`. Its run-time dependencies come from
# dpkg-shlibdeps, from the libraries the programs are linked with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rivuk)
set(CPACK_PACKAGE_VENDOR "The RIVUK developers")
set(CPACK_PACKAGE_CONTACT "${RIVUK_MAINTAINER}")  # see packaging/debian_maintainer.cmake
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY rivuk)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack labels a package with this machine's architecture; a cross build's is the target's
# (packaging/hardening.cmake).
if(RIVUK_DEB_HOST_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${RIVUK_DEB_HOST_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What SDL loads at run time to draw on the Linux console (the kiosk): EGL (libegl1) with
# Mesa's EGL (libegl-mesa0), OpenGL (libgl1) and Mesa's DRI drivers (libgl1-mesa-dri). No
# program links them, so dpkg-shlibdeps cannot see them; a desktop or a terminal needs
# none of them, so they are recommended, which apt installs by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl1, libegl-mesa0, libgl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# systemd is told of the units, through deb-systemd-helper and deb-systemd-invoke as
# debhelper's scripts do it: installing enables nothing, removing stops the kiosk and keeps
# it out of the boot, purging forgets it.
# The operator's two files in /etc/rivuk are its configuration files (conffiles).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/conffiles
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/prerm
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "RIVUK is a full-screen, menu-driven guide to thirty salt-water sport fish and\n"
    "their state records, made to stand in a tackle shop or a visitor centre. Left\n"
    "alone, it falls back one screen at a time to its title picture. It runs in a\n"
    "window, full screen on the Linux console, or in a terminal; the package has a\n"
    "systemd unit, rivuk-kiosk.service, that starts it on tty1 at boot.")

# The package's time stamps: the date of what was built (see the top CMakeLists.txt), which
# cpack reads from SOURCE_DATE_EPOCH; it also sorts the archives' members by name.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/package_date.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "set(ENV{SOURCE_DATE_EPOCH} ${RIVUK_SOURCE_DATE_EPOCH})\n")

include(CPack)
