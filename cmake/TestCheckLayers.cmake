# The layer check's own test: small trees with one planted include each, checked by CheckLayers.cmake
# in a child process. Run as: cmake -DWORK=<scratch folder> -P TestCheckLayers.cmake
#   case name | file that includes | the include | expected: "ok" or a part of the complaint
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckScriptCases.cmake)
set(cases
  "upward include|foundation/SPlanted.cpp|media/SMovie.h|media, which is not below foundation"
  "upward include from a header|media/SPlanted.h|model/SSequence.h|model, which is not below media"
  "another subsystem's internal folder|model/SPlanted.cpp|library/internal/SQuery.h|the internal folder of library"
  "another stand-in's internal folder|platform/audio/CPlanted.cpp|platform/movie/internal/CBigEndian.h|the internal folder of platform/movie"
  "own internal folder from a sibling folder|foundation/xpath/SPlanted.cpp|foundation/xml/internal/XmlChars.h|ok"
  "window layer from GUI-free code|model/SPlanted.cpp|media/ui/WPlanted.h|a window layer, from GUI-free model"
  "the library's windows below the model|library/ui/WPlanted.cpp|model/SSequence.h|model, which is not below library/ui"
  "windows of a lower subsystem|timeline/ui/WPlanted.cpp|library/ui/WFinder.h|ok"
  "sibling stand-ins|platform/fs/SPlanted.cpp|platform/movie/CMovie.h|platform/movie, which is not below platform/fs"
  "installer interface outside the setup action|foundation/SPlanted.cpp|platform/msi/SMsiSession.h|only the setup action uses"
  "setup action beyond the installer interface|setup_action/Planted.cpp|foundation/SCore.h|the setup action uses only platform/msi"
  "setup action and its interface|setup_action/Planted.cpp|platform/msi/SMsiSession.h|ok"
  "angle brackets|transfer/SPlanted.cpp|<library/SLibraryCore.h>|library, which is not below transfer"
  "the update manager over the library|updates/SPlanted.cpp|library/SLibraryManager.h|ok"
  "folder in no layer|media/SPlanted.cpp|tools/Demo.h|a folder that is in no layer"
  "downward include|shell/SPlanted.cpp|timeline/STimeline.h|ok")

if(NOT WORK)
  message(FATAL_ERROR "TestCheckLayers: give -DWORK=<scratch folder>")
endif()
set(failures "")
set(index 0)
foreach(row IN LISTS cases)
  tunara_case_fields("${row}" name file header expected)
  math(EXPR index "${index} + 1")
  set(tree "${WORK}/case${index}")
  file(REMOVE_RECURSE "${tree}")
  # A well-layered neighbour in every tree, so a case fails only through its planted line.
  file(WRITE "${tree}/media/SGood.cpp" "#include \"foundation/SCore.h\"\n#include <vector>\n#include <curl/curl.h>\n")
  file(WRITE "${tree}/tools/Demo.h" "")
  if(header MATCHES "^<")
    set(line "#include ${header}")
  else()
    set(line "#include \"${header}\"")
  endif()
  file(WRITE "${tree}/${file}" "// planted\n  ${line}\n")
  if(NOT expected STREQUAL "ok")
    set(expected "${file} includes;${expected}")
  endif()
  tunara_run_check_case("${name}" ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake ${tree} "${expected}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
