// The type an "auto" variable is given, as velmor-nolk writes it with
// -locals: the has-type link that follows the variable's record, and the
// member reads that depend on it (fixtures/templates).
//
// auto_of_this.cpp: copies of the object (`auto tmp = *this;`) in a member
// defined in its class and in one defined outside it have the class for
// their type. auto_of_unknown_subscript.cpp: the subscript of a class that
// declares no operator[] has a type the analyzer cannot know, and the
// variable has no has-type link. In neither is an unnamed class written
// for the variable's type: such a class would be a copy of the real one,
// whose member records would take the real members' names.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "run_support.h"

namespace {

struct AutoCase {
  const char* source;
  const char* variable;  // the local's name
  const char* type;      // the has-type link's target; "" for none
  const char* read;      // a member read the source must link to its class
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.source << " " << c.variable; }

const AutoCase kAutoCases[] = {
    {"auto_of_this.cpp", "tmp", "/#tokens", "LR ^ /#tokens/result 13.42"},
    {"auto_of_this.cpp", "self", "/#tokens", "LR ^ /#tokens/result 21.14"},
    {"auto_of_unknown_subscript.cpp", "dup", "", "LR ^ /#nfa/traits 17.25"},
};

// The first line after the variable's record and its attribute lines ("S"
// lines): its has-type link when it has one.
std::string line_after_record(const std::string& db, const std::string& variable) {
  std::istringstream in(db);
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    if (!found) {
      found = line.rfind("Cv ^/" + variable + "@", 0) == 0;
      continue;
    }
    if (line.empty() || line[0] != 'S') return line;
  }
  return found ? "" : "(no record of " + variable + ")";
}

class AutoTypeRuns : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoTypeRuns, VariableTypeAndMemberReads) {
  const AutoCase& c = GetParam();
  RunScratch scratch("templates");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-locals", "-o../out.vdb", c.source});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string db = scratch.read("out.vdb");
  std::string next = line_after_record(db, c.variable);
  if (*c.type)
    EXPECT_EQ(next.rfind(std::string("Mh \"") + c.type + "\" ", 0), 0u) << next << "\n" << db;
  else
    EXPECT_NE(next.rfind("Mh ", 0), 0u) << next << "\n" << db;
  EXPECT_NE(db.find(std::string("\n") + c.read + "\n"), std::string::npos) << db;
  for (const char* copy : {"\nCs ^/#", "\nCc ^/#", "\nCu ^/#"})
    EXPECT_EQ(db.find(copy), std::string::npos) << copy + 1 << "\n" << db;
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoTypeRuns, ::testing::ValuesIn(kAutoCases),
                         [](const ::testing::TestParamInfo<AutoCase>& info) {
                           return std::string(info.param.variable);
                         });

}  // namespace
