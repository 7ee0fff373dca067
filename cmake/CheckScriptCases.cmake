# Shared by the tests of the tree checks (TestCheckLayers.cmake, TestCheckCoreLookups.cmake,
# TestCheckWindowRefs.cmake): runs a check script on a planted tree in a child process and appends
# to the caller's `failures` when the
# result is not the one expected: "ok" (the check passes), else a list of texts that must all stand
# in its complaint (blanks and line breaks count as one blank). Further arguments go to the script.
function(tunara_run_check_case name script tree expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} ${ARGN} -P ${script}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(failure "")
  if(expected STREQUAL "ok")
    if(NOT code EQUAL 0)
      set(failure "refused a sound tree\n${err}")
    endif()
  elseif(code EQUAL 0)
    set(failure "the planted line passed")
  else()
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${err}")
    foreach(text IN LISTS expected)
      string(FIND "${flat}" "${text}" at)
      if(at LESS 0)
        set(failure "expected \"${text}\", got\n${err}")
        break()
      endif()
    endforeach()
  endif()
  if(NOT failure STREQUAL "")
    set(failures "${failures}${name}: ${failure}\n" PARENT_SCOPE)
  endif()
endfunction()

# Splits a case row of the tests' tables ("field|field|...") into the variables named, in order,
# in the caller's scope.
macro(tunara_case_fields row)
  string(REPLACE "|" ";" tunara_case_row "${row}")
  set(tunara_case_at 0)
  foreach(tunara_case_var ${ARGN})
    list(GET tunara_case_row ${tunara_case_at} ${tunara_case_var})
    math(EXPR tunara_case_at "${tunara_case_at} + 1")
  endforeach()
endmacro()
