# Helpers that give every library and test program of the project the same shape.

# orvane_library(<target> [DEPENDS <targets>...])
# A library built from the sources of the current folder. A folder that has no sources yet
# gives an interface target, so that dependants can already name it.
function(orvane_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/..")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE zq_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/..")
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# orvane_test_program(<name> DEPENDS <targets>... [LABELS <labels>...] [OWN_MAIN])
# One GoogleTest program from the sources of tests/<name>, registered with CTest.
# OWN_MAIN: the program brings its own main (the app tests need a QApplication around the run).
function(orvane_test_program name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "DEPENDS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target "test_${name}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock zq_warnings)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE
    ZQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${name}/data"
    ZQ_BIN_DIR="${ZQ_BIN_DIR}")
  add_dependencies(${target} zq_resources)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${ZQ_BIN_DIR}"
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${name};${ARG_LABELS}")
endfunction()
