# Installing RIVUK: the programs' --help and --version, the icon made from the title
# picture, `cmake --install` in a folder that built only the guide, and the Debian package,
# unpacked into a folder of its own and checked (as root).
# The last two build and install again, so they are left out of the sanitizer build
# (RIVUK_PACKAGE_TESTS=OFF) and run once, in the normal one.
rivuk_layer_tests(package rivuk_icon)
if(TARGET rivuk_package_tests)
  target_compile_definitions(rivuk_package_tests PRIVATE RIVUK_DATA_DIR="${RIVUK_ROOT}/data")
endif()

# Every program answers --help and --version, and refuses anything else in one line.
add_test(NAME rivuk_help_and_version
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/help_version_test.sh ${PROJECT_VERSION}
                 $<TARGET_FILE:rivuk> $<TARGET_FILE:rivuk-picture> $<TARGET_FILE:rivuk-idle-limit>
                 $<TARGET_FILE:rivuk-screenshot> $<TARGET_FILE:rivuk-draw-title>
                 $<TARGET_FILE:rivuk-make-icon>)

# The manual pages made in the build folder, as `man -l` reads them before installing.
get_property(rivuk_manual_pages GLOBAL PROPERTY RIVUK_MANUAL_PAGES)
add_test(NAME rivuk_manual_pages
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/package/manual_pages_test.py
                 ${CMAKE_BINARY_DIR}/man ${RIVUK_ROOT}/platform/headless/key_script.cpp
                 ${RIVUK_RELEASE_DATE} ${rivuk_manual_pages})
set_tests_properties(rivuk_manual_pages PROPERTIES SKIP_RETURN_CODE 77)

# The window carries the icon the package installs.
if(TARGET rivuk_window)
  add_test(NAME rivuk_window_icon
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/package/window_icon_test.py
                   $<TARGET_FILE:rivuk> ${CMAKE_BINARY_DIR}/packaging/icons/64x64/rivuk.png
                   ${RIVUK_ROOT}/data)
  set_tests_properties(rivuk_window_icon PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

# A machine without SDL2 or emscripten: the configuration names the setting that leaves the
# window or the page out.
add_test(NAME rivuk_configure_choices
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/configure_choices_test.sh ${RIVUK_ROOT})
set_tests_properties(rivuk_configure_choices PROPERTIES TIMEOUT 120)

option(RIVUK_PACKAGE_TESTS "Test installing: a partial install and the Debian package" ON)
if(RIVUK_PACKAGE_TESTS)
  add_test(NAME rivuk_partial_install
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/partial_install_test.sh ${RIVUK_ROOT})
  set_tests_properties(rivuk_partial_install PROPERTIES TIMEOUT 900)
  if(TARGET rivuk-screenshot)  # the package test compares the screens it reaches
    add_test(NAME rivuk_debian_package
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/package_test.sh ${CMAKE_BINARY_DIR}
                     ${PROJECT_VERSION} ${RIVUK_ROOT})
    # Wide: on two loaded cores cpack and lintian alone take minutes.
    set_tests_properties(rivuk_debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200)
  endif()
  # The package built twice from this commit, in other folders and at another time, with
  # this build's settings: cmp finds no difference.
  add_test(NAME rivuk_reproducible_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/reproducible_package_test.sh
                   ${RIVUK_ROOT} ${PROJECT_VERSION} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
                   -DRIVUK_WERROR=${RIVUK_WERROR} -DRIVUK_HARDENING=${RIVUK_HARDENING})
  set_tests_properties(rivuk_reproducible_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800)
endif()
