# The Debian package, by CPack: `cpack -G DEB` in a build folder where everything is built,
# or `cmake --build build --target package`. Its run-time dependencies come from
# dpkg-shlibdeps, from the libraries the programs are linked with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rivuk)
set(CPACK_PACKAGE_VENDOR "The RIVUK developers")
set(CPACK_PACKAGE_CONTACT "The RIVUK developers <rivuk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY rivuk)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# systemd is told of the unit; removing the package takes the kiosk out of the boot.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/prerm
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "RIVUK is a full-screen, menu-driven guide to thirty salt-water sport fish and\n"
    "their state records, made to stand in a tackle shop or a visitor centre. Left\n"
    "alone, it falls back one screen at a time to its title picture. It runs in a\n"
    "window, full screen on the Linux console, or in a terminal; the package has a\n"
    "systemd unit, rivuk-kiosk.service, that starts it on tty1 at boot.")

include(CPack)
