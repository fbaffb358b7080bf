# Writes a ctest file with one test per test suite of a test program: each suite runs in one
# process, which saves the program's start-up and exit (sanitizer set-up and leak scan) per test.
# Run after the program is built: cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D WORKDIR=...
# -D SLOW_SUITES=... -P. SLOW_SUITES lists "suite seconds" lines (# starts a comment): those suites
# get that COST, so that ctest starts them first.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${status}")
endif()
# Parameter comments may hold any character; only the suite lines (no indent) are wanted.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
if(SLOW_SUITES)
  file(STRINGS "${SLOW_SUITES}" slow REGEX "^[A-Za-z0-9_/]+ [0-9]+$")
  foreach(entry IN LISTS slow)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 seconds)
    set(cost_${name} ${seconds})
  endforeach()
endif()
set(content "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
           "add_test([=[${suite}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
           "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=])\n")
    if(DEFINED cost_${suite})
      string(APPEND content "set_tests_properties([=[${suite}]=] PROPERTIES COST ${cost_${suite}})\n")
    endif()
  endif()
endforeach()
# Tests are named by suite, so a suite name may be used by one test program only.
get_filename_component(dir "${CTEST_FILE}" DIRECTORY)
file(GLOB others "${dir}/*_suites.cmake")
list(REMOVE_ITEM others "${CTEST_FILE}")
foreach(other IN LISTS others)
  file(STRINGS "${other}" taken REGEX "^add_test")
  foreach(entry IN LISTS taken)
    string(REGEX REPLACE "^add_test\\(\\[=\\[([A-Za-z0-9_/]+).*" "\\1" name "${entry}")
    string(FIND "${content}" "add_test([=[${name}]=]" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "test suite ${name} of ${TEST_EXECUTABLE} is also in ${other}: rename one")
    endif()
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
