# A test program's tests as CTest entries, one per suite: each entry is a process, and a GUI test program
# starts Qt once per process, so a suite shares one. Tests named by ZQ_ALONE_TESTS keep a process each.

# Kill and process tests check what a process of their own shows; WatchedFolderCopies skips itself once an
# earlier test has fixed the process's private root; the lost-printer tests close a listener and open its
# port again, each with a private cupsd of its own; PdfSheet.ALongDocument is left out of the sanitizer
# pass by name.
set(ZQ_ALONE_TESTS "Kill|Process|WatchedFolderCopies|LostPrinter|^PdfSheet\\.ALongDocument")

set(ZQ_SUITE_TESTS_AT_RUN "${CMAKE_CURRENT_LIST_DIR}/SuiteTestsAtRun.cmake")

# orvane_suite_tests(<target> WORKING_DIRECTORY <dir> LABELS <labels>...)
# Registers the suites when CTest starts, from the program's own list, as gtest_discover_tests does for tests.
function(orvane_suite_tests target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "LABELS" ${ARGN})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(working_directory [==[${ARG_WORKING_DIRECTORY}]==])
set(labels [==[${ARG_LABELS}]==])
set(alone_pattern [==[${ZQ_ALONE_TESTS}]==])
set(list_file [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.txt]==])
include([==[${ZQ_SUITE_TESTS_AT_RUN}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
