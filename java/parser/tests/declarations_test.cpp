// The declaration actions through the program: the symbol-table dump of
// -maint1 over a small source, read as one record per definition (kind,
// name, position, the scope that holds it, modifiers), and the recording
// writer's log of the delayed units.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "preprocess_runner.h"

namespace {

using Lines = std::vector<std::string>;

struct Definition {
  std::string kind, name, pos, scope, modifiers;
};

// The definitions of the dump, with the names of the scopes that hold them.
std::vector<Definition> dumped_definitions(const std::string& trace) {
  std::map<std::string, std::string> scope_names;
  static const std::regex scope_line(R"re(\(scope +([0-9a-f]+) "([^"]*)")re");
  static const std::regex def_line(
      R"re(^\((\w+) +[0-9a-f]+ "([^"]*)" pos:([0-9.]+) defin:([0-9a-f]+) modifiers:([0-9a-f]+))re");
  for (const std::string& line : lines_with(trace, "(scope")) {
    std::smatch m;
    if (std::regex_search(line, m, scope_line)) scope_names[m[1]] = m[2];
  }
  std::vector<Definition> out;
  for (const std::string& line : lines_with(trace, " pos:")) {
    std::smatch m;
    if (std::regex_search(line, m, def_line))
      out.push_back(Definition{m[1], m[2], m[3], scope_names[m[4]], m[5]});
  }
  return out;
}

std::vector<Definition> named(const std::vector<Definition>& defs, const std::string& name) {
  std::vector<Definition> out;
  for (const Definition& d : defs)
    if (d.name == name) out.push_back(d);
  return out;
}

TEST(Declarations, SymbolTable) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"Declarations.java", read_file("tests/fixtures/Declarations.java")}},
                         {"-maint1", "Declarations.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<Definition> defs = dumped_definitions(read_file(scratch.path("vlmrnolk.trc")));
  ASSERT_FALSE(defs.empty());
  struct Case {
    const char* what;
    const char* name;
    const char* kind;
    const char* pos;
    const char* scope;
    const char* modifiers;
  };
  const Case cases[] = {
      {"a private field", "p", "structmemb", "2.14", "F", "4"},
      {"two declarators without modifiers after a private declaration", "x", "structmemb", "3.6", "F", "0"},
      {"", "y", "structmemb", "3.9", "F", "0"},
      {"a constructor", "@F", "function", "4.2", "F", "0"},
      {"a method named like its class, with a result type", "@F", "function", "5.6", "F", "0"},
      {"both initializer blocks under one pseudo-method", "F$init", "function", "6.9", "F", "0"},
      {"the final of a variable-arity parameter is not recorded", "rest", "parameter", "8.22", "v", "0"},
      {"a generic method's type parameter in its parameter scope", "T", "tag", "9.3", "gen", "0"},
      {"an interface method is abstract", "m", "function", "11.19", "I", "10"},
      {"an annotation type without modifiers", "Ann", "tag", "12.11", "$GLOBAL$", "0"},
      {"enum constants are static final fields", "A", "structmemb", "13.9", "E", "28"},
      {"", "B", "structmemb", "13.12", "E", "28"},
      {"a generic class's type parameter in its member scope", "V", "tag", "14.10", "Box", "0"},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const Definition& d : named(defs, c.name))
      if (d.pos == c.pos) {
        found = true;
        EXPECT_EQ(d.kind, c.kind) << c.what << " " << c.name;
        EXPECT_EQ(d.scope, c.scope) << c.what << " " << c.name;
        EXPECT_EQ(d.modifiers, c.modifiers) << c.what << " " << c.name;
      }
    EXPECT_TRUE(found) << c.what << " " << c.name << " at " << c.pos;
  }
  EXPECT_EQ(named(defs, "F$init").size(), 1u);
}

TEST(Declarations, DelayedMethodEndsWithItsFunctionNode) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "class A {\n  void m() {\n    int i;\n  }\n}\n"}}, {"a.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  Lines end = lines_with(run.writer, "gen_endfunc");
  ASSERT_EQ(end.size(), 1u) << run.writer;
  EXPECT_EQ(end[0].rfind("gen_endfunc m 4 ", 0), 0u) << end[0];
  Lines function = lines_with(run.writer, "gcf_node Function");
  ASSERT_EQ(function.size(), 1u) << run.writer;
  EXPECT_NE(function[0].find("a.java 2.11"), std::string::npos) << function[0];
  EXPECT_NE(function[0].find("a.java 4.2"), std::string::npos) << function[0];
}

// Single-type, on-demand and static imports reach their routines: the
// classes named are imported, the package's name is referenced.
TEST(Declarations, Imports) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"q.java",
                           "package p;\nimport java.util.List;\nimport java.io.*;\nimport static java.lang.Math.max;\n"
                           "import static java.lang.Math.*;\nclass Q { }\n"}},
                         {"q.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines_with(run.writer, "gen_import"),
            (Lines{"gen_import List q.java 2.17", "gen_import Math q.java 4.24", "gen_import Math q.java 5.24"}))
      << run.writer;
  EXPECT_EQ(lines_with(run.writer, "gen_classref io"), Lines{"gen_classref io q.java 3.12 1"}) << run.writer;
}

}  // namespace
