# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all): the stack protector, fortified functions, format
# checks, full RELRO with BIND_NOW. The optimisation and debugging flags among them are left
# to CMAKE_BUILD_TYPE, and the folder-specific -ffile-prefix-map to the builder. They go into
# every build but Debug (fortified functions need an optimised build) and the fuzz build;
# RIVUK_HARDENING=OFF leaves them out. Where dpkg-buildflags is missing (not Debian), nothing.
option(RIVUK_HARDENING "Build with dpkg-buildflags' hardening flags" ON)
find_program(RIVUK_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(RIVUK_DPKG_BUILDFLAGS)

# Debian's name of the architecture built for: in a cross build, from the compiler's
# multiarch triplet (aarch64-linux-gnu: arm64), for dpkg-buildflags (DEB_HOST_ARCH) and the
# package's label (package.cmake); otherwise this machine's, which both find for themselves.
set(RIVUK_DEB_HOST_ARCH "")
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  find_program(RIVUK_DPKG_ARCHITECTURE dpkg-architecture)
  mark_as_advanced(RIVUK_DPKG_ARCHITECTURE)
  if(RIVUK_DPKG_ARCHITECTURE)
    execute_process(COMMAND ${RIVUK_DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE}
                            -q DEB_HOST_ARCH
                    OUTPUT_VARIABLE RIVUK_DEB_HOST_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()

function(rivuk_debian_flags kind out)
  set(host_arch "")
  if(RIVUK_DEB_HOST_ARCH)
    set(host_arch DEB_HOST_ARCH=${RIVUK_DEB_HOST_ARCH})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${host_arch} ${RIVUK_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(RIVUK_HARDENING AND RIVUK_DPKG_BUILDFLAGS AND NOT RIVUK_FUZZ)
  rivuk_debian_flags(CPPFLAGS preprocessor)
  rivuk_debian_flags(CXXFLAGS compiler)
  rivuk_debian_flags(LDFLAGS linker)
  set(optimised $<NOT:$<CONFIG:Debug>>)
  add_compile_options("$<${optimised}:${preprocessor};${compiler}>")
  add_link_options("$<${optimised}:${linker}>")
  message(STATUS "Hardening from dpkg-buildflags (not in Debug builds): ${preprocessor} ${compiler} ${linker}")
endif()
