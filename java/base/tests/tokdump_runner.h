// Running java-tokdump over one source text and reading back its dump.
#pragma once

#include <string>
#include <vector>

#include "java_runner.h"

inline const char* const kJavaTokdump = VELMOR_JAVA_TOKDUMP_BIN;

struct TokDump {
  int status;
  std::string out;                 // the whole output, messages included
  std::vector<std::string> tokens; // the token lines, without "FILE:"
};

// Writes `text` as t.java in `scratch` and dumps it with the options `args`.
inline TokDump tokdump(const Scratch& scratch, const std::string& text, std::vector<std::string> args = {}) {
  write_file(scratch.path("t.java"), text);
  args.push_back("t.java");
  JavaRun run = run_java(scratch, args, "./java-tokdump", kJavaTokdump);
  TokDump dump{run.status, run.out, {}};
  size_t at = 0;
  while (at < run.out.size()) {
    size_t end = run.out.find('\n', at);
    if (end == std::string::npos) end = run.out.size();
    std::string line = run.out.substr(at, end - at);
    if (line.rfind("t.java:", 0) == 0) dump.tokens.push_back(line.substr(7));
    at = end + 1;
  }
  return dump;
}

// The token lines joined with " | " and without positions: "317 NEW new | ...".
inline std::string token_codes(const TokDump& dump) {
  std::string out;
  for (const std::string& line : dump.tokens) {
    size_t blank = line.find(' ');
    if (!out.empty()) out += " | ";
    out += blank == std::string::npos ? line : line.substr(blank + 1);
  }
  return out;
}
