// The keyword table: which words are keywords, directive names or words to
// drop, and in which dialects.
//
// `init_keywords` enters the table into the symbol table at the start of
// every compilation, in table order. A word that appears twice keeps one
// keyword record whose token code and dialect mask are the later entry's.
// Whether a keyword is one in the current compilation is decided by the
// scanner: a mask of 0 means every dialect, any other mask must meet the
// dialect word.
#pragma once

#include <cstdint>

struct KeywordEntry {
  const char* word;
  int32_t token;      // a tok::Code
  uint32_t dialects;  // dialect mask, 0 for every dialect
};

extern const KeywordEntry keyword_table[];
extern const int keyword_table_size;  // 168
