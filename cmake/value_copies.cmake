# Spares the generated driver the two value copies of a reduction by a rule
# without an action.
#
# On every reduction the driver copies $1 into $$, runs the rule's action,
# pops the right-hand side and pushes $$: two copies of the value record.
# Without an action the push writes $1's own bytes back into $1's slot (for
# an empty right-hand side, the bytes of the slot above the top into that
# slot), so both copies change nothing. The generator offers no hook there,
# so this step edits its output: it lists the rules whose number has a case
# in the action switch, adds a table of them, and lets a rule without an
# action go past both copies and the switch. Any other shape of the
# generated code stops the build here rather than leave the copies in place
# unnoticed.
#
# cmake -DGENERATED=grammar.cpp -P value_copies.cmake
file(READ ${GENERATED} text)

include(${CMAKE_CURRENT_LIST_DIR}/driver_edit.cmake)

set(copy_in "  yyval = yyvsp[1-yylen];\n")
set(push_out "  YYPOPSTACK (yylen);\n  yylen = 0;\n\n  *++yyvsp = yyval;\n")
set(driver_start "/*----------.\n| yyparse.  |")
driver_edit_require(text copy_in push_out driver_start)

# The action switch runs from the copy into $$ to its `default: break;`.
string(FIND "${text}" "${copy_in}" switch_start)
string(SUBSTRING "${text}" ${switch_start} -1 rest)
string(FIND "${rest}" "      default: break;" switch_length)
if(switch_length EQUAL -1)
  driver_edit_stop("no end of the action switch")
endif()
string(SUBSTRING "${rest}" 0 ${switch_length} switch_text)
string(REGEX MATCHALL "\n  case [0-9]+:" cases "${switch_text}")
set(acting "")
foreach(c ${cases})
  string(REGEX REPLACE "[^0-9]" "" number "${c}")
  list(APPEND acting ${number})
endforeach()
list(LENGTH acting count)
if(count EQUAL 0)
  driver_edit_stop("no rule actions found")
endif()

# The table: one byte a rule, 1 where the rule has an action; the compiler
# refuses an initializer longer than the generator's rule count.
list(SORT acting COMPARE NATURAL)
set(flags "")
set(next 0)
foreach(rule ${acting})
  while(next LESS_EQUAL rule)
    if(next EQUAL rule)
      string(APPEND flags "1,")
    else()
      string(APPEND flags "0,")
    endif()
    math(EXPR next "${next} + 1")
    math(EXPR column "${next} % 40")
    if(column EQUAL 0)
      string(APPEND flags "\n  ")
    endif()
  endwhile()
endforeach()
set(table "/* 1 where the rule has an action (value_copies.cmake). */
static const unsigned char yy_rule_acts[YYNRULES + 1] = {
  ${flags}
};

")

# A rule without an action also skips the action switch: it pops its
# right-hand side and keeps the first slot (the slot above the top for an
# empty one) as its value.
string(REPLACE "${copy_in}" "  if (!yy_rule_acts[yyn])\n    goto yy_no_action;\n  yyval = yyvsp[1-yylen];\n"
               text "${text}")
string(REPLACE "${push_out}"
               "  YYPOPSTACK (yylen);\n  yylen = 0;\n\n  *++yyvsp = yyval;\n  goto yy_value_pushed;\n\nyy_no_action:\n  YYPOPSTACK (yylen);\n  yylen = 0;\n  ++yyvsp;\n\nyy_value_pushed:\n"
               text "${text}")
string(REPLACE "${driver_start}" "${table}${driver_start}" text "${text}")
file(WRITE ${GENERATED} "${text}")
