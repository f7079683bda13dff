// Tests of the main scanner: token forms, dialect rules, markers, the
// lookahead queue and the scanner's counters. The golden files of
// tokdump_test.cpp show whole token streams; these look at single rules.
#include <gtest/gtest.h>

#include <string>

#include "char_tables.h"
#include "macro_expand.h"
#include "option_words.h"
#include "pool.h"
#include "recording_writer.h"
#include "scan_support.h"
#include "scanner.h"
#include "streams.h"
#include "symtab.h"
#include "token_codes.h"
#include "token_queue.h"

namespace {

struct TokenCase {
  const char* source;
  uint32_t flags;
  const char* tokens;
};

class ScannerTest : public ScanTest {};

TEST_F(ScannerTest, TokenForms) {
  const TokenCase cases[] = {
      // Identifiers: a comment inside one joins its halves.
      {"a/**/b a /**/ b", 0, "ab a b"},
      {"$x _y z9", 0, "$x _y z9"},
      // "<>" vanishes; the dialect's operators.
      {"x<>y", 0, "x y"},
      {"template<> class", LF_CPP, "template class"},
      {"i<?j i>?j i<%j", 0, "i LEFT_OP j i LEFT_OP j i LEFT_OP j"},
      {"p*&&q p&&q p *&&q p&& q", 0, "p * & & q p AND_OP q p * & & q p AND_OP q"},
      {"x :> y :: z ::* w : v", 0, "x SEG_OP y SCOPE_OP z SCOPE_OP_PTR w : v"},
      {"a->*b a.*b a->b", 0, "a MEMPTR_OP b a MEMPTR_OP b a PTR_OP b"},
      {"a...b a..b", 0, "a ELIPSIS b a . . b"},
      {"<<= >>= <= >= == != += -= *= /= %= &= ^= |= ++ -- || <<>>", 0,
       "LEFT_ASSIGN RIGHT_ASSIGN LE_OP GE_OP EQ_OP NE_OP ADD_ASSIGN SUB_ASSIGN MUL_ASSIGN "
       "DIV_ASSIGN MOD_ASSIGN AND_ASSIGN XOR_ASSIGN OR_ASSIGN INC_OP DEC_OP OR_OP LEFT_OP RIGHT_OP"},
      {"x # ( ) , ; ? [ ] { } ~ ! % ^ | = < > . / + - * &", 0,
       "x # ( ) , ; ? [ ] { } ~ ! % ^ | = < > . / + - * &"},
      // Numbers: hexadecimal, octal digits read as decimal, binary, digit
      // separators, floats with the value of their leading digits.
      {"0x1F 017 0b101 1'000'000 0x7f'ff 1.5f 2e3 .5 7.", 0,
       "N31 N17 N5 N1000000 N32767 F1 F2 F F7"},
      {"1.. 0x1.8p-3 0x1p4", 0, "N1 . . F1 F1"},
      {"4294967297 0xFFFFFFFF 12UL 3ull 5i64 6LL", 0, "N1 N-1 N12 N3 N5 N6"},
      {"1'a'", 0, "N1 Ca"},
      // Literals with prefixes; the value is the last character inside.
      {"u8\"x\" L'y' R\"(a\"b)\" u\"z\" U'w' LR\"d(x)\")d\" u8R\"(q)\"", 0,
       "u8Sx LCy RSb uSz UCw LRS\" u8RSq"},
      {"'' \"\" 'ab' \"a\\\"\" '\\''", 0, "C' S\" Cb S\" C'"},
      {"R\"xyz(a)xy)xyz\" R\"( ) \")\"", 0, "RSy RS\""},
      // Characters without a rule, and a backquote read from a file, are
      // dropped; so is a lone at sign.
      {"a ` b @ c \\ d", 0, "a b c d"},
      {"`65536 f `12&3@ g", 0, "N65536 f N12 & N3 g"},
      // With -at an at sign begins a name, or stands alone.
      {"@x @ y", LF_AT, "@x @ y"},
      // Keywords of another dialect are names; dropped words vanish.
      {"_based far int", 0, "_based far int"},
      {"_based far int", LF_MSC, "_based int"},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(render(scan(c.source, c.flags)), c.tokens) << c.source;
  }
}

// Letters beyond ASCII: under the UTF-8 code page (the default) every byte
// from 0x80 is part of a name, at its start as well, in the text, in
// directives and in a macro's arguments; under the other code pages such a
// byte is no part of a name, and is dropped as characters without a rule
// are.
TEST_F(ScannerTest, NamesBeyondAsciiFollowTheCodePage) {
  struct PageCase {
    CodePage page;
    const char* source;
    const char* tokens;
  };
  const PageCase cases[] = {
      {CodePage::utf8, "caf\xC3\xA9 caf\xC3\xA8 \xC3\xA9t\xC3\xA9+x\xC3\xA9",
       "caf\xC3\xA9 caf\xC3\xA8 \xC3\xA9t\xC3\xA9 + x\xC3\xA9"},
      // A stray continuation byte, and a name split by a line splice.
      {CodePage::utf8, "\xA9x caf\\\n\xC3\xA9", "\xA9x caf\xC3\xA9"},
      {CodePage::utf8, "#define \xC3\x89T 1\n#if \xC3\x89T == 1\nyes\n#endif\n\xC3\x89T", "yes N1"},
      // After an operator in an argument, the name is read whole: T alone
      // would be a macro.
      {CodePage::utf8, "#define T 0\n#define ID(x) x\nID(-\xC3\x89T)", "- \xC3\x89T"},
      {CodePage::ascii, "caf\xC3\xA9 caf\xC3\xA8 \xC3\xA9t", "caf caf t"},
      {CodePage::sjis, "caf\xC3\xA9 caf\xC3\xA8", "caf caf"},
      {CodePage::euc, "caf\xC3\xA9 caf\xC3\xA8", "caf caf"},
      {CodePage::generic, "caf\xC3\xA9 caf\xC3\xA8", "caf caf"},
      // Back to UTF-8 after another page.
      {CodePage::utf8, "caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const PageCase& c : cases) {
    set_mb_table(c.page);
    EXPECT_EQ(render(scan(c.source)), c.tokens) << c.source << " under code page " << static_cast<int>(c.page);
  }
  set_mb_table(CodePage::utf8);
}

TEST_F(ScannerTest, KeywordsCarryTheirCodes) {
  auto t = scan("_based int template", LF_MSC | LF_CPP);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].code, tok::BASED);
  EXPECT_EQ(t[1].code, tok::TKN_INT);
  EXPECT_EQ(t[2].code, tok::TEMPLATE);
  EXPECT_EQ(scan("_based", 0)[0].code, tok::IDENTIFIER);
}

TEST_F(ScannerTest, UserDefinedLiteralSuffixes) {
  // Without -c11 the suffix is a name of its own.
  EXPECT_EQ(render(scan("\"ab\"_x 10_km", 0)), "Sb _x N10 _km");
  auto t = scan("\"ab\"_x 10_km 2.5_m", LF_CPP | LF_C11);
  EXPECT_EQ(render(t), "Sb N10 F2");
  std::string m = messages();
  EXPECT_NE(m.find("operator for user-defined literal-_x not found"), std::string::npos) << m;
  EXPECT_NE(m.find("operator for user-defined literal-_km not found"), std::string::npos) << m;
}

// Declares the literal operator "literal-_x" taking `first` (and a size
// when `with_size`), as the parser would.
defn* declare_literal_operator(DefKind first, bool with_size) {
  defn* op = st_add_defn(DK_FUNCDECL, "literal-_x");
  typedecl* type = st_add_typedecl(DK_FUNCTYPE);
  scope* params = st_add_scope("params");
  typedecl* t1 = st_add_typedecl(first);
  if (first == DK_POINTER) type->typeof = st_add_typedecl(DK_CHAR);
  defn* p1 = st_add_defn(DK_PARAMETER, "a");
  p1->typeof = t1;
  if (with_size) st_add_defn(DK_PARAMETER, "n")->typeof = st_add_typedecl(DK_ULONG);
  st_close_scope();
  type->params = params;
  op->typeof = type;
  return op;
}

TEST_F(ScannerTest, LiteralOperatorOverloadFitsTheLiteral) {
  start_compilation(LF_CPP | LF_C11);
  // Lookup finds the newest declaration first.
  defn* fallback = declare_literal_operator(DK_POINTER, false);
  defn* for_float = declare_literal_operator(DK_LDOUBLE, false);
  defn* for_int = declare_literal_operator(DK_ULLONG, false);
  defn* for_string = declare_literal_operator(DK_POINTER, true);
  defn* found = st_get_defn("literal-_x", 0);
  ASSERT_EQ(found, for_string);
  EXPECT_EQ(lx_literal_operator(found, tok::STRING_LITERAL), for_string);
  EXPECT_EQ(lx_literal_operator(found, tok::INT_CONSTANT), for_int);
  EXPECT_EQ(lx_literal_operator(found, tok::FLOAT_CONSTANT), for_float);
  EXPECT_EQ(lx_literal_operator(found, tok::CHAR_LITERAL), fallback);
  EXPECT_EQ(lx_literal_operator(for_int, tok::STRING_LITERAL), fallback);

  // The scanner records one call per suffixed literal.
  std::string path = dir.write("ud.cpp", "\"s\"_x 7_x 2.5_x 'c'_x\n");
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  writer_calls_clear();
  EXPECT_EQ(render(scan_open()), "Ss N7 F2 Cc");
  auto calls = writer_calls_named("gen_call");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], "gen_call literal-_x - 0 1:6");
  EXPECT_EQ(messages(), "");
}

TEST_F(ScannerTest, PositionsAndLines) {
  auto t = scan("a  b\n\n  c /* x\ny */ d\n\"s\n\" e");
  ASSERT_EQ(t.size(), 6u);
  const int want[][2] = {{1, 0}, {1, 3}, {3, 2}, {4, 5}, {5, 0}, {6, 2}};
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].line, want[i][0]) << render(t[i]);
    EXPECT_EQ(t[i].column, want[i][1]) << render(t[i]);
  }
}

TEST_F(ScannerTest, LineModeReturnsLineEnds) {
  std::string path = dir.write("m.c", "a\nb c\n");
  start_compilation();
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  lx_linemode = 1;
  auto t = scan_open();
  lx_linemode = 0;
  EXPECT_EQ(render(t), "a <10> b c <10>");
}

TEST_F(ScannerTest, DirectivesRunAtLineStartsOnly) {
  // A directive produced by an expansion at a line start runs; the same
  // expansion after a token on the line is ordinary text.
  auto t = scan("#define D #define X 1\nD\nX\ny D\n");
  EXPECT_EQ(render(t), "N1 y # define N1 N1");
  EXPECT_EQ(t[0].line, 3);
  // A directive after a comment at the line start, and an empty directive.
  EXPECT_EQ(render(scan("/* c */ #define A 2\n#\nA\n")), "N2");
}

TEST_F(ScannerTest, AliveNoticeEveryQuarterMillionCalls) {
  std::string path = dir.write("n.c", "a b c d");
  start_compilation();
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  opt_alive = 1;
  alive_count = 99998;  // the next calls are the 99999th and 100000th
  preprocess(1, nullptr);
  preprocess(1, nullptr);
  EXPECT_EQ(messages(), "");
  alive_count = 262142;  // the 262144th call delivers d
  EXPECT_EQ(preprocess(1, nullptr), tok::IDENTIFIER);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(preprocess(1, nullptr), tok::IDENTIFIER);
  EXPECT_STREQ(lx_token.text, "d");
  EXPECT_EQ(messages(), "notification - token processing\n");
  EXPECT_EQ(preprocess(1, nullptr), 0);
  EXPECT_EQ(messages(), "");
  opt_alive = 0;
}

TEST_F(ScannerTest, WithoutAliveNothingIsCounted) {
  alive_count = 262143;
  scan("a b c");
  EXPECT_EQ(alive_count, 262143u);
  EXPECT_EQ(messages(), "");
}

// A queue of known tokens for the queue operations.
class QueueTest : public ScanTest {
 protected:
  void open(const std::string& source) {
    std::string path = dir.write("q.c", source);
    start_compilation();
    ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  }
};

TEST_F(QueueTest, PeekDeleteAndPeekAgain) {
  open("a b c d");
  ASSERT_EQ(preprocess(1, nullptr), tok::IDENTIFIER);  // a
  EXPECT_STREQ(lx_peek_token()->text, "b");
  EXPECT_EQ(preprocess(0, nullptr), tok::IDENTIFIER);  // c: entry 1
  EXPECT_STREQ(LookaheadQueue[LookAheadCount].text, "c");
  lx_DeleteToken();  // c goes
  EXPECT_EQ(preprocess(0, nullptr), tok::IDENTIFIER);
  EXPECT_STREQ(LookaheadQueue[LookAheadCount].text, "d");
  preprocess(1, nullptr);
  EXPECT_STREQ(lx_token.text, "b");
  preprocess(1, nullptr);
  EXPECT_STREQ(lx_token.text, "d");
  EXPECT_EQ(preprocess(1, nullptr), 0);
}

TEST_F(QueueTest, InsertedTokenRepeatsTheTokenAfterIt) {
  open("f(x)");
  preprocess(1, nullptr);                              // f
  ASSERT_EQ(preprocess(0, nullptr), '(');              // entry 0
  ASSERT_EQ(preprocess(0, nullptr), tok::IDENTIFIER);  // entry 1: x
  lx_InsertToken(';', lx_token.pos.file, 7, 3);
  ASSERT_EQ(NextTokenCount, 2);
  const TokenRecord& inserted = LookaheadQueue[1];
  EXPECT_EQ(inserted.code, ';');
  EXPECT_EQ(inserted.pos.line, 7);
  EXPECT_EQ(inserted.pos.column, 3);
  EXPECT_STREQ(inserted.text, "x");  // the following token's text
  EXPECT_STREQ(LookaheadQueue[2].text, "x");
  EXPECT_EQ(LookaheadQueue[2].code, tok::IDENTIFIER);
  // Taken in order: '(' ';' x ')'.
  std::string seen;
  for (int code; (code = preprocess(1, nullptr)) != 0;) seen += static_cast<char>(code < 128 ? code : 'I');
  EXPECT_EQ(seen, "(;I)");
}

TEST_F(QueueTest, FullQueueIsScannedAgainInPlace) {
  std::string source;
  for (int i = 0; i < 510; ++i) source += "t" + std::to_string(i) + " ";
  open(source);
  for (int i = 0; i < 503; ++i) preprocess(0, nullptr);
  EXPECT_EQ(NextTokenCount, kLookaheadSize - 1);
  EXPECT_EQ(LookAheadCount, kLookaheadSize - 1);
  EXPECT_STREQ(LookaheadQueue[kLookaheadSize - 1].text, "t502");
  std::string m = messages();
  size_t count = 0;
  for (size_t at = 0; (at = m.find("complex lookahead processing", at)) != std::string::npos; ++at) ++count;
  EXPECT_EQ(count, 3u) << m;
  // A further insertion has no room: reported once in the process.
  lx_InsertToken(';', nullptr, 1, 0);
  lx_InsertToken(';', nullptr, 1, 0);
  EXPECT_EQ(NextTokenCount, kLookaheadSize - 1);
  m = messages();
  EXPECT_NE(m.find("complex lookahead insertion"), std::string::npos);
  EXPECT_EQ(m.find("complex lookahead insertion"), m.rfind("complex lookahead insertion"));
}

TEST_F(QueueTest, PropertiesAndCountsCoverEveryCode) {
  open("$$BEGIN$DELETE$ a $$END$DELETE$");
  EXPECT_EQ(preprocess(1, nullptr), tok::BEGIN_DELETE);
  lx_count_token(lx_token.code);
  preprocess(1, nullptr);
  EXPECT_EQ(preprocess(1, nullptr), tok::END_DELETE);
  lx_count_token(lx_token.code);
  lx_count_token(9999);  // outside the tables: not counted, no harm
  EXPECT_EQ(TokenCounts[tok::BEGIN_DELETE], 1);
  EXPECT_EQ(TokenCounts[tok::END_DELETE], 1);
  EXPECT_FALSE(token_has_property(tok::END_DELETE, 8));
  EXPECT_FALSE(token_has_property(9999, 8));
  // A few memberships of the property rows.
  EXPECT_TRUE(token_has_property(tok::IDENTIFIER, 8));
  EXPECT_TRUE(token_has_property(tok::IDENTIFIER_MBR, 8));
  EXPECT_FALSE(token_has_property(tok::INT_CONSTANT, 8));
  EXPECT_TRUE(token_has_property(';', 9));
  EXPECT_TRUE(token_has_property(tok::OR_ASSIGN, 29));
  EXPECT_TRUE(token_has_property(tok::MEMPTR_OP, 14));
  EXPECT_TRUE(token_has_property(tok::NULLPTR, 35));
  EXPECT_FALSE(token_has_property(tok::MEMPTR_OP, 37));
}

TEST_F(ScannerTest, FunctionStartMarkersNeedTheirTable) {
  std::string path = dir.write("fs.c", "z\n");
  start_compilation();
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  defn* fn = st_add_defn(DK_FUNCTION, "fn");
  fn->pos = SourcePos{lx_mainfile, 9, 0};
  uint32_t number = mx_function_marker(fn);
  EXPECT_EQ(mx_function_marker(fn), number);
  defn* carrier = st_add_macro("CARRIER");
  carrier->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
  // An expansion text with a number the table does not know, then the
  // function's number.
  std::string text = "`65540 a `" + std::to_string(number) + " b";
  push_expansion(carrier, pool_strdup(text.c_str()), SourcePos{});
  writer_calls_clear();
  auto t = scan_open();
  EXPECT_EQ(render(t), "a SPECIAL_TOKEN b z");
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[1].code, tok::SPECIAL_TOKEN);
  EXPECT_NE(messages().find("Reached unexpected state pp917"), std::string::npos);
  EXPECT_EQ(writer_calls_named("gen_append_file").size(), 1u);
}

TEST_F(ScannerTest, ReplayedBodyStartsItsFunction) {
  std::string path = dir.write("r.c", "");
  start_compilation();
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  defn* fn = st_add_defn(DK_FUNCTION, "member");
  TokenRecord special{};
  special.code = tok::SPECIAL_TOKEN;
  special.def = fn;
  special.pos = SourcePos{lx_mainfile, 4, 2};
  special.saved_fct_linecount = 3;
  TokenRecord brace{};
  brace.code = '{';
  TokenRecord name{};
  name.code = tok::IDENTIFIER;
  snprintf(name.text, sizeof name.text, "%s", "v");
  PoolList* body = lst_append(nullptr, lx_save_token(special));
  lst_append(body, lx_save_token(brace));
  lst_append(body, lx_save_token(name));
  delayed_bodies = lst_append(nullptr, body);
  replay_delayed = 1;
  EXPECT_EQ(preprocess(1, nullptr), tok::SPECIAL_TOKEN);
  EXPECT_EQ(lx_token.def, fn);
  EXPECT_EQ(fct_linecount, 3);
  EXPECT_EQ(TokenCounts[static_cast<int>('(')], 1);
  EXPECT_EQ(preprocess(1, nullptr), '{');
  EXPECT_EQ(preprocess(1, nullptr), tok::IDENTIFIER);
  EXPECT_STREQ(lx_token.text, "v");
  EXPECT_EQ(delayed_bodies->first, nullptr);
  EXPECT_EQ(preprocess(1, nullptr), 0);
}

TEST_F(ScannerTest, FollowOnTextChoosesTheDefinition) {
  // Two definitions of one name that differ in their follow-on texts.
  start_compilation();
  char* name = pool_strdup("M");
  auto define = [&](const char* follow, const char* text) {
    defn* d = st_add_macro(name);
    d->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
    d->body->text = pool_strdup(text);
    d->body->length = static_cast<int32_t>(strlen(text));
    d->body->nformals = -1;
    d->body->follow = pool_strdup(follow);
  };
  define("+", "plus");
  define("-", "minus");
  std::string path = dir.write("f.c", "M + M\n- M * x\n");
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  auto t = scan_open();
  EXPECT_EQ(render(t), "plus minus M * x");
  EXPECT_EQ(t[1].line, 1);  // an expansion stands where its name does
  EXPECT_EQ(t[1].column, 4);
  EXPECT_EQ(t[2].line, 2);  // the line end passed on the way counted
  EXPECT_EQ(t[2].column, 2);
}

// A header included over and over, and a macro expanded over and over, cost
// the compilation pool nothing per use once the first has been read: the
// records of left sources and the includer's directory are reused, so a
// file that includes a header tens of thousands of times (or includes
// itself to the nesting limit on every line) does not grow without bound.
TEST_F(ScannerTest, RepeatedIncludesAndExpansionsKeepThePoolFlat) {
  dir.write("h.h", "int x;\n");
  auto source = [](int n) {
    std::string s = "#define ID(a) a\n";
    for (int i = 0; i < n; ++i) s += "#include \"h.h\"\nID(y)\n";
    return s;
  };
  std::vector<ScanToken> few = scan(source(10));
  ASSERT_EQ(few.size(), 40u);
  size_t bytes_few = pool_bytes();
  std::vector<ScanToken> many = scan(source(20000));
  ASSERT_EQ(many.size(), 80000u);
  EXPECT_EQ(pool_bytes(), bytes_few);
  EXPECT_EQ(messages(), "");
}

}  // namespace
