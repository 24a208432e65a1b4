# Helpers that give every library and test program of the project the same shape.

# Eight files per batch keep enough batches for two cores to share evenly while the headers
# are parsed an eighth as often.
set(ZQ_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch of a library or a test program")

# orvane_unity_batches(<target> <batch size>)
# Under ZQ_UNITY_BUILD, compiles the target's sources in batches, so that the headers its files share
# (GoogleTest, JSON, the project's own) are parsed once per batch instead of once per file.
function(orvane_unity_batches target batch_size)
  if(ZQ_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${batch_size})
    # The warning is for types of an unnamed namespace in a header; in a batch every source is an included
    # file, so a test fixture in its file's unnamed namespace would trip it falsely.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# orvane_library(<target> [DEPENDS <targets>...])
# A library built from the sources of the current folder, in unity batches under ZQ_UNITY_BUILD. A folder that has no sources yet
# gives an interface target, so that dependants can already name it.
function(orvane_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    orvane_unity_batches(${target} ${ZQ_UNITY_BATCH_SIZE})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/..")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE zq_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/..")
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# orvane_test_program(<name> DEPENDS <targets>... [LABELS <labels>...] [OWN_MAIN] [UNITY])
# One GoogleTest program from the sources of tests/<name>, registered with CTest a suite per entry.
# OWN_MAIN: the program brings its own main (the app tests need a QApplication around the run).
# UNITY: the program's files share no file-local names, so they can be compiled in batches.
# Files under tests/<name>/programs/ are programs of their own beside the tests, not part of them.
function(orvane_test_program name)
  cmake_parse_arguments(ARG "OWN_MAIN;UNITY" "" "DEPENDS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/${name}/programs/")
  if(NOT sources)
    return()
  endif()
  set(target "test_${name}")
  add_executable(${target} ${sources})
  if(ARG_UNITY)
    orvane_unity_batches(${target} ${ZQ_UNITY_BATCH_SIZE})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock zq_warnings)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE
    ZQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${name}/data"
    ZQ_BIN_DIR="${ZQ_BIN_DIR}")
  add_dependencies(${target} zq_resources)
  orvane_suite_tests(${target} WORKING_DIRECTORY "${ZQ_BIN_DIR}" LABELS ${name} ${ARG_LABELS})
endfunction()
