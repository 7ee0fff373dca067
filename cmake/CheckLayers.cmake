# Checks that no source file includes a header of a higher layer or another subsystem's internal/
# folder. Run as a script: cmake -DROOT=<source tree> -P CheckLayers.cmake (fails with a list of the
# offending includes).
#
# Each folder below is a layer unit with a rank; a file may include headers of its own unit and of
# units ranked below it, except that GUI-free units never include a window unit (*/ui, shell).
# Siblings of one rank (the platform stand-ins) do not include each other unless ranked so.
# platform/msi is the installer's interface: only the setup action (which includes nothing else of
# ours) and msi itself use it. Folders not listed here (tests, tools, resources) are not checked,
# and an include of an unlisted folder of ours is refused.
#   unit               rank  kind
cmake_minimum_required(VERSION 3.25)
set(tunara_layer_table
  "platform            0     base"   # SPlatformErrors.h: the error blocks of every stand-in
  "platform/fs         1     base"
  "platform/msi        1     base"
  "platform/movie      2     base"   # its temporary files are the replacing file's (fs)
  "platform/registry   2     base"
  "platform/url        2     base"
  "platform/audio      3     base"   # plays movies
  "platform/cd         4     base"   # previews through the sound output
  "foundation          10    base"
  "foundation/ui       15    ui"
  "media               20    base"
  "media/ui            25    ui"
  "transfer            30    base"   # the file processors, used by the library's downloads
  "library             40    base"
  "library/ui          42    ui"     # the finder and wizard hand cues to a target the shell gives them
  "updates             45    base"   # the update manager, which asks the library to rebuild
  "updates/ui          46    ui"
  "model               50    base"
  "model/ui            56    ui"
  "timeline            60    base"
  "timeline/ui         65    ui"
  "shell               70    ui"     # with shell/ui: one target, the program
  "setup_action        100   base")

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: give -DROOT=<source tree>")
endif()

set(units)
foreach(row ${tunara_layer_table})
  string(REGEX MATCHALL "[^ ]+" fields "${row}")
  list(GET fields 0 unit)
  list(GET fields 1 rank)
  list(GET fields 2 kind)
  list(APPEND units ${unit})
  set(rank_${unit} ${rank})
  set(kind_${unit} ${kind})
endforeach()
set(top_folders)
foreach(unit ${units})
  string(REGEX REPLACE "/.*" "" top ${unit})
  list(APPEND top_folders ${top})
endforeach()
list(REMOVE_DUPLICATES top_folders)

# The unit a path (relative to the root) belongs to: the longest listed folder that holds it.
function(unit_of path out)
  set(best "")
  foreach(unit ${units})
    string(LENGTH "${unit}" n)
    string(LENGTH "${best}" b)
    if(path MATCHES "^${unit}/" AND n GREATER b)
      set(best ${unit})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The subsystem that owns a path's internal/ folders: the platform stand-in, else the top folder.
function(subsystem_of path out)
  if(path MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" top "${path}")
    set(${out} "${top}" PARENT_SCOPE)
  endif()
endfunction()

set(violations "")
foreach(top ${top_folders})
  file(GLOB_RECURSE files RELATIVE "${ROOT}"
    "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.c")
  foreach(file ${files})
    unit_of("${file}" from)
    subsystem_of("${file}" from_subsystem)
    file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      # Headers of ours name their folder from the root; a first folder that is not ours is a
      # library's.
      if(NOT line MATCHES "include[ \t]*[<\"](([^/\">]+)/[^\">]*)[\">]")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      if(NOT CMAKE_MATCH_2 IN_LIST top_folders AND NOT IS_DIRECTORY "${ROOT}/${CMAKE_MATCH_2}")
        continue()
      endif()
      unit_of("${header}" to)
      set(why "")
      if(to STREQUAL "")
        set(why "a folder that is in no layer")
      elseif(header MATCHES "^(.*)/internal/")
        subsystem_of("${CMAKE_MATCH_1}/" owner)
        subsystem_of("${file}" from_subsystem)
        if(NOT owner STREQUAL from_subsystem)
          set(why "the internal folder of ${owner}")
        endif()
      endif()
      if(why STREQUAL "" AND NOT to STREQUAL from)
        if(to STREQUAL "platform/msi" AND NOT from STREQUAL "setup_action")
          set(why "the installer interface, which only the setup action uses")
        elseif(from STREQUAL "setup_action" AND NOT to MATCHES "^platform(/msi)?$")
          set(why "${to}: the setup action uses only platform/msi")
        elseif(NOT rank_${to} LESS rank_${from})
          set(why "${to}, which is not below ${from}")
        elseif(kind_${to} STREQUAL "ui" AND NOT kind_${from} STREQUAL "ui")
          set(why "${to}, a window layer, from GUI-free ${from}")
        endif()
      endif()
      if(NOT why STREQUAL "")
        string(APPEND violations "  ${file} includes ${header}: ${why}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(NOT violations STREQUAL "")
  message(FATAL_ERROR "Layer check failed:\n${violations}")
endif()
message(STATUS "Layer check: every include respects the layers")
