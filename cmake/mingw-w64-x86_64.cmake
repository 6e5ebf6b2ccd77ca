# Cross-build of a native, self-contained quiven.exe with Debian's mingw-w64 (posix threads),
# its programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)  # GoogleTest's project enables C
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the program needs no DLL beyond Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian installs the 64-bit loader as wine64 outside PATH on some releases, as wine on others.
find_program(QUIVEN_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUIVEN_WINE)
  # A prefix of the build's own, so that no user's ~/.wine is touched and a fresh CI machine
  # initialises it on the first run.
  set(QUIVEN_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
  # Through run_under_wine.sh, which tries again a run that wine gave up before it started.
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../testing/run_under_wine.sh
    ${CMAKE_COMMAND} -E env WINEPREFIX=${QUIVEN_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    ${QUIVEN_WINE})
endif()
