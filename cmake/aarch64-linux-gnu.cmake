# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu and
# libc6-dev-arm64-cross; the test programs run under qemu-user.
#
# qemu-aarch64 finds the ARM dynamic loader and libraries through -L, under
# the cross C library's root. The module itself is linked in
# cmake/vst3.cmake and needs only libc and libm, as on x86-64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(SHELVIX_AARCH64_TRIPLE aarch64-linux-gnu)
find_program(CMAKE_C_COMPILER NAMES ${SHELVIX_AARCH64_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${SHELVIX_AARCH64_TRIPLE}-g++ REQUIRED)

set(SHELVIX_AARCH64_SYSROOT /usr/${SHELVIX_AARCH64_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${SHELVIX_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs every test program (and lists its tests) through qemu-user.
find_program(SHELVIX_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(SHELVIX_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SHELVIX_QEMU_AARCH64} -L ${SHELVIX_AARCH64_SYSROOT})
else()
  message(WARNING "qemu-aarch64 not found (Debian package qemu-user): the test programs cannot run")
endif()
