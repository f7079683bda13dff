// Classes and namespaces through velmor-nolk (fixtures/classes), as goldens
// of the database, of the symbol table the analyzer ends with (the dump of
// trace bit 1, addresses numbered in order of appearance) and of the flow
// files.
//
// classes.cpp: a forward declaration then the definition of one struct;
// members before and after access labels in a class, a struct and a union;
// a base with virtual member functions and a derived class overriding one
// of them, declared in the class and defined outside it; a member function
// whose body calls a member declared later in the class; "protected
// private"; a nested class declared in its class and defined as Outer::Inner;
// a friend class; a base that is no class ("unknown base class"), a base
// named through a typedef, two bases, a member overriding through two
// levels; an unnamed struct; a class template.
// namespaces.cpp: a namespace opened twice, an inline namespace inside it,
// an unnamed namespace, a namespace alias and a using directive naming it,
// a using declaration of a variable and a `using typename` of a class, a
// class whose base is qualified by its namespace, a scoped enumeration with
// an underlying type, and a function reading the namespaces' variables
// unqualified.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

const std::vector<std::string> kSources = {"classes.cpp", "namespaces.cpp"};

TEST(ClassRuns, Database) {
  RunScratch scratch("classes");
  std::vector<std::string> args = {"-c11", "-warn3", "-o../out.vdb"};
  args.insert(args.end(), kSources.begin(), kSources.end());
  RunResult run = run_velmor_nolk(scratch, args);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string text = run.out + "== out.vdb\n" + scratch.normalize(scratch.read("out.vdb"));
  EXPECT_EQ(text, runs_golden("classes_database", text));
}

// The symbol-table dump of one source: the scope tree with each scope's base
// scopes, then every definition and its type chain; keywords and macros
// left out, each address replaced by its number of first appearance.
std::string symbol_table(const RunScratch& scratch, const std::string& source) {
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-maint1", "-o/dev/null", source});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::istringstream trace(scratch.read("src/vlmrnolk.trc"));
  static const std::regex address("\\b[0-9a-f]{8,16}\\b");
  std::map<std::string, int> numbers;
  std::string out;
  bool in_dump = false;
  bool skipping = false;
  for (std::string line; std::getline(trace, line);) {
    if (line.find("SYMBOL_TABLE DATABASE DUMP") != std::string::npos) {
      in_dump = !in_dump;
      continue;
    }
    if (!in_dump || line.find('(') == std::string::npos) continue;
    if (line[0] == '(') skipping = line.rfind("(keyword", 0) == 0 || line.rfind("(macro", 0) == 0;
    if (skipping) continue;
    std::string masked;
    auto begin = std::sregex_iterator(line.begin(), line.end(), address);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
      masked += line.substr(last, it->position() - last);
      auto found = numbers.emplace(it->str(), static_cast<int>(numbers.size()) + 1).first;
      masked += "@" + std::to_string(found->second);
      last = it->position() + it->length();
    }
    out += masked + line.substr(last) + "\n";
  }
  return scratch.normalize(out, false);
}

TEST(ClassRuns, SymbolTable) {
  std::string text;
  for (const std::string& source : kSources) {
    RunScratch scratch("classes");
    text += "== " + source + "\n" + symbol_table(scratch, source);
  }
  EXPECT_EQ(text, runs_golden("classes_symbols", text));
}

TEST(ClassRuns, Flow) {
  RunScratch scratch("classes");
  scratch.make_dir("flow");
  std::vector<std::string> args = {"-c11", "-genflow../flow", "-o../out.vdb"};
  args.insert(args.end(), kSources.begin(), kSources.end());
  RunResult run = run_velmor_nolk(scratch, args);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string root_at = scratch.root();
  for (char& c : root_at)
    if (c == '/') c = '@';
  std::string text;
  for (std::string name : scratch.list("flow")) {
    std::string body = scratch.read("flow/" + name);
    size_t at = name.find(root_at);
    if (at != std::string::npos) name.replace(at, root_at.size(), "$ROOT");
    text += "== " + name + "\n" + body;
  }
  EXPECT_EQ(text, runs_golden("classes_flow", text));
}

}  // namespace
