# The core look-up check's own test: small trees with planted files, checked by CheckCoreLookups.cmake
# in a child process with a list of the case's own. Run as: cmake -DWORK=<scratch folder> -P TestCheckCoreLookups.cmake
#   case name | file | its text | the list (files joined by ",") | expected: "ok" or a part of the complaint
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckScriptCases.cmake)
set(cases
  "look-up outside the list|model/SPlanted.cpp|auto* p = GetCoreAs<SPrefsCore>()||model/SPlanted.cpp looks the core up: auto* p = GetCoreAs<SPrefsCore>()"
  "look-up on the list|model/SPlanted.cpp|auto* p = GetCoreAs<SPrefsCore>()|model/SPlanted.cpp|ok"
  "look-up in a header, spaced|library/ui/WPlanted.h|return GetCoreAs <SLibraryCore>()||library/ui/WPlanted.h looks the core up"
  "another file on the list|shell/SPlanted.cpp|GetCoreAs<STonvaleCore>()|shell/SOther.cpp,shell/SPlanted.cpp|ok"
  "listed file without a look-up|model/SPlanted.cpp|HandOff<SMessageDialogBase>()|model/SPlanted.cpp|model/SPlanted.cpp is listed but looks nothing up"
  "tests are not searched|tests/SPlantedTest.cpp|GetCoreAs<SCore>()||ok"
  "folder without a build file|scratch/SPlanted.cpp|GetCoreAs<SCore>()||ok")

if(NOT WORK)
  message(FATAL_ERROR "TestCheckCoreLookups: give -DWORK=<scratch folder>")
endif()
set(failures "")
set(index 0)
foreach(row IN LISTS cases)
  tunara_case_fields("${row}" name file text listed expected)
  math(EXPR index "${index} + 1")
  set(tree "${WORK}/case${index}")
  file(REMOVE_RECURSE "${tree}")
  # Every folder of the tree is a built one but scratch/; a clean neighbour and a listed file
  # that keeps its look-up stand beside the planted file.
  foreach(folder model library shell tests)
    file(WRITE "${tree}/${folder}/CMakeLists.txt" "")
  endforeach()
  file(WRITE "${tree}/shell/SOther.cpp" "void F() { GetCoreAs<SCore>(); }\n")
  file(WRITE "${tree}/model/SGood.cpp" "// the core's part is a reference: GetCore() alone is no look-up\nGetCore();\n")
  file(WRITE "${tree}/${file}" "// planted\n  ${text}\n")
  set(list_arg "shell/SOther.cpp")
  if(NOT listed STREQUAL "")
    string(REPLACE "," "|" list_arg "${listed}")
    if(NOT list_arg MATCHES "shell/SOther.cpp")
      string(APPEND list_arg "|shell/SOther.cpp")
    endif()
  endif()
  tunara_run_check_case("${name}" ${CMAKE_CURRENT_LIST_DIR}/CheckCoreLookups.cmake ${tree} "${expected}"
    "-DLIST_OVERRIDE=${list_arg}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
