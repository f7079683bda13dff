// Tests of the macro expander: substitution texts, argument collection with
// its messages and line counting, the expansion stack, the built-in macros,
// the macro rows of #if, and positions of argument tokens in a long file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input.h"
#include "macro_def.h"
#include "macro_expand.h"
#include "analyzer_limits.h"
#include "open_macro_calls.h"
#include "option_words.h"
#include "pool.h"
#include "recording_writer.h"
#include "scan_support.h"
#include "scanner.h"
#include "symtab.h"
#include "token_codes.h"
#include "token_queue.h"

namespace {

class ExpandTest : public ScanTest {
 protected:
  // Defines the macros of `definitions` (directive lines) by scanning them.
  void define(const std::string& definitions) {
    std::string path = dir.write("defs.h", definitions);
    start_compilation();
    ASSERT_TRUE(lx_open_source(path.c_str(), 0));
    scan_open();
  }
  // The substitution text of macro `name` for `actuals`, trimmed as the
  // expander pushes it.
  std::string substitute(const char* name, std::vector<const char*> actuals) {
    defn* d = st_get_macro(name, 0);
    EXPECT_NE(d, nullptr) << name;
    if (!d) return "";
    std::vector<char*> copies;
    for (const char* a : actuals) copies.push_back(pool_strdup(a));
    int length = -1;
    char* text = subst_actuals(d, copies.empty() ? nullptr : copies.data(), &length);
    EXPECT_EQ(length, static_cast<int>(strlen(text)));
    return trim_blanks(text);
  }
  size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  }
};

TEST_F(ExpandTest, SubstitutionTexts) {
  define(
      "#define S(x) #x\n"
      "#define P(a, b) a ## b\n"
      "#define V(x, ...) f(x, __VA_ARGS__)\n"
      "#define G(x, ...) g(x, ## __VA_ARGS__)\n"
      "#define _trace(...) t(__VA_ARGS__)\n"
      "#define E(x) [ x ]\n"
      "#define H(n) 0x##n\n"
      "#define Q(x) x #x x\n");
  struct Case {
    const char* macro;
    std::vector<const char*> actuals;
    const char* text;
  } cases[] = {
      // Stringizing drops the blanks at both ends and escapes the quotes;
      // a backslash is kept as it is.
      {"S", {" a \"b\" "}, "\"a \\\"b\\\"\""},
      {"S", {"\"\\n\""}, "\"\\\"\\n\\\"\""},
      {"S", {""}, "\"\""},
      // An argument over several lines is stringized as one line: each line
      // end with the next line's indentation reads as one blank.
      {"S", {"\"a \"\n  \"b\""}, "\"\\\"a \\\" \\\"b\\\"\""},
      {"S", {"f(x,\n\n\ty)"}, "\"f(x, y)\""},
      {"P", {"x", "y"}, "xy"},
      {"P", {" x ", " y "}, "xy"},
      {"P", {"", "y"}, "y"},
      // An empty variable part after a comma reads 1, unless pasted, when
      // the comma goes.
      {"V", {"a", ""}, "f(a, 1)"},
      {"V", {"a", "b, c"}, "f(a, b, c)"},
      {"G", {"a", ""}, "g(a)"},
      {"G", {"a", "b"}, "g(a,b)"},
      {"_trace", {}, "t()"},
      {"E", {" a "}, "[ a ]"},
      // Markers vanish where a text is pasted.
      {"P", {"`05&03@x", "`07&03@y"}, "xy"},
      {"H", {"10"}, "0x10"},
      // An argument used plainly keeps its markers and inner blanks; the
      // same argument stringized in the same body is escaped.
      {"E", {" a `05&03@y  b "}, "[ a `05&03@y  b ]"},
      {"Q", {" a \"q\" "}, "a \"q\" \"a \\\"q\\\"\" a \"q\""},
  };
  for (const Case& c : cases) EXPECT_EQ(substitute(c.macro, c.actuals), c.text) << c.macro;
}

TEST_F(ExpandTest, TrimBlanks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a b @ ", "a b"}, {"a", "a"}, {"   ", " "}, {"", ""}, {"\n x@@\n", "x"}, {"@", "@"},
  };
  for (const Case& c : cases) {
    char* text = pool_strdup(c.in);
    EXPECT_STREQ(trim_blanks(text), c.out) << c.in;
  }
}

TEST_F(ExpandTest, IntToText) {
  struct Case {
    int32_t value;
    int radix;
    const char* text;
  } cases[] = {
      {0, 10, "0"},           {1234, 10, "1234"},     {-5, 10, "-5"},
      {INT32_MIN, 10, "-2147483648"}, {255, 16, "FF"}, {-1, -16, "FFFFFFFF"},
      {-1, -10, "4294967295"}, {5, 2, "101"},
  };
  for (const Case& c : cases) EXPECT_STREQ(int_to_text(c.value, c.radix), c.text) << c.value;
}

TEST_F(ExpandTest, BuiltinFileAndLine) {
  define("");
  defn* file = st_get_macro("__FILE__", 0);
  ASSERT_NE(file, nullptr);
  const char* saved = lx_filename;
  lx_filename = "dir/we\"ird.c";
  builtin_macro_text(file);
  EXPECT_STREQ(file->body->text, "\"dir/we\\\"ird.c\"");
  EXPECT_EQ(file->body->length, static_cast<int32_t>(strlen(file->body->text)));
  lx_filename = saved;

  auto t = scan("a\n\n__LINE__ __FILE__\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(render(t[1]), "N3");
  EXPECT_EQ(t[2].code, tok::STRING_LITERAL);
  EXPECT_EQ(t[2].value, 'c');  // the name ends in main.c
}

TEST_F(ExpandTest, MessagesOfCalls) {
  struct Case {
    const char* source;
    const char* tokens;
    const char* message;  // expected in the messages; "" for none at all
  } cases[] = {
      {"#define A A\nA;", "A ;", "information - macro A is recursive"},
      {"#define F(x) (x)\nF;", "F ;", ""},
      {"#define F() x\nF( )", "x", ""},
      {"#define F(a, b) a b\nF(1)", "N1", "warning - too few arguments for F"},
      {"#define F(a, b) a b\nF(1, 2, 3)", "N1 N2", "information - parameter count mismatch for F"},
      {"#define V(...) [__VA_ARGS__]\nV(1, 2, 3)", "[ N1 , N2 , N3 ]", ""},
      {"#define F(x) x\nF(a", "a", "error - unterminated macro call F"},
      {"#define F(x) x\nF(\"a)\"", "S)", "error - unterminated macro call F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(scan(c.source)), c.tokens) << c.source;
    std::string m = messages();
    if (*c.message)
      EXPECT_NE(m.find(c.message), std::string::npos) << c.source << "\n" << m;
    else
      EXPECT_EQ(m, "") << c.source;
  }
}

TEST_F(ExpandTest, ArgumentsKeepLiteralsAndNumbersWhole) {
  // Commas and parentheses inside literals, raw strings and digit
  // separators belong to their token.
  auto t = scan(
      "#define ID(x) x\n"
      "#define TWO(a, b) a|b\n"
      "ID(R\"d(a, b) \")d\") ID(u8R\"(()\") ID(1'000) ID(0x1'F) ID(',') TWO(\"(\", ')') TWO(1'2, 3)\n");
  EXPECT_EQ(render(t), "RS\" u8RS( N1000 N31 C, S( | C) N12 | N3");
  EXPECT_EQ(messages(), "");
}

TEST_F(ExpandTest, UnterminatedCallIsReportedAtTheName) {
  scan("#define F(x) x\nint\n   F(a,\nb");
  std::string m = messages();
  EXPECT_NE(m.find(", 3: error - unterminated macro call F"), std::string::npos) << m;
}

TEST_F(ExpandTest, CallsLeftOpenAfterTheEndExpandToNothing) {
  for (const OpenMacroCallCase& c : kOpenMacroCallCases) {
    EXPECT_EQ(render(scan(c.source)), c.tokens) << c.source;
    EXPECT_NE(messages().find("error - unterminated macro call"), std::string::npos) << c.source;
  }
}

TEST_F(ExpandTest, CallOverTheSizeLimitExpandsToNothing) {
  EXPECT_EQ(render(scan(kHugeExpansionSource)), kHugeExpansionTokens);
  const std::string m = messages();
  EXPECT_NE(m.find(kHugeExpansionError), std::string::npos) << m;
  EXPECT_EQ(m.find(kHugeExpansionError), m.rfind(kHugeExpansionError)) << "reported once: " << m;
  // The next call of the source counts afresh.
  EXPECT_EQ(render(scan("#define G(x) x x\nG(b) G(c)\n")), "b b c c");
}

TEST_F(ExpandTest, NameWithoutParenthesisCountsItsLineEndOnce) {
  auto t = scan("#define F(x) x\nF\n\n  next\n#define O F\nO\nlast\n");
  EXPECT_EQ(render(t), "F next F last");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].line, 4);
  EXPECT_EQ(t[1].column, 2);
  EXPECT_EQ(t[3].line, 7);
  // The separator stays inside arguments: F and next are two names.
  EXPECT_EQ(render(scan("#define F(x) x\n#define I(x) x\nI(F\nnext) after\n")), "F next after");
}

TEST_F(ExpandTest, ArgumentsSpanningLinesAndDirectives) {
  auto t = scan(
      "#define ONE 1\n"
      "#define F(x, y) x y\n"
      "F(a\n"
      "#ifdef ONE\n"
      "  b,\n"
      "#else\n"
      "  c,\n"
      "#endif\n"
      "  d) e\n"
      "f\n");
  EXPECT_EQ(render(t), "a b d e f");
  const int lines[] = {3, 5, 9, 9, 10};
  const int columns[] = {2, 2, 2, 5, 0};
  ASSERT_EQ(t.size(), 5u);
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].line, lines[i]) << render(t[i]);
    EXPECT_EQ(t[i].column, columns[i]) << render(t[i]);
  }
  EXPECT_EQ(t[0].macro, "F");
  EXPECT_EQ(t[3].macro, "");
}

TEST_F(ExpandTest, UndefWhileArgumentsAreCollectedIsRefused) {
  auto t = scan("#define F(x) [x]\nF(a\n#undef F\n) F(b)\n");
  EXPECT_EQ(render(t), "[ a ] [ b ]");
  EXPECT_NE(messages().find("macro F in use, directive ignored"), std::string::npos);
}

TEST_F(ExpandTest, DeeplyNestedCallsAreRefusedOnce) {
  std::string source = "#define ID(x) x\n";
  const int depth = kMaxMacroCallNesting + 100;
  for (int i = 0; i < depth; ++i) source += "ID(";
  source += "x";
  source += std::string(depth, ')');
  auto t = scan(source);
  std::string want;
  for (int i = 0; i < 100; ++i) want += "ID ( ";
  want += "x";
  for (int i = 0; i < 100; ++i) want += " )";
  EXPECT_EQ(render(t), want);
  std::string m = messages();
  EXPECT_EQ(count(m, "macro calls nested too deeply, ID not expanded"), 1u) << m;
}

TEST_F(ExpandTest, ClosingParenthesisFoundAheadEndsTheCall) {
  // The argument's expansion opens a parenthesis that the call's text never
  // closes; the ')' found before collecting still ends the call.
  EXPECT_EQ(render(scan("#define LP (\n#define F(x) [x]\nF(LP a) b")), "[ ( a ] b");
}

TEST_F(ExpandTest, MarkersOnlyFromTheExpander) {
  // A -D value holding what looks like a position marker: the backquote
  // is dropped and the tokens stay at the name's line.
  start_compilation();
  define_cmdline_macro("Q=`12&99@x");
  std::string path = dir.write("q.c", "\n\nQ\n");
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  auto t = scan_open();
  EXPECT_EQ(render(t), "N12 & N99 x");
  for (const ScanToken& k : t) EXPECT_EQ(k.line, 3) << render(k);
}

TEST_F(ExpandTest, ExpansionStack) {
  start_compilation();
  auto make = [](const char* name) {
    defn* d = st_add_macro(pool_strdup(name));
    d->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
    d->body->nformals = -1;
    return d;
  };
  defn* a = make("OUTER");
  defn* b = make("INNER");
  EXPECT_EQ(enclosing_macro(), nullptr);
  push_expansion(a, pool_strdup("x"), SourcePos{});
  EXPECT_EQ(enclosing_macro(), nullptr);
  push_expansion(b, pool_strdup("y"), SourcePos{});
  EXPECT_EQ(enclosing_macro(), a);
  EXPECT_EQ(expansion_macro(outermost_expansion()), a);
  EXPECT_TRUE(b->body->flags & MB_DISABLED);
  EXPECT_EQ(replace(b, RM_SCANNER), 0);  // disabled: declined
  EXPECT_EQ(next_char(), 'y');
  EXPECT_EQ(next_char(), 'x');  // INNER used up, still disabled
  EXPECT_TRUE(b->body->flags & MB_DISABLED);
  EnableMacros();
  EXPECT_FALSE(b->body->flags & MB_DISABLED);
  EXPECT_TRUE(a->body->flags & MB_DISABLED);
  EXPECT_EQ(next_char(), LX_EOI);
  EnableMacros();
  EXPECT_FALSE(a->body->flags & MB_DISABLED);
  EXPECT_EQ(outermost_expansion(), nullptr);
}

TEST_F(ExpandTest, IfRowsWithMacros) {
  dir.write("subx.h", "from_expansion\n");
  dir.write("sub/x.h", "from_file\n");
  std::string path = dir.write(
      "if.c",
      "#define EMPTY\n"
      "#define ONE 1\n"
      "#define HDR <sub\\x.h>\n"
      "#define FOLLOWED?+ 2\n"
      "#if EMPTY\n e1\n#endif\n"
      "#if !EMPTY\n#endif\n"
      "#if defined(ONE) && defined ONE\n e3\n#endif\n"
      "#if defined NONE || defined(NONE)\n e4\n#endif\n"
      "#if defined FOLLOWED\n e5\n#endif\n"
      // The expander's marks in an #if: a name painted by its own
      // expansion reads 0; an unexpanded macro name is read past.
      "#define B(x) x\n#define R B(R)\n#define NF(y) y\n"
      "#if !R && !B(NF)\n e6\n#endif\n"
      "#include HDR\n"
      "#include <sub\\x.h>\n");
  start_compilation();
  glbIncludes = lst_append(glbIncludes, pool_strdup(dir.path().c_str()));
  ASSERT_TRUE(lx_open_source(path.c_str(), 0));
  EXPECT_EQ(render(scan_open()), "e1 e3 e6 from_expansion from_file");
  std::string m = messages();
  EXPECT_NE(m.find(", 8: error - integer missing"), std::string::npos) << m;
  EXPECT_EQ(m.find("unexpected char"), std::string::npos) << m;
  // defined(...) of the operand names: the writer hears of each.
  EXPECT_EQ(writer_calls_named("gen_undefmacroref NONE").size(), 2u);
  EXPECT_EQ(writer_calls_named("gen_macrouse ONE").size(), 2u);
}

// A macro used inside an expansion is recorded where the user sees it: at
// the outermost call in the file text, or at the argument it came from; a
// column counted in the expanded text points at nothing in the file.
TEST_F(ExpandTest, MacroUsesInsideExpansionsStandAtTheirCallInTheFile) {
  scan("#define B 2\n"
       "#define A (B+1)\n"
       "x = A;\n"                // 3: A at column 4
       "y =   A + A;\n"          // 4: A at 6 and 10
       "#define C(v) (v+B)\n"
       "z = C(A);\n"             // 6: C at 4, its argument A at 6
       "#define D C(A)\n"
       "w =  D;\n");             // 8: D at 5
  EXPECT_EQ(writer_calls_named("gen_macrouse"),
            (std::vector<std::string>{
                "gen_macrouse A 3:4 0", "gen_macrouse B 3:4 0",
                "gen_macrouse A 4:6 0", "gen_macrouse B 4:6 0",
                "gen_macrouse A 4:10 0", "gen_macrouse B 4:10 0",
                "gen_macrouse A 6:6 0", "gen_macrouse B 6:6 0", "gen_macrouse C 6:4 0", "gen_macrouse B 6:4 0",
                "gen_macrouse D 8:5 0", "gen_macrouse A 8:5 0", "gen_macrouse B 8:5 0", "gen_macrouse C 8:5 0",
                "gen_macrouse B 8:5 0"}));
}

TEST_F(ExpandTest, ArgumentLinesBeyondOneHundredThousand) {
  std::string source = "#define F(a, b) a + b\n";
  source.reserve(1300000);
  for (int line = 2; line <= 100003; ++line) source += "v;\n";
  source += "F(first,\n   second) after\n";  // lines 100004 and 100005
  for (int line = 100006; line <= 120000; ++line) source += "w;\n";
  auto t = scan(source);
  int found = 0;
  for (const ScanToken& k : t) {
    if (k.text == "first") {
      EXPECT_EQ(k.line, 100004);
      EXPECT_EQ(k.column, 2);
      EXPECT_EQ(k.macro, "F");
      ++found;
    } else if (k.text == "second") {
      EXPECT_EQ(k.line, 100005);
      EXPECT_EQ(k.column, 3);
      ++found;
    } else if (k.text == "after") {
      EXPECT_EQ(k.line, 100005);
      EXPECT_EQ(k.column, 11);
      ++found;
    }
  }
  EXPECT_EQ(found, 3);
  EXPECT_EQ(t.back().line, 120000);
}

}  // namespace
