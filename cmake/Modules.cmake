# Helpers that keep each module's CMakeLists to a few lines. Sources are
# globbed per folder: a module is one folder, its tests are tests/*.cpp.
#
# Every library and test program compiles as a unity build (ROMWRIGHT_UNITY,
# top-level CMakeLists): its sources are joined in batches of
# ROMWRIGHT_UNITY_BATCH files, so the file-local names of a target's sources
# (anonymous namespaces, statics, file-scope using-declarations) must differ
# from one file to the next. When two clash, rename one; a file whose clash
# cannot be renamed away leaves the batches in its module's CMakeLists:
#   set_source_files_properties(name.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# A subfolder whose CMakeLists.txt makes a library of its own is a module
# of its own: a recursive glob of the folder above leaves its sources and
# tests out. (Subfolders whose lists only add tests or custom targets stay
# part of the module above.)
function(_romwright_drop_own_modules list_name)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(kept ${${list_name}})
  foreach(own ${own_lists})
    file(STRINGS ${own} makes_library REGEX "^romwright_library\\(")
    if(makes_library)
      get_filename_component(own_dir ${own} DIRECTORY)
      list(FILTER kept EXCLUDE REGEX "^${own_dir}/")
    endif()
  endforeach()
  set(${list_name} ${kept} PARENT_SCOPE)
endfunction()

# romwright_library(<target> <STATIC|SHARED> [RECURSE] [DEPS libs...])
# RECURSE takes the sources of the role subfolders too (every *.cpp below
# the folder except those under a tests/ folder), for a module that is one
# library split by role.
function(romwright_library target kind)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/tests/")
    _romwright_drop_own_modules(sources)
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

# romwright_tests(<prefix> [RECURSE] [SHARD_FACTOR n] [DEPS libs...]
#                 [AFTER targets...] [LONG names...]):
# one GoogleTest program per tests/ folder, <prefix>_tests, built from every
# tests/*.cpp of the folder (with RECURSE, of every tests/ folder below it
# too, for a module split into role subfolders), so a module costs one link
# however many test files it has. Each file keeps its helpers in an anonymous namespace, since
# the files of a folder share one program, under names of its own, since
# files of one batch share one translation unit (see above). AFTER names targets the tests
# need built without linking them, such as a shared library they load at run
# time. LONG names files (without .cpp) of end-to-end tests that run whole
# programs for a long time: they go into a second program,
# <prefix>_long_tests, whose tests carry the ctest label "long", so that a
# slow build (the sanitizer one) can leave them out with -LE long.
#
# Tests are found when ctest runs (not at build time), so that building does
# not run every test program once; each test keeps its own time limit.
# Tests compile unoptimised in every build: they are compiled much more
# often than they run, their own code is thin, and the libraries under test
# keep their own level (in Release -O0 halves a test batch's compile time).
function(romwright_tests prefix)
  cmake_parse_arguments(ARG "RECURSE" "SHARD_FACTOR" "DEPS;AFTER;LONG" ${ARGN})
  if(NOT ARG_SHARD_FACTOR)
    set(ARG_SHARD_FACTOR 1)
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources INCLUDE REGEX "/tests/[^/]+\\.cpp$")
    _romwright_drop_own_modules(sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  set(long_sources)
  foreach(name ${ARG_LONG})
    set(long_source)
    foreach(source ${sources})
      if(source MATCHES "/tests/${name}\\.cpp$")
        set(long_source ${source})
      endif()
    endforeach()
    if(NOT long_source)
      message(FATAL_ERROR "romwright_tests(${prefix}): LONG ${name}: no tests/${name}.cpp")
    endif()
    list(REMOVE_ITEM sources ${long_source})
    list(APPEND long_sources ${long_source})
  endforeach()
  if(sources)
    _romwright_test_program(${prefix}_tests "" "${sources}" "${ARG_DEPS}" "${ARG_AFTER}" ${ARG_SHARD_FACTOR})
  endif()
  if(long_sources AND ROMWRIGHT_LONG_TESTS)
    _romwright_test_program(${prefix}_long_tests long "${long_sources}" "${ARG_DEPS}" "${ARG_AFTER}" 1)
  endif()
endfunction()

function(_romwright_test_program target label sources deps after shard_factor)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${deps} testing_support GTest::gtest GTest::gmock GTest::gtest_main
                                          Threads::Threads)
  target_compile_definitions(${target} PRIVATE ROMWRIGHT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               ROMWRIGHT_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  target_compile_options(${target} PRIVATE -O0)
  # In the sanitizer build the test programs' own code is not instrumented:
  # the faults looked for are in the libraries under test, which are, and
  # the runtime linked in still watches every allocation. Instrumented, a
  # batch of test files took twice as long to compile as the libraries' own.
  if(ROMWRIGHT_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
  endif()
  # GoogleTest's headers are the biggest part of every test file: with clang
  # (the CI build) they are parsed once per program instead of once per
  # file, where the program compiles three files or more (unity batches
  # counted as one); for one or two, making the precompiled header costs
  # more than it saves (a one-batch program took 6.2 s of CPU with it, 3.3
  # without). Not with GCC 12: precompiled, they make it report overflows
  # inside std::string's operator+ that no path reaches (false positives,
  # which depend on the length of the build path).
  list(LENGTH sources files)
  set(compiled ${files})
  if(CMAKE_UNITY_BUILD)
    math(EXPR compiled "(${files} + ${CMAKE_UNITY_BUILD_BATCH_SIZE} - 1) / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND compiled GREATER_EQUAL 3)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  if(after)
    add_dependencies(${target} ${after})
  endif()
  if(ROMWRIGHT_TEST_SHARDS GREATER 0)
    _romwright_test_shards(${target} "${label}" ${shard_factor})
    return()
  endif()
  set(properties TIMEOUT 300)
  if(label)
    list(APPEND properties LABELS ${label})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()

# A test program run as ROMWRIGHT_TEST_SHARDS processes, each a share of its
# cases (GoogleTest's sharding), instead of one process per case: under the
# sanitizers a process costs far more to start than most cases take to run.
# A program whose cases take minutes each (the engine's oracle vectors) runs
# as SHARD_FACTOR times as many, so that one shard holding several of them
# does not run on alone after the others have ended; those shards also start
# first (COST), so that the short ones fill the cores at the end.
function(_romwright_test_shards target label factor)
  math(EXPR count "${ROMWRIGHT_TEST_SHARDS} * ${factor}")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    set(name ${target}_shard${index})
    add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800 COST ${factor}
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}")
    if(label)
      set_tests_properties(${name} PROPERTIES LABELS ${label})
    endif()
  endforeach()
endfunction()
