# rflevel_gtest(TARGET [NO_PRETTY_VALUES] [PROPERTIES NAME VALUE...]): the CTest tests of the
# GoogleTest program TARGET, with the test properties PROPERTIES.
#
# In a native build each case is a CTest test of its own, found by gtest_discover_tests after
# the build. A cross build runs its programs under CMAKE_CROSSCOMPILING_EMULATOR (qemu-user,
# wine), where every process takes a good part of a second to start and, under wine, no prefix
# exists at build time to list the cases in: there the program is one CTest test named TARGET
# that runs all of its cases (its output names each failing case), and in the Windows build it
# runs in the tests' wine prefix (WineTests.cmake).
include(GoogleTest)

function(rflevel_gtest target)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} ${ARGN})
    return()
  endif()
  cmake_parse_arguments(arg "NO_PRETTY_VALUES" "" "PROPERTIES" ${ARGN})
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "rflevel_gtest(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_test(NAME ${target} COMMAND ${target})
  # PROPERTIES NAME VALUE...: a list value (ENVIRONMENT "A=1;B=2") arrives split into its
  # items, so a new property starts at each word that is a property's name.
  set(name "")
  foreach(word IN LISTS arg_PROPERTIES)
    if(word MATCHES "^[A-Z_]+$")
      set(name ${word})
    elseif(name)
      set_property(TEST ${target} APPEND PROPERTY ${name} "${word}")
    endif()
  endforeach()
  if(COMMAND rflevel_wine_test)
    rflevel_wine_test(${target})
  endif()
endfunction()
