// Shared set-up of the scanner and expander tests: a fresh compilation per
// scan (predefined macros, keywords, options as given), a source written to
// the scratch directory and read through `preprocess` to its end, and a
// compact rendering of the tokens for comparisons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input_support.h"

// One token as the tests look at it.
struct ScanToken {
  int code;
  std::string text;
  int line;
  int column;
  bool has_value;
  int value;
  std::string macro;  // the outermost macro it came from, "" for file text
};

class ScanTest : public InputTest {
 protected:
  void SetUp() override;
  // Starts a compilation with the dialect `flags` (LanguageFlags).
  void start_compilation(uint32_t flags = 0);
  // Writes `source` to `name` in the scratch directory, starts a
  // compilation and scans the file to its end (the end token not included).
  std::vector<ScanToken> scan(const std::string& source, uint32_t flags = 0,
                              const std::string& name = "main.c");
  // Scans the already opened input to its end.
  std::vector<ScanToken> scan_open();
};

// The tokens as one line: names and keywords by their text, numbers as
// N<value> (F<value> for floats), literals as S<last char> and C<last char>,
// named operators by their grammar name, other characters as themselves.
std::string render(const std::vector<ScanToken>& tokens);
// One token rendered alone.
std::string render(const ScanToken& token);
