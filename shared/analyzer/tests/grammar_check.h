// The build's check of a grammar's automaton, run on a copy of the joined
// grammar by the parsers' tests: the generator over the copy, then the check
// command with the grammar's counts (velmor_grammar's NAME_CHECK).
#pragma once

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "spawn_program.h"

inline std::string grammar_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The check's exit status for `grammar`; -1 when no scratch directory.
inline int check_grammar(const std::string& grammar, const std::string& bison, const std::string& check) {
  char dir_template[] = "/tmp/velmor-grammar-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (!dir) return -1;
  std::string d = dir;
  {
    std::ofstream out(d + "/g.y");
    out << grammar;
  }
  int status = -1;
  run_in(d,
         bison + " -Wno-conflicts-sr -Wno-conflicts-rr -Wno-other --report=state " +
             "--report-file=g.output -o g.cpp g.y && " + check + " g.output g.cpp",
         &status);
  run_in("/tmp", "rm -rf " + d);
  return status;
}

// The grammar with the line that starts with `production` (the production
// and its action) removed; empty when it is not found.
inline std::string without_production(std::string grammar, const std::string& production) {
  size_t at = grammar.find("\n" + production);
  if (at == std::string::npos) return "";
  size_t end = grammar.find('\n', at + 1);
  if (end == std::string::npos) return "";
  grammar.erase(at, end - at);
  return grammar;
}

// The generator's output for `grammar` before the build's edits; "" when
// the generator failed.
inline std::string generate_driver(const std::string& grammar, const std::string& bison) {
  char dir_template[] = "/tmp/velmor-driver-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (!dir) return "";
  std::string d = dir;
  {
    std::ofstream out(d + "/g.y");
    out << grammar;
  }
  int status = -1;
  run_in(d, bison + " -Wno-conflicts-sr -Wno-conflicts-rr -Wno-other -o g.cpp g.y", &status);
  std::string generated = status == 0 ? grammar_text(d + "/g.cpp") : "";
  run_in("/tmp", "rm -rf " + d);
  return generated;
}

// The edits that velmor_grammar makes to the generated driver, in the
// build's order, over `generated`: their exit status, and the edited driver
// ("" when no file is left, as after a refusal).
struct DriverEdits {
  int status = -1;
  std::string driver;
};

inline DriverEdits edit_driver(const std::string& generated, const std::string& cmake, const std::string& tools) {
  DriverEdits result;
  char dir_template[] = "/tmp/velmor-driver-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (!dir) return result;
  std::string d = dir;
  {
    std::ofstream out(d + "/g.cpp");
    out << generated;
  }
  int status = -1;
  const std::string steps[] = {"value_copies", "driver_stacks", "driver_lookahead"};
  for (const std::string& step : steps) {
    run_in(d, cmake + " -DGENERATED=g.cpp -P " + tools + "/" + step + ".cmake 2>/dev/null", &status);
    if (status != 0) break;
  }
  result.status = status;
  result.driver = grammar_text(d + "/g.cpp");
  run_in("/tmp", "rm -rf " + d);
  return result;
}
