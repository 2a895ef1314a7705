# Cross-building for Windows x64 with Debian's mingw-w64 (the POSIX threads variant, so that
# std::thread and std::mutex exist). Its long double is the x87 80-bit type, as the core needs.
#
#   cmake --preset windows        (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake)
#
# The programs are linked statically: they need no DLL beyond Windows' own. Tests run under
# wine through CMAKE_CROSSCOMPILING_EMULATOR: unless one is named (the preset names it), the
# wine loader of scripts/wine-environment.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RFLEVEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RFLEVEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RFLEVEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RFLEVEL_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${RFLEVEL_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${RFLEVEL_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${RFLEVEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in; Windows 10 is the oldest system supported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00")
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-environment.sh rflevel_wine_loader
       REGEX "^rflevel_wine_loader=")
  string(REPLACE "rflevel_wine_loader=" "" rflevel_wine_loader "${rflevel_wine_loader}")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${rflevel_wine_loader})
endif()
