// What the parser's token source changes for the rest of the front end, run
// through the real programs: a header guard followed by code, a -D word of
// #pragma cmdflag met while a macro's arguments are collected, the token
// trace, and the work of classifying a long run of queued names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "spawn_program.h"

namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The guard's #endif is followed by code: the guard does not cover the file,
// so the second #include reads it again (as the compiler does).
TEST(TokenSource, CodeAfterAGuardEndsTheGuard) {
  std::string out = run_in("tests/fixtures/guard", std::string(VELMOR_NOLK_BIN) + " -pinclude -o/dev/null main.c");
  EXPECT_EQ(count(out, "Including"), 2) << out;
}

// The definition would replace the body whose arguments are being collected:
// it is refused as #define refuses it, and F keeps its body.
TEST(TokenSource, CmdflagDefineOfAMacroInUseIsIgnored) {
  std::string out = run_in("tests/fixtures/cmdflag", std::string(VELMOR_TOKDUMP_BIN) + " -warn main.c");
  EXPECT_NE(out.find("warning - macro F in use, directive ignored"), std::string::npos) << out;
  EXPECT_NE(out.find("main.c:6:10 259 INT_CONSTANT =5 <F"), std::string::npos) << out;
  std::string parsed =
      run_in("tests/fixtures/cmdflag", std::string(VELMOR_NOLK_BIN) + " -warn -pstats -o/dev/null main.c");
  EXPECT_EQ(parsed.find("syntax"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("0 errors, 1 warnings, 0 symbols skipped"), std::string::npos) << parsed;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The token trace of -maint8, its pointers masked: `extern "C"` reaches the
// parser as EXTERNLANG, three adjacent literals as one STRING_LITERAL, the
// label after goto as GOTOID; in a -c11 file `override` and `final` after a
// member declarator's ')' as OVERRIDE and FINAL, and as IDENTIFIER where
// they name variables. The C++ cases keep the classifier's and the
// lookahead helpers' lines too:
// - classify.cpp: a bit-field name in a class body is IDENTIFIER_MBR (case
//   90) while the name before the ':' of a range-based for stays IDENTIFIER;
//   a namespace-qualified class name is one CLASS_NAME; a typedef name in
//   sizeof(T) is TYPE_NAME; in "struct A B" with B a class too, B is the
//   declared IDENTIFIER (case 1043); A::A and ns::V::V name the
//   constructors "@A" and "@V"; a parameter named like a class, peeked as
//   CLASS_NAME, is demoted when taken from the queue (no ':' '(' '<' or
//   '::' follows it).
// - initparen.cpp: int f(x) with x a variable opens an initializer
//   (INITPAREN) as int y(5) does; int (*p)(int) keeps its '('.
// - templates.cpp: ns::List<int> and ns::List<ns::List<char> > reach the
//   parser as one CLASS_NAME each, the argument lists swallowed (their
//   tokens appear only between the ScanTemplateArgs lines).
// - delayed.cpp: the member-function bodies are captured in the class and
//   parsed once after the end of the file, each behind its SPECIAL_TOKEN
//   (373), before the final end of input; with trace bit 11 they are not
//   captured and never parsed.
TEST(TokenSource, TokenTraceGoldens) {
  struct Case {
    const char* source;
    const char* options;
    const char* golden;
    bool helpers;  // the classifier's and the lookahead helpers' lines too
  };
  const Case cases[] = {
      {"main.c", "", "main.trace", false},
      {"override.cpp", "-c11", "override.trace", false},
      {"classify.cpp", "-c11", "classify.trace", true},
      {"initparen.cpp", "-c11", "initparen.trace", true},
      {"templates.cpp", "-c11", "templates.trace", true},
      {"delayed.cpp", "-c11", "delayed.trace", true},
      {"delayed.cpp", "-c11 -maint11", "delayed_skipped.trace", true},
  };
  const std::regex pointer("=[0-9a-f]{5,}");
  const std::regex kept("TKN=|TRACE:(DetermineIdentifier|reconsiderToken|ScanTemplateArgs |<<<end of "
                        "ScanTemplateArgs|lx_scan_fctbody)");
  const bool update = std::getenv("VELMOR_UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    char dir_template[] = "/tmp/velmor-trace-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    const std::string fixtures = "tests/fixtures/trace/";
    std::ofstream(dir + "/" + c.source) << read_file(fixtures + c.source);
    run_in(dir, std::string(VELMOR_NOLK_BIN) + " " + c.options + " -maint8 -o/dev/null " + c.source);
    std::istringstream trace(read_file(dir + "/vlmrnolk.trc"));
    std::string line, tokens;
    while (std::getline(trace, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, kept)) continue;
      size_t at = static_cast<size_t>(m.position(0));
      if (!c.helpers && line.compare(at, 4, "TKN=") != 0) continue;
      if (line.compare(at, 6, "TRACE:") == 0) at += 6;
      tokens += std::regex_replace(line.substr(at), pointer, "=<ptr>") + "\n";
    }
    if (update) std::ofstream(fixtures + c.golden) << tokens;
    EXPECT_EQ(tokens, read_file(fixtures + c.golden)) << c.source << " " << c.options;
    run_in("/tmp", "rm -rf " + dir);
  }
}

std::string names(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += (i ? " w" : "w") + std::to_string(i);
  return list;
}

// What a reader of the results sees: the records without the file's size,
// check sums and time, and the messages without the count of warnings (one
// "unknown typename" per name) and the time.
std::string records(const std::string& path) {
  static const std::regex stamps("\\nS[12SM] [^\\n]*");
  return std::regex_replace(read_file(path), stamps, "");
}

std::string messages(const std::string& out) {
  static const std::regex varying("[0-9]+ warnings|[0-9]+ seconds[^\\n]*");
  return std::regex_replace(out, varying, "");
}

// Runs of names in a class body, where a queued name is classified again
// each time it is peeked and a member's first name peeks two tokens: a
// call-like member head F(w0 ... w39) before a member, and an attribute
// [[nodi2 w0 ... w49 that is never closed. Classifying the names after a
// name again for each peek at it, recursively, once took minutes for these
// (and wrote a trace line for each classification). The -maint8 trace has
// one DetermineIdentifier line per classification: a few per name for the
// first form; in the second each name the bracket skips is taken while the
// rest stay queued, and the rest are classified once more. The trace file
// is kept below 16 MB, so that a run that classifies without bound ends
// soon. The records and the messages are those of the same form with four
// names.
TEST(TokenSource, ARunOfNamesInAClassBodyIsClassifiedInBoundedWork) {
  struct Case {
    const char* head;
    const char* tail;
    int names;
    int most;  // DetermineIdentifier lines
  };
  const Case cases[] = {
      {"struct S {\n  F(", ")\n  int g;\n};\n", 40, 4 * 40},
      {"struct S { [[nodi2 ", "\n", 50, 50 * 50},
  };
  for (const Case& c : cases) {
    char dir_template[] = "/tmp/velmor-run-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string run =
        "rm -f vlmrnolk.trc; ulimit -f 32768; " + std::string(VELMOR_NOLK_BIN) + " -c11 -maint8 -pstats -ou.out u.cpp";
    std::ofstream(dir + "/u.cpp") << c.head << names(4) << c.tail;
    const std::string few_out = messages(run_in(dir, run));
    const std::string few = records(dir + "/u.out");
    std::ofstream(dir + "/u.cpp") << c.head << names(c.names) << c.tail;
    int status = 0;
    const std::string many_out = messages(run_in(dir, run, &status));
    EXPECT_EQ(status, 0) << c.head;
    EXPECT_LE(count(read_file(dir + "/vlmrnolk.trc"), "DetermineIdentifier"), c.most) << c.head;
    EXPECT_EQ(records(dir + "/u.out"), few) << c.head;
    EXPECT_EQ(many_out, few_out) << c.head;
    run_in("/tmp", "rm -rf " + dir);
  }
}

}  // namespace
