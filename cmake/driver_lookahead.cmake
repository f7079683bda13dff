# Translates each lookahead token once in the generated driver.
#
# The driver asks whether it must read a token each time it enters a state
# that needs one, and then takes the token's code through the end-of-input
# and error-token tests and the translation table again, although the token
# is the same across all the reductions it waits on (five or so a token in
# the C/C++ grammar). This step keeps the last ordinary token code with its
# symbol and takes the symbol from there while the code is the same. Only
# codes that passed both tests are kept (and, at first, the end of input)
# and the translation depends on the code alone, so the symbol is the one
# the tests and the table would give.
# The generator offers no hook there, so this step edits its output; any
# other shape of the generated code stops the build here.
#
# cmake -DGENERATED=grammar.cpp -P driver_lookahead.cmake
file(READ ${GENERATED} text)

include(${CMAKE_CURRENT_LIST_DIR}/driver_edit.cmake)

# Each piece must occur exactly once in the generated file.
set(locals "  yysymbol_kind_t yytoken = YYSYMBOL_YYEMPTY;\n")
set(tests "\n  if (yychar <= ")
set(translate "    {\n      yytoken = YYTRANSLATE (yychar);\n      YY_SYMBOL_PRINT (\"Next token is\"")
driver_edit_require(text locals tests translate)

string(REPLACE "${locals}"
               "${locals}  /* The last ordinary token code translated and its symbol
     (driver_lookahead.cmake); at first code 0, the end of input, whose
     symbol the tests would give as well. */
  int yychar_translated = 0;
  yysymbol_kind_t yytoken_translated = YYSYMBOL_YYEOF;
" text "${text}")
string(REPLACE "${tests}"
               "\n  if (yychar == yychar_translated)\n    yytoken = yytoken_translated;\n  else if (yychar <= "
               text "${text}")
string(REPLACE "${translate}"
               "    {\n      yytoken = YYTRANSLATE (yychar);\n      yychar_translated = yychar;\n      yytoken_translated = yytoken;\n      YY_SYMBOL_PRINT (\"Next token is\""
               text "${text}")
file(WRITE ${GENERATED} "${text}")
