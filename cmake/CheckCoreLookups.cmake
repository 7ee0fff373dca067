# Checks that the core is looked up at run time (GetCoreAs<>) only by the files on the list below.
# Run as a script: cmake -DROOT=<source tree> -P CheckCoreLookups.cmake (fails with a list of the
# offending lines).
#
# Parts that live inside a running core get their collaborators as constructor references from the
# core or the application; a look-up stays only where a caller may run before start-up or after
# shut-down (no core yet, or none any more), or where it is not yet passed down. Every folder of
# ours with a CMakeLists.txt is searched, except tests/ (tests look at the core they built).
# A file that no longer looks the core up leaves the list: a listed file without a look-up fails
# too, so the list never grows stale.
#   file                                       why it may look the core up
cmake_minimum_required(VERSION 3.25)
set(tunara_core_lookups
  "foundation/SCore.h                           the look-up itself"
  "foundation/SStringDatabase.cpp               message texts are asked for before start-up and after shut-down"
  "media/SMovieWrapper.cpp                      movies are disposed of where no core runs (the media layer's readers)"
  "shell/SApplication.cpp                       the application runs before start-up and after shut-down")

if(NOT ROOT)
  message(FATAL_ERROR "CheckCoreLookups: give -DROOT=<source tree>")
endif()
if(DEFINED LIST_OVERRIDE)  # the check's own test gives a list of its own
  string(REPLACE "|" ";" tunara_core_lookups "${LIST_OVERRIDE}")
endif()

set(allowed)
foreach(row ${tunara_core_lookups})
  string(REGEX MATCH "^[^ ]+" file "${row}")
  list(APPEND allowed ${file})
endforeach()

file(GLOB children RELATIVE "${ROOT}" "${ROOT}/*")
set(problems "")
set(seen)
foreach(top ${children})
  if(top STREQUAL "tests" OR NOT EXISTS "${ROOT}/${top}/CMakeLists.txt")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${ROOT}"
    "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.c")
  foreach(file ${files})
    file(STRINGS "${ROOT}/${file}" lines REGEX "GetCoreAs[ \t]*<")
    if(NOT lines)
      continue()
    endif()
    list(APPEND seen ${file})
    if(NOT file IN_LIST allowed)
      foreach(line ${lines})
        string(STRIP "${line}" line)
        string(APPEND problems "  ${file} looks the core up: ${line}\n")
      endforeach()
    endif()
  endforeach()
endforeach()
foreach(file ${allowed})
  if(NOT file IN_LIST seen)
    string(APPEND problems "  ${file} is listed but looks nothing up: take it off the list\n")
  endif()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "Core look-up check failed (pass the part down as a reference, or list the file "
    "with the reason a caller may run without a core):\n${problems}")
endif()
message(STATUS "Core look-up check: only the listed files look the core up")
