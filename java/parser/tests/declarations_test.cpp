// The declaration actions through the program: the symbol-table dump of
// -maint1 over a small source, read as one record per definition (kind,
// name, position, the scope that holds it, modifiers, the kind of the type
// record printed below it), and the recording writer's log of the delayed
// units and of the names resolved in types.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "preprocess_runner.h"

namespace {

using Lines = std::vector<std::string>;

struct Definition {
  std::string kind, name, pos, scope, modifiers;
  std::string type;  // the kind of the record on the next line, if indented
};

// The definitions of the dump, with the names of the scopes that hold them.
std::vector<Definition> dumped_definitions(const std::string& trace) {
  std::map<std::string, std::string> scope_names;
  static const std::regex scope_line(R"re(\(scope +([0-9a-f]+) "([^"]*)")re");
  static const std::regex def_line(
      R"re(^\((\w+) +[0-9a-f]+ "([^"]*)" pos:([0-9.]+) defin:([0-9a-f]+) modifiers:([0-9a-f]+))re");
  static const std::regex type_line(R"re(^ +\((\w+) )re");
  for (const std::string& line : lines_with(trace, "(scope")) {
    std::smatch m;
    if (std::regex_search(line, m, scope_line)) scope_names[m[1]] = m[2];
  }
  std::vector<Definition> out;
  std::istringstream in(trace);
  std::string line;
  bool last_is_definition = false;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, def_line)) {
      out.push_back(Definition{m[1], m[2], m[3], scope_names[m[4]], m[5], ""});
      last_is_definition = true;
      continue;
    }
    if (last_is_definition && std::regex_search(line, m, type_line)) out.back().type = m[1];
    last_is_definition = false;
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

// The names of field types in the first pass make placeholders: an
// unqualified upper-case name a class of the package, an unqualified
// lower-case one a class of the global scope, a qualified name a.b.C the
// packages a and b with the class C in b. A second use finds the same
// placeholder; each is referenced once, when it is made.
TEST(Declarations, NamesInTypesMakePlaceholders) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"Placeholders.java", read_file("tests/fixtures/Placeholders.java")}},
                         {"-maint1", "Placeholders.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<Definition> defs = dumped_definitions(read_file(scratch.path("vlmrnolk.trc")));
  struct Case {
    const char* what;
    const char* name;
    const char* pos;
    const char* scope;
    const char* type;
  };
  const Case cases[] = {
      {"an upper-case name in the package", "Later", "3.2", "p", "class"},
      {"the first component of a qualified name is a package", "a", "4.2", "$GLOBAL$", "namespace"},
      {"a middle component is a package of the first", "b", "4.4", "a", "namespace"},
      {"the last component is a class of the package before it", "C", "4.6", "b", "class"},
      {"a lower-case name in the global scope", "later", "5.2", "$GLOBAL$", "class"},
  };
  for (const Case& c : cases) {
    std::vector<Definition> found = named(defs, c.name);
    ASSERT_EQ(found.size(), 1u) << c.what << " " << c.name;
    EXPECT_EQ(found[0].kind, "tag") << c.what;
    EXPECT_EQ(found[0].pos, c.pos) << c.what;
    EXPECT_EQ(found[0].scope, c.scope) << c.what;
    EXPECT_EQ(found[0].type, c.type) << c.what;
  }
  EXPECT_EQ(lines_with(run.writer, "gen_classref"),
            (Lines{"gen_classref java - 0.0 0", "gen_classref lang - 0.0 0", "gen_classref Object - 0.0 0",
                   "gen_classref String - 0.0 0", "gen_classref Class - 0.0 0",
                   "gen_classref p Placeholders.java 1.8 1", "gen_classref Later Placeholders.java 3.2 1",
                   "gen_classref a Placeholders.java 4.2 1", "gen_classref b Placeholders.java 4.4 1",
                   "gen_classref C Placeholders.java 4.6 1", "gen_classref later Placeholders.java 5.2 1"}))
      << run.writer;
}

// A nested class named before its declaration inside its enclosing class (a
// type argument of a field, a field type, a parameter, the base of another
// nested class) is that nested class, not a class of the package; a top-level
// class named before its declaration stays at package level. The field's
// type names the nested class where it is written, and the parameter's type
// in the method body names it.
TEST(Declarations, NestedClassesNamedBeforeTheirDeclaration) {
  Scratch scratch;
  write_file(scratch.path("Nested.java"), read_file("tests/fixtures/Nested.java"));
  JavaRun run = run_java(scratch, {"Nested.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  Lines classes;
  std::istringstream in(run.all);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Gc ", 0) == 0) classes.push_back(line);
  EXPECT_EQ(classes, (Lines{"Gc /#p/#p#O O", "Gc ./#p#O#Q Q", "Gc ./#p#O#R R", "Gc ./#p#O#S S", "Gc ./#p#O#T T",
                            "Gc ./#p#O#U U", "Gc /#p/#p#Top Top", "Gc /#p/#p#V V"}))
      << run.all;
  for (const char* record : {"Ld #p#O#R #java#lang#Object 7.15", "Lq #p#O#S | 4.2", "Lq #p#O#T | 5.9",
                             "Lh ^ #p#O#T 5.9", "Ld #p#O#U #java#lang#Object 10.15", "Mh #p#V 13.2"})
    EXPECT_NE(run.all.find(std::string("\n") + record + "\n"), std::string::npos) << record << "\n" << run.all;
}

}  // namespace

namespace {

// The class and namespace records of a run, in order (G and I records whose
// entity letter is c, l or z), less the implicit java and java.lang ones.
Lines class_records(const std::string& all) {
  Lines out;
  static const std::regex record(R"re(^[GI][clz] )re");
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, record) && line.find("#java#lang") == std::string::npos && line != "Iz #java java")
      out.push_back(line);
  return out;
}

// Names that a class's own file uses before declaring it, each of which
// once gave the loader two entities of one name ("ambiguous entity name"):
// an import's upper-case component before a further name is a class, not a
// package (a static import of the file's own nested enum, an import of a
// nested class of the library); a nested class named in its own header (its
// implements clause, its type parameter's bound) and a method's type
// parameter named in an earlier parameter's bound keep their own names; a
// member class named in a header is known as the member at once (no class
// of the package is referenced under its name).
TEST(Declarations, NamesUsedBeforeTheirDeclarationInTheSameFile) {
  struct Case {
    const char* file;
    Lines records;
  } cases[] = {
      {"ImportsOwnNested.java",
       {"Iz #p p", "Ic /#p/#p#F F", "Ic /#p#F/#p#F#S S", "Iz /#java/#java#util util", "Ic /#java#util/#java#util#Map Map",
        "Ic /#java#util#Map/#java#util#Map#Entry Entry", "Gl /#p/#p#F F", "Gc ./#p#F#S S"}},
      {"HeaderNames.java",
       {"Iz #p p", "Gc /#p/#p#O O", "Ic /#p/#p#Comparable Comparable", "Gc ./#p#O#R R",
        "Ic /#p/#p#K K", "Gc ./#p#O#T T", "Gc ./#p#O#T#K K", "Iz /#java/#java#util util", "Ic /#p/#p#D D",
        "Ic /#java#util/#java#util#Map Map", "Gc ./#p#O#D D",
        "Gc ./#p#O#M M", "Gc ./#p#O#K K"}},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    write_file(scratch.path(c.file), read_file(std::string("tests/fixtures/") + c.file));
    JavaRun run = run_java(scratch, {c.file});
    ASSERT_EQ(run.status, 0) << c.file << "\n" << run.out;
    EXPECT_EQ(class_records(run.all), c.records) << c.file << "\n" << run.all;
  }
}

}  // namespace
