# One web-build check, run by CTest: the web build plays a script exactly as the desktop build does.
#   cmake -DNODE=node -DWEB=toyphone.js -DNATIVE=toyphone -DSCRIPT=x.script -DGOLDEN=x.jsonl -DOUT=dir
#         -P same_game.cmake
# Replays SCRIPT with seed 1 under Node: its trace must be GOLDEN byte for byte, and every shot it
# takes, and one of its last frame, must be the desktop build's shot of the same moment, byte for byte
# (the same pixels, written by the same libpng and zlib).
foreach(var NODE WEB NATIVE SCRIPT GOLDEN OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "same_game.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT EXISTS "${WEB}")
  message(FATAL_ERROR "no web build at ${WEB} (cmake --preset web && cmake --build --preset web)")
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/web-shots" "${OUT}/native-shots")
# A shot writes no trace line, so the script with one more at its end still has the golden trace.
file(READ "${SCRIPT}" text)
file(WRITE "${OUT}/run.script" "${text}\nshot zz-last-frame\n")
set(SCRIPT "${OUT}/run.script")
execute_process(COMMAND "${NODE}" "${WEB}" --headless --script "${SCRIPT}" --seed 1 --trace "${OUT}/trace.jsonl"
                        --shots "${OUT}/web-shots"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the web build exited with ${status} on ${SCRIPT}:\n${errors}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${GOLDEN}" "${OUT}/trace.jsonl" RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u "${GOLDEN}" "${OUT}/trace.jsonl" COMMAND head -n 40)
  message(FATAL_ERROR "the web build's trace of ${SCRIPT} differs from ${GOLDEN}")
endif()

file(GLOB shots RELATIVE "${OUT}/web-shots" "${OUT}/web-shots/*.png")
if(NOT shots)
  message(FATAL_ERROR "the web build wrote no shot of ${SCRIPT}")
else()
  execute_process(COMMAND "${NATIVE}" --headless --script "${SCRIPT}" --seed 1 --shots "${OUT}/native-shots"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the desktop build exited with ${status} on ${SCRIPT}:\n${errors}")
  endif()
  foreach(shot ${shots})
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/native-shots/${shot}" "${OUT}/web-shots/${shot}"
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "the web build's shot ${shot} of ${SCRIPT} differs from the desktop's (${OUT})")
    endif()
  endforeach()
  list(LENGTH shots n)
  message(STATUS "${n} shots the same as the desktop's")
endif()
