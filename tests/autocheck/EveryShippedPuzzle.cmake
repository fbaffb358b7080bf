# Runs the game's batch checker over every built-in puzzle for a fresh user, then reads its log:
# each puzzle loaded, each ending in success, no error or warning, the total time at the end.
#   cmake -D TOOL=<fanglerators-autocheck> -D PROGRAM_DIR=<data set> -D LEVELS=<puzzle sources>
#         -D WORK=<scratch folder> -P EveryShippedPuzzle.cmake
foreach(var TOOL PROGRAM_DIR LEVELS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/config/fanglerators" "${WORK}/data" "${WORK}/run")
file(WRITE "${WORK}/config/fanglerators/Fanglerators.INI"
     "[Fanglerators]\r\nAutoCheck=1\r\nQuickExit=1\r\n[AutoCheck]\r\nStart=0\r\nEnd=9999\r\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HOME=${WORK}/home" "XDG_CONFIG_HOME=${WORK}/config"
          "XDG_DATA_HOME=${WORK}/data" "XDG_RUNTIME_DIR=${WORK}/run" "TMPDIR=${WORK}/run"
          "FANGLERATORS_HOME=${PROGRAM_DIR}" "${TOOL}"
  TIMEOUT 600
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

set(log_path "${WORK}/data/fanglerators/AutoCheck.txt")
set(log "")
if(EXISTS "${log_path}")
  file(READ "${log_path}" log)
endif()
set(faults "")
if(NOT code STREQUAL "0")
  string(APPEND faults "the checker ended with ${code}\n")
endif()
if(NOT EXISTS "${log_path}")
  string(APPEND faults "no log at ${log_path}\n")
endif()
file(GLOB puzzles "${LEVELS}/Fngl*.json")
list(LENGTH puzzles expected)
string(REGEX MATCHALL "\nLoaded [^\n]*" loaded "${log}")
list(LENGTH loaded loaded_count)
string(REGEX MATCHALL "--> Success!" solved "${log}")
list(LENGTH solved solved_count)
if(NOT loaded_count EQUAL expected)
  string(APPEND faults "${loaded_count} puzzles loaded of ${expected}\n")
endif()
if(NOT solved_count EQUAL loaded_count)
  string(APPEND faults "${solved_count} of ${loaded_count} puzzles ended in success\n")
endif()
foreach(bad "--> Error" "Part order has changed" "occupy the exact same location" "Unable to pick up")
  string(FIND "${log}" "${bad}" at)
  if(NOT at EQUAL -1)
    string(APPEND faults "the log says \"${bad}\"\n")
  endif()
endforeach()
string(FIND "${log}" "\nTotal Time: " at)
if(at EQUAL -1)
  string(APPEND faults "no total time in the log\n")
endif()
if(faults)
  message(FATAL_ERROR "${faults}\nThe log:\n${log}\nOutput:\n${out}\n${err}")
endif()
message(STATUS "${loaded_count} puzzles checked")
