# Install rules that install what a build folder made and say what it did not build. The
# folder `scripts/run` builds has only the guide in it; `cmake --install` there installs the
# guide and names each program or file it leaves out, instead of failing half-way.

# A line at install time when FILE is missing: WHAT is not installed, and how to build it.
function(rivuk_report_unbuilt file what)
  install(CODE "
    if(NOT EXISTS \"${file}\")
      message(STATUS \"Not installed, not built in this folder: ${what} (cmake --build ${CMAKE_BINARY_DIR} builds it)\")
    endif()")
endfunction()

# Programs into bin/, each only when it was built.
function(rivuk_install_programs)
  foreach(program IN LISTS ARGN)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} OPTIONAL)
    rivuk_report_unbuilt("$<TARGET_FILE:${program}>" "${program}")
  endforeach()
endfunction()

# Files made by the build (FILES) into DESTINATION, only when they were made; WHAT names
# them in the report.
function(rivuk_install_made)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WHAT;DESTINATION;RENAME" "FILES")
  foreach(file IN LISTS arg_FILES)
    if(arg_RENAME)
      install(FILES ${file} DESTINATION ${arg_DESTINATION} RENAME ${arg_RENAME} OPTIONAL)
    else()
      install(FILES ${file} DESTINATION ${arg_DESTINATION} OPTIONAL)
    endif()
  endforeach()
  list(GET arg_FILES 0 first)
  rivuk_report_unbuilt("${first}" "${arg_WHAT}")
endfunction()
