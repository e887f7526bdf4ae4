# Helpers that keep each module's CMakeLists to a few lines. Sources are
# globbed per folder: a module is one folder, its tests are tests/*.cpp.

# romwright_library(<target> <STATIC|SHARED> [RECURSE] [DEPS libs...])
# RECURSE takes the sources of the role subfolders too (every *.cpp below
# the folder except those under a tests/ folder), for a module that is one
# library split by role.
function(romwright_library target kind)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/tests/")
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    # A module whose sources have not been written yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} ${kind} ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# romwright_tests(<prefix> [DEPS libs...] [AFTER targets...]): one GoogleTest
# program per file tests/<name>.cpp, called <prefix>_<name>, so a file being
# written in one corner of a module does not stop the rest of its tests from
# building. AFTER names targets the tests need built without linking them,
# such as a shared library they load at run time.
function(romwright_tests prefix)
  cmake_parse_arguments(ARG "" "" "DEPS;AFTER" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${source})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${target} PRIVATE ROMWRIGHT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                 ROMWRIGHT_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    if(ARG_AFTER)
      add_dependencies(${target} ${ARG_AFTER})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
