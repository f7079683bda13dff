# Keeps the generated driver's stack pointers in registers.
#
# The grammar's initial action publishes where the driver's stacks are
# (yy_publish_stacks), so that the token layer, the actions and the syntax
# reports can look back into the states and values of the parse. Publishing
# the addresses of the driver's own pointers makes the compiler keep them in
# memory: every push, pop and stack check of every shift and reduction
# loaded and stored them (about a fifth of the driver's instructions). This
# step publishes three copies instead and brings them up to date wherever
# the driver hands control to code that may read them: before it asks for a
# token, before a rule's action, and before a syntax or stack-size report.
# A reduction by a rule without an action and the table steps run no outside
# code, so they see no copies. The generator offers no hook there, so this
# step edits its output; any other shape of the generated code stops the
# build here rather than leave a copy stale unnoticed.
#
# cmake -DGENERATED=grammar.cpp -P driver_stacks.cmake
file(READ ${GENERATED} text)

include(${CMAKE_CURRENT_LIST_DIR}/driver_edit.cmake)

# Each piece must occur exactly once in the generated file.
set(publish "yy_publish_stacks(&yyss, &yyssp, &yyvsp);")
set(locals "    YYSTYPE *yyvsp = yyvs;\n")
set(read_token "      yychar = yylex ();\n")
set(action "  yyval = yyvsp[1-yylen];\n")
set(error_report "yyerrlab:\n")
set(size_report "yyexhaustedlab:\n")
driver_edit_require(text publish locals read_token action error_report size_report)

set(show "(yyss_seen = yyss, yyssp_seen = yyssp, yyvsp_seen = yyvsp)")
string(REPLACE "${publish}" "yy_publish_stacks(&yyss_seen, &yyssp_seen, &yyvsp_seen);" text "${text}")
string(REPLACE "${locals}"
               "${locals}
    /* The stacks as the token source, the actions and the reports see them
       (driver_stacks.cmake): brought up to date before each of them runs. */
    yy_state_t *yyss_seen = yyss;
    yy_state_t *yyssp_seen = yyssp;
    YYSTYPE *yyvsp_seen = yyvsp;
#define YY_SHOW_STACKS ${show}
" text "${text}")
string(REPLACE "${read_token}" "      YY_SHOW_STACKS;\n${read_token}" text "${text}")
string(REPLACE "${action}" "${action}  YY_SHOW_STACKS;\n" text "${text}")
string(REPLACE "${error_report}" "${error_report}  YY_SHOW_STACKS;\n" text "${text}")
string(REPLACE "${size_report}" "${size_report}  YY_SHOW_STACKS;\n" text "${text}")
file(WRITE ${GENERATED} "${text}")
