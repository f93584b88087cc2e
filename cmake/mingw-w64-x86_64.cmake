# Cross build of quilltop.exe for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix: the posix thread model, which std::thread and
# std::mutex need):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The tests then run under Wine (wine64), which CMake takes as the emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each Wine process starts with address-space randomisation off (setarch -R):
# Debian's wine64 has no preloader to keep Windows' shared user data page
# (0x7ffe0000) free, and a randomised heap of the loader lands on it about
# once in some thousands of starts, when Wine ends with status 1 before the
# program's first line. Windows itself maps that page before any code runs.
find_program(QUILLTOP_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(QUILLTOP_SETARCH setarch NO_CMAKE_FIND_ROOT_PATH)
if(QUILLTOP_WINE AND QUILLTOP_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLTOP_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R ${QUILLTOP_WINE})
endif()
