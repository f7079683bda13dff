// What velmor-nolk writes from the types the semantic routines give
// expressions (fixtures/expressions): the operator function a use of an
// overloaded operator calls, and the type an "auto" variable takes from its
// initializer.
//
// step_operators.cpp: prefix and postfix ++ and --, as members (declared
// postfix last, so that the postfix form is found first) and as free
// functions, and a unary and a binary minus of one class: each use links to
// the form that fits it. auto_of_unknown.cpp: the "auto" variables of
// initializers of unknown type have no type (no has-type link, no "void",
// no function record), a class without a declared constructor named as a
// function makes that class, and references, functions and arrays give
// what a copy of them holds.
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

struct AutoCase {
  const char* variable;
  const char* record;  // the record's first words: "Cv" a variable, "Cp" a function pointer
  const char* type;    // the has-type link's target; "" for none
  const char* read;    // a member read through the variable, or ""
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.variable; }

const AutoCase kAutoCases[] = {
    {"a", "Cv", "", ""},
    {"b", "Cv", "", ""},
    {"c", "Cv", "/#plain", "LR ^ /#plain/n 36.19"},
    {"d", "Cv", "/#made", "LR ^ /#made/m 36.25"},
    {"e", "Cv", "/#made", "LR ^ /#made/m 36.31"},
    {"f", "Cv", "/space/space#inner", "LR ^ /space/space#inner/q 36.37"},
    {"g", "Cv", "/#plain", "LR ^ /#plain/n 36.43"},
    {"h", "Cv", "int", ""},
    {"i", "Cp", "int()*", ""},
    {"j", "Cv", "int*", ""},
};

// The variable's record line and the first line after its attribute lines
// ("S" lines): its has-type link when it has one.
std::pair<std::string, std::string> record_and_next(const std::string& db, const std::string& variable) {
  std::istringstream in(db);
  std::string record;
  for (std::string line; std::getline(in, line);) {
    if (record.empty()) {
      std::vector<std::string> w = words(line);
      if (w.size() >= 2 && w[0].size() == 2 && w[0][0] == 'C' && w[1].rfind("^/" + variable + "@", 0) == 0)
        record = line;
      continue;
    }
    if (line.empty() || line[0] != 'S') return {record, line};
  }
  return {record.empty() ? "(no record of " + variable + ")" : record, ""};
}

class AutoVariableRuns : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoVariableRuns, TypeOfTheValueItsInitializerMakes) {
  const AutoCase& c = GetParam();
  RunScratch scratch("expressions");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-locals", "-o../out.vdb", "auto_of_unknown.cpp"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string db = scratch.read("out.vdb");
  auto [record, next] = record_and_next(db, c.variable);
  EXPECT_EQ(record.rfind(std::string(c.record) + " ", 0), 0u) << record << "\n" << db;
  if (*c.type) {
    EXPECT_EQ(next.rfind(std::string("Mh \"") + c.type + "\" ", 0), 0u) << next << "\n" << db;
  } else {
    EXPECT_NE(next.rfind("Mh ", 0), 0u) << next << "\n" << db;
  }
  if (*c.read) {
    EXPECT_NE(db.find(std::string("\n") + c.read + "\n"), std::string::npos) << db;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoVariableRuns, ::testing::ValuesIn(kAutoCases),
                         [](const ::testing::TestParamInfo<AutoCase>& info) {
                           return std::string(info.param.variable);
                         });

// Without -locals a local's type is a has-type link of its function: the
// variables of unknown type add none, where they used to add "void".
TEST(AutoVariableRuns, UnknownTypesGiveTheFunctionNoTypeLink) {
  RunScratch scratch("expressions");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-o../out.vdb", "auto_of_unknown.cpp"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string db = scratch.read("out.vdb");
  EXPECT_EQ(db.find("\"void\""), std::string::npos) << db;
  EXPECT_EQ(db.find("\"int()\" 26."), std::string::npos) << db;
}

}  // namespace
