# Helpers shared by the subsystem folders.

# velmor_gtest(NAME SOURCES... [LIBS libs...])
# A GoogleTest program beside the code it tests. Tests run from their own
# source folder so that fixture paths stay short and relative.
function(velmor_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VELMOR_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
