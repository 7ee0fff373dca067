# Build helpers shared by every folder.

# Stops configuration when a GUI-free target links Qt.
function(tunara_assert_qt_free target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(libs MATCHES "Qt[56]?::")
    message(FATAL_ERROR "${target} must stay Qt-free")
  endif()
endfunction()

# tunara_assert_folders_listed(<folder> <names...>)
# Stops configuration when a sub-folder of <folder> holding a CMakeLists.txt is not among <names>.
function(tunara_assert_folders_listed folder)
  file(GLOB lists RELATIVE ${folder} ${folder}/*/CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(name ${list} DIRECTORY)
    if(NOT name IN_LIST ARGN)
      message(FATAL_ERROR "${folder}/${name} has a CMakeLists.txt but is not in the folder list")
    endif()
  endforeach()
endfunction()

# tunara_add_library(<target> DIR <folder> [EXCLUDE <regex>] [LINK <targets...>] [QT])
# Builds every .cpp below DIR (recursively) into a static library. Sub-folders matched by EXCLUDE
# belong to other targets (by default the ui/ folder). Without QT the target must stay Qt-free.
function(tunara_add_library target)
  cmake_parse_arguments(A "QT" "DIR;EXCLUDE" "LINK" ${ARGN})
  if(NOT A_EXCLUDE)
    set(A_EXCLUDE "/ui/")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "${A_EXCLUDE}")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_LINK})
    if(NOT A_QT)
      tunara_assert_qt_free(${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_LINK})
  endif()
endfunction()

# tunara_add_tests(<label> DIR <folder> LINK <targets...>)
# One GoogleTest executable per subsystem, every test labelled with the subsystem's folder name.
function(tunara_add_tests label)
  cmake_parse_arguments(A "" "DIR" "LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/bench/")
  if(NOT sources)
    return()
  endif()
  set(exe tunara_${label}_tests)
  add_executable(${exe} ${sources})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${A_LINK} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${exe} PRIVATE
    TUNARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TUNARA_PROGRAM_DIR="${TUNARA_PROGRAM_DIR}")
  gtest_discover_tests(${exe}
    PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()

# tunara_add_benchmark(<name> SOURCES <files...> LINK <targets...>)
# Benchmarks are built with the tests (unless TUNARA_BUILD_BENCHMARKS is off) and run by hand; they
# are never timed tests.
function(tunara_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  if(NOT TUNARA_BUILD_BENCHMARKS OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LINK} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    TUNARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TUNARA_PROGRAM_DIR="${TUNARA_PROGRAM_DIR}")
endfunction()
