// SymbolInStack over stacks laid out by hand from the generated tables: a
// state is picked for each grammar symbol wanted, and the stacks are
// published as a running parse publishes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "parser.h"
#include "token_codes.h"
#include "trace_bits.h"

using namespace jv;

namespace {

// A state that the symbol `name` enters.
int16_t state_entered_by(const char* name) {
  for (int state = 1; state < 2000; ++state) {
    int symbol = yy_symbol_of_state(state);
    if (symbol < 0) break;
    if (std::strcmp(yy_symbol_name(symbol), name) == 0) return static_cast<int16_t>(state);
  }
  return -1;
}

// A stack of states from the bottom (state 0) up, with one value each.
class Stack {
 public:
  explicit Stack(const std::vector<const char*>& symbols) {
    states_.push_back(0);
    for (const char* s : symbols) states_.push_back(state_entered_by(s));
    values_.resize(states_.size());
    bottom_ = states_.data();
    top_ = states_.data() + states_.size() - 1;
    value_top_ = values_.data() + values_.size() - 1;
    yy_publish_stacks(&bottom_, &top_, &value_top_);
  }
  ~Stack() { yy_publish_stacks(nullptr, nullptr, nullptr); }
  YYSTYPE_JAVA* value_at_depth(int depth) { return value_top_ - depth; }

 private:
  std::vector<int16_t> states_;
  std::vector<YYSTYPE_JAVA> values_;
  int16_t* bottom_;
  int16_t* top_;
  YYSTYPE_JAVA* value_top_;
};

const char* name_at(int back) { return static_cast<const char*>(SymbolInStack(nullptr, back, 0)); }

TEST(SymbolInStack, EveryStackSymbolHasAState) {
  for (const char* name : {"Modifiers", "NEW", "QualifiedIdentifier", "IDENTIFIER", "ClassBodyDeclarations"})
    EXPECT_GT(state_entered_by(name), 0) << name;
}

TEST(SymbolInStack, Lookups) {
  Stack stack({"ClassBodyDeclarations", "Modifiers", "NEW", "QualifiedIdentifier"});
  struct Case {
    const char* name;
    int back, back2;
    int found_depth;  // -1: null
  };
  const Case cases[] = {
      {"QualifiedIdentifier", 0, 0, 0},    // on top
      {"NEW", 0, 0, -1},                   // below the range
      {"NEW", 0, 2, 1},                    // within the range
      {"Modifiers", 1, 3, 2},              // from a depth on
      {"ClassBodyDeclarations", 0, 2, -1}, // past back2
      {"ClassBodyDeclarations", 3, 3, 3},  // the lowest symbol above the bottom
      {"IDENTIFIER", 0, 10, -1},           // the walk meets the bottom state
      {"NoSuchSymbol", 0, 3, -1},
      {"QualifiedIdentifier", 7, 9, -1},   // beyond the bottom: stops there
  };
  for (const Case& c : cases) {
    void* got = SymbolInStack(c.name, c.back, c.back2);
    void* want = c.found_depth < 0 ? nullptr : stack.value_at_depth(c.found_depth);
    EXPECT_EQ(got, want) << c.name << " " << c.back << ".." << c.back2;
  }
}

TEST(SymbolInStack, NamesByDepth) {
  Stack stack({"Modifiers", "NEW", "QualifiedIdentifier"});
  EXPECT_STREQ(name_at(0), "QualifiedIdentifier");
  EXPECT_STREQ(name_at(1), "NEW");
  EXPECT_STREQ(name_at(2), "Modifiers");
  // The bottom state is entered by the end of file; a depth beyond the
  // bottom stops there.
  EXPECT_STREQ(name_at(3), yy_symbol_name(0));
  EXPECT_STREQ(name_at(20), yy_symbol_name(0));
}

TEST(SymbolInStack, NoParseActive) {
  EXPECT_EQ(SymbolInStack(nullptr, 0, 0), nullptr);
  EXPECT_EQ(SymbolInStack("QualifiedIdentifier", 0, 5), nullptr);
}

// The symbol table has 229 names: the numbers 229 and above have none.
TEST(SymbolInStack, SymbolNumbersBeyondTheTable) {
  EXPECT_NE(yy_symbol_name(kSymbolCount - 1), nullptr);
  EXPECT_EQ(yy_symbol_name(kSymbolCount), nullptr);
  EXPECT_EQ(yy_symbol_name(-1), nullptr);
}

// The traces: the Java bit shows the answers (found, retrieved, the miss at
// the range's end); the intermediate misses only under the general bit.
TEST(SymbolInStack, Traces) {
  Stack stack({"Modifiers", "NEW", "QualifiedIdentifier"});
  StreamCapture capture;
  const int qualified = yy_symbol_of_state(state_entered_by("QualifiedIdentifier"));
  const int modifiers = yy_symbol_of_state(state_entered_by("Modifiers"));
  MaintMask = TR_JAVA;
  SymbolInStack("Modifiers", 0, 2);
  SymbolInStack("Modifiers", 0, 1);
  SymbolInStack(nullptr, 1, 0);
  SymbolInStack("IDENTIFIER", 3, 4);
  std::string java = capture.text();
  MaintMask = TR_GENERAL;
  SymbolInStack("Modifiers", 0, 2);
  std::string general = capture.text();
  MaintMask = 0;
  char line[200];
  std::snprintf(line, sizeof line, "SymbolInStack symbol=Modifiers back=2 found attrs=%lx (sym=%d)",
                hx(stack.value_at_depth(2)), modifiers);
  EXPECT_NE(java.find(line), std::string::npos) << java;
  std::snprintf(line, sizeof line, "SymbolInStack symbol=Modifiers back=0 is NOT sym=%d stack symbol=QualifiedIdentifier",
                qualified);
  EXPECT_EQ(java.find(line), std::string::npos) << java;
  EXPECT_NE(general.find(line), std::string::npos) << general;
  EXPECT_NE(java.find("SymbolInStack symbol=Modifiers back=1 is NOT sym="), std::string::npos) << java;
  EXPECT_NE(java.find("SymbolInStack sym=317 back=1 name=NEW retrieved"), std::string::npos) << java;
  EXPECT_NE(java.find("SymbolInStack symbol=IDENTIFIER back=3 going to stack bottom"), std::string::npos) << java;
}

}  // namespace
