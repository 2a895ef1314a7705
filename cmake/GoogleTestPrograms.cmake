# rflevel_gtest(TARGET [NO_PRETTY_VALUES] [PROPERTIES NAME VALUE...]): the CTest tests of the
# GoogleTest program TARGET, with the test properties PROPERTIES.
#
# PROPERTIES is read as set_tests_properties reads it: names and values in turn, each one
# argument, so a list value stays whole (ENVIRONMENT "LC_ALL=C;LANG=C" is one value of two items)
# and a value may be any word, upper-case ones too.
#
# In a native build each case is a CTest test of its own, found by gtest_discover_tests after
# the build. A cross build runs its programs under CMAKE_CROSSCOMPILING_EMULATOR (qemu-user,
# wine), where every process takes a good part of a second to start and, under wine, no prefix
# exists at build time to list the cases in: there the program is one CTest test named TARGET
# that runs all of its cases (its output names each failing case), and in the Windows build it
# runs in the tests' wine prefix (WineTests.cmake).
include(GoogleTest)

function(rflevel_gtest target)
  # The arguments one by one (ARGV<n>), since ARGN has lost where a list value ends.
  set(pretty "")
  set(names "")
  set(i 1)
  while(i LESS ARGC)
    set(word "${ARGV${i}}")
    if(word STREQUAL "NO_PRETTY_VALUES")
      set(pretty NO_PRETTY_VALUES)
      math(EXPR i "${i} + 1")
    elseif(word STREQUAL "PROPERTIES")
      math(EXPR i "${i} + 1")
      while(i LESS ARGC)
        math(EXPR v "${i} + 1")
        if(NOT v LESS ARGC)
          message(FATAL_ERROR "rflevel_gtest(${target}): the property ${ARGV${i}} has no value")
        endif()
        set(name "${ARGV${i}}")
        list(APPEND names ${name})
        set(value_of_${name} "${ARGV${v}}")
        math(EXPR i "${v} + 1")
      endwhile()
    else()
      message(FATAL_ERROR "rflevel_gtest(${target}): unknown argument ${word}")
    endif()
  endwhile()

  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} ${pretty})
    if(names)
      # The cases are known only once the program is built: CTest sets the properties on them
      # when it reads the list of the discovered cases, from a file included after it.
      set(text "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES")
      foreach(name IN LISTS names)
        string(APPEND text "\n    ${name} [==[${value_of_${name}}]==]")
      endforeach()
      string(APPEND text ")\nendif()\n")
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
      file(WRITE ${file} "${text}")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
    endif()
    return()
  endif()

  add_test(NAME ${target} COMMAND ${target})
  foreach(name IN LISTS names)
    set_property(TEST ${target} PROPERTY ${name} "${value_of_${name}}")
  endforeach()
  if(COMMAND rflevel_wine_test)
    rflevel_wine_test(${target})
  endif()
endfunction()
