# Runs COMMAND (a list joined by "@") and passes only when it fails with output that
# matches every pattern of EXPECT (joined by "|"), in order to show that a check rejects
# what it must reject.
string(REPLACE "@" ";" command "${COMMAND}")
string(REPLACE "|" ";" patterns "${EXPECT}")
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed where it must fail:\n${out}")
endif()
foreach(pattern IN LISTS patterns)
  string(FIND "${out}" "${pattern}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check failed without \"${pattern}\":\n${out}")
  endif()
endforeach()
message(STATUS "Failed as expected:\n${out}")
