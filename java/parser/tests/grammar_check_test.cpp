// The build's check of the automaton, run on copies of the joined grammar:
// the grammar as built passes, a copy with one production removed fails.
// And the names and numbers of the terminals that the token layer and the
// traces read.
#include <gtest/gtest.h>

#include <string>

#include "grammar_check.h"
#include "parser.h"
#include "token_codes.h"

using namespace jv;

namespace {

TEST(JavaGrammarCheck, TheGrammarAsBuiltPasses) {
  std::string grammar = grammar_text(VELMOR_GRAMMAR_Y);
  ASSERT_FALSE(grammar.empty());
  EXPECT_EQ(check_grammar(grammar, VELMOR_BISON, VELMOR_CHECK_AUTOMATON), 0);
}

TEST(JavaGrammarCheck, OneProductionRemovedFails) {
  std::string grammar = without_production(grammar_text(VELMOR_GRAMMAR_Y), "  | Primary '.' THIS");
  ASSERT_FALSE(grammar.empty());
  EXPECT_NE(check_grammar(grammar, VELMOR_BISON, VELMOR_CHECK_AUTOMATON), 0);
}

TEST(JavaGrammarSymbols, NamedTokensByNameAndNumber) {
  const char* names[] = {"IDENTIFIER", "INT_CONSTANT", "tkNULL", "OR_OP", "RSIGN_ASSIGN", "PTR_OP", "EXTENDS",
                         "IMPLEMENTS", "NEW", "BRACKETS", "SPECIAL_TOKEN", "GENERIC_OPEN", "LAMBDAOPEN"};
  const int codes[] = {IDENTIFIER, INT_CONSTANT, tkNULL, OR_OP, RSIGN_ASSIGN, PTR_OP, EXTENDS,
                       IMPLEMENTS, NEW, BRACKETS, SPECIAL_TOKEN, GENERIC_OPEN, LAMBDAOPEN};
  for (size_t i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
    int symbol = yy_symbol_of_token(codes[i]);
    EXPECT_STREQ(yy_symbol_name(symbol), names[i]);
    EXPECT_EQ(yy_token_number(symbol), codes[i]);
    EXPECT_EQ(yy_traced_number(symbol), codes[i]);
  }
  // Every named code has a symbol of its own.
  for (int code = IDENTIFIER; code <= TK_LAST_GRAMMAR; ++code)
    EXPECT_EQ(yy_token_number(yy_symbol_of_token(code)), code) << code;
}

TEST(JavaGrammarSymbols, SingleCharactersAndTheGeneratorsOwn) {
  for (const char* c = kSingleCharTokens; *c; ++c) {
    int symbol = yy_symbol_of_token(*c);
    EXPECT_EQ(std::string(yy_symbol_name(symbol)), std::string("'") + *c + "'");
    EXPECT_EQ(yy_token_number(symbol), *c);
  }
  EXPECT_STREQ(yy_symbol_name(yy_symbol_of_token(0)), "\"end of file\"");
  EXPECT_STREQ(yy_symbol_name(yy_symbol_of_token(-5)), "\"end of file\"");
  EXPECT_STREQ(yy_symbol_name(yy_symbol_of_token(TK_LAST_GRAMMAR + 1)), "\"invalid token\"");
  EXPECT_STREQ(yy_symbol_name(yy_symbol_of_token(400)), "\"invalid token\"");
  // Nonterminals are traced by their symbol numbers.
  EXPECT_EQ(yy_traced_number(kSymbolCount - 1), kSymbolCount - 1);
}

}  // namespace
