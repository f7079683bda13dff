// The token stream of velmor-java through java-tokdump: the scanner's
// tokens, literals and numbers, and the rewrites of yylex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokdump_runner.h"

namespace {

// Runs short Java sources through java-tokdump and compares the token lines it prints with
// expected ones. Table rows go through one parameterized test, which drops the positions with
// token_codes and the end marker with without_eof, then compares a single string. The separate
// tests below compare dump.tokens where positions matter, build inputs too long for a row, or look
// for an error message in the whole output. Every test makes its own Scratch, so no source or
// result passes from one to another.
struct TokenRow {
  // Also the test's name in gtest, so it must be unique in the table and made of letters, digits
  // or underscores. Dumps picks out one row by this text.
  const char* name;
  // Written without a final newline, because Dumps appends one.
  const char* source;
  const char* tokens;  // token_codes of the dump, EOF left out
  // Options placed before the file name on the command line; empty for a run with the defaults.
  std::vector<std::string> args;
};

// Cuts the end marker only at the very end: "317 NEW new | 0 EOF" becomes "317 NEW new", and a
// dump of just "0 EOF" becomes the empty string. Any other text comes back unchanged.
std::string without_eof(std::string codes) {
  const std::string eof = " | 0 EOF";
  // The size test must come first. For the 5 characters of "0 EOF" against the 8 of the marker,
  // the unsigned subtraction would wrap to a huge offset and compare would throw.
  if (codes.size() >= eof.size() && codes.compare(codes.size() - eof.size(), eof.size(), eof) == 0)
    codes.erase(codes.size() - eof.size());
  else if (codes == "0 EOF")
    codes.clear();
  return codes;
}

// Expected texts must match token_codes exactly, blanks included. Adjacent string pieces join with
// nothing between them, so a line break in a long list has to keep the " | " on one side. A hex
// escape swallows every hex digit after it, so a letter from a to f directly behind one needs a
// split string. Constants show their stored value: 4294967297 is 2^32 + 1 and arrives as =1, and
// L'x' arrives as =120, the code of x.
const TokenRow kTokenRows[] = {
    {"DiamondVanishes", "new java.util.ArrayList<>()",
     "317 NEW new | 258 IDENTIFIER java | 46 '.' | 258 IDENTIFIER util | 46 '.' | 258 IDENTIFIER ArrayList | "
     "40 '(' | 41 ')'",
     {}},
    {"OctalLookingIsDecimal", "010", "259 INT_CONSTANT =10", {}},
    {"Hexadecimal", "0x1F 0XfF", "259 INT_CONSTANT =31 | 259 INT_CONSTANT =255", {}},
    {"Floats", "1.5e3f .5 2e-3 0x1.8p3 7.", "260 FLOAT_CONSTANT =1 | 260 FLOAT_CONSTANT | 260 FLOAT_CONSTANT =2 | "
     "260 FLOAT_CONSTANT =1 | 260 FLOAT_CONSTANT =7", {}},
    {"Suffixes", "10L 10I64 10ul 10uLL 10LU 3d", "259 INT_CONSTANT =10 | 259 INT_CONSTANT =10 | "
     "259 INT_CONSTANT =10 | 259 INT_CONSTANT =10 | 259 INT_CONSTANT =10 | 259 INT_CONSTANT =3", {}},
    {"PartialI64IsPutBack", "1I6x 2i 3I64z", "259 INT_CONSTANT =1 | 258 IDENTIFIER I6x | 259 INT_CONSTANT =2 | "
     "258 IDENTIFIER i | 259 INT_CONSTANT =3 | 258 IDENTIFIER z", {}},
    {"ValuesWrapIn32Bits", "4294967297 0x100000002", "259 INT_CONSTANT =1 | 259 INT_CONSTANT =2", {}},
    {"UnderscoresAndBinaryScanIntoOtherTokens", "1_000 0b11",
     "259 INT_CONSTANT =1 | 258 IDENTIFIER _000 | 259 INT_CONSTANT =0 | 258 IDENTIFIER b11", {}},
    {"LiteralPrefixes", "L'x' S\"s\" 'y' \"z\" L S",
     "262 CHAR_LITERAL =120 | 261 STRING_LITERAL =115 | 262 CHAR_LITERAL =121 | 261 STRING_LITERAL | "
     "258 IDENTIFIER L | 258 IDENTIFIER S", {}},
    {"DialectWordsAreIdentifiers", "cdecl far asm", "258 IDENTIFIER cdecl | 258 IDENTIFIER far | 258 IDENTIFIER asm",
     {}},
    {"EnumIsAKeywordAtJava5", "enum", "303 ENUM enum", {}},
    {"EnumIsAnIdentifierUnderJava4", "enum", "258 IDENTIFIER enum", {"-java4"}},
    {"Dots", "... .. . a.b", "344 ELIPSIS | 46 '.' | 46 '.' | 46 '.' | 258 IDENTIFIER a | 46 '.' | 258 IDENTIFIER b",
     {}},
    {"DoubleColonIsCode400", "a :: b ::* c :> d : e",
     "258 IDENTIFIER a | 400 | 258 IDENTIFIER b | 400 | 258 IDENTIFIER c | 400 | 258 IDENTIFIER d | 58 ':' | "
     "258 IDENTIFIER e", {}},
    {"Code400TwiceMakesAnIdentifier", "( :: :: )", "40 '(' | 400 | 258 IDENTIFIER :: | 41 ')'", {}},
    {"ShiftsOutsideTypeArguments", "a >> b >>> c >>= d >>>= e >= f",
     "258 IDENTIFIER a | 269 RIGHT_OP | 258 IDENTIFIER b | 276 RSIGN_OP | 258 IDENTIFIER c | 283 RIGHT_ASSIGN | "
     "258 IDENTIFIER d | 287 RSIGN_ASSIGN | 258 IDENTIFIER e | 271 GE_OP | 258 IDENTIFIER f", {}},
    {"Operators", "! != % %= & && &= * *= + += ++ - -= -- -> / /= < <= << <<= = == ^ ^= | || |=",
     "33 '!' | 273 NE_OP | 37 '%' | 279 MOD_ASSIGN | 38 '&' | 274 AND_OP | 284 AND_ASSIGN | 42 '*' | "
     "277 MUL_ASSIGN | 43 '+' | 280 ADD_ASSIGN | 266 INC_OP | 45 '-' | 281 SUB_ASSIGN | 267 DEC_OP | 288 PTR_OP | "
     "47 '/' | 278 DIV_ASSIGN | 60 '<' | 270 LE_OP | 268 LEFT_OP | 282 LEFT_ASSIGN | 61 '=' | 272 EQ_OP | 94 '^' | "
     "285 XOR_ASSIGN | 124 '|' | 275 OR_OP | 286 OR_ASSIGN", {}},
    {"SingleCharacterTokens", "a # ; ? @ { } ~ ,",
     "258 IDENTIFIER a | 35 '#' | 59 ';' | 63 '?' | 64 '@' | 123 '{' | 125 '}' | 126 '~' | 44 ','", {}},
    {"SkippedCharacters", "a \\ \x01 \x7f b", "258 IDENTIFIER a | 258 IDENTIFIER b", {}},
    // Every byte from 0x80 is part of a name, at its start too.
    {"NamesBeyondAscii", "caf\xc3\xa9 caf\xc3\xa8+\xc3\x9cn\xc3\xaf \x80",
     "258 IDENTIFIER caf\xc3\xa9 | 258 IDENTIFIER caf\xc3\xa8 | 43 '+' | 258 IDENTIFIER \xc3\x9cn\xc3\xaf | "
     "258 IDENTIFIER \x80", {}},
    {"Comments", "a /* x\n y */ b // c\nd", "258 IDENTIFIER a | 258 IDENTIFIER b | 258 IDENTIFIER d", {}},
    {"LambdaIdentifier", "x -> x + 1",
     "345 LAMBDAIDENTIFIER x | 288 PTR_OP | 258 IDENTIFIER x | 43 '+' | 259 INT_CONSTANT =1", {}},
    {"LambdaOpen", "(a, b) -> a",
     "346 LAMBDAOPEN | 258 IDENTIFIER a | 44 ',' | 258 IDENTIFIER b | 41 ')' | 288 PTR_OP | 258 IDENTIFIER a", {}},
    {"NestedLambdaOpen", "((a)) -> a",
     "346 LAMBDAOPEN | 40 '(' | 258 IDENTIFIER a | 41 ')' | 41 ')' | 288 PTR_OP | 258 IDENTIFIER a", {}},
    {"ParenthesisStays", "(a) + b", "40 '(' | 258 IDENTIFIER a | 41 ')' | 43 '+' | 258 IDENTIFIER b", {}},
    {"Brackets", "int[] a", "314 INT int | 337 BRACKETS | 258 IDENTIFIER a", {}},
    {"BracketWithIndexStays", "a[ i ]", "258 IDENTIFIER a | 91 '[' | 258 IDENTIFIER i | 93 ']'", {}},
    {"BracketsAcrossBlanks", "a[\n]", "258 IDENTIFIER a | 337 BRACKETS", {}},
    {"KeywordsCarryTheirText", "final class C extends D",
     "305 FINAL final | 297 CLASS class | 258 IDENTIFIER C | 304 EXTENDS extends | 258 IDENTIFIER D", {}},
    {"LessThanStaysWithoutAParser", "a < b", "258 IDENTIFIER a | 60 '<' | 258 IDENTIFIER b", {}},
    {"BackquoteInASourceIsDropped", "a `123456 b", "258 IDENTIFIER a | 259 INT_CONSTANT =123456 | 258 IDENTIFIER b",
     {}},
    {"BackquoteBeforeAnAtSign", "`12@ x `1&2@@ y", "259 INT_CONSTANT =12 | 64 '@' | 258 IDENTIFIER x | "
     "259 INT_CONSTANT =1 | 38 '&' | 259 INT_CONSTANT =2 | 64 '@' | 64 '@' | 258 IDENTIFIER y", {}},
    {"IdentifiersAreCutAt256", "", "", {}},
    {"DollarAndUnderscore", "$a _b a$1", "258 IDENTIFIER $a | 258 IDENTIFIER _b | 258 IDENTIFIER a$1", {}},
    {"LineContinuationInAnIdentifier", "ab\\\ncd ef\\ g", "258 IDENTIFIER abcd | 258 IDENTIFIER ef | 258 IDENTIFIER g",
     {}},
    {"DirectivesAtLineStarts", "#define X 1\n  #if 0\nhidden\n#endif\nshown", "258 IDENTIFIER shown", {}},
};

// Makes each row a test of its own, so a failing row leaves the others running and can be selected
// by its name.
class TokenTable : public ::testing::TestWithParam<TokenRow> {};

// Writes the row's source to a fresh scratch directory, dumps it and compares the codes without
// positions.
TEST_P(TokenTable, Dumps) {
  const TokenRow& row = GetParam();
  std::string source = row.source;
  std::string expected = row.tokens;
  // This row's strings are empty in the table because the long name is easier to build here. Of
  // 300 letters the first 256 form the name and the other 44 vanish; they must not turn up as a
  // second identifier before b.
  if (std::string(row.name) == "IdentifiersAreCutAt256") {
    source = std::string(300, 'a') + " b";
    expected = "258 IDENTIFIER " + std::string(256, 'a') + " | 258 IDENTIFIER b";
  }
  Scratch scratch;
  TokDump dump = tokdump(scratch, source + "\n", row.args);
  // EXPECT rather than ASSERT, so the token comparison still runs after a bad exit status.
  EXPECT_EQ(dump.status, 0) << dump.out;
  EXPECT_EQ(without_eof(token_codes(dump)), expected) << dump.out;
}

// The lambda replaces gtest's running index with the row's name, giving
// Scanner/TokenTable.Dumps/Floats for example.
INSTANTIATE_TEST_SUITE_P(Scanner, TokenTable, ::testing::ValuesIn(kTokenRows),
                         [](const ::testing::TestParamInfo<TokenRow>& info) { return std::string(info.param.name); });

// Positions: zero-based columns, lines from 1, the end of input on the line
// after the last one.
TEST(Scanner, PositionsOfTokens) {
  Scratch scratch;
  TokDump dump = tokdump(scratch, "class A {\n  int x = 10;\n}\n");
  // In the second line two blanks put int at column 2, x at 6, the equals sign at 8, 10 at 10 and
  // the semicolon at 12.
  std::vector<std::string> expected = {"1:0 297 CLASS class", "1:6 258 IDENTIFIER A", "1:8 123 '{'",
                                       "2:2 314 INT int",     "2:6 258 IDENTIFIER x", "2:8 61 '='",
                                       "2:10 259 INT_CONSTANT =10", "2:12 59 ';'", "3:0 125 '}'",
                                       "4:0 0 EOF"};
  EXPECT_EQ(dump.tokens, expected) << dump.out;
}

// "1I6x" read across the boundary of the 131,072-byte blocks at every
// offset: the same two tokens at the same position.
TEST(Scanner, SuffixAcrossTheBlockBoundary) {
  Scratch scratch;
  // At 131066 the four characters end at offset 131069, inside the first block. At 131069 the x is
  // the first byte of the second block, at 131071 only the 1 is left in the first, and from 131072
  // all four lie in the second.
  for (int before = 131066; before <= 131073; before++) {
    std::string text(static_cast<size_t>(before), ' ');
    text += "1I6x\n";
    TokDump dump = tokdump(scratch, text);
    std::vector<std::string> expected = {"1:" + std::to_string(before) + " 259 INT_CONSTANT =1",
                                         "1:" + std::to_string(before + 1) + " 258 IDENTIFIER I6x", "2:0 0 EOF"};
    EXPECT_EQ(dump.tokens, expected) << "offset " << before;
  }
}

// A call with 1,000 arguments: the scan for the closing parenthesis peeks
// past the queue's first 500 entries, and every token arrives once, in order.
TEST(Scanner, ThousandArgumentsArriveOnceInOrder) {
  Scratch scratch;
  std::string source = "f(";
  std::string expected = "258 IDENTIFIER f | 40 '('";
  // Source and expected text grow in step. The names a0 to a999 all differ, so a lost, repeated or
  // swapped token changes the result.
  for (int i = 0; i < 1000; i++) {
    if (i > 0) {
      source += ", ";
      expected += " | 44 ','";
    }
    source += "a" + std::to_string(i);
    expected += " | 258 IDENTIFIER a" + std::to_string(i);
  }
  // A semicolon, not an arrow, follows the parenthesis, so the opening one is expected as plain 40
  // and not as LAMBDAOPEN.
  source += ");";
  expected += " | 41 ')' | 59 ';'";
  TokDump dump = tokdump(scratch, source + "\n");
  EXPECT_EQ(without_eof(token_codes(dump)), expected);
}

// An unclosed '(' reports its error at the line of the '(' and the tokens
// after it still arrive.
TEST(Scanner, EndOfFileAfterOpeningParenthesis) {
  Scratch scratch;
  TokDump dump = tokdump(scratch, "class A {\n  void m(int a\n\n");
  EXPECT_NE(dump.out.find("t.java, 2: Error - End of file after opening parenthesis\n"), std::string::npos)
      << dump.out;
  EXPECT_EQ(without_eof(token_codes(dump)),
            "297 CLASS class | 258 IDENTIFIER A | 123 '{' | 334 VOID void | 258 IDENTIFIER m | 40 '(' | "
            "314 INT int | 258 IDENTIFIER a");
}

// The same message from the program run_java starts by default. The source is written by hand
// here, since tokdump is not used.
TEST(Scanner, VelmorJavaReportsTheUnclosedParenthesis) {
  Scratch scratch;
  write_file(scratch.path("t.java"), "class A {\n  void m(int a\n");
  JavaRun run = run_java(scratch, {"t.java"});
  EXPECT_NE(run.out.find("t.java, 2: Error - End of file after opening parenthesis\n"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// Tokens of a macro body stand at the macro name; tokens of an argument at
// their own place; a macro name left unexpanded in an argument arrives as
// '@' and the name.
TEST(Scanner, MacroTokensAndTheirPositions) {
  Scratch scratch;
  TokDump dump = tokdump(scratch,
                         "#define F(x) x+1\n#define G(x) x\n#define H() h\n"
                         "F(2) F\n  G( b ) G(H)\n");
  // The body's tokens after an argument keep the position its marker set.
  std::vector<std::string> expected = {"4:2 259 INT_CONSTANT =2", "4:2 43 '+'",  "4:2 259 INT_CONSTANT =1",
                                       "4:5 258 IDENTIFIER F",    "5:5 258 IDENTIFIER b", "5:11 64 '@'",
                                       "5:11 258 IDENTIFIER H",   "6:1 0 EOF"};
  EXPECT_EQ(dump.tokens, expected) << dump.out;
}

// A backquote in a macro body or argument copied from the source is no
// marker: dropped as in the source.
TEST(Scanner, BackquotesFromTheSourceAreNoMarkers) {
  Scratch scratch;
  TokDump dump = tokdump(scratch, "#define Q `12@ a\n#define I(x) x\nQ I(`5&7@ b)\n");
  EXPECT_EQ(without_eof(token_codes(dump)),
            "259 INT_CONSTANT =12 | 64 '@' | 258 IDENTIFIER a | 259 INT_CONSTANT =5 | 38 '&' | "
            "259 INT_CONSTANT =7 | 64 '@' | 258 IDENTIFIER b")
      << dump.out;
}

// Arguments past line 100,000 and column 999 keep their full positions.
TEST(Scanner, ArgumentPositionsPastLine100000AndColumn999) {
  Scratch scratch;
  std::string source = "#define G(x) x\n";
  source.append(120000 - 2, '\n');
  // G is at column 1200 and its parenthesis at 1201, so arg starts at 1202.
  source += std::string(1200, ' ') + "G(arg)\n";
  TokDump dump = tokdump(scratch, source);
  // ASSERT stops the test here on an empty dump, before tokens[0] is read.
  ASSERT_GE(dump.tokens.size(), 1u) << dump.out;
  EXPECT_EQ(dump.tokens[0], "120000:1202 258 IDENTIFIER arg");
}

}  // namespace
