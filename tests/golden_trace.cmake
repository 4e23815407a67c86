# One golden-trace check, run by CTest:
#   cmake -DGAME=toyphone -DSCRIPT=x.script -DGOLDEN=x.jsonl -DOUT=x.jsonl -P golden_trace.cmake
# Replays SCRIPT headless with seed 1 and compares the trace with GOLDEN byte for byte. A missing or
# different golden trace fails; with TOYPHONE_UPDATE_GOLDEN=1 in the environment the run's trace
# becomes the golden one instead (look at the diff before committing it).
foreach(var GAME SCRIPT GOLDEN OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "golden_trace.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")
execute_process(COMMAND "${GAME}" --headless --script "${SCRIPT}" --seed 1 --trace "${OUT}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GAME} exited with ${status} on ${SCRIPT}:\n${errors}")
endif()

if("$ENV{TOYPHONE_UPDATE_GOLDEN}" STREQUAL "1")
  file(COPY_FILE "${OUT}" "${GOLDEN}")
  message(STATUS "updated golden trace ${GOLDEN}")
  return()
endif()

if(NOT EXISTS "${GOLDEN}")
  message(FATAL_ERROR "no golden trace ${GOLDEN}; this run's trace is ${OUT}. "
                      "Look at it, then record it with TOYPHONE_UPDATE_GOLDEN=1 ctest -L golden")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${GOLDEN}" "${OUT}" RESULT_VARIABLE differs)
if(differs)
  find_program(DIFF diff)
  find_program(HEAD head)
  if(DIFF AND HEAD)
    execute_process(COMMAND "${DIFF}" -u "${GOLDEN}" "${OUT}" COMMAND "${HEAD}" -n 60)
  endif()
  message(FATAL_ERROR "the trace of ${SCRIPT} differs from ${GOLDEN}; this run's trace is ${OUT}")
endif()
