# Cross-building for 64-bit ARM Linux (arm64) with Debian's g++-aarch64-linux-gnu, and running
# what it builds under qemu-user with the cross libraries as the root of the guest's files.
#
#   cmake -S . -B build-aarch64 -DRFLEVEL_BUILD_WINDOW=OFF \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 && ctest --test-dir build-aarch64
#
# (or `cmake --preset aarch64`). The window is not cross-built: there is no Qt for arm64 in the
# cross libraries. GoogleTest is built inside the tree from Debian's sources
# (cmake/GoogleTestFromSource.cmake), since the installed one is for the build machine.
# On this machine `long double` is IEEE binary128 in software, not the x87 type.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(RFLEVEL_CROSS_TRIPLE aarch64-linux-gnu)
set(RFLEVEL_CROSS_ROOT /usr/${RFLEVEL_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${RFLEVEL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${RFLEVEL_CROSS_TRIPLE}-g++)

# Libraries and headers come from the cross tree only; programs run at build time (none here)
# would come from the build machine.
set(CMAKE_FIND_ROOT_PATH ${RFLEVEL_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest, and GoogleTest's discovery of the test names, run every test program through this.
find_program(RFLEVEL_QEMU_AARCH64 qemu-aarch64)
if(NOT RFLEVEL_QEMU_AARCH64)
  set(RFLEVEL_QEMU_AARCH64 qemu-aarch64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${RFLEVEL_QEMU_AARCH64} -L ${RFLEVEL_CROSS_ROOT})
