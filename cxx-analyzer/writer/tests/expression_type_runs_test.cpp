// What velmor-nolk writes from the types the semantic routines give
// expressions (fixtures/expressions): the operator function a use of an
// overloaded operator calls.
//
// step_operators.cpp: prefix and postfix ++ and --, as members (declared
// postfix last, so that the postfix form is found first) and as free
// functions, and a unary and a binary minus of one class: each use links to
// the form that fits it.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The callee of each call link the function block writes ("Lc ^ CALLEE
// LINE.COLUMN"), by position; a callee written "@" is the instance record
// just before the link.
std::map<std::string, std::string> calls_by_position(const std::string& db) {
  std::map<std::string, std::string> calls;
  std::istringstream in(db);
  std::string instance;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words(line);
    if (line.size() > 1 && line[0] == 'I' && w.size() >= 2) instance = w[1];
    if (w.size() == 4 && w[0] == "Lc" && w[1] == "^") calls[w[3]] = w[2] == "@" ? instance : w[2];
  }
  return calls;
}

struct CallCase {
  const char* name;
  const char* position;  // of the operator's use
  const char* callee;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name << " at " << c.position; }

const CallCase kCallCases[] = {
    {"prefix_increment_of_this", "15.4", "#iter::#n++(#A#E)"},
    {"postfix_decrement_of_this", "19.22", "#iter::#n--(#Aint#E)"},
    {"prefix_decrement_of_this", "20.4", "#iter::#n--(#A#E)"},
    {"postfix_increment_of_this", "21.11", "#iter::#n++(#Aint#E)"},
    {"prefix_increment_member", "33.2", "#iter::#n++(#A#E)"},
    {"postfix_increment_member", "34.3", "#iter::#n++(#Aint#E)"},
    {"prefix_decrement_member", "35.2", "#iter::#n--(#A#E)"},
    {"postfix_decrement_member", "36.3", "#iter::#n--(#Aint#E)"},
    {"prefix_increment_free", "37.2", "#n++(#Acount&#E)"},
    {"postfix_increment_free", "38.3", "#n++(#Acount&,int#E)"},
    {"prefix_decrement_free", "39.2", "#n--(#Acount&#E)"},
    {"postfix_decrement_free", "40.3", "#n--(#Acount&,int#E)"},
    {"unary_minus", "41.11", "#iter::#n-(#A#E)C"},
    {"binary_minus", "42.13", "#iter::#n-(#Aconst-iter&#E)C"},
};

class OperatorCallRuns : public ::testing::TestWithParam<CallCase> {};

TEST_P(OperatorCallRuns, CallsTheFormThatFits) {
  const CallCase& c = GetParam();
  RunScratch scratch("expressions");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-o../out.vdb", "step_operators.cpp"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string db = scratch.read("out.vdb");
  std::map<std::string, std::string> calls = calls_by_position(db);
  auto found = calls.find(c.position);
  ASSERT_NE(found, calls.end()) << "no call at " << c.position << "\n" << db;
  EXPECT_EQ(found->second, c.callee) << db;
}

INSTANTIATE_TEST_SUITE_P(Cases, OperatorCallRuns, ::testing::ValuesIn(kCallCases),
                         [](const ::testing::TestParamInfo<CallCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
