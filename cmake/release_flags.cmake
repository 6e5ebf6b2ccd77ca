# The program is built as Debian builds its packages, so that the .deb passes lintian's
# hardening checks: stack protector, fortified libc calls, full RELRO and a position-independent
# executable. The sanitizer and fuzzer builds bring their own instrumentation, and mingw's
# runtime lacks what these need, so they go without.
if(NOT WIN32 AND NOT QUIVEN_SANITIZE AND NOT QUIVEN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(QUIVEN_HARDENED ON)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# Fortified calls are for the shipped code, every library the program is linked from; the tests
# call what they like. It works only with the optimizer, and a compiler that defines it already
# is overruled.
function(quiven_fortify)
  if(QUIVEN_HARDENED)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endforeach()
  endif()
endfunction()

# The same source gives the same bytes from any directory: no path of the checkout or the build
# tree is kept. The build date on the screen and in --version is the compiler's __DATE__, which
# GCC takes from SOURCE_DATE_EPOCH when that is set (clang 14 does not).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endif()
