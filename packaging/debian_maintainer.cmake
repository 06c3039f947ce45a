# Who answers for the package: its Maintainer field and the name in its changelog. Set
# RIVUK_MAINTAINER="Name <address>"; without it, Debian's DEBFULLNAME and DEBEMAIL (as dch
# takes them), else the git identity set for the checkout, else the author of its commit.

# What `git ARGS...` prints in the source folder, or nothing.
function(rivuk_ask_git out)
  set(${out} "" PARENT_SCOPE)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${RIVUK_ROOT}
                    OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed)
      set(${out} "${answer}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

if(NOT RIVUK_MAINTAINER)
  set(name "$ENV{DEBFULLNAME}")
  set(address "$ENV{DEBEMAIL}")
  if(address MATCHES "<")  # DEBEMAIL may hold "Name <address>" itself
    set(maintainer "${address}")
  elseif(name AND address)
    set(maintainer "${name} <${address}>")
  else()
    find_package(Git QUIET)
    rivuk_ask_git(name config user.name)
    rivuk_ask_git(address config user.email)
    if(name AND address)
      set(maintainer "${name} <${address}>")
    else()
      rivuk_ask_git(maintainer log -1 "--format=%an <%ae>")
    endif()
  endif()
  if(NOT maintainer)
    message(WARNING "Set RIVUK_MAINTAINER=\"Name <address>\" (or DEBFULLNAME and DEBEMAIL): "
                    "the Debian package cannot be made without a maintainer.")
  endif()
  set(RIVUK_MAINTAINER "${maintainer}" CACHE STRING
      "The Debian package's maintainer, \"Name <address>\"" FORCE)
endif()
