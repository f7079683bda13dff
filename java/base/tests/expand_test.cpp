// Macro expansion: the expanded text read back in process (as the scanner
// reads it, every macro name handed to replace), and the macro rows of #if
// conditions through velmor-java with #error probes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "char_class.h"
#include "analyzer_limits.h"
#include "open_macro_calls.h"
#include "pp_lex.h"
#include "preprocess_runner.h"
#include "reader_fixture.h"
#include "tokdump_runner.h"

namespace jv_test {

class ExpandFixture : public ReaderFixture {
 protected:
  // Reads the whole input: a '#' at a line start runs its directive, a name
  // that the scanner would take for a macro goes to replace, literals are
  // copied; answers the text read. Names the expander marked not to expand
  // ("`NAME" in a pushed text) stay as they are.
  static std::string expand_all(int mode = RM_SCANNER) {
    std::string out;
    bool bol = true;
    for (;;) {
      EnableMacros();
      int c = lx_getc();
      if (c == kEndOfInput) break;
      if (bol && c == '#') {
        do_directive();
        continue;
      }
      bol = c == '\n';
      if (c == '\n') lx_newline();
      if (c == '"' || c == '\'') {
        out += static_cast<char>(c);
        for (int d; (d = lx_getc()) != kEndOfInput;) {
          out += static_cast<char>(d);
          if (d == '\\') {
            out += static_cast<char>(lx_getc());
          } else if (d == c) {
            break;
          }
        }
        continue;
      }
      if (char_class(c) != CC_IDENT) {
        out += static_cast<char>(c);
        continue;
      }
      const bool marked = lx_in_expansion_text() && !out.empty() && out.back() == '`';
      std::string name;
      while (c != kEndOfInput && is_ident_char(c)) {
        name += static_cast<char>(c);
        c = lx_getc();
      }
      lx_ungetc();
      defn* d = st_get_defn(name.c_str(), DK_KEYWORD);
      if (!marked && d != nullptr && d->kind == DK_MACRO) {
        if (replace(d, mode) != 0) continue;
        // A function-like name without arguments: replace skipped the
        // blanks after it looking for its '('.
        if (d->body->nformals >= 0 && !(d->body->flags & MB_BUILTIN)) name += ' ';
      }
      out += name;
    }
    return out;
  }
  // The text without its position markers.
  static std::string plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '`' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
        size_t j = i + 1;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '&')) ++j;
        if (j < text.size() && text[j] == '@') {
          i = j;
          continue;
        }
      }
      out += text[i];
    }
    return out;
  }
  // The text's words: blanks and line ends between them as one blank.
  static std::string words(const std::string& text) {
    std::string out;
    bool gap = false;
    for (char ch : text) {
      if (ch == ' ' || ch == '\n') {
        gap = !out.empty();
        continue;
      }
      if (gap) out += ' ';
      gap = false;
      out += ch;
    }
    return out;
  }
  // Expands `source` (a file's text); the messages go to `messages`.
  std::string expand(const std::string& source, std::string* messages = nullptr, const std::string& name = "t.java") {
    StreamCapture capture;
    EXPECT_NE(open(source, name), nullptr);
    std::string text = expand_all();
    if (messages != nullptr) *messages = capture.text();
    return text;
  }
};

}  // namespace jv_test

using Expand = jv_test::ExpandFixture;

namespace {

using namespace jv;
using Lines = std::vector<std::string>;

// `count` calls of F, each in the argument of the one before, around `inner`.
std::string nested_calls(int count, const char* inner) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "F(";
  text += inner;
  text.append(static_cast<size_t>(count), ')');
  return text;
}

struct ExpandCase {
  const char* source;
  const char* text;     // the words of the expanded text, markers taken out
  const char* message;  // a message expected, or ""
};

TEST_F(Expand, ExpansionTable) {
  const std::vector<ExpandCase> cases = {
      {"#define F(x) x+1\nF(2) F\n", "2+1 F", ""},
      {"#define S(x) #x\nS(a \"b\")\n", "\"a \\\"b\\\"\"", ""},
      {"#define P(a, b) a##b\nP(x, y)\n", "xy", ""},
      {"#define C(a, b) f(a, ## b)\nC(1,)\n", "f(1)", ""},
      {"#define F(x) x+1\nF(1,2)\n", "1+1", "warning - too many actual parameters for F"},
      {"#define P(a, b) a b\nP(1)\n", "1", "warning - too few arguments for P"},
      {"\n\n\n\n\n\n\n\n\n\n\n__LINE__\n", "12", ""},
      // A function-like name without its arguments inside an argument.
      {"#define G(x) x\n#define F(x) x\nF(G) F(G y)\n", "@G @G y", ""},
      // The name of the macro being expanded is marked not to expand again.
      {"#define H(x) x\n#define F H(F)\nF\n", "`F", ""},
      {"#define R R+1\nR\n", "R+1", ""},
      {"#define U(x) \"\xc3\xa9\xe2\x82\xac\" x\nU(1)\n", "\"\xc3\xa9\xe2\x82\xac\" 1", ""},
      {"#define F(x) [x]\nF(a/**/b) F(`c) F((1, 2)) F(\"),\")\n", "[a b] [c] [(1, 2)] [\"),\"]", ""},
      {"#define F(x) x\nF(1\n", "1", "error - unterminated macro call"},
      {"defined(X) defined X\n", "defined(X) defined X", ""},
      {"#define E\n#define Z() z\n[E] Z() Z;\n", "[] z Z ;", ""},
      {"#define F(x) <x>\n#define G F\nG(1)\n", "<1>", ""},
      {"#define F(x, y) x\nF(1, F(2, 3))\n", "1", ""},
      // "./." makes the name and the word after it vanish.
      {"#define X ./.\nX word next\n", "next", ""},
      // A variadic macro of one formal may stand without arguments.
      {"#define V(x...) [x]\nV; V(1, 2)\n", "[]; [1, 2]", ""},
      // A backquote of the source, in a body or an argument, is no marker.
      {"#define B `12&3@x\n#define F(x) x\nB F(`4&5@y) \"`\"\n", "12&3@x 4&5@y \"`\"", ""},
  };
  int n = 0;
  for (const ExpandCase& c : cases) {
    // Each case starts with fresh macros, in a file of its own.
    input_reset();
    reset_expansions();
    pool_release();
    st_init();
    create_builtin_macros();
    reset_options();
    init_keywords();
    glbMsgLevel = 2;
    std::string messages;
    std::string text = expand(c.source, &messages, "t" + std::to_string(n++) + ".java");
    EXPECT_EQ(words(plain(text)), c.text) << c.source << "\nraw: " << text;
    if (*c.message != '\0')
      EXPECT_NE(messages.find(c.message), std::string::npos) << c.source << "\n" << messages;
    else
      EXPECT_EQ(messages.find(" - "), std::string::npos) << c.source << "\n" << messages;
  }
}

TEST_F(Expand, FileNameIsQuoted) {
  std::string text = expand("__FILE__\n");
  EXPECT_EQ(words(text), "\"" + std::string(lx_file_name(lx_main_source)) + "\"");
  EXPECT_NE(text.find("t.java\""), std::string::npos) << text;
}

TEST_F(Expand, MarkersCarryWhereEachArgumentBegins) {
  // F at column 2 of line 2 (columns from 0); "ab" from column 4, "cd" from
  // column 9; the second line of the argument starts with "e" at column 1 of
  // line 4, after a directive line.
  std::string text = expand("#define F(a, b) a b\n  F(ab,  cd\n#define Z\n e)\n");
  // Blanks before an argument stay in front of its marker; blanks at the
  // start of a further line go.
  EXPECT_EQ(text, "  `04&02@ab   `09&02@cd\n\n`01&04@e\n\n") << text;
}

TEST_F(Expand, MarkersCarryFullPositions) {
  // The call stands past line 100,000 and past column 999: its argument
  // begins at column 1,202.
  const int lines = 120000;
  std::string source = "#define F(x) x\n";
  for (int i = 2; i < 110000; ++i) source += '\n';
  source += std::string(1200, ' ') + "F(abc)\n";
  for (int i = 110001; i <= lines; ++i) source += '\n';
  std::string text = expand(source);
  EXPECT_NE(text.find("`1202&110000@abc"), std::string::npos) << text.substr(text.find('`') - 2, 40);
  EXPECT_EQ(lx_pos.line, lines + 1);
}

TEST_F(Expand, UndefInsideTheArgumentsIsRefused) {
  std::string messages;
  std::string text = expand("#define F(x) x+1\nF(2\n#undef F\n)\nF(3)\n", &messages);
  EXPECT_EQ(plain(text), "2\n\n+1\n3+1\n\n");
  EXPECT_NE(messages.find("t.java, 3: warning - macro F in use, directive ignored"), std::string::npos) << messages;
  ASSERT_NE(st_get_macro("F"), nullptr);
  EXPECT_EQ(st_get_macro("F")->body->flags & (MB_EXPANDING | MB_USED_UP | MB_COLLECTING), 0);
}

TEST_F(Expand, RedefinitionWhileExpandingIsRefused) {
  std::string messages;
  // The redefinition runs while F's arguments are read; F keeps its body.
  std::string text = expand("#define F(x) x\nF(1\n#define F(x) no\n)\nF(2)\n", &messages);
  EXPECT_EQ(plain(text), "1\n\n\n2\n\n");
  EXPECT_NE(messages.find("warning - macro F in use, directive ignored"), std::string::npos) << messages;
}

TEST_F(Expand, DeepNestingIsRefusedOnce) {
  std::string source = "#define F(x) x\n" + nested_calls(300, "1") + "\nF(2)\n";
  std::string messages;
  std::string text = expand(source, &messages);
  EXPECT_EQ(lines_with(messages, "nested too deeply").size(), 1u) << messages;
  EXPECT_NE(messages.find("error - macro calls nested too deeply, F not expanded"), std::string::npos);
  // The refused call stays as it was written; the call after the nest
  // expands again.
  EXPECT_NE(text.find("`F("), std::string::npos);
  const std::string all = words(plain(text));
  EXPECT_EQ(all.substr(all.size() - 2), " 2") << all.substr(all.size() - 40);
}

TEST_F(Expand, ExpansionStackEmptiesAndMacrosComeBack) {
  expand("#define A B\n#define B C\n#define C 1\nA A\n");
  EXPECT_EQ(expansion_depth, 0);
  for (const char* name : {"A", "B", "C"}) {
    defn* d = st_get_macro(name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->body->flags & (MB_EXPANDING | MB_USED_UP), 0) << name;
    EXPECT_EQ(d->flags & DF_EXPANDING, 0) << name;
  }
}

TEST_F(Expand, IntToText) {
  struct Case {
    int32_t value;
    int radix;
    const char* text;
  };
  for (const Case& c : {Case{0, 10, "0"}, Case{12, 10, "12"}, Case{-7, 10, "-7"},
                        Case{INT32_MIN, 10, "-2147483648"}, Case{255, 16, "FF"}, Case{-1, -16, "FFFFFFFF"}})
    EXPECT_STREQ(int_to_text(c.value, c.radix), c.text) << c.value;
}

// ---- through the program ----

// The token lines without their positions.
Lines without_lines(const TokDump& dump) {
  Lines out;
  for (const std::string& line : dump.tokens) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

Lines messages(const TreeRun& run) {
  Lines out;
  for (const std::string& line : lines_with(run.out, " - "))
    if (line.find("Analyzing") == std::string::npos) out.push_back(line);
  return out;
}

struct IfMacroCase {
  const char* source;  // ends with the condition's line
  bool value;
};

TEST_F(Expand, MacrosInIfConditions) {
  const std::vector<IfMacroCase> cases = {
      {"#define F(x) x+1\n#if F(2) == 3", true},
      {"#define F(x) x+1\n#if F(2) == 4", false},
      {"#define F(x) x\n#if defined(F)", true},
      {"#define F(x) x\n#if defined F", true},
      {"#if !defined(G)", true},
      {"#if defined G", false},
      {"\n\n#if __LINE__ == 3", true},
      {"#define R R + 1\n#if R == 1", true},
      {"#define E\n#if E", true},
      {"#define E\n#if E == 1", true},
      {"#define E 2\n#if E == 1", false},
      {"#define F(x) x\n#if F", false},
      {"#if FROMINC == 7", true},
  };
  for (const IfMacroCase& c : cases) {
    Scratch scratch;
    std::string source = std::string(c.source) + "\n#error PROBE\n#endif\n#error END\n";
    int probe_line = 1;
    for (const char* p = c.source; *p != '\0'; ++p) probe_line += *p == '\n';
    TreeRun run =
        run_tree(scratch, {{"inc.h", "#define FROMINC 7\n"}, {"a.java", source}}, {"-incinc.h", "a.java"});
    Lines expected;
    if (c.value) expected.push_back("a.java, " + std::to_string(probe_line + 1) + ": error - PROBE");
    expected.push_back("a.java, " + std::to_string(probe_line + 3) + ": error - END");
    EXPECT_EQ(messages(run), expected) << c.source << "\n" << run.out;
    EXPECT_EQ(run.status, 0) << c.source;
  }
}

TEST_F(Expand, DirectivesOnAMacroInUseThroughTheProgram) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "#define F(x) x\n#if F(1 +\n#undef F\n 1) == 2\n#error TWO\n#endif\n"
                                              "#ifdef F\n#error KEPT\n#endif\n"}},
                         {"-warn", "a.java"});
  EXPECT_EQ(messages(run), (Lines{"a.java, 3: warning - macro F in use, directive ignored", "a.java, 5: error - TWO",
                                  "a.java, 8: error - KEPT"}))
      << run.out;
  EXPECT_EQ(run.status, 0);
}

TEST_F(Expand, DeepNestingThroughTheProgram) {
  Scratch scratch;
  std::string source = "#define F(x) x\n#if " + nested_calls(300, "1") + "\n#endif\n#if F(1)\n#error AFTER\n#endif\n";
  TreeRun run = run_tree(scratch, {{"a.java", source}}, {"a.java"});
  EXPECT_EQ(lines_with(run.out, "a.java, 2: error - macro calls nested too deeply, F not expanded").size(), 1u)
      << run.out;
  EXPECT_EQ(lines_with(run.out, "nested too deeply").size(), 1u);
  EXPECT_EQ(lines_with(run.out, "a.java, 5: error - AFTER").size(), 1u) << run.out;
  EXPECT_EQ(run.status, 0);
}

// ---- the tokens of expansions, through java-tokdump ----

// The texts of the tokens, without positions and codes: "[ a".
std::string token_texts(const TokDump& dump) {
  std::string out;
  for (const std::string& line : dump.tokens) {
    if (line.find(" EOF") != std::string::npos) continue;
    if (!out.empty()) out += ' ';
    std::string text = line.substr(line.rfind(' ') + 1);
    if (text.size() == 3 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, 1);
    out += text;
  }
  return out;
}

TEST_F(Expand, CallsLeftOpenAfterTheEndExpandToNothing) {
  for (const OpenMacroCallCase& c : kOpenMacroCallCases) {
    Scratch scratch;
    TokDump dump = tokdump(scratch, c.source);
    EXPECT_EQ(dump.status, 0) << c.source << dump.out;
    EXPECT_EQ(token_texts(dump), c.tokens) << c.source << dump.out;
    EXPECT_NE(dump.out.find("error - unterminated macro call"), std::string::npos) << c.source << dump.out;
  }
}


TEST_F(Expand, CallOverTheSizeLimitExpandsToNothing) {
  Scratch scratch;
  TokDump dump = tokdump(scratch, kHugeExpansionSource);
  EXPECT_EQ(dump.status, 0) << dump.out;
  EXPECT_EQ(token_texts(dump), kHugeExpansionTokens) << dump.out;
  const size_t at = dump.out.find(kHugeExpansionError);
  EXPECT_NE(at, std::string::npos) << dump.out;
  EXPECT_EQ(at, dump.out.rfind(kHugeExpansionError)) << "reported once: " << dump.out;
}

TEST_F(Expand, TokensOfExpansions) {
  Scratch scratch;
  TokDump dump = tokdump(scratch,
                         "#define F(x) x+1\n#define S(x) #x\n#define P(a, b) a##b\n#define C(a, b) f(a, ## b)\n"
                         "#define U(x) \"\xc3\xa9\" x\n#define H(x) x\n#define K H(K)\n#define G(x) x\n"
                         "F(2) F S(a \"b\") P(x, y) C(1,)\n"  // line 9
                         "F(1,2) __FILE__ K U(1) G(F)\n"      // line 10
                         "\n__LINE__\n",                      // line 12
                         {"-warn"});
  const Lines expected = {
      "9:2 259 INT_CONSTANT =2",  "9:2 43 '+'",          "9:2 259 INT_CONSTANT =1",  "9:5 258 IDENTIFIER F",
      "9:7 261 STRING_LITERAL",    "9:16 258 IDENTIFIER xy", "9:24 258 IDENTIFIER f",  "9:24 40 '('",
      "9:26 259 INT_CONSTANT =1",  "9:26 41 ')'",          "10:2 259 INT_CONSTANT =1", "10:2 43 '+'",
      "10:2 259 INT_CONSTANT =1",  "10:7 261 STRING_LITERAL", "10:16 258 IDENTIFIER K", "10:18 261 STRING_LITERAL",
      "10:20 259 INT_CONSTANT =1", "10:25 64 '@'",         "10:25 258 IDENTIFIER F",   "12:0 259 INT_CONSTANT =12",
      "13:0 0 EOF"};
  EXPECT_EQ(dump.tokens, expected) << dump.out;
  EXPECT_EQ(lines_with(dump.out, " - ").size(), 1u) << dump.out;
  EXPECT_NE(dump.out.find("t.java, 10: warning - too many actual parameters for F"), std::string::npos) << dump.out;
}

TEST_F(Expand, UndefInsideTheArgumentsThroughTheScanner) {
  Scratch scratch;
  TokDump dump = tokdump(scratch, "#define F(x) x+1\nF(2\n#undef F\n) F(3)\n", {"-warn"});
  EXPECT_EQ(without_lines(dump), (Lines{"259 INT_CONSTANT =2", "43 '+'", "259 INT_CONSTANT =1", "259 INT_CONSTANT =3",
                                        "43 '+'", "259 INT_CONSTANT =1", "0 EOF"}))
      << dump.out;
  EXPECT_EQ(lines_with(dump.out, " - ").size(), 1u) << dump.out;
  EXPECT_NE(dump.out.find("t.java, 3: warning - macro F in use, directive ignored"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.status, 0);
}

TEST_F(Expand, DeepNestingThroughTheScanner) {
  Scratch scratch;
  std::string source = "#define F(x) x\n" + nested_calls(300, "a") + " F(b)\n";
  TokDump dump = tokdump(scratch, source);
  EXPECT_EQ(lines_with(dump.out, "nested too deeply").size(), 1u) << dump.out.substr(0, 400);
  EXPECT_NE(dump.out.find("t.java, 2: error - macro calls nested too deeply, F not expanded"), std::string::npos);
  // 200 calls expand; the 100 inside them stay as written.
  EXPECT_EQ(lines_with(dump.out, "2:400 258 IDENTIFIER F").size(), 100u);
  EXPECT_EQ(lines_with(dump.out, " 40 '('").size(), 100u);
  EXPECT_EQ(lines_with(dump.out, " 41 ')'").size(), 100u);
  EXPECT_EQ(lines_with(dump.out, "IDENTIFIER a").size(), 1u);
  EXPECT_EQ(lines_with(dump.out, "2:904 258 IDENTIFIER b").size(), 1u);
  EXPECT_EQ(dump.status, 0);
}

// One expansion larger than a pool chunk (10,000 copies of a 60-character
// name, 610,000 bytes against 400,000) is served by a block of its own: every
// copy arrives and the run ends normally.
TEST_F(Expand, ExpansionLargerThanAPoolChunk) {
  Scratch scratch;
  const std::string name(60, 'n');
  TokDump dump = tokdump(scratch, "#define A(x) x x x x x x x x x x\nclass C { int a = A(A(A(A(" + name + ")))); }\n");
  EXPECT_EQ(lines_with(dump.out, "258 IDENTIFIER " + name).size(), 10000u) << dump.out.substr(0, 400);
  EXPECT_EQ(lines_with(dump.out, " - ").size(), 0u);
  EXPECT_EQ(lines_with(dump.out, " 0 EOF").size(), 1u);
  EXPECT_EQ(dump.status, 0);
}

// A call whose arguments run to the end of the input and end with an
// expansion of the same macro read into them: the outer expansion still
// keeps the macro from calling itself (it once re-enabled it and expanded
// without end).
TEST_F(Expand, UnterminatedCallEndingInsideItsOwnExpansion) {
  Scratch scratch;
  TokDump dump = tokdump(scratch, "#define F(x) e F(\nF(F(\n");
  EXPECT_EQ(without_lines(dump), (Lines{"258 IDENTIFIER e", "258 IDENTIFIER F", "40 '('", "0 EOF"})) << dump.out;
  EXPECT_EQ(lines_with(dump.out, "t.java, 2: error - unterminated macro call").size(), 2u) << dump.out;
  EXPECT_EQ(dump.status, 0);
}

}  // namespace
