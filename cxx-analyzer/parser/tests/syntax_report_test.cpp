// Syntax-error reports of the real program on small fixtures: the message
// lines and the statistics line of each run. Paths print as "<dir>/...".
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "spawn_program.h"

namespace {

const std::string kSyntax = "tests/fixtures/syntax";
const std::string kWellFormed = "tests/fixtures/wellformed";
const std::string kRealCxx = "tests/fixtures/real_cxx";
const std::string kGnu = "tests/fixtures/gnu";

std::string absolute(const std::string& rel) {
  if (!rel.empty() && rel[0] == '/') return rel;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return rel;
  return std::string(cwd) + "/" + rel;
}

// The lines of a run that a reader compares: messages and the line of
// error, warning and skipped-symbol counts, with `dir` written as "<dir>".
std::string report_lines(const std::string& out, const std::string& dir) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line)) {
    if (line.rfind("Analyzing", 0) == 0 || line.find("seconds") != std::string::npos ||
        line.find("source files") != std::string::npos || line.find("Statistics") != std::string::npos ||
        line.empty())
      continue;
    for (size_t at; (at = line.find(dir)) != std::string::npos;) line.replace(at, dir.size(), "<dir>");
    kept += line + "\n";
  }
  return kept;
}

std::string run_nolk(const std::string& dir, const std::string& args, int* status = nullptr) {
  return report_lines(run_in(dir, std::string(VELMOR_NOLK_BIN) + " -pstats -o/dev/null " + args, status),
                      absolute(dir));
}

struct ReportCase {
  const char* what;
  const char* args;
  const char* expected;
};

TEST(SyntaxReport, EdgeCases) {
  const ReportCase cases[] = {
      // The token at the error, which the parser drops, and the ';' that
      // ends the recovery count as skipped.
      {"recovery on a later line, reported by the final flush", "later_line.c",
       "<dir>/later_line.c, 2: syntax error at integer-literal - input ignored up to line 3\n"
       "    1 errors, 0 warnings, 2 symbols skipped\n"},
      {"recovery on the detecting token's line: counted, not shown at level 1", "same_line.c",
       "    0 errors, 1 warnings, 2 symbols skipped\n"},
      {"the same from level 2", "-warn same_line.c",
       "<dir>/same_line.c, 2: warning - minor syntax problem at )\n"
       "    0 errors, 1 warnings, 2 symbols skipped\n"},
      {"recovery ends in another file", "other_file.c",
       "<dir>/stray.h, 1: syntax error at integer-literal - input ignored up to line 3 in <dir>/other_file.c\n"
       "    1 errors, 0 warnings, 2 symbols skipped\n"},
      {"a second error within three tokens is not reported", "three_tokens.c",
       "<dir>/three_tokens.c, 2: syntax error at integer-literal - input ignored up to line 5\n"
       "    1 errors, 0 warnings, 4 symbols skipped\n"},
      {"two sources in one run: each file's report at its own end", "later_line.c -warn same_line.c",
       "<dir>/later_line.c, 2: syntax error at integer-literal - input ignored up to line 3\n"
       "<dir>/same_line.c, 2: warning - minor syntax problem at )\n"
       "    1 errors, 1 warnings, 4 symbols skipped\n"},
      {"an assembly line that the end of input ends gives nothing back", "-gnu asm_at_end.c",
       "<dir>/asm_at_end.c, 3: error - syntax error at end-of-file\n"
       "    1 errors, 0 warnings, 0 symbols skipped\n"},
      {"end of input inside a member function body", "member_body_cut_off.cpp",
       // The end of input cuts off the body and its class: the class is
       // reported as any construct the end cuts off, and the captured body
       // is replayed after it, where the same end of input is met again
       // (one error).
       "<dir>/member_body_cut_off.cpp, 3: Error - End of file in function body\n"
       "<dir>/member_body_cut_off.cpp, 4: error - syntax error at end-of-file\n"
       "    2 errors, 0 warnings, 0 symbols skipped\n"},
      {"the same from level 2: no warning either", "-warn member_body_cut_off.cpp",
       "<dir>/member_body_cut_off.cpp, 3: Error - End of file in function body\n"
       "<dir>/member_body_cut_off.cpp, 4: error - syntax error at end-of-file\n"
       "    2 errors, 0 warnings, 0 symbols skipped\n"},
      {"end of input inside a function body", "cut_off.c",
       "<dir>/cut_off.c, 4: error - syntax error at end-of-file\n"
       "    1 errors, 0 warnings, 0 symbols skipped\n"},
      {"the pragma operator without its parenthesized string", "-warn pragma_operator_malformed.c",
       "<dir>/pragma_operator_malformed.c, 3: error - _Pragma takes a parenthesized string literal\n"
       "<dir>/pragma_operator_malformed.c, 4: error - _Pragma takes a parenthesized string literal\n"
       "<dir>/pragma_operator_malformed.c, 6: error - _Pragma takes a parenthesized string literal\n"
       "<dir>/pragma_operator_malformed.c, 4: warning - minor syntax problem at )\n"
       "    3 errors, 1 warnings, 4 symbols skipped\n"},
  };
  for (const ReportCase& c : cases) {
    int status = -1;
    EXPECT_EQ(run_nolk(kSyntax, c.args, &status), c.expected) << c.what;
    EXPECT_EQ(status, 0) << c.what;
  }
}

// Parentheses nested `depth` deep in a function body, in a scratch file.
std::string nested_source(int depth) {
  return "int f(int x)\n{\n    return " + std::string(depth, '(') + "x" + std::string(depth, ')') + ";\n}\n";
}

TEST(SyntaxReport, MemoryExhaustedAboveTheStackLimitOnly) {
  char dir_template[] = "/tmp/velmor-nesting-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  std::ofstream(dir + "/below.c") << nested_source(1900);
  std::ofstream(dir + "/above.c") << nested_source(2100);
  EXPECT_EQ(run_nolk(dir, "below.c"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  // The '(' at which the stack ran full stays the pending error, and the
  // flush at the end of the file counts it as a minor problem.
  EXPECT_EQ(run_nolk(dir, "above.c"),
            "<dir>/above.c, 3: error - memory exhausted near symbol (\n"
            "    1 errors, 1 warnings, 0 symbols skipped\n");
  run_in("/tmp", "rm -rf " + dir);
}

// Template argument lists that the token layer swallows: nested 300 deep, or
// longer than 101 tokens, they are abandoned with a warning (and what is left
// of them reaches the parser); a '>>' that closes two lists closes both.
TEST(SyntaxReport, TemplateArgumentListsAreAbandonedPastTheLimits) {
  char dir_template[] = "/tmp/velmor-templates-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  std::string deep = "struct D : B< ";
  for (int k = 0; k < 300; ++k) deep += "C<";
  deep += "int" + std::string(300, '>') + " > { int k; };\n";
  std::string wide = "struct E : B< x";
  for (int k = 0; k < 120; ++k) wide += ", x";
  wide += " > { int k; };\n";
  std::ofstream(dir + "/deep.cpp") << deep;
  std::ofstream(dir + "/wide.cpp") << wide;
  std::ofstream(dir + "/closing.cpp") << "struct G : B<C<int>> { int k; };\nint operator<(int a, int b);\n";
  int status = -1;
  std::string out = run_nolk(dir, "-warn deep.cpp", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("<dir>/deep.cpp, 1: warning - abandoning template arguments for C"), std::string::npos) << out;
  out = run_nolk(dir, "-warn wide.cpp", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("<dir>/wide.cpp, 1: warning - abandoning template arguments for B"), std::string::npos) << out;
  EXPECT_EQ(run_nolk(dir, "-warn closing.cpp"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  run_in("/tmp", "rm -rf " + dir);
}

// A long run of leading '::' is one loop of the token source, not one nested
// call per token.
TEST(SyntaxReport, ALongRunOfGlobalScopeOperators) {
  char dir_template[] = "/tmp/velmor-scope-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  std::string run;
  for (int k = 0; k < 200000; ++k) run += ":: ";
  std::ofstream(dir + "/scopes.cpp") << "int y;\nint x = " << run << "y;\n";
  int status = -1;
  EXPECT_EQ(run_nolk(dir, "-warn scopes.cpp", &status), "    0 errors, 0 warnings, 0 symbols skipped\n");
  EXPECT_EQ(status, 0);
  run_in("/tmp", "rm -rf " + dir);
}

// Member bodies left open one after another: the first is replayed after
// the end of the input and holds all the others. Each body inside it is
// captured in that replay, runs to the end of the input too (each is
// reported where it begins) and is replayed in turn, and the run stays small
// (500 replays that copied the rest of the input once per body took some
// 220 MB; the run is held to 150 MB where the address space can be limited).
// The end of input that cuts off the outermost class is one error.
TEST(SyntaxReport, MemberBodiesLeftOpenOneInsideTheOther) {
  char dir_template[] = "/tmp/velmor-open-bodies-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  std::ofstream source(dir + "/open.c");
  for (int k = 0; k < 500; ++k) source << "struct counter { counter() : v(1) { int y;\n";
  source.close();
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 150000; ";
#endif
  int status = -1;
  std::string out = run_in(dir, limit + VELMOR_NOLK_BIN + " -pstats -o/dev/null -gnu open.c", &status);
  EXPECT_EQ(status, 0) << out.substr(0, 2000);
  size_t reported = 0;
  for (size_t at = 0; (at = out.find("Error - End of file in function body", at)) != std::string::npos; ++at)
    ++reported;
  EXPECT_EQ(reported, 500u);
  EXPECT_NE(out.find("    501 errors, 0 warnings, 0 symbols skipped"), std::string::npos) << out.substr(0, 2000);
  run_in("/tmp", "rm -rf " + dir);
}

// The entity records of a database (a class, function, variable, member ...),
// without the records of its files and directories, which name the path.
std::vector<std::string> entity_records(const std::string& db_path) {
  std::ifstream in(db_path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (line.size() > 2 && (line[0] == 'G' || line[0] == 'C') && std::islower(static_cast<unsigned char>(line[1])))
      out.push_back(line);
  return out;
}

// The run of one source of the given name in its own directory, read as
// C++11 the way tools/gcc_flags.sh --c++ has it read, under -warn: the
// report lines and what `read` takes of the database.
template <class Read>
std::pair<std::string, std::vector<std::string>> run_source(const std::string& name, const std::string& text,
                                                            Read read) {
  char dir_template[] = "/tmp/velmor-recovery-XXXXXX";
  if (!mkdtemp(dir_template)) return {};
  const std::string dir = dir_template;
  std::ofstream(dir + "/" + name) << text;
  std::string out = report_lines(
      run_in(dir, std::string(VELMOR_NOLK_BIN) + " -pstats -c11 -m64 -warn -oa.vdb " + name), dir);
  std::vector<std::string> records = read(dir + "/a.vdb");
  run_in("/tmp", "rm -rf " + dir);
  return {out, records};
}

// The entity records of a database and its call records.
std::vector<std::string> entity_and_call_records(const std::string& db_path) {
  std::vector<std::string> records = entity_records(db_path);
  std::ifstream db(db_path);
  for (std::string line; std::getline(db, line);)
    if (line.rfind("Lc ", 0) == 0) records.push_back(line);
  return records;
}

// ... and its entity and call records.
std::pair<std::string, std::vector<std::string>> run_source(const std::string& name, const std::string& text) {
  return run_source(name, text, entity_and_call_records);
}

// A syntax error in a class member costs that member, its body with it: the
// members after it stay members of their class, whether the class stands in
// a namespace or in another class, and what follows the class stays where it
// was. Each case's source is compared with the same source whose broken line
// is left blank: the same entities, and the one report at that line.
TEST(SyntaxReport, AnErrorInAMemberCostsThatMemberOnly) {
  const std::string broken = "  int b(int x) = { if (x) { return 1; } return 2; }\n";
  struct Case {
    const char* what;
    std::string before, after;  // the source around the broken line
  };
  const Case cases[] = {
      {"a class at file level",
       "struct S {\n  int a() { return 0; }\n",
       "  int c() { return 3; }\n  int d;\n};\nint S2() { return 1; }\n"},
      {"a class in a namespace",
       "namespace N {\nstruct S {\n  int a() { return 0; }\n",
       "  int c() { return 3; }\n  int d;\n};\nint S2() { return 1; }\n}\nint T() { return N::S2(); }\n"},
      {"a class nested in another",
       "struct O {\n  struct I {\n",
       "    int c() { return 3; }\n    int d;\n  };\n  int e;\n  int f() { return e; }\n};\nint T2() { return 1; }\n"},
      {"a body that holds a lone closing brace's line and a ';' of its own",
       "class K {\n public:\n",
       "  int c() { return 3; };\n  int d;\n};\nint K2() { return 1; }\n"},
  };
  for (const Case& c : cases) {
    const int line = 1 + static_cast<int>(std::count(c.before.begin(), c.before.end(), '\n'));
    auto [report, records] = run_source("a.cpp", c.before + broken + c.after);
    auto [clean_report, clean_records] = run_source("a.cpp", c.before + "\n" + c.after);
    EXPECT_EQ(records, clean_records) << c.what;
    EXPECT_EQ(clean_report, "    0 errors, 0 warnings, 0 symbols skipped\n") << c.what;
    // Every token from `if` to the body's '}' is passed over and counted.
    EXPECT_EQ(report, "<dir>/a.cpp, " + std::to_string(line) +
                          ": warning - minor syntax problem at if\n    0 errors, 1 warnings, 13 symbols skipped\n")
        << c.what;
  }
}

// The sections of the member-function bodies read after the end of a
// file's records (its "ST" line) up to the next file, each a whole section
// in one string. A
// section starts with its function's record, which names the function
// without the "./" of a declaration ("Gf #K::#nm(#A#E)").
std::vector<std::string> delayed_body_sections(const std::string& db_path) {
  std::ifstream in(db_path);
  std::vector<std::string> sections;
  bool after_file = false;
  for (std::string line; std::getline(in, line);) {
    if (!after_file || line.rfind("GX ", 0) == 0) {
      after_file = line.rfind("ST ", 0) == 0;  // a file's records, or the next file's
    } else if (line.size() > 3 && line[0] == 'G' && line.compare(2, 2, " #") == 0) {
      sections.push_back(line + "\n");
    } else if (!sections.empty()) {
      sections.back() += line + "\n";
    }
  }
  return sections;
}

// A file that the end of input cuts off inside a class (or any construct
// where no member body can start) keeps the bodies of its member functions:
// the end of input is reported as the construct's error, and every body read
// before it is written as in the same file whose constructs are closed.
// Where the end cuts off bodies too, each is replayed as far as it goes, and
// the end of input is still one error.
TEST(SyntaxReport, MemberBodiesSurviveAnInputCutOffInTheirClass) {
  struct Case {
    const char* what;
    std::string text;     // ends where the input is cut off
    std::string closing;  // what closes the constructs left open
    const char* report;
    int cut_bodies;       // the bodies that the end cuts off too
  };
  const std::string file_level = "int z();\nclass K {\n  int d;\n  void m() { z(); }\n};\nint after() { return z(); }\n";
  const Case cases[] = {
      {"a class at file level after others", file_level + "class L {\n  void m() { }\n", "};\n",
       "<dir>/a.cpp, 9: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n", 0},
      {"a class whose last member is no function", "class K {\n  void m() { int q; }\n  int d;\n", "};\n",
       "<dir>/a.cpp, 4: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n", 0},
      {"a class in a namespace", "namespace N {\nclass J {\n  int g() { return 1; }\n};\nclass K {\n  int h() { return 2; }\n",
       "};\n}\n", "<dir>/a.cpp, 7: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n", 0},
      {"a namespace, its classes closed", "namespace N {\nclass J {\n  int g() { return 1; }\n};\n", "}\n",
       "<dir>/a.cpp, 5: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n", 0},
      {"a class nested in another", "class O {\n  void m() { int q; }\n  class I {\n    void n() { int r; }\n",
       "  };\n};\n", "<dir>/a.cpp, 5: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n", 0},
      {"a class template", "template <class T> class O {\n  T m() { return T(); }\n  int d;\n", "};\n",
       "<dir>/a.cpp, 4: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n", 0},
      {"a linkage block", "extern \"C++\" {\nclass O {\n  void m() { int q; }\n", "};\n}\n",
       "<dir>/a.cpp, 4: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n", 0},
      {"a member's body", "class K {\n  void m() { int q; }\n  void n() { int r;\n", "  }\n};\n",
       "<dir>/a.cpp, 3: Error - End of file in function body\n<dir>/a.cpp, 4: error - syntax error at end-of-file\n"
       "    2 errors, 0 warnings, 0 symbols skipped\n",
       1},
      {"a local class's member body in a member's body",
       "class K {\n  void m() { int q; }\n  void n() {\n    struct L { int f() { return 1;\n", "}\n};\n}\n};\n",
       "<dir>/a.cpp, 3: Error - End of file in function body\n<dir>/a.cpp, 4: Error - End of file in function body\n"
       "<dir>/a.cpp, 5: error - syntax error at end-of-file\n    3 errors, 0 warnings, 0 symbols skipped\n",
       2},
  };
  for (const Case& c : cases) {
    auto [report, bodies] = run_source("a.cpp", c.text, delayed_body_sections);
    auto [closed_report, closed_bodies] = run_source("a.cpp", c.text + c.closing, delayed_body_sections);
    EXPECT_EQ(report, c.report) << c.what;
    EXPECT_EQ(closed_report, "    0 errors, 0 warnings, 0 symbols skipped\n") << c.what;
    EXPECT_FALSE(closed_bodies.empty()) << c.what;
    EXPECT_EQ(bodies.size(), closed_bodies.size()) << c.what;
    int cut_bodies = 0;
    for (size_t k = 0; k < std::min(bodies.size(), closed_bodies.size()); ++k) {
      // A cut-off body's section is the whole one's as far as it goes, and
      // then closed as a body that an error ends.
      const size_t end = bodies[k].find("# error close next\n");
      if (end != std::string::npos) ++cut_bodies;
      EXPECT_EQ(bodies[k].substr(0, end), closed_bodies[k].substr(0, end)) << c.what;
    }
    EXPECT_EQ(cut_bodies, c.cut_bodies) << c.what;
  }
  // An error in a body read before the cut-off one: each error once, the
  // end of input (met by the class) first.
  EXPECT_EQ(run_source("a.cpp", "class K {\n  int m() { return ); }\n  void n() { int r;\n", delayed_body_sections).first,
            "<dir>/a.cpp, 3: Error - End of file in function body\n"
            "<dir>/a.cpp, 4: error - syntax error at end-of-file\n"
            "<dir>/a.cpp, 2: warning - minor syntax problem at )\n"
            "    2 errors, 1 warnings, 2 symbols skipped\n");
}

// A forced include that the end of input cuts off inside a class: its
// member bodies are kept as above, and the source parsed after it starts at
// file level (its function is no member of the include's class).
TEST(SyntaxReport, ForcedIncludeCutOffInAClass) {
  const std::string header = "int z();\nclass K {\n  int d;\n  void m() { z(); }\n";
  auto run = [](const std::string& text, std::vector<std::string>* bodies) {
    char dir_template[] = "/tmp/velmor-forced-XXXXXX";
    if (!mkdtemp(dir_template)) return std::vector<std::string>{};
    const std::string dir = dir_template;
    std::ofstream(dir + "/h.h") << text;
    std::ofstream(dir + "/a.cpp") << "int x() { return z(); }\n";
    std::vector<std::string> out{
        report_lines(run_in(dir, std::string(VELMOR_NOLK_BIN) + " -pstats -warn -inch.h -oa.vdb a.cpp"), dir)};
    for (const std::string& record : entity_records(dir + "/a.vdb")) out.push_back(record);
    *bodies = delayed_body_sections(dir + "/a.vdb");
    run_in("/tmp", "rm -rf " + dir);
    return out;
  };
  std::vector<std::string> bodies, closed_bodies;
  std::vector<std::string> records = run(header, &bodies);
  std::vector<std::string> closed_records = run(header + "};\n", &closed_bodies);
  ASSERT_FALSE(records.empty());
  ASSERT_FALSE(closed_records.empty());
  EXPECT_EQ(records[0], "<dir>/h.h, 5: error - syntax error at end-of-file\n    1 errors, 0 warnings, 0 symbols skipped\n");
  EXPECT_EQ(closed_records[0], "    0 errors, 0 warnings, 0 symbols skipped\n");
  records.erase(records.begin());
  closed_records.erase(closed_records.begin());
  EXPECT_EQ(records, closed_records);
  EXPECT_EQ(bodies, closed_bodies);
  EXPECT_FALSE(closed_bodies.empty());
}

// What a recovery passes over is reported: every token it drops moves the
// report's end and counts as skipped, and the end of input met inside a
// construct still open is reported as a construct cut off there is. A
// recovery ends with the construct it is in, even where the parser, after
// it, cannot take the brace that closes the construct around it: that
// brace still closes its construct and what follows is parsed, at file
// level and in the member bodies replayed after the file, where the next
// body is never passed over.
TEST(SyntaxReport, WhatARecoveryPassesOverIsReported) {
  struct Case {
    const char* what;
    const char* name;
    const char* source;
    const char* expected;
    std::vector<std::string> records;  // entity records that must be written
  };
  const Case cases[] = {
      {"the end of input inside the brace group a recovery passes over", "a.c", "int f( {\nint x;\n",
       "<dir>/a.c, 1: syntax error at { - input ignored up to line 2\n"
       "<dir>/a.c, 3: error - syntax error at end-of-file\n"
       "    2 errors, 0 warnings, 4 symbols skipped\n",
       {}},
      {"a member whose body runs over lines: each token passed over counts", "m.cpp",
       "struct S {\n  int a() { return 0; }\n  int b(int x) = {\n    if (x) { return 1; }\n    return 2;\n  }\n"
       "  int c() { return 3; }\n  int d;\n};\n",
       "<dir>/m.cpp, 4: syntax error at if - input ignored up to line 6\n"
       "    1 errors, 0 warnings, 13 symbols skipped\n",
       {"Gf ./#S::#nc(#A#E) c", "Cv ./d"}},
      {"a function body whose recovery leaves the parser in a parameter declaration list", "k.cpp",
       "struct type {};\nint g();\nint f()\n{\n  static Unknown type = g();\n  return 1;\n}\n"
       "namespace N {\n  int a() { return 2; }\n}\nint b() { return 3; }\n",
       "<dir>/k.cpp, 5: syntax error at = - input ignored up to line 6\n"
       "    1 errors, 0 warnings, 7 symbols skipped\n",
       {"Gf ./#N::#na(#A#E) a", "Gf ./#nb(#A#E) b"}},
      {"the same in a member body: the bodies after it keep their calls", "d.cpp",
       "struct type {};\nint g();\nstruct S {\n  int f() {\n    static Unknown type = g();\n    return 1;\n  }\n"
       "  int h() { return g(); }\n  int k() { return g(); }\n};\nint after() { return g(); }\n",
       "<dir>/d.cpp, 5: syntax error at = - input ignored up to line 6\n"
       "    1 errors, 0 warnings, 7 symbols skipped\n",
       {"Lc ^ @ 8.19", "Lc ^ @ 9.19", "Lc ^ @ 11.21"}},
  };
  for (const Case& c : cases) {
    auto [report, records] = run_source(c.name, c.source);
    EXPECT_EQ(report, c.expected) << c.what;
    for (const std::string& record : c.records)
      EXPECT_NE(std::find(records.begin(), records.end(), record), records.end()) << c.what << ": " << record;
  }
}

TEST(SyntaxReport, WellFormedCodeHasNoSyntaxErrors) {
  EXPECT_EQ(run_nolk(kWellFormed, "-warn plain.c"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  // Braced member initializers and attributes are C++11.
  EXPECT_EQ(run_nolk(kWellFormed, "-warn -c11 plain.cpp"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  EXPECT_EQ(run_nolk(kWellFormed, "-warn -gnu asm.c"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  EXPECT_EQ(run_nolk(kWellFormed, "-warn -msc exists.c"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  EXPECT_EQ(run_nolk(kWellFormed, "-warn -neu tasks.c"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  EXPECT_EQ(run_nolk(kWellFormed, "-warn -cdyn costate.c"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  EXPECT_EQ(run_nolk(kWellFormed, "-warn member_template.cpp"), "    0 errors, 0 warnings, 0 symbols skipped\n");
  std::string tree = run_in("../../examples/tree", std::string(VELMOR_NOLK_BIN) +
                                                       " -warn -pstats -o/dev/null $(find . -name '*.c')");
  EXPECT_EQ(tree.find("syntax"), std::string::npos) << tree;
  EXPECT_NE(tree.find(" 0 symbols skipped"), std::string::npos) << tree;
}

// Constructs of libstdc++ and Boost that once drew syntax errors, each cut
// down to the lines that showed it; all are C++11 that g++ accepts. They are
// read the way the libstdc++ and Boost sweeps read them: -c11 -gnu with the
// forced include of the GNU spellings.
TEST(SyntaxReport, RealCxxConstructs) {
  const char* const files[] = {
      "operator_delete.cpp",
      "template_constructor.cpp",
      "injected_template_name.cpp",
      "member_access_then_template.cpp",
      "qualified_member_template.cpp",
      "constructor_template_then_class.cpp",
      "type_trait_builtins.cpp",
      "noexcept_type_construction.cpp",
      "attributes_in_parameters.cpp",
      "dependent_member_less_than.cpp",
      "typename_braced_in_member_init.cpp",
      "out_of_class_member_parameters.cpp",
      "final_class_after_friend.cpp",
      "member_template_call_then_less.cpp",
      "member_alias_then_use.cpp",
      "static_member_defined_then_less.cpp",
      "member_typedef_qualified_then_use.cpp",
      "gnu_complex_types.cpp",
      "out_of_class_operator_body.cpp",
      "qualified_member_then_constructor.cpp",
      "gnu_decltype.cpp",
      "alias_of_qualified_template.cpp",
      "lambda_without_parameters.cpp",
      "auto_ptr_specialization.cpp",
      "trailing_return_alias_template.cpp",
      "alignas_after_class_key.cpp",
      "template_keyword_unknown_member.cpp",
      "typedef_value_statement.cpp",
      "forward_member_class_then_use.cpp",
      "function_named_like_namespace.cpp",
      "static_member_and_of_names.cpp",
  };
  const std::string spellings = "-inc" + absolute("../../bench/preprocessor/gnu_spellings.h");
  for (const char* file : files)
    EXPECT_EQ(run_nolk(kRealCxx, "-warn -c11 -gnu " + spellings + " " + file),
              "    0 errors, 0 warnings, 0 symbols skipped\n")
        << file;
}

// A name the analysis does not know, followed by '<', in the default of a
// type template parameter (std::enable_if_t, a C++14 alias, read as C++11):
// a template whose argument list is swallowed, so that the template head and
// the constructor after it read without error.
TEST(SyntaxReport, UnknownTemplateInTypeParameterDefault) {
  EXPECT_EQ(run_nolk(kSyntax, "-warn -c11 unknown_template_default.cpp"),
            "    0 errors, 0 warnings, 0 symbols skipped\n");
}

// C11 and C99 that gcc reads and real code uses, in the trees that the load
// tests analyse and load (tools/tests): _Atomic as a qualifier and as a type
// specifier, the pragma operator in the text and in macro bodies, a variable
// named like a typedef in its own initializer.
TEST(SyntaxReport, C11FormsHaveNoSyntaxProblems) {
  const std::string trees = "../../tools/tests/fixtures/";
  const std::pair<const char*, const char*> files[] = {
      {"atomic_qualifier", "main.c"},
      {"pragma_operator", "main.c"},
      {"own_initializer", "typedef_named.c"},
  };
  for (const auto& [tree, file] : files)
    EXPECT_EQ(run_nolk(trees + tree, std::string("-warn ") + file), "    0 errors, 0 warnings, 0 symbols skipped\n")
        << tree << "/" << file;
}

// GNU C cut down from the kernel's sources, read the way the kernel sweep
// reads them: -gnu with the forced include of the GNU spellings.
TEST(SyntaxReport, GnuCOfTheKernelHasNoSyntaxErrors) {
  const std::string spellings = "-inc" + absolute("../../bench/preprocessor/gnu_spellings.h");
  for (const char* file : {"asm_keyword.c", "asm_inline.c", "type_builtins.c", "generic_selection.c"})
    EXPECT_EQ(run_nolk(kGnu, "-warn -gnu " + spellings + " " + file), "    0 errors, 0 warnings, 0 symbols skipped\n")
        << file;
}

}  // namespace
