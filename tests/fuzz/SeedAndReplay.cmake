# One fuzz target run as a test in a folder of its own, which is removed afterwards: the
# target writes its seed corpus there with the project's own writers and, for MODE replay,
# replays it with the inputs that once found a fault (REGRESSIONS, may be empty).
#   cmake -DTARGET=path -DMODE=seeds|replay [-DREGRESSIONS=folder] -P SeedAndReplay.cmake
if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
  set(temp "$ENV{TMPDIR}")
else()
  set(temp "/tmp")
endif()
string(RANDOM LENGTH 12 tag)
get_filename_component(name "${TARGET}" NAME)
set(folder "${temp}/kelvane-${name}-${tag}")
file(MAKE_DIRECTORY "${folder}/tmp" "${folder}/home")
# What the target or Qt keeps in the temporary or home folder stays in the test's folder too.
set(own_folders "TMPDIR=${folder}/tmp" "HOME=${folder}/home" "XDG_CONFIG_HOME=${folder}/home/.config"
                "XDG_CACHE_HOME=${folder}/home/.cache" "XDG_DATA_HOME=${folder}/home/.local/share")

execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${own_folders} "KELVANE_FUZZ_SEEDS=${folder}/corpus" "${TARGET}"
                RESULT_VARIABLE seeded)
set(replayed 0)
if(seeded EQUAL 0 AND MODE STREQUAL "replay")
  # A libFuzzer build writes the input that failed beside the corpus, not in the working folder.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${own_folders} "${TARGET}" -runs=0 "-artifact_prefix=${folder}/"
                          "${folder}/corpus" ${REGRESSIONS} RESULT_VARIABLE replayed)
endif()
file(REMOVE_RECURSE "${folder}")
if(NOT seeded EQUAL 0)
  message(FATAL_ERROR "${name}: the seed corpus could not be written (${seeded})")
endif()
if(NOT replayed EQUAL 0)
  message(FATAL_ERROR "${name}: replaying its corpus found a fault (${replayed})")
endif()
