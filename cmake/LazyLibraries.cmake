# Libraries loaded on first use. A start-up that links FFmpeg, curl, SDL and libcdio directly
# loads them and everything they need (encoders, GPU and network libraries: most of the shared
# libraries of the process) before the first window shows, though a session may use none of
# them. tunara_lazy_libraries(<PKG> <group> <regex>) makes the imported target PkgConfig::<PKG>
# link a small static library instead: one stub for every function the package's libraries export
# whose name matches the pattern, which loads those libraries (by their sonames) the first time any
# of them is called and then jumps straight to the real function. Headers and compile flags stay
# the package's; a data symbol of the package used from our code fails to link. The stubs are
# hidden: a library that calls the same functions itself (Xerces-C calls curl's) binds to its own
# copy of them and never loads the package through our stubs.
# Only x86-64 Linux has the stubs; elsewhere, or with TUNARA_LAZY_LIBRARIES off, nothing changes.
option(TUNARA_LAZY_LIBRARIES "Load FFmpeg, curl, SDL, libcdio, libsndfile and vorbisfile on first use" ON)
if(TUNARA_LAZY_LIBRARIES AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  enable_language(ASM)
endif()

function(tunara_lazy_libraries pkg group pattern)
  if(NOT TUNARA_LAZY_LIBRARIES OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64"
     OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  # The sonames of the package's libraries, in the package's order.
  set(libraries "")
  set(functions "")
  foreach(file IN LISTS ${pkg}_LINK_LIBRARIES)
    if(file MATCHES "/lib(c|m|dl|pthread|rt)\\.so$")
      continue()  # the C library's own, always loaded
    endif()
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed OR NOT dump MATCHES "SONAME +([^ \n]+)")
      message(STATUS "${group}: no soname for ${file}; linked directly")
      return()
    endif()
    string(APPEND libraries "\"${CMAKE_MATCH_1}\", ")
    # Its functions (text, weak and indirect symbols) of the package's own names.
    execute_process(COMMAND ${CMAKE_NM} -D --defined-only ${file} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
    if(failed)
      message(STATUS "${group}: cannot list the functions of ${file}; linked directly")
      return()
    endif()
    string(REPLACE "\n" ";" symbols "${symbols}")
    foreach(line IN LISTS symbols)
      if(line MATCHES "^[0-9a-fA-F]+ [TWi] ([A-Za-z0-9_]+)(@.*)?$")
        set(name ${CMAKE_MATCH_1})
        if(name MATCHES "${pattern}")
          list(APPEND functions ${name})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES functions)
  list(SORT functions)
  set(LAZY_GROUP ${group})
  set(LAZY_LIBRARIES "${libraries}")
  set(LAZY_NAMES "")
  set(LAZY_SLOTS "")
  set(LAZY_FUNCTIONS "")
  set(index 0)
  foreach(name IN LISTS functions)
    string(APPEND LAZY_NAMES "\"${name}\", ")
    string(APPEND LAZY_SLOTS "    .quad tunara_lazy_${group}_entry_${index}\n")
    math(EXPR offset "${index} * 8")
    string(APPEND LAZY_FUNCTIONS
      "    .globl ${name}\n    .hidden ${name}\n    .type ${name}, @function\n    .p2align 4\n${name}:\n"
      "    jmp *tunara_lazy_${group}_slots+${offset}(%rip)\n"
      "tunara_lazy_${group}_entry_${index}:\n    movl $${index}, %r11d\n    jmp tunara_lazy_${group}_common\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(dir ${PROJECT_BINARY_DIR}/lazy)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/lazy/LazyStubs.S.in ${dir}/${group}Stubs.S @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/lazy/LazyResolve.cpp.in ${dir}/${group}Resolve.cpp @ONLY)
  add_library(tunara_lazy_${group} STATIC ${dir}/${group}Stubs.S ${dir}/${group}Resolve.cpp)
  set_target_properties(tunara_lazy_${group} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(tunara_lazy_${group} PRIVATE ${CMAKE_DL_LIBS})
  set_property(TARGET PkgConfig::${pkg} PROPERTY INTERFACE_LINK_LIBRARIES tunara_lazy_${group})
  set_property(TARGET PkgConfig::${pkg} PROPERTY INTERFACE_LINK_OPTIONS "")
endfunction()
