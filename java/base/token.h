// The token record of velmor-java and the current token.
//
// lx_token is the token most recently delivered to the parser. Messages stand
// at its position (the shared diagnostics read it through the source that
// token.cpp installs), and the syntax-error reporter copies it whole into its
// pending report. The lookahead queue and the scanner that fill it belong to
// the token layer.
#pragma once

#include <cstdint>

#include "token_codes.h"

namespace jv {

struct filedef;
struct defn;
struct scope;

// A place in the source: file record, line (from 1), 0-based column.
struct SourcePos {
  filedef* file;
  int32_t line;
  int32_t column;
};

// Identifier texts keep at most 256 characters and a terminating NUL.
constexpr int kTokenTextSize = 260;

struct TokenRecord {
  int32_t code;      // TokenCode; single characters stand for themselves; 0 = end of input
  SourcePos pos;
  defn* def;         // the definition found for an identifier, or that a special token carries
  int32_t class_word;  // printed by the token trace
  struct scope* scope;  // a special token's scope; an identifier's lookup scope
  int32_t has_value;   // 1 for a literal whose value was computed
  int32_t value;
  char suffix;         // a number's suffix letter in lower case ('l', 'f', 'd'), else 0
  char text[kTokenTextSize];
};

extern TokenRecord lx_token;

// The name of a file record; "" for none.
const char* lx_file_name(const filedef* file);

// The name of a named grammar token (258-346), else null.
const char* java_token_name(int code);

// The lookahead queue's starting size.
constexpr int kLookaheadSize = 500;

}  // namespace jv
