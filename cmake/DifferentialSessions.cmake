# The differential test's seeded typing sessions: the same sessions through a cross-built
# rflevel-cli and through a native reference build's (tests/differential/compare.sh), for every
# build that runs its tool elsewhere (wine, qemu-user, node). Its settings, and the tests for one
# tool; included by tests/differential and tests/web.
#
# The reference (RFLEVEL_REFERENCE_BUILD) is a native build of the same sources: its rflevel-cli
# is the reference, its key_sessions writes the sessions and its differing_rows compares the
# outputs. A pair whose outputs are known to differ in some texts lists them in
# RFLEVEL_DIFFERENTIAL_KNOWN_DIFFERENCES (with the reason); any other difference fails.
set(RFLEVEL_REFERENCE_BUILD "" CACHE PATH
    "A native build folder of the same sources: its rflevel-cli is the differential test's reference")
set(RFLEVEL_DIFFERENTIAL_SEEDS 1 2 3 4 CACHE STRING "The differential test's session seeds")
set(RFLEVEL_DIFFERENTIAL_COMMANDS 25000 CACHE STRING "Commands in each differential session")
set(RFLEVEL_DIFFERENTIAL_KNOWN_DIFFERENCES "" CACHE FILEPATH
    "The field texts in which this build's rflevel-cli is known to differ from the reference's")

# Adds differential.keys_seed_<seed> for each seed, `runner` running the tool (the emulator and
# the program, one string); sets `tests_variable` to their names.
function(rflevel_differential_key_sessions runner tests_variable)
  set(tests "")
  foreach(seed IN LISTS RFLEVEL_DIFFERENTIAL_SEEDS)
    add_test(NAME differential.keys_seed_${seed}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/differential/compare.sh ${RFLEVEL_REFERENCE_BUILD}
              "${runner}" ${seed} ${RFLEVEL_DIFFERENTIAL_COMMANDS}
              ${RFLEVEL_DIFFERENTIAL_KNOWN_DIFFERENCES})
    list(APPEND tests differential.keys_seed_${seed})
  endforeach()
  set(${tests_variable} ${tests} PARENT_SCOPE)
endfunction()
