# Cross build for 64-bit Windows with Debian's mingw-w64; the test programs
# run under Wine.
#
# The posix thread model is chosen because the tests use std::thread, which
# the win32 model of GCC 12 lacks. Every executable is linked with -static so
# that it needs no mingw DLL at run time; the module itself is linked in
# cmake/vst3.cmake and imports only KERNEL32 and the C runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SHELVIX_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${SHELVIX_MINGW_TRIPLE}-gcc-posix ${SHELVIX_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${SHELVIX_MINGW_TRIPLE}-g++-posix ${SHELVIX_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${SHELVIX_MINGW_TRIPLE}-windres)
find_program(SHELVIX_MINGW_OBJDUMP NAMES ${SHELVIX_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${SHELVIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs every test program through Wine (Debian's wrapper picks wine64
# for 64-bit programs), by way of a script that starts a program again when
# Wine ended it before it ran.
find_program(SHELVIX_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(SHELVIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/run_under_wine.sh ${SHELVIX_WINE})
endif()
