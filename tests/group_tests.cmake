# Run by ctest, before the tests, for one test program (see marchbrute_add_tests): lists the
# program's tests and writes the ctest entries for them to OUT. The suites of short tests share
# one entry named after the program, so that they pay the program's start once (starting it is
# most of what such a suite costs, a few hundredths of a second each); a failure there names its
# test in the output. The suites whose names match ALONE get an entry per test instead (tests of
# seconds each, which the suite's jobs then run side by side). The tests matching OWN_DISPLAY run
# on an X display of their own through DISPLAY_WRAPPER: one per lone test, or one for a whole
# suite that is not ALONE (window tests that share what they make, such as the sound tests'
# renders, in one process). Variables: PROGRAM, OUT, ALONE, OWN_DISPLAY, DISPLAY_WRAPPER,
# ENVIRONMENT (a list), WORKING_DIRECTORY.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}" OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  # An entry that fails and says why, rather than a suite with the program's tests missing.
  file(WRITE "${OUT}" "add_test([==[${PROGRAM}.ListingFailed]==] \"${PROGRAM}\" --gtest_list_tests)\n")
  return()
endif()

function(entry name filter)
  cmake_parse_arguments(ARG "ALONE;LONG;DISPLAY" "" "" ${ARGN})
  set(command "\"${PROGRAM}\"")
  if(ARG_DISPLAY)
    set(command "\"${DISPLAY_WRAPPER}\" ${command}")
  endif()
  string(APPEND content "add_test([==[${name}]==] ${command} [==[--gtest_filter=${filter}]==])\n")
  set(properties "WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]")
  if(ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  if(ARG_ALONE)
    # A lone test that skips itself shows as skipped; a suite runs on when one of its tests skips.
    # The long ones start first, before ctest has costs of its own (a fresh build tree).
    string(APPEND properties " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] COST 20")
  elseif(ARG_LONG)
    string(APPEND properties " COST 20")
  endif()
  string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

set(content "")
set(suite "")
set(short "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # "Suite.  # TypeParam = ..." starts a suite, "  Test  # GetParam() = ..." is one of its tests.
  string(REGEX REPLACE "  +#.*" "" line "${line}")
  if(line STREQUAL "" OR line MATCHES "^Running main")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    if(suite MATCHES "${ALONE}")
    elseif(suite MATCHES "${OWN_DISPLAY}")
      entry("${suite}" "${suite}.*" LONG DISPLAY)
    else()
      list(APPEND short "${suite}.*")
    endif()
    continue()
  endif()
  string(STRIP "${line}" test)
  if(test MATCHES "^DISABLED_" OR NOT suite MATCHES "${ALONE}")
    continue()
  endif()
  if(suite MATCHES "${OWN_DISPLAY}")
    entry("${suite}.${test}" "${suite}.${test}" ALONE DISPLAY)
  else()
    entry("${suite}.${test}" "${suite}.${test}" ALONE)
  endif()
endforeach()
if(short)
  get_filename_component(program_name "${PROGRAM}" NAME)
  string(REPLACE ";" ":" filter "${short}")
  entry("${program_name}" "${filter}")
endif()
file(WRITE "${OUT}" "${content}")
