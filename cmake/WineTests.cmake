# Tests of the Windows build, cross-built here and run under wine.
#
# GoogleTest is built from Debian's sources with the cross compiler. Each test runs with
# WINEPREFIX set to a prefix that the fixture test `wine.prefix` makes afresh once per run
# (scripts/wine-prefix.sh), headless, in the build tree, with a home folder of its own;
# `wine.stop` ends its wineserver and removes it (0.7 GB) after the last test.
#
# A GoogleTest program is one CTest test that runs all of its cases (rflevel_gtest, in
# GoogleTestPrograms.cmake).

set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(RFLEVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
add_subdirectory(${RFLEVEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  if(TARGET ${lib} AND NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

# Cached, so that folders outside tests/ see them too.
set(RFLEVEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE INTERNAL "")
# The prefix's own home and XDG folders, and no menu builder, as scripts/wine-prefix.sh makes
# it: wine writes nothing into the user's home.
set(home ${RFLEVEL_WINE_PREFIX}/home)
set(RFLEVEL_WINE_ENVIRONMENT
  "WINEPREFIX=${RFLEVEL_WINE_PREFIX}" "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"
  "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_DATA_HOME=${home}/.local/share"
  "XDG_CACHE_HOME=${home}/.cache" "XDG_STATE_HOME=${home}/.local/state"
  CACHE INTERNAL "")
unset(home)

add_test(NAME wine.prefix
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh --fresh --headless
          ${RFLEVEL_WINE_PREFIX})
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine_prefix)
add_test(NAME wine.stop
  COMMAND sh -c "wineserver -k 2>/dev/null; rm -rf \"$0\" \"$0.lock\"" ${RFLEVEL_WINE_PREFIX})
set_tests_properties(wine.stop PROPERTIES
  FIXTURES_CLEANUP wine_prefix ENVIRONMENT "${RFLEVEL_WINE_ENVIRONMENT}")

# Gives `test` (a test of the calling folder) the prefix: the fixture and the environment that names it.
function(rflevel_wine_test test)
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine_prefix)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${RFLEVEL_WINE_ENVIRONMENT})
endfunction()
