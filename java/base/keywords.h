// The lexer's start of every invocation: the keyword and directive table
// entered into the symbol table, the include-directory lists made afresh
// and the other layers' per-invocation state reset.
#pragma once

#include <cstdint>

namespace jv {

// One entry of the keyword and directive table.
struct KeywordEntry {
  const char* name;
  int32_t token;
  uint32_t language;  // a Java keyword shares a bit with JavaLevel
};

// The 144 entries in the order they are entered.
extern const KeywordEntry kKeywordTable[];
extern const int kKeywordCount;

void init_keywords();

}  // namespace jv
