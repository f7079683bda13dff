// Overload resolution and the built-in operators through the analyzer: each
// row a small source text run through the build with the recording writer.
// Which overload a call chose is read from the resolution trace (trace bit
// 12), whose "considering" lines name each candidate's line: the
// addresses the trace prints only link its lines to each other.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "recording_run.h"

namespace {

// What `chosen` matches in the trace (its first group), each followed by
// " line " and the line that an earlier `candidate` line gave for the same
// address ("-" when none did): a candidate's address only links the lines.
std::vector<std::string> choices(const std::string& trace, const std::regex& candidate, const std::regex& chosen) {
  std::map<std::string, std::string> line_of;
  std::vector<std::string> out;
  std::istringstream in(trace);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, candidate)) {
      line_of[m[1]] = m[2];
    } else if (std::regex_search(line, m, chosen)) {
      auto it = line_of.find(m[2]);
      out.push_back(std::string(m[1]) + " line " + (it == line_of.end() ? std::string("-") : it->second));
    }
  }
  return out;
}

// "NAME score S line L" for every resolution, in order.
std::vector<std::string> resolutions(const std::string& trace) {
  static const std::regex candidate(R"(sem_resolve: considering \S+ \(([0-9a-f]+)\) from line (\d+))");
  static const std::regex chosen(R"(TRACE:sem_resolve (\S+ score -?\d+) func ([0-9a-f]+))");
  return choices(trace, candidate, chosen);
}

// "operator line L" for each operator function chosen; a member, which the
// trace gives no line, is "operator line -".
std::vector<std::string> chosen_operators(const std::string& trace) {
  static const std::regex candidate(R"(sem_binaryop: operator\S+ ([0-9a-f]+) from line (\d+))");
  static const std::regex chosen(R"(sem_binaryop results in (operator) ([0-9a-f]+))");
  return choices(trace, candidate, chosen);
}

const std::vector<std::string> kRecords = {"gen_call ", "qcm_info1 FncMatch", "qcm_info1 ExpUnclear",
                                           "qcm_info3 ExpConvert"};

struct Row {
  const char* what;
  const char* source;
  std::vector<std::string> resolved;  // resolutions() of the run
  std::vector<std::string> records;   // calls and the records of kRecords
};

void check_rows(const std::vector<Row>& rows, const std::string& name, const std::string& options) {
  for (const Row& row : rows) {
    RecordingRun run = run_recording(row.source, options + " -maint12", name);
    EXPECT_EQ(resolutions(run.trace), row.resolved) << row.what;
    EXPECT_EQ(run.named(kRecords), row.records) << row.what << "\n" << run.messages;
  }
}

TEST(ResolutionRows, CallsChooseTheirOverload) {
  check_rows(
      {
          {"f(int) and f(double) called with a char: equal scores, the promotion to int wins",
           "void f(int a);\n"
           "void f(double a);\n"
           "void t() { char c = 1; f(c); }\n",
           {"f score 2 line 1"},
           {}},
          {"the same declared the other way round: still the promotion, as g++ chooses",
           "void f(double a);\n"
           "void f(int a);\n"
           "void t() { char c = 1; f(c); }\n",
           {"f score 2 line 2"},
           {}},
          {"equal scores without a promotion: the one declared first",
           "void f(long a);\n"
           "void f(double a);\n"
           "void t() { int i = 1; f(i); }\n",
           {"f score 2 line 1"},
           {}},
          {"a candidate that mismatches the first argument loses to one that fits",
           "void g(char *p, int n);\n"
           "void g(int a, int n);\n"
           "void t() { g(1.5, 2); }\n",
           {"g score 5 line 2"},
           {}},
          {"the const member function from a const one, the other from a non-const one",
           "struct X {\n"
           "  int g();\n"
           "  int g() const;\n"
           "  int h() const;\n"
           "  int k();\n"
           "};\n"
           "int X::h() const { return g(); }\n"
           "int X::k() { return g(); }\n",
           {"g score 3 line 3", "g score 3 line 2"},
           {}},
          {"two candidates that both mismatch: not unique, FncMatch",
           "void f(char *p);\n"
           "void f(short *p);\n"
           "void t() { f(1.5); }\n",
           {"f score -7777 line 2"},
           {"qcm_info1 FncMatch 3:11 3:16 -"}},
          {"a constructor chosen by its argument for new; no fitting count builds nothing",
           "struct X { X(); X(int a); };\n"
           "void t() { X *p = new X(1); X *q = new X(1, 2); }\n",
           {"@X score 3 line 1"},
           {"gen_call @X t 0 2:18"}},
          {"a conversion function converts a class to the parameter's type",
           "struct C { operator int(); };\n"
           "C c;\n"
           "void f(int a);\n"
           "void t() { f(c); }\n",
           {"f score 1 line 3"},
           {"gen_call @int t 0 4:11"}},
      },
      "t.cpp", "-c11");
}

TEST(ResolutionRows, AmbiguityIsAnInformationMessage) {
  RecordingRun run = run_recording(
      "void f(char *p);\n"
      "void f(short *p);\n"
      "void t() { f(1.5); }\n",
      "-c11 -warn3", "t.cpp");
  EXPECT_NE(run.messages.find("t.cpp, 3: information - matching function not unique"), std::string::npos)
      << run.messages;
}

TEST(ResolutionRows, CChecksOnlyTheArgumentCount) {
  check_rows(
      {
          {"too many arguments",
           "int f(int a);\n"
           "void t(void) { f(1, 2); }\n",
           {},
           {"qcm_info1 FncMatch 2:15 2:21 -"}},
          {"a fitting count with another type",
           "int f(int a);\n"
           "void t(void) { f(1.5); }\n",
           {},
           {}},
      },
      "t.c", "");
}

TEST(ResolutionRows, OperatorFunctions) {
  RecordingRun run = run_recording(
      "struct V { V operator+(V o); int operator-(V o); };\n"
      "V operator+(V a, V b);\n"
      "V a, b;\n"
      "void t() { a + b; a - b; }\n",
      "-c11 -maint2", "t.cpp");
  // The non-member + fits both operands exactly and is taken without
  // looking at the member; for - only the member exists.
  EXPECT_EQ(chosen_operators(run.trace), (std::vector<std::string>{"operator line 2", "operator line -"}));
  EXPECT_EQ(run.named({"gen_call "}), (std::vector<std::string>{"gen_call + t 0 4:13", "gen_call - t 0 4:20"}));
}

TEST(ResolutionRows, BuiltInOperatorRecords) {
  check_rows(
      {
          {"int to unsigned, literal 0, pointer difference, float == int, a < b's left type, signed >>",
           "unsigned u; int i; float fl; int *p1, *p2;\n"
           "void t() { u = i; u = 0; i = p1 - p2; i = fl == i; u = i < u; i = i >> 2; }\n",
           {},
           {"qcm_info3 ExpConvert 2:11 2:16 1", "qcm_info1 ExpUnclear 2:43 2:48 -", "qcm_info3 ExpConvert 2:51 2:56 1",
            "qcm_info3 ExpConvert 2:66 2:71 7"}},
          {"the same in C",
           "unsigned u; int i; float fl; int *p1, *p2;\n"
           "void t(void) { u = i; u = 0; i = p1 - p2; }\n",
           {},
           {"qcm_info3 ExpConvert 2:15 2:20 1"}},
      },
      "t.cpp", "-c11");
}

TEST(ResolutionRows, DestructorsAndSizeof) {
  RecordingRun run = run_recording(
      "struct X { ~X(); };\n"
      "struct P { int a; };\n"
      "int a[4]; int g(int x); int n;\n"
      "void t(X *p, P *q) { delete p; delete q; n = sizeof a; n = sizeof a[2]; n = sizeof g(1); }\n",
      "-c11", "t.cpp");
  EXPECT_EQ(run.named({"gen_call ", "gen_typeref a"}),
            (std::vector<std::string>{"gen_call ~X t 0 4:29", "gen_typeref a t 4:52", "gen_typeref a t 4:66"}));
  // sizeof keeps the call's descriptor.
  EXPECT_EQ(run.named({"gen_call_retval mod(n,"}),
            (std::vector<std::string>{"gen_call_retval mod(n,-)", "gen_call_retval mod(n,-)",
                                      "gen_call_retval mod(n,call(g,-))"}));
}

}  // namespace
