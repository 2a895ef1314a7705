# GoogleTest programs of a cross build, run under CMAKE_CROSSCOMPILING_EMULATOR.
#
# Under the emulator every process takes a good part of a second to start, so a test program
# is one CTest test that runs all of its cases (its output names each failing case), not one
# CTest test per case found by gtest_discover_tests: this takes its place, with the same
# arguments, for the calls in this project.
include(GoogleTest)

function(gtest_discover_tests target)
  cmake_parse_arguments(arg "NO_PRETTY_TYPES;NO_PRETTY_VALUES" "TEST_PREFIX"
                        "EXTRA_ARGS;PROPERTIES" ${ARGN})
  set(test ${arg_TEST_PREFIX}${target})
  add_test(NAME ${test} COMMAND ${target} ${arg_EXTRA_ARGS})
  # PROPERTIES NAME VALUE...: a list value (ENVIRONMENT "A=1;B=2") arrives split into its
  # items, so a new property starts at each word that is a property's name.
  set(name "")
  foreach(word IN LISTS arg_PROPERTIES)
    if(word MATCHES "^[A-Z_]+$")
      set(name ${word})
    elseif(name)
      set_property(TEST ${test} APPEND PROPERTY ${name} "${word}")
    endif()
  endforeach()
endfunction()
