# The release's number is the project's version (project() in the top CMakeLists.txt), the one
# place it is set: -V, the .deb and the Windows version resource take it from there. The
# status screen keeps the version it has always shown (src/console/program_version.h).
#
# The commit is git's for the checkout being built; a build from a copy of the source without
# git says "unknown", or takes -DQUIVEN_BUILD_COMMIT=... . Configuring again when HEAD moves
# keeps it true.
if(NOT DEFINED QUIVEN_BUILD_COMMIT)
  set(QUIVEN_BUILD_COMMIT unknown)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commit ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path logs/HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE head_log ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND commit)
      set(QUIVEN_BUILD_COMMIT ${commit})
      get_filename_component(head_log "${head_log}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
      if(EXISTS "${head_log}")
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
      endif()
    endif()
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/release_version.h.in
  ${PROJECT_BINARY_DIR}/generated/run/release_version.h @ONLY)
