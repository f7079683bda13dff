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

# velmor_grammar(NAME DIR dir SHIFT_REDUCE n REDUCE_REDUCE n RULES n)
# The parser generator's step, one for both analyzers' grammars. The
# fragments listed in DIR/parts.list are joined in that order (never sorted:
# the generator numbers rules as they come and gives a reduce/reduce
# conflict to the rule given first), the generator runs over the joined file,
# its report must show exactly the given conflicts and rules (the accepting
# rule counted), the two value copies of a reduction by a rule without an
# action are taken out of the generated driver, its stack pointers are
# published through copies (driver_stacks.cmake) and it translates each
# lookahead token once (driver_lookahead.cmake).
# Sets in the caller's scope: NAME_Y (the joined grammar), NAME_CPP (the
# generated parser, to be compiled) and NAME_CHECK (the check command with
# the counts; it takes the report and optionally the generated file).
find_program(VELMOR_BISON bison REQUIRED)
set(VELMOR_GRAMMAR_TOOLS ${CMAKE_CURRENT_LIST_DIR})
function(velmor_grammar name)
  cmake_parse_arguments(ARG "" "DIR;SHIFT_REDUCE;REDUCE_REDUCE;RULES" "" ${ARGN})
  foreach(required DIR SHIFT_REDUCE REDUCE_REDUCE RULES)
    if(NOT DEFINED ARG_${required})
      message(FATAL_ERROR "velmor_grammar(${name}): ${required} missing")
    endif()
  endforeach()
  set(tools ${VELMOR_GRAMMAR_TOOLS})
  file(STRINGS ${ARG_DIR}/parts.list parts)
  set(fragments ${ARG_DIR}/parts.list)
  foreach(part ${parts})
    list(APPEND fragments ${ARG_DIR}/${part})
  endforeach()

  set(joined ${CMAKE_CURRENT_BINARY_DIR}/${name}.y)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  set(report ${CMAKE_CURRENT_BINARY_DIR}/${name}.output)
  set(check sh ${tools}/check_automaton.sh ${ARG_SHIFT_REDUCE} ${ARG_REDUCE_REDUCE} ${ARG_RULES})
  add_custom_command(
    OUTPUT ${joined}
    COMMAND ${CMAKE_COMMAND} -DLIST=${ARG_DIR}/parts.list -DDIR=${ARG_DIR} -DOUT=${joined}
            -P ${tools}/join_grammar.cmake
    DEPENDS ${fragments} ${tools}/join_grammar.cmake
    COMMENT "Joining the grammar ${name}")
  # The conflicts are the grammar's own and expected: the check reads their
  # number from the report instead of printing them as warnings.
  add_custom_command(
    OUTPUT ${generated} ${report}
    COMMAND ${VELMOR_BISON} -Wno-conflicts-sr -Wno-conflicts-rr -Wno-other --report=state
            --report-file=${report} -o ${generated} ${joined}
    COMMAND ${check} ${report} ${generated}
    COMMAND ${CMAKE_COMMAND} -DGENERATED=${generated} -P ${tools}/value_copies.cmake
    COMMAND ${CMAKE_COMMAND} -DGENERATED=${generated} -P ${tools}/driver_stacks.cmake
    COMMAND ${CMAKE_COMMAND} -DGENERATED=${generated} -P ${tools}/driver_lookahead.cmake
    DEPENDS ${joined} ${tools}/check_automaton.sh ${tools}/driver_edit.cmake ${tools}/value_copies.cmake
            ${tools}/driver_stacks.cmake ${tools}/driver_lookahead.cmake
    COMMENT "Generating the parser ${name} and checking its automaton")
  string(REPLACE ";" " " check_text "${check}")
  set(${name}_Y ${joined} PARENT_SCOPE)
  set(${name}_CPP ${generated} PARENT_SCOPE)
  set(${name}_CHECK "${check_text}" PARENT_SCOPE)
endfunction()
