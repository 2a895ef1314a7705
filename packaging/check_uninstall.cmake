# `make install` and then `make uninstall` (packaging/install.cmake, packaging/uninstall.cmake)
# in a scratch prefix that already holds files and folders of its own: after the install the
# programs, the manual pages, the completion and the documents are there; after the uninstall
# the prefix is as it was, its own files and folders (an empty one too) untouched.
#   cmake -DSOURCE_DIR=. -DBUILD_DIR=build -DSCRATCH=... -DCOMPLETION_DIR=... -P this file
set(prefix ${SCRATCH}/prefix)
set(record ${SCRATCH}/install-record.txt)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${prefix}/bin ${prefix}/share/man/man1 ${prefix}/share/applications)
file(WRITE ${prefix}/bin/other-program "")
file(WRITE ${prefix}/share/applications/other.desktop "")

# The prefix's files and folders, one per line.
function(tree variable)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${prefix} ${prefix}/*)
  list(SORT entries)
  set(${variable} "${entries}" PARENT_SCOPE)
endfunction()
tree(before)

function(run what)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
endfunction()
# Installing twice, as a user may, records nothing twice and loses nothing.
foreach(round 1 2)
  run("make install" -DBUILD_DIR=${BUILD_DIR} -DPREFIX=${prefix} -DRECORD=${record}
      -P ${SOURCE_DIR}/packaging/install.cmake)
endforeach()

set(expected bin/rflevel-cli share/man/man1/rflevel-cli.1.gz share/doc/rflevel/copyright
    share/doc/rflevel/changelog.gz ${COMPLETION_DIR}/rflevel-cli)
if(EXISTS ${prefix}/bin/rflevel)
  list(APPEND expected share/man/man1/rflevel.1.gz)
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "make install did not install ${f}")
  endif()
endforeach()
file(STRINGS ${record} lines)
list(LENGTH lines recorded)
list(REMOVE_DUPLICATES lines)
list(LENGTH lines distinct)
if(NOT recorded EQUAL distinct)
  message(FATAL_ERROR "the record of make install names an entry twice")
endif()
foreach(line IN LISTS lines)
  if(line MATCHES "^folder ${prefix}/(bin|share|share/man|share/man/man1|share/applications)$")
    message(FATAL_ERROR "the record claims a folder that was there before: ${line}")
  endif()
endforeach()

run("make uninstall" -DRECORD=${record} -P ${SOURCE_DIR}/packaging/uninstall.cmake)
tree(after)
if(NOT after STREQUAL before)
  list(REMOVE_ITEM after ${before})
  message(FATAL_ERROR "after make uninstall the prefix is not as it was: left ${after}; "
                      "before: ${before}")
endif()
if(EXISTS ${record})
  message(FATAL_ERROR "make uninstall kept its record ${record}")
endif()
message(STATUS "make uninstall left the prefix as it was: ${before}")
file(REMOVE_RECURSE ${SCRATCH})
