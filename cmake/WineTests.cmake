# Tests of the Windows build, cross-built here and run under wine.
#
# Each test runs with WINEPREFIX set to a prefix that the fixture test `wine.prefix` makes
# afresh once per run (scripts/wine-prefix.sh), headless, in the build tree, with the
# environment of scripts/wine-environment.sh (a home folder of its own inside the prefix);
# `wine.stop` ends its wineserver and removes it (0.7 GB) after the last test.
#
# A GoogleTest program is one CTest test that runs all of its cases (rflevel_gtest, in
# GoogleTestPrograms.cmake).

# Cached, so that folders outside tests/ see them too.
set(RFLEVEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE INTERNAL "")
# The environment of every wine run, as the shell scripts source it, with this prefix.
set(environment_file ${PROJECT_SOURCE_DIR}/scripts/wine-environment.sh)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${environment_file})
file(STRINGS ${environment_file} lines REGEX "^ *export [A-Za-z_][A-Za-z0-9_]*=")
set(WINEPREFIX ${RFLEVEL_WINE_PREFIX})
set(environment "WINEPREFIX=${WINEPREFIX}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^ *export " "" line "${line}")
  string(CONFIGURE "${line}" line)
  list(APPEND environment "${line}")
endforeach()
set(RFLEVEL_WINE_ENVIRONMENT ${environment} CACHE INTERNAL "")
unset(WINEPREFIX)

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

# Marks `test`, a wine test, as one that shows windows on the prefix's desktop. All the prefix's
# programs share that one desktop and its one foreground window: a window another test shows
# takes the activation from the windows of a test that checks where the activation goes. Such
# tests therefore never run at the same time as each other.
function(rflevel_wine_window_test test)
  set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK wine_prefix_desktop)
endfunction()
