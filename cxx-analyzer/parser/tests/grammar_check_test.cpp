// The build's check of the automaton, run on copies of the joined grammar:
// the grammar as built passes, and a copy with one production removed fails.
// And the symbol names that the token layer asks the parser for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "parser.h"
#include "spawn_program.h"
#include "token_codes.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the generator and the check on `grammar`; the check's exit status.
int check_grammar(const std::string& grammar) {
  char dir_template[] = "/tmp/velmor-grammar-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (!dir) return -1;
  std::string d = dir;
  {
    std::ofstream out(d + "/g.y");
    out << grammar;
  }
  int status = -1;
  run_in(d,
         std::string(VELMOR_BISON) + " -Wno-conflicts-sr -Wno-conflicts-rr -Wno-other --report=state " +
             "--report-file=g.output -o g.cpp g.y && " + VELMOR_CHECK_AUTOMATON + " g.output g.cpp",
         &status);
  run_in("/tmp", "rm -rf " + d);
  return status;
}

TEST(GrammarCheck, TheGrammarAsBuiltPasses) {
  std::string grammar = read_file(VELMOR_GRAMMAR_Y);
  ASSERT_FALSE(grammar.empty());
  EXPECT_EQ(check_grammar(grammar), 0);
}

TEST(GrammarCheck, OneProductionRemovedFails) {
  std::string grammar = read_file(VELMOR_GRAMMAR_Y);
  // The production with its action, up to the end of its line.
  size_t at = grammar.find("\n  | postfix_expr FLOAT_CONSTANT");
  ASSERT_NE(at, std::string::npos);
  size_t end = grammar.find('\n', at + 1);
  ASSERT_NE(end, std::string::npos);
  grammar.erase(at, end - at);
  EXPECT_NE(check_grammar(grammar), 0);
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
