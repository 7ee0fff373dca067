# Checks that GUI-free headers hand windows on as SWindowRef (foundation/SWindowRef.h), never as an
# untyped pointer. Run as a script: cmake -DROOT=<source tree> -P CheckWindowRefs.cmake (fails with
# a list of the offending lines).
#
# A header is GUI-free unless it lies in a ui/ folder or includes a Qt header (the shell's windows).
# Every top-level folder of the tree is checked but those below, so a new subsystem folder is
# checked from its first file. A declaration is refused when a `void*` (const or not) names a
# window: a parameter, member or function whose name speaks of a window, parent, owner, port,
# widget, frame, dialog or view. An unnamed `void*` parameter says nothing and is not caught.
cmake_minimum_required(VERSION 3.25)
set(unchecked_folders tests tools resources cmake scripts build)
set(window_words "[Ww]indow|[Ww]nd|[Pp]arent|[Oo]wner|[Pp]ort|[Ww]idget|[Ff]rame|[Dd]ialog|[Vv]iew")
set(window_pointer "void[ \t]*\\*[ \t]*(const[ \t]+)?[A-Za-z0-9_]*(${window_words})[A-Za-z0-9_]*")

if(NOT ROOT)
  message(FATAL_ERROR "CheckWindowRefs: give -DROOT=<source tree>")
endif()

file(GLOB tops LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(violations "")
foreach(top ${tops})
  if(NOT IS_DIRECTORY "${ROOT}/${top}" OR top IN_LIST unchecked_folders OR top MATCHES "^\\.|^build")
    continue()
  endif()
  file(GLOB_RECURSE headers RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp")
  foreach(header ${headers})
    if(header MATCHES "(^|/)ui/")
      continue()
    endif()
    file(STRINGS "${ROOT}/${header}" qt REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    if(qt)
      continue()
    endif()
    file(STRINGS "${ROOT}/${header}" lines REGEX "${window_pointer}")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      string(APPEND violations "  ${header}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(NOT violations STREQUAL "")
  message(FATAL_ERROR "Window check failed: hand windows on as SWindowRef:\n${violations}")
endif()
message(STATUS "Window check: GUI-free headers pass no window as void*")
