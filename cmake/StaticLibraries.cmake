# Libraries linked from their static archives. Every shared library of the process is mapped,
# relocated and initialised before main(); Xerces-C, Crypto++ and minizip are needed by every
# session, and as shared libraries they took a large share of start-up (mostly in the dynamic
# loader), Xerces-C bringing in a whole network stack of its own (curl with its TLS, Kerberos,
# LDAP and SSH libraries) for a network access we never allow. Linked from their archives, only
# the parts we use come in, and Xerces-C's network access answers every URL with a refusal
# (XercesOffline.c) without loading curl. Where an archive (or ICU, which the Xerces-C archive
# needs) is missing, or with TUNARA_STATIC_LIBRARIES off, the shared libraries are linked as before.
option(TUNARA_STATIC_LIBRARIES "Link Xerces-C, Crypto++ and minizip from their static archives where installed" ON)

# The archive installed beside the shared library `file` (lib<name>.so -> lib<name>.a), in `out`;
# empty when there is none.
function(tunara_archive_beside file out)
  set(${out} "" PARENT_SCOPE)
  if(file MATCHES "^(.*/lib[^/]+)\\.so$")
    if(EXISTS "${CMAKE_MATCH_1}.a")
      set(${out} "${CMAKE_MATCH_1}.a" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# tunara_static_libraries(<PKG> <names...> [EXTRA <libraries...>]): the imported target
# PkgConfig::<PKG> links the archives of the package's libraries lib<name>.so (its other libraries
# stay shared), then the EXTRA ones. Nothing changes unless every named library has its archive.
function(tunara_static_libraries pkg)
  cmake_parse_arguments(A "" "" "EXTRA" ${ARGN})
  if(NOT TUNARA_STATIC_LIBRARIES)
    return()
  endif()
  set(linked "")
  set(found 0)
  list(LENGTH A_UNPARSED_ARGUMENTS wanted)
  foreach(file IN LISTS ${pkg}_LINK_LIBRARIES)
    get_filename_component(base "${file}" NAME)
    set(archive "")
    foreach(name IN LISTS A_UNPARSED_ARGUMENTS)
      if(base STREQUAL "lib${name}.so")
        tunara_archive_beside("${file}" archive)
        if(NOT archive)
          message(STATUS "${pkg}: no archive beside ${file}; linked as a shared library")
          return()
        endif()
        math(EXPR found "${found} + 1")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${archive}")
      endif()
    endforeach()
    if(archive)
      list(APPEND linked "${archive}")
    else()
      list(APPEND linked "${file}")
    endif()
  endforeach()
  if(NOT found EQUAL wanted)
    message(STATUS "${pkg}: not every library of ${A_UNPARSED_ARGUMENTS} found; linked as shared libraries")
    return()
  endif()
  set_property(TARGET PkgConfig::${pkg} PROPERTY INTERFACE_LINK_LIBRARIES ${linked} ${A_EXTRA})
  set_property(TARGET PkgConfig::${pkg} PROPERTY INTERFACE_LINK_OPTIONS "")
  message(STATUS "${pkg}: ${A_UNPARSED_ARGUMENTS} linked from static archives")
endfunction()

# Xerces-C from its archive, with its network access cut off: a copy of the archive whose calls to
# curl's functions are renamed to tunara_xerces_<function>, which XercesOffline.c defines as a
# network that refuses every URL. Our own curl (the downloads) is untouched, and a URL that reaches
# Xerces-C's net accessor never loads curl. The copy is made when the build is configured, again
# whenever the installed archive changes.
function(tunara_static_xerces)
  if(NOT TUNARA_STATIC_LIBRARIES)
    return()
  endif()
  set(archive "")
  foreach(file IN LISTS XERCES_LINK_LIBRARIES)
    if(file MATCHES "/libxerces-c\\.so$")
      tunara_archive_beside("${file}" archive)
    endif()
  endforeach()
  pkg_check_modules(XERCES_ICU QUIET IMPORTED_TARGET icu-uc)
  if(NOT archive OR NOT XERCES_ICU_FOUND)
    message(STATUS "XERCES: no archive or no ICU; Xerces-C linked as a shared library")
    return()
  endif()
  # The curl functions the archive calls; each must be one XercesOffline.c answers.
  set(offline curl_easy_cleanup curl_easy_getinfo curl_easy_init curl_easy_setopt curl_global_cleanup
      curl_global_init curl_multi_add_handle curl_multi_cleanup curl_multi_fdset curl_multi_info_read
      curl_multi_init curl_multi_perform curl_multi_remove_handle curl_multi_timeout curl_slist_append
      curl_slist_free_all)
  execute_process(COMMAND ${CMAKE_NM} --undefined-only ${archive} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed
    ERROR_QUIET)
  if(failed)
    message(STATUS "XERCES: cannot list the functions ${archive} calls; Xerces-C linked as a shared library")
    return()
  endif()
  string(REGEX MATCHALL "[ \t]U (curl_[A-Za-z0-9_]+)" calls "${symbols}")
  set(renames "")
  set(seen "")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE ".*U " "" name "${call}")
    if(name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${name})
    if(NOT name IN_LIST offline)
      message(STATUS "XERCES: the archive calls ${name}, which has no refusal; Xerces-C linked as a shared library")
      return()
    endif()
    string(APPEND renames "${name} tunara_xerces_${name}\n")
  endforeach()
  set(dir ${PROJECT_BINARY_DIR}/static)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/xerces-renames.txt "${renames}")
  execute_process(COMMAND ${CMAKE_OBJCOPY} --redefine-syms=${dir}/xerces-renames.txt ${archive}
    ${dir}/libxerces-c-offline.a RESULT_VARIABLE failed)
  if(failed)
    message(STATUS "XERCES: cannot copy ${archive}; Xerces-C linked as a shared library")
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${archive}")
  add_library(tunara_xerces_offline STATIC ${PROJECT_SOURCE_DIR}/cmake/static/XercesOffline.c)
  set_target_properties(tunara_xerces_offline PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden)
  target_include_directories(tunara_xerces_offline SYSTEM PRIVATE ${CURL_INCLUDE_DIRS})  # curl's types only
  set_property(TARGET PkgConfig::XERCES PROPERTY INTERFACE_LINK_LIBRARIES
    ${dir}/libxerces-c-offline.a tunara_xerces_offline PkgConfig::XERCES_ICU Threads::Threads)
  set_property(TARGET PkgConfig::XERCES PROPERTY INTERFACE_LINK_OPTIONS "")
  message(STATUS "XERCES: linked from its archive, its network access refused")
  set(TUNARA_XERCES_OFFLINE ON PARENT_SCOPE)
endfunction()
