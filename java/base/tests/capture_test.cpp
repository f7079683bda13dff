// The capture of delayed bodies and their replay, in process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pool.h"
#include "reader_fixture.h"
#include "scanner.h"
#include "token_store.h"
#include "token_codes.h"
#include "trace_bits.h"
#include "yylex.h"

namespace jv_test {

// Captures token runs from real source text into the lists of lx_delayed_bodies, checks their
// codes and positions, then replays them through preprocess. The path through most tests is: open
// a source, read with yylex up to the capture's first token, call a lx_scan function, inspect the
// queued list, and read on to see where the capture stopped. The scanner state is global, so the
// fixture resets what a test may leave behind. Replay tests must call lx_switch_to_delayed before
// preprocess, and lists come back in the order they were queued.
class CaptureFixture : public ReaderFixture {
 protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    lx_open_generics = 0;
    lx_prev_code = 0;
    lx_token = TokenRecord{};
  }
  // Undoes the global changes a test may have made, even one that stopped at a failed ASSERT. A
  // TR_NO_CAPTURE bit left in MaintMask would make later tests capture nothing, and a leftover
  // list would raise their delayed_count.
  void TearDown() override {
    MaintMask &= ~TR_NO_CAPTURE;
    lx_replaying = 0;
    lx_delayed_bodies = nullptr;
    ReaderFixture::TearDown();
  }
  // The codes of a captured list, in order.
  static std::vector<int> list_codes(const toklist* list) {
    std::vector<int> out;
    // A null list gives an empty vector, the same as a list without elements.
    for (const TokElem* e = list != nullptr ? list->first : nullptr; e != nullptr; e = e->next) out.push_back(e->code);
    return out;
  }
  // Counts queued lists, not tokens; a null queue counts as 0.
  static int delayed_count() {
    int n = 0;
    for (const PoolNode* p = lx_delayed_bodies != nullptr ? lx_delayed_bodies->first : nullptr; p != nullptr;
         p = p->next)
      n++;
    return n;
  }
  // Walks i nodes from the front, so 0 is the list queued first. The queue must hold more than i
  // lists, because neither a null queue nor the end of the chain is checked here.
  static toklist* delayed(int i) {
    const PoolNode* p = lx_delayed_bodies->first;
    while (i-- > 0) p = p->next;
    return p->value.as<toklist>();
  }
};

using Capture = CaptureFixture;

TEST_F(Capture, FunctionBodyIsFramedAndEndsAtItsBrace) {
  defn* m = st_add_defn(DK_FUNCTION, "m");
  ASSERT_NE(open("void m() {\n  a;\n  { b; }\n}\nnext"), nullptr);
  // Reads past the header so that the opening brace is the current token, which the capture then
  // takes as its first.
  while (yylex() != '{') {
  }
  lx_scan_fctbody('{', m);
  ASSERT_EQ(delayed_count(), 1);
  toklist* list = delayed(0);
  // The opening brace is part of a body's list, right after the special token. Both closing braces
  // are in it as well.
  std::vector<int> expected = {SPECIAL_TOKEN, '{', IDENTIFIER, ';', '{', IDENTIFIER, ';', '}', '}'};
  EXPECT_EQ(list_codes(list), expected);
  EXPECT_EQ(list->first->line, 1);
  // The special token has the position of the body's first token. Columns count from 0: in "void
  // m() {" the brace follows nine characters, so it is at 9.
  EXPECT_EQ(list->first->column, 9);
  // The capture took the final brace and nothing behind it, so normal reading goes on with the
  // next identifier.
  EXPECT_EQ(yylex(), IDENTIFIER);
  EXPECT_STREQ(lx_token.text, "next");
  // The statement lines counted up to the end of the body (lines 1 to 3;
  // line 4 has not ended), less one, travel with the special token.
  TokenRecord t{};
  // Restoring takes the special token off the front of the list and sets lx_stmt_lines as a side
  // effect, which is why the counter is checked after this call.
  lx_restore_token(list, &t);
  EXPECT_EQ(t.code, SPECIAL_TOKEN);
  EXPECT_EQ(t.def, m);
  EXPECT_EQ(lx_stmt_lines, 2);
}

// A body may begin before its brace. The first token, here THROWS, goes into the list, and the
// capture still runs to the brace that closes the block. A null defn is accepted.
TEST_F(Capture, FunctionBodyNotStartingWithABrace) {
  ASSERT_NE(open("throws X { a; } b"), nullptr);
  yylex();
  lx_scan_fctbody(lx_token.code, nullptr);
  std::vector<int> expected = {SPECIAL_TOKEN, THROWS, IDENTIFIER, '{', IDENTIFIER, ';', '}'};
  EXPECT_EQ(list_codes(delayed(0)), expected);
  EXPECT_EQ(yylex(), IDENTIFIER);
}

// Unlike a function body, an initializer block's list leaves out the opening brace, which was read
// before the call; the closing brace is kept. The special token carries the current scope besides
// the defn, so that a replay can reopen it.
TEST_F(Capture, InitializerBlockCarriesTheScope) {
  defn* c = st_add_defn(DK_TAG, "C");
  ASSERT_NE(open("{ x = 1; } y"), nullptr);
  EXPECT_EQ(yylex(), '{');
  lx_scan_initbody(c);
  toklist* list = delayed(0);
  std::vector<int> expected = {SPECIAL_TOKEN4, IDENTIFIER, '=', INT_CONSTANT, ';', '}'};
  EXPECT_EQ(list_codes(list), expected);
  TokenRecord t{};
  lx_restore_token(list, &t);
  EXPECT_EQ(t.def, c);
  EXPECT_EQ(t.scope, st_get_current_scope());
  EXPECT_EQ(yylex(), IDENTIFIER);
}

// One capture by lx_scan_initializer. Mode 1 is an expression that ends before a comma or
// semicolon at depth zero, and that token is left for yylex. Modes 2 and 3 end at the bracket
// matching the first token, and that bracket is consumed without being stored; mode 3 opens the
// list with SPECIAL_TOKEN5 instead of SPECIAL_TOKEN2.
struct InitializerRow {
  const char* name;
  const char* source;  // the initializer starts after the first token
  int mode;
  std::vector<int> captured;  // the list, empty when none is kept
  int next;                   // the code yylex gives after the capture
};

// In the first row the comma inside f(b, c) is at depth one and stays in the list, while the one
// before d is at depth zero and ends the capture. The rows with an unclosed bracket show what ends
// a capture when the matching bracket never comes.
const InitializerRow kInitializerRows[] = {
    {"ExpressionStopsBeforeCommaAtDepthZero", "= a + f(b, c), d;", 1,
     {SPECIAL_TOKEN2, IDENTIFIER, '+', IDENTIFIER, '(', IDENTIFIER, ',', IDENTIFIER, ')', SPECIAL_TOKEN3}, ','},
    {"ExpressionStopsBeforeSemicolon", "= new int[] {1, 2};", 1,
     {SPECIAL_TOKEN2, NEW, INT, '[', ']', '{', INT_CONSTANT, ',', INT_CONSTANT, '}', SPECIAL_TOKEN3}, ';'},
    {"NothingCapturedKeepsNoList", "= ;", 1, {}, ';'},
    {"ArrayInitializerEndsAtItsBracket", "{ 1, {2, 3} }, x", 2,
     {SPECIAL_TOKEN2, INT_CONSTANT, ',', '{', INT_CONSTANT, ',', INT_CONSTANT, '}', SPECIAL_TOKEN3}, ','},
    {"AnnotationValuesUseSpecialToken5", "( a = 1 ) x", 3,
     {SPECIAL_TOKEN5, IDENTIFIER, '=', INT_CONSTANT, SPECIAL_TOKEN3}, IDENTIFIER},
    // An initializer ends with its member, whatever bracket it left open.
    {"UnclosedGroupEndsAtTheSemicolon", "= g(1, 2; int y;", 1,
     {SPECIAL_TOKEN2, IDENTIFIER, '(', INT_CONSTANT, ',', INT_CONSTANT, SPECIAL_TOKEN3}, ';'},
    {"SemicolonInsideABraceOfTheInitializerStays", "= f(() -> { a; }, new X() { int b; }); c",
     1,
     {SPECIAL_TOKEN2, IDENTIFIER, '(', '(', ')', PTR_OP, '{', IDENTIFIER, ';', '}', ',', NEW, IDENTIFIER, '(', ')',
      '{', INT, IDENTIFIER, ';', '}', ')', SPECIAL_TOKEN3},
     ';'},
    {"UnclosedGroupEndsAtTheClassesBrace", "= g(1 } class", 1,
     {SPECIAL_TOKEN2, IDENTIFIER, '(', INT_CONSTANT, SPECIAL_TOKEN3}, '}'},
    {"ArgumentsCutShortKeepTheTokenThatEndedThem", "( 1, 2; x", 2,
     {SPECIAL_TOKEN2, INT_CONSTANT, ',', INT_CONSTANT, ';', SPECIAL_TOKEN3}, ';'},
    {"AnnotationValuesEndBeforeTheMembersBody", "( since = 1 void m() { } x", 3,
     {SPECIAL_TOKEN5, IDENTIFIER, '=', INT_CONSTANT, VOID, IDENTIFIER, '(', ')', SPECIAL_TOKEN3}, '{'},
    {"AnnotationValuesKeepAnArrayOfValues", "( a = {1, 2}, b = @B({3}) ) x", 3,
     {SPECIAL_TOKEN5, IDENTIFIER, '=', '{', INT_CONSTANT, ',', INT_CONSTANT, '}', ',', IDENTIFIER, '=', '@',
      IDENTIFIER, '(', '{', INT_CONSTANT, '}', ')', SPECIAL_TOKEN3},
     IDENTIFIER},
    {"OpenTypeArgumentsKeepTheComma", "= new HashMap<K, V>(), y;", 1,
     {SPECIAL_TOKEN2, NEW, IDENTIFIER, '<', IDENTIFIER, ',', IDENTIFIER, '>', '(', ')', SPECIAL_TOKEN3}, ','},
};

class InitializerTable : public CaptureFixture, public ::testing::WithParamInterface<InitializerRow> {};

// Runs one row. A new row needs a source whose first token is the one before the captured text,
// since that token is read here and not expected in the list.
TEST_P(InitializerTable, Captures) {
  const InitializerRow& row = GetParam();
  defn* v = st_add_defn(DK_VARIABLE, "v");
  ASSERT_NE(open(row.source), nullptr);
  yylex();
  lx_scan_initializer(v, row.mode);
  // An empty expectation means that no list was queued at all, not that an empty one was.
  if (row.captured.empty()) {
    EXPECT_EQ(delayed_count(), 0);
  } else {
    ASSERT_EQ(delayed_count(), 1);
    EXPECT_EQ(list_codes(delayed(0)), row.captured);
  }
  EXPECT_EQ(yylex(), row.next);
  // Type arguments raise this counter while they are open, as in HashMap<K, V>. It must be back at
  // 0 after a capture, or a later comma could be taken for one between type arguments.
  EXPECT_EQ(lx_open_generics, 0);
}

INSTANTIATE_TEST_SUITE_P(Capture, InitializerTable, ::testing::ValuesIn(kInitializerRows),
                         [](const ::testing::TestParamInfo<InitializerRow>& info) {
                           // The row's name becomes part of the test's name, so gtest needs it to
                           // be unique and made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// With the bit set the scan still has to find the end of the body and of the initializer, or the
// tokens after them would be misread. Only the queueing is left out.
TEST_F(Capture, MaintBit0x800ReadsAndDropsTheBody) {
  MaintMask |= TR_NO_CAPTURE;
  ASSERT_NE(open("{ a; { b; } } c = d;"), nullptr);
  EXPECT_EQ(yylex(), '{');
  lx_scan_fctbody('{', nullptr);
  EXPECT_EQ(delayed_count(), 0);
  EXPECT_EQ(yylex(), IDENTIFIER);
  EXPECT_STREQ(lx_token.text, "c");
  EXPECT_EQ(yylex(), '=');
  lx_scan_initializer(nullptr, 1);
  EXPECT_EQ(delayed_count(), 0);
  // The initializer's semicolon is left for the caller here too, just as when a list is kept.
  EXPECT_EQ(yylex(), ';');
}

TEST_F(Capture, EndOfInputReportsAtTheLineWhereTheCaptureBegan) {
  struct Case {
    int kind;
    const char* message;
  };
  const Case cases[] = {{0, "t.java, 2: Error - End of file in function body\n"},
                        {1, "t.java, 2: Error - End of file in class initializer\n"},
                        {2, "t.java, 2: Error - End of file in initializer\n"}};
  for (const Case& c : cases) {
    // Made anew for each case, so the text holds one case's messages and the streams are put back
    // at the end of the round.
    StreamCapture capture;
    // SetUp runs once for the whole loop, so the token left by the previous case is cleared by
    // hand.
    lx_token = TokenRecord{};
    ASSERT_NE(open("x\n{ a;\n b;\n\n"), nullptr);
    yylex();
    EXPECT_EQ(yylex(), '{');
    if (c.kind == 0) lx_scan_fctbody('{', nullptr);
    if (c.kind == 1) lx_scan_initbody(nullptr);
    if (c.kind == 2) lx_scan_initializer(nullptr, 2);
    std::string out = capture.text();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    input_reset();
  }
}

// Every element form survives a save and a restore.
TEST_F(Capture, SaveAndRestoreRoundTrip) {
  // The source is opened just to have a current file, which the saved positions refer to.
  ASSERT_NE(open("x"), nullptr);
  filedef* file = lx_cur_file;
  defn* d = st_add_defn(DK_VARIABLE, "d");
  scope* sc = st_get_current_scope();
  std::vector<TokenRecord> tokens;
  auto make = [&](int code, int line, int column) {
    TokenRecord t{};
    t.code = code;
    t.pos = SourcePos{file, line, column};
    return t;
  };
  TokenRecord ident = make(IDENTIFIER, 3, 4);
  ident.def = d;
  std::strcpy(ident.text, "name_of_it");
  tokens.push_back(ident);
  for (int code : {INT_CONSTANT, FLOAT_CONSTANT, STRING_LITERAL, CHAR_LITERAL}) {
    TokenRecord lit = make(code, 5, 6);
    lit.has_value = 1;
    // A negative value that differs for each code, so a lost sign or two literals mixed up would
    // show.
    lit.value = -7 - code;
    tokens.push_back(lit);
  }
  TokenRecord special = make(SPECIAL_TOKEN, 8, 9);
  special.def = d;
  tokens.push_back(special);
  // These three carry a scope as well as a defn. SPECIAL_TOKEN above is given no scope, and the
  // comparison below expects it to come back without one.
  for (int code : {SPECIAL_TOKEN2, SPECIAL_TOKEN4, SPECIAL_TOKEN5}) {
    TokenRecord s = make(code, 10, 11);
    s.def = d;
    s.scope = sc;
    tokens.push_back(s);
  }
  tokens.push_back(make('+', 12, 13));
  tokens.push_back(make(SPECIAL_TOKEN3, 14, 15));

  toklist* list = lx_new_toklist();
  TokElem* head = nullptr;
  for (const TokenRecord& t : tokens) {
    TokElem* e = lx_save_token(list, &t);
    if (t.code == SPECIAL_TOKEN) head = e;
  }
  // The line count is written into an element that is already in the list, because a body's count
  // is known only once its end has been reached.
  lx_set_saved_stmt_lines(head, 42);
  for (const TokenRecord& want : tokens) {
    TokenRecord got{};
    // Cleared before each restore, so the 42 checked below must come from the special token
    // restored in this round.
    lx_stmt_lines = 0;
    lx_restore_token(list, &got);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.pos.file, want.pos.file);
    EXPECT_EQ(got.pos.line, want.pos.line);
    EXPECT_EQ(got.pos.column, want.pos.column);
    EXPECT_EQ(got.def, want.def) << want.code;
    EXPECT_EQ(got.scope, want.scope) << want.code;
    EXPECT_EQ(got.has_value, want.has_value);
    EXPECT_EQ(got.value, want.value);
    EXPECT_STREQ(got.text, want.text);
    if (want.code == SPECIAL_TOKEN) {
      EXPECT_EQ(lx_stmt_lines, 42);
    }
  }
  // Each restore removed its element, so both ends must be null; a stale last pointer would make a
  // later append write to an element already gone.
  EXPECT_EQ(list->first, nullptr);
  EXPECT_EQ(list->last, nullptr);
}

// The replay: a method body restores its file and counters; an initializer
// reopens its scope and makes the scope's container and parent the open
// class and the package scope; the end of the lists is the end of input.
TEST_F(Capture, ReplayRestoresFileCountersScopeAndClass) {
  defn* pkg = st_add_defn(DK_TAG, "pkg");
  scope* package_scope = st_add_scope("pkg");
  defn* klass = st_add_defn(DK_TAG, "K");
  scope* class_scope = st_add_scope("K");
  class_scope->container = klass;
  package_scope->container = pkg;
  // Leaves the class scope again, so that the name f in the method body is looked up from outside
  // the class and the replay has a scope to change.
  st_reopen_scope(st_get_global_scope());
  defn* field = st_add_defn_in_scope(DK_VARIABLE, "f", class_scope);

  ASSERT_NE(open("void m() { f; }\n"), nullptr);
  filedef* file = lx_cur_file;
  while (yylex() != '{') {
  }
  defn* m = st_add_defn(DK_FUNCTION, "m");
  lx_scan_fctbody('{', m);
  EXPECT_EQ(yylex(), 0);

  toklist* init = lx_new_toklist();
  TokenRecord t{};
  t.code = SPECIAL_TOKEN4;
  t.def = klass;
  t.scope = class_scope;
  t.pos = SourcePos{file, 7, 2};
  lx_save_token(init, &t);
  // Clears the defn and scope of the special token, which would otherwise be saved with the
  // identifier.
  t = TokenRecord{};
  t.code = IDENTIFIER;
  std::strcpy(t.text, "f");
  t.pos = SourcePos{file, 8, 4};
  lx_save_token(init, &t);
  lx_delayed_bodies = lst_append(lx_delayed_bodies, init);

  ASSERT_EQ(lx_switch_to_delayed(), 1);
  java_writer_calls_clear();
  // Wrong values are planted in the counters so that the replay has to reset them: IDENTIFIER
  // falls from 5 to 0. The count of '(' is 1 at the start of a method body but 0 at the start of
  // the initializer block below, where 3 was planted.
  lx_token_counts[IDENTIFIER] = 5;
  lx_stmt_lines = 0;
  EXPECT_EQ(preprocess(1, nullptr), SPECIAL_TOKEN);
  EXPECT_EQ(lx_token.def, m);
  EXPECT_EQ(yylval.def(), m);
  EXPECT_EQ(lx_token_counts[IDENTIFIER], 0);
  EXPECT_EQ(lx_token_counts['('], 1);
  EXPECT_EQ(lx_stmt_lines, 1);
  EXPECT_EQ(nestcount, 0);
  EXPECT_EQ(preprocess(1, nullptr), '{');
  EXPECT_EQ(preprocess(1, nullptr), IDENTIFIER);  // f: not visible from the global scope
  EXPECT_EQ(preprocess(1, nullptr), ';');
  EXPECT_EQ(preprocess(1, nullptr), '}');

  lx_token_counts['('] = 3;
  EXPECT_EQ(preprocess(1, nullptr), SPECIAL_TOKEN4);
  EXPECT_EQ(st_get_current_scope(), class_scope);
  EXPECT_EQ(glbOpenClass, klass);
  EXPECT_EQ(glbPackageScope, package_scope);
  EXPECT_EQ(lx_token_counts['('], 0);
  EXPECT_EQ(preprocess(1, nullptr), IDENTIFIER);
  // The same name f now resolves to the field, because the special token before it reopened the
  // class scope.
  EXPECT_EQ(lx_token.def, field);
  EXPECT_EQ(lx_token.pos.line, 8);
  EXPECT_EQ(preprocess(1, nullptr), 0);

  // The file is announced once per list, although both lists come from the same file, and only the
  // initializer block adds a gen_block call.
  std::vector<std::string> expected_calls = {"gen_append_file " + std::string(file->name),
                                             "gen_append_file " + std::string(file->name), "gen_block K"};
  std::vector<std::string> calls;
  for (const std::string& call : java_writer_calls)
    if (call.rfind("gen_append_file", 0) == 0 || call.rfind("gen_block", 0) == 0) calls.push_back(call);
  EXPECT_EQ(calls, expected_calls);
}

// An initializer list without a scope takes the global scope.
TEST_F(Capture, ReplayWithoutAScopeTakesTheGlobalScope) {
  // The record is value-initialized and its scope never set, so the list is saved with a null
  // scope.
  ASSERT_NE(open("x"), nullptr);
  toklist* list = lx_new_toklist();
  TokenRecord t{};
  t.code = SPECIAL_TOKEN2;
  t.pos = SourcePos{lx_cur_file, 1, 0};
  lx_save_token(list, &t);
  lx_delayed_bodies = lst_append(nullptr, list);
  ASSERT_EQ(lx_switch_to_delayed(), 1);
  EXPECT_EQ(preprocess(1, nullptr), SPECIAL_TOKEN2);
  EXPECT_EQ(st_get_current_scope(), st_get_global_scope());
  EXPECT_EQ(preprocess(1, nullptr), 0);
}

// The replay gives back the memory of the bodies it has passed, chunk by
// chunk, and what it reads after a give-back is intact: three bodies of
// 60,000 tokens each span several of the store's chunks.
TEST_F(Capture, TheReplayGivesBackWhatItHasPassed) {
  // A name and a semicolon per step make 60,000 tokens a body, besides its braces and special
  // token.
  constexpr int kNames = 30000;
  std::string text;
  for (int body = 0; body < 3; body++) {
    text += "void m" + std::to_string(body) + "() {";
    // Every name differs, from b0_0 to b2_29999, so an element overwritten or released too early
    // shows up as a wrong text.
    for (int i = 0; i < kNames; i++) text += " b" + std::to_string(body) + "_" + std::to_string(i) + ";";
    text += " }\n";
  }
  ASSERT_NE(open(text), nullptr);
  // Empties the store before the capture, so that lx_store_held below measures these three bodies
  // alone.
  lx_store_clear();
  for (int body = 0; body < 3; body++) {
    while (yylex() != '{') {
    }
    lx_scan_fctbody('{', nullptr);
  }
  ASSERT_EQ(delayed_count(), 3);
  size_t captured = lx_store_held();
  ASSERT_GT(captured, size_t{4} << 20);

  ASSERT_EQ(lx_switch_to_delayed(), 1);
  size_t after_first = 0;
  for (int body = 0; body < 3; body++) {
    // ASSERT is used throughout the loops, since one lost token would shift all the later ones and
    // report thousands of failures.
    ASSERT_EQ(preprocess(1, nullptr), SPECIAL_TOKEN);
    ASSERT_EQ(preprocess(1, nullptr), '{');
    for (int i = 0; i < kNames; i++) {
      ASSERT_EQ(preprocess(1, nullptr), IDENTIFIER);
      ASSERT_STREQ(lx_token.text, ("b" + std::to_string(body) + "_" + std::to_string(i)).c_str());
      ASSERT_EQ(preprocess(1, nullptr), ';');
    }
    ASSERT_EQ(preprocess(1, nullptr), '}');
    // Taken right after the first body's closing brace, before anything of the second body is
    // read.
    if (body == 0) after_first = lx_store_held();
  }
  EXPECT_EQ(preprocess(1, nullptr), 0);
  // The first body's chunks but the one its last token lies in went back;
  // after the last body, all but the last chunk.
  EXPECT_LE(after_first, captured - (1 << 20));
  EXPECT_LE(lx_store_held(), pool_chunk_bytes);
}

// The store on its own: elements come zeroed and in order; a give-back stops
// at the chunk of the element named, one the store does not hold gives back
// nothing, and clearing gives back everything.
TEST(TokenStore, GivesBackTheChunksBeforeAnElement) {
  lx_store_clear();
  // Measured after the clear, so blocks kept from earlier tests do not count, and the final
  // comparison can ask for exact equality.
  int64_t before = heap_bytes();
  ASSERT_EQ(lx_store_held(), 0u);
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 3000; i++) {
    auto* b = static_cast<unsigned char*>(lx_store_alloc(1000));
    for (int k = 0; k < 1000; k++) ASSERT_EQ(b[k], 0);
    // Marks each block with its index modulo 256; block 2500, for example, holds 196.
    b[0] = static_cast<unsigned char>(i);
    blocks.push_back(b);
  }
  size_t full = lx_store_held();
  EXPECT_GE(full, size_t{3000} * 1000);
  // An address on the stack, which cannot lie in any chunk of the store.
  int outside = 0;
  lx_store_release_before(&outside);
  EXPECT_EQ(lx_store_held(), full);
  // About 2,500,000 bytes lie before this block, so more than 1 MiB must go back even though the
  // block's own chunk stays whole.
  lx_store_release_before(blocks[2500]);
  EXPECT_LT(lx_store_held(), full - (1 << 20));
  for (int i = 2500; i < 3000; i++) EXPECT_EQ(blocks[static_cast<size_t>(i)][0], static_cast<unsigned char>(i));
  // An element larger than a chunk gets a heap block of its own.
  auto* big = static_cast<unsigned char*>(lx_store_alloc(3 << 20));
  // Writes the last of the 3,145,728 bytes, which fails if the block is shorter than asked for.
  big[(3 << 20) - 1] = 1;
  EXPECT_GE(heap_bytes() - before, 3 << 20);
  lx_store_clear();
  EXPECT_EQ(lx_store_held(), 0u);
  EXPECT_EQ(heap_bytes(), before);
}

// Opening a source with a nonzero mode drops the captured lists; mode 0
// keeps them. No list at all: nothing to switch to.
TEST_F(Capture, OpeningASourceResetsTheQueueAndTheLists) {
  ASSERT_NE(open("{ a; }"), nullptr);
  EXPECT_EQ(yylex(), '{');
  lx_scan_fctbody('{', nullptr);
  ASSERT_EQ(delayed_count(), 1);
  write_file(scratch.path("u.java"), "b c");
  ASSERT_NE(lx_open_source(scratch.path("u.java").c_str(), 0, 'J'), nullptr);
  EXPECT_EQ(delayed_count(), 1);
  // Both counts stand at -1 after this opening in mode 0, so their reset does not depend on the
  // mode that drops the lists.
  EXPECT_EQ(NextTokenCount, -1);
  EXPECT_EQ(LookAheadCount, -1);
  write_file(scratch.path("w.java"), "d");
  ASSERT_NE(lx_open_source(scratch.path("w.java").c_str(), 1, 'J'), nullptr);
  EXPECT_EQ(lx_delayed_bodies, nullptr);
  // With no lists queued the switch answers 0, where the replay tests above get 1.
  EXPECT_EQ(lx_switch_to_delayed(), 0);
}

}  // namespace jv_test
