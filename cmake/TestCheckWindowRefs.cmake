# The window check's own test: small trees with one planted header each, checked by
# CheckWindowRefs.cmake in a child process. Run as: cmake -DWORK=<scratch folder> -P TestCheckWindowRefs.cmake
#   case name | planted header | its declaration | expected: "ok" or "refused"
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckScriptCases.cmake)
set(cases
  "window parameter|library/SPlanted.h|bool Run(void* parent)|refused"
  "window member, const and spaced|media/SPlanted.h|const void * m_ownerWindow = nullptr|refused"
  "window getter|shell/SPlanted.h|virtual void* DialogOwner() { return nullptr }|refused"
  "stand-in below the foundation|platform/audio/CPlanted.h|void SetPort(void* port)|refused"
  "folder added later|transfer/SPlanted.h|void Show(void *const owner)|refused"
  "typed window|model/SPlanted.h|void OpenFile(SWindowRef parent)|ok"
  "buffer|platform/fs/SPlanted.h|int Write(const void* buffer, size_t size)|ok"
  "window folder|library/ui/WPlanted.h|void Run(void* parent)|ok"
  "shell window including Qt|shell/WPlanted.h|#include <QWidget>\nvoid Run(void* parent)|ok"
  "source file|library/SPlanted.cpp|static void Run(void* parent) {}|ok"
  "test folder|tests/library/Planted.h|void Run(void* parent)|ok")

if(NOT WORK)
  message(FATAL_ERROR "TestCheckWindowRefs: give -DWORK=<scratch folder>")
endif()
set(failures "")
set(index 0)
foreach(row IN LISTS cases)
  tunara_case_fields("${row}" name file declaration expected)
  math(EXPR index "${index} + 1")
  set(tree "${WORK}/case${index}")
  file(REMOVE_RECURSE "${tree}")
  # A sound neighbour in every tree, so a case fails only through its planted line.
  file(WRITE "${tree}/media/SGood.h" "#pragma once\n#include \"foundation/SWindowRef.h\"\nvoid Show(SWindowRef window, const void* data)\;\n")
  file(WRITE "${tree}/${file}" "// planted\n${declaration}\n")
  if(NOT expected STREQUAL "ok")
    set(expected "${file}:")  # the complaint names the planted file
  endif()
  tunara_run_check_case("${name}" ${CMAKE_CURRENT_LIST_DIR}/CheckWindowRefs.cmake "${tree}" "${expected}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
