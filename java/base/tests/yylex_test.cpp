// yylex in process: the generics decision with a scripted parser stack, the
// '>>' split with a long queue, the queue's insert and delete, and the
// identifier rules that run after the lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reader_fixture.h"
#include "scanner.h"
#include "token_codes.h"
#include "yylex.h"

namespace jv_test {

// A parser stack for the generics decision: the symbol on top (with its
// value) and the names of the three symbols below it.
struct ScriptedStack {
  const char* top = nullptr;
  YYSTYPE_JAVA top_value{};
  const char* below[3] = {nullptr, nullptr, nullptr};
};
ScriptedStack scripted;

void* scripted_symbol_in_stack(const char* name, int back, int back2) {
  if (name == nullptr) return back >= 1 && back <= 3 ? const_cast<char*>(scripted.below[back - 1]) : nullptr;
  if (back == 0 && back2 == 0 && scripted.top != nullptr && std::strcmp(name, scripted.top) == 0)
    return &scripted.top_value;
  return nullptr;
}

class YylexFixture : public ReaderFixture {
 protected:
  void* (*saved_stack)(const char*, int, int) = nullptr;
  void SetUp() override {
    ReaderFixture::SetUp();
    saved_stack = java_seams.SymbolInStack;
    java_seams.SymbolInStack = scripted_symbol_in_stack;
    scripted = ScriptedStack{};
    lx_open_generics = 0;
    lx_prev_code = 0;
    lx_token = TokenRecord{};
  }
  void TearDown() override {
    java_seams.SymbolInStack = saved_stack;
    lx_open_generics = 0;
    JavaLevel = 0x4000;
    glbFirstProcessing = 1;
    ReaderFixture::TearDown();
  }
  // A class (kind 32) or variable (kind 21) definition of the global scope.
  static defn* declare(const char* name, int kind) { return st_add_defn(kind, name); }
  // The codes of yylex up to the end of input.
  static std::vector<int> codes() {
    std::vector<int> out;
    for (int code; (code = yylex()) > 0;) out.push_back(code);
    return out;
  }
};

using Yylex = YylexFixture;

// One row of the generics decision: the stack, the declarations, the
// source (the '<' is its second token) and what the '<' becomes.
struct GenericsRow {
  const char* name;
  const char* top;           // "QualifiedIdentifier", "IDENTIFIER" or null
  const char* top_def;       // the QualifiedIdentifier's definition (a class), or null
  const char* below[3];
  const char* source;
  int first_processing;
  uint32_t level;
  int expected;              // the code of the '<'
};

const GenericsRow kGenericsRows[] = {
    {"Step1NothingOnTop", nullptr, nullptr, {"NEW", nullptr, nullptr}, "A<B>", 1, 0x4000, '<'},
    {"Step2QualifiedWithoutDefinitionInTheFirstPass", "QualifiedIdentifier", nullptr, {}, "X<Y>", 1, 0x4000,
     GENERIC_OPEN},
    {"Step2QualifiedWithoutDefinitionLater", "QualifiedIdentifier", nullptr, {}, "X<y)", 0, 0x4000, '<'},
    {"Step2QualifiedClass", "QualifiedIdentifier", "List", {}, "List<y>", 0, 0x4000, GENERIC_OPEN},
    {"Step3New", "IDENTIFIER", nullptr, {"Block", "NEW", nullptr}, "HashMap<String, Integer>", 0, 0x4000,
     GENERIC_OPEN},
    {"Step3FirstListOneBelow", "IDENTIFIER", nullptr, {"EXTENDS", nullptr, nullptr}, "a<b", 0, 0x4000, GENERIC_OPEN},
    {"Step3FirstListTwoBelow", "IDENTIFIER", nullptr, {"X", "Modifiers", nullptr}, "a<b", 0, 0x4000, GENERIC_OPEN},
    {"Step3SecondListThreeBelow", "IDENTIFIER", nullptr, {"X", "Y", "TypeArgumentsList"}, "a<b", 0, 0x4000,
     GENERIC_OPEN},
    // The first type argument: a name right after an opening of type
    // arguments is a type, known or not, qualified or simple.
    {"Step3FirstTypeArgumentQualified", "QualifiedIdentifier", nullptr,
     {"GENERIC_OPEN", "QualifiedIdentifier", nullptr}, "Entry<W<B>", 0, 0x4000, GENERIC_OPEN},
    {"Step3FirstTypeArgumentSimple", "IDENTIFIER", nullptr, {"GENERIC_OPEN", "QualifiedIdentifier", nullptr}, "a<b",
     0, 0x4000, GENERIC_OPEN},
    {"Step3ForVariableType", "QualifiedIdentifier", nullptr, {"'('", "FOR", nullptr}, "Entry<W<B>", 0, 0x4000,
     GENERIC_OPEN},
    {"Step3ParenthesisWithoutFor", "QualifiedIdentifier", nullptr, {"'('", "IF", nullptr}, "a<b", 0, 0x4000, '<'},
    {"Step3LaterNameOfAnImplementsList", "QualifiedIdentifier", nullptr, {"','", "QualifiedIdentifierList", nullptr},
     "O<C<?>>", 0, 0x4000, GENERIC_OPEN},
    {"Step3OpeningTwoBelowIsNotEnough", "IDENTIFIER", nullptr, {"X", "GENERIC_OPEN", nullptr}, "a<b", 0, 0x4000, '<'},
    {"Step3FirstListThreeBelowIsNotEnough", "IDENTIFIER", nullptr, {"X", "Y", "EXTENDS"}, "a<b", 0, 0x4000, '<'},
    {"Step3TypeThenComma", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "Map<String, v", 0, 0x4000, GENERIC_OPEN},
    {"Step3TypeThenClose", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "m<String> v", 0, 0x4000, GENERIC_OPEN},
    {"Step3TypeThenShift", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "m<String>> v", 0, 0x4000, GENERIC_OPEN},
    {"Step3ReturnOverStatements", "IDENTIFIER", nullptr, {"RETURN", "BlockStatements", nullptr}, "a < b", 0, 0x4000,
     '<'},
    {"Step3AssertOverStatements", "QualifiedIdentifier", nullptr, {"ASSERT", "BlockStatements", nullptr}, "a < b", 0,
     0x4000, '<'},
    {"Step3ThrowOverStatements", "IDENTIFIER", nullptr, {"THROW", "BlockStatements", nullptr}, "a < b ? c : d", 0,
     0x4000, '<'},
    {"Step3FinalOverStatements", "IDENTIFIER", nullptr, {"FINAL", "BlockStatements", nullptr}, "m<W> v", 0, 0x4000,
     GENERIC_OPEN},
    {"Step3UnknownNameThenClose", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "m<W>) v", 0, 0x4000, GENERIC_OPEN},
    {"Step3UnknownNameThenShift", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "a < w >> 1", 0, 0x4000, '<'},
    {"Step3UnknownNameThenComma", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "a < w, c > d", 0, 0x4000, '<'},
    {"Step3TypeThenOther", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "a<String+1", 0, 0x4000, '<'},
    {"Step4Wildcard", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "m<?>", 0, 0x4000, GENERIC_OPEN},
    {"Step5PlainVariables", "IDENTIFIER", nullptr, {"X", nullptr, nullptr}, "a < b", 0, 0x4000, '<'},
    {"Java4NeverOpens", "IDENTIFIER", nullptr, {"NEW", "EXTENDS", nullptr}, "HashMap<String>", 1, 0x2000, '<'},
};

class GenericsTable : public YylexFixture, public ::testing::WithParamInterface<GenericsRow> {};

TEST_P(GenericsTable, Decides) {
  const GenericsRow& row = GetParam();
  declare("List", DK_TAG);
  declare("String", DK_TAG);
  declare("Integer", DK_TAG);
  declare("a", DK_VARIABLE);
  declare("b", DK_VARIABLE);
  glbFirstProcessing = row.first_processing;
  JavaLevel = row.level;
  scripted.top = row.top;
  if (row.top_def != nullptr) scripted.top_value.set_word_ptr(1, st_get_defn(row.top_def, DK_UNDEF));
  for (int i = 0; i < 3; i++) scripted.below[i] = row.below[i];
  ASSERT_NE(open(row.source), nullptr);
  yylex();
  EXPECT_EQ(yylex(), row.expected);
  EXPECT_EQ(lx_open_generics, row.expected == GENERIC_OPEN ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Yylex, GenericsTable, ::testing::ValuesIn(kGenericsRows),
                         [](const ::testing::TestParamInfo<GenericsRow>& info) { return std::string(info.param.name); });

// List<List<String>> with List a class: both '<' open type arguments and the
// closing '>>' arrives as two '>'.
TEST_F(Yylex, NestedTypeArgumentsCloseWithTwoTokens) {
  scripted.top = "QualifiedIdentifier";
  scripted.top_value.set_word_ptr(1, declare("List", DK_TAG));
  declare("String", DK_TAG);
  ASSERT_NE(open("List<List<String>> x;"), nullptr);
  std::vector<int> expected = {IDENTIFIER, GENERIC_OPEN, IDENTIFIER, GENERIC_OPEN, IDENTIFIER, '>', '>',
                               IDENTIFIER, ';'};
  EXPECT_EQ(codes(), expected);
}

// A '>>' already scanned (peeked before the type arguments opened) is split
// while the counter is above 0: '>>' into two '>', '>>>' into three.
TEST_F(Yylex, ShiftsSplitInsideTypeArguments) {
  ASSERT_NE(open("(a >> b >>> c)"), nullptr);
  EXPECT_EQ(yylex(), '(');
  lx_open_generics = 1;
  std::vector<int> expected = {IDENTIFIER, '>', '>', IDENTIFIER, '>', '>', '>', IDENTIFIER, ')'};
  EXPECT_EQ(codes(), expected);
}

// The split while the queue holds over 500 tokens loses nothing.
TEST_F(Yylex, SplitWithALongQueueLosesNothing) {
  std::string source = "(>>";
  for (int i = 0; i < 600; i++) source += " a" + std::to_string(i) + ",";
  source += " z)";
  ASSERT_NE(open(source), nullptr);
  EXPECT_EQ(yylex(), '(');
  EXPECT_GT(NextTokenCount, 500);
  lx_open_generics = 1;
  EXPECT_EQ(yylex(), '>');
  EXPECT_EQ(yylex(), '>');
  for (int i = 0; i < 600; i++) {
    ASSERT_EQ(yylex(), IDENTIFIER);
    EXPECT_EQ(std::string(lx_token.text), "a" + std::to_string(i));
    ASSERT_EQ(yylex(), ',');
  }
  EXPECT_EQ(yylex(), IDENTIFIER);
  EXPECT_EQ(yylex(), ')');
  EXPECT_EQ(yylex(), 0);
}

// The queue grows past 500 entries for peeks and insertions alike; delete
// removes the entry at the read position.
TEST_F(Yylex, QueueGrowsAndDeletes) {
  std::string source;
  for (int i = 0; i < 1200; i++) source += "t" + std::to_string(i) + " ";
  ASSERT_NE(open(source), nullptr);
  for (int i = 0; i < 1100; i++) ASSERT_EQ(preprocess(0, nullptr), IDENTIFIER);
  EXPECT_EQ(NextTokenCount, 1099);
  EXPECT_GE(lx_queue_capacity(), 1100);
  LookAheadCount = 2;
  lx_DeleteToken();  // t2
  EXPECT_EQ(LookAheadCount, 1);
  EXPECT_EQ(NextTokenCount, 1098);
  LookAheadCount = 1;
  lx_InsertToken(';', nullptr, 7, 3);  // before t1
  EXPECT_EQ(NextTokenCount, 1099);
  std::vector<std::string> seen;
  for (int i = 0; i < 6; i++) {
    int code = preprocess(1, nullptr);
    seen.push_back(code == IDENTIFIER ? std::string(lx_token.text) : std::string(1, static_cast<char>(code)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"t0", ";", "t1", "t3", "t4", "t5"}));
  for (int i = 6; i < 1200; i++) {
    ASSERT_EQ(preprocess(1, nullptr), IDENTIFIER);
    ASSERT_EQ(std::string(lx_token.text), "t" + std::to_string(i));
  }
}

// yylval: text, position and definition of each token; the counters count
// every returned code; FINAL sets the modifier word.
TEST_F(Yylex, ValueAndCounters) {
  defn* known = declare("known", DK_VARIABLE);
  lx_clear_token_counts();
  glbModifiers = 0;
  ASSERT_NE(open("final known other;"), nullptr);
  EXPECT_EQ(yylex(), FINAL);
  EXPECT_EQ(glbModifiers, MOD_FINAL);
  EXPECT_EQ(yylex(), IDENTIFIER);
  EXPECT_EQ(yylval.def(), known);
  EXPECT_EQ(yylval.text(), known->name);
  EXPECT_EQ(yylval.pos().line, 1);
  EXPECT_EQ(yylval.pos().column, 6);
  EXPECT_EQ(yylex(), IDENTIFIER);
  EXPECT_EQ(yylval.def(), nullptr);
  EXPECT_STREQ(yylval.text(), "other");
  EXPECT_NE(yylval.text(), lx_token.text);
  EXPECT_EQ(yylex(), ';');
  EXPECT_EQ(yylex(), 0);
  EXPECT_EQ(lx_token_counts[FINAL], 1);
  EXPECT_EQ(lx_token_counts[IDENTIFIER], 2);
  EXPECT_EQ(lx_token_counts[';'], 1);
  EXPECT_EQ(lx_token_counts[0], 1);
}

// reconsiderToken: 400 after 400 becomes an identifier; an identifier with
// a definition between two 400 becomes 400; a queued identifier looked up in
// another scope is looked up again.
TEST_F(Yylex, ReconsiderToken) {
  defn* x = declare("x", DK_VARIABLE);
  TokenRecord t{};
  t.code = TK_NONE;
  lx_prev_code = TK_NONE;
  reconsiderToken(&t, nullptr, 0);
  EXPECT_EQ(t.code, IDENTIFIER);

  t = TokenRecord{};
  t.code = IDENTIFIER;
  std::strcpy(t.text, "x");
  t.def = x;
  t.scope = st_get_current_scope();
  reconsiderToken(&t, nullptr, TK_NONE);
  EXPECT_EQ(t.code, TK_NONE);

  t.code = IDENTIFIER;
  t.def = nullptr;
  t.scope = nullptr;
  lx_prev_code = 0;
  reconsiderToken(&t, nullptr, 0);
  EXPECT_EQ(t.code, IDENTIFIER);
  EXPECT_EQ(t.def, x);
}

}  // namespace jv_test
