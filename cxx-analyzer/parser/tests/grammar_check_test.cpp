// The build's check of the automaton, run on copies of the joined grammar:
// the grammar as built passes, and a copy with one production removed fails.
// And the symbol names that the token layer asks the parser for.
#include <gtest/gtest.h>

#include <string>

#include "grammar_check.h"
#include "parser.h"
#include "token_codes.h"

namespace {

TEST(GrammarCheck, TheGrammarAsBuiltPasses) {
  std::string grammar = grammar_text(VELMOR_GRAMMAR_Y);
  ASSERT_FALSE(grammar.empty());
  EXPECT_EQ(check_grammar(grammar, VELMOR_BISON, VELMOR_CHECK_AUTOMATON), 0);
}

TEST(GrammarCheck, OneProductionRemovedFails) {
  std::string grammar = without_production(grammar_text(VELMOR_GRAMMAR_Y), "  | postfix_expr FLOAT_CONSTANT");
  ASSERT_FALSE(grammar.empty());
  EXPECT_NE(check_grammar(grammar, VELMOR_BISON, VELMOR_CHECK_AUTOMATON), 0);
}

TEST(GrammarSymbols, NamedTokensCarryTheirCodes) {
  for (int code = tok::IDENTIFIER; code <= tok::LAST_NAMED; ++code)
    EXPECT_STREQ(yy_token_symbol_name(code), tok_name(code)) << code;
}

TEST(GrammarSymbols, SpecialAndSingleCharacterNames) {
  EXPECT_STREQ(yy_token_symbol_name(0), "$end");
  EXPECT_STREQ(yy_token_symbol_name(tok::ERROR_TOKEN), "error");
  EXPECT_STREQ(yy_token_symbol_name(tok::UNDEFINED), "$undefined");
  EXPECT_STREQ(yy_token_symbol_name(tok::LAST_NAMED + 1), "$undefined");
  for (const char* c = tok::single_char_tokens; *c; ++c) {
    std::string expected = std::string("'") + *c + "'";
    EXPECT_EQ(yy_token_symbol_name(*c), expected);
  }
}

}  // namespace
