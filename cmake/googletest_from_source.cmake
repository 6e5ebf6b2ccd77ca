# A cross build cannot use the host's GoogleTest libraries; Debian's libgtest-dev ships the
# sources as well, so the suite's GoogleTest is built from them for the target. No download.
set(QUIVEN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(EXISTS ${QUIVEN_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUIVEN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(GTest_FOUND TRUE)
else()
  set(GTest_FOUND FALSE)
endif()
