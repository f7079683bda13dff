// The token record that the token layer shares with the parser, and the
// current token.
//
// lx_token is the token most recently delivered to the parser; its file, line
// and column (lx_pos) are the position of every message and of most records.
// The token layer adds the lookahead queue and the file tracking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "diag.h"

struct filedef;
struct defn;
struct scope;
struct PoolNode;

// A place in the source: the file record, the line and the 0-based column.
struct SourcePos {
  filedef* file;
  int32_t line;
  int32_t column;
};

// Longest token text kept; the buffer leaves room for the terminating NUL.
constexpr int token_text_max = 1024;

struct TokenRecord {
  int32_t code;                 // grammar numbering; single characters stand for themselves; 0 = end of input
  SourcePos pos;                // where the token stands
  defn* def;                    // what identifier lookup found; for SPECIAL_TOKEN the delayed function
  defn* class_def;              // qualifying class of a fused qualified name
  struct scope* scope;          // scope in which the name was looked up
  // A SPECIAL_TOKEN carries the saved function-line counter here instead of
  // a scope; a separate field keeps the number out of the pointer.
  int32_t saved_fct_linecount;
  int32_t has_value;            // 1 when `value` was set by the scanner
  int32_t value;                // integer value, leading digits of a float, last literal character
  uint8_t literal_kind;         // a number's type as its suffix and value give it (DK_INT ... DK_LDOUBLE); 0 otherwise
  uint8_t literal_zero;         // 1 for an integer literal whose value is 0: a null pointer constant
  const PoolNode* expansion;    // outermost macro expansion active at the first character; null for file text
  char text[token_text_max + 4];  // identifiers and keywords only
};

// Copies a token record with only the string of its text, not the rest of
// the 1 KB buffer: the lookahead queue moves every record it hands on, and
// moving whole buffers was most of that work. `text` is the last field.
static_assert(offsetof(TokenRecord, text) + sizeof(TokenRecord::text) + alignof(TokenRecord) > sizeof(TokenRecord),
              "text is the last field of a token record");
inline void lx_copy_token(TokenRecord& to, const TokenRecord& from) {
  if (&to == &from) return;
  std::memcpy(&to, &from, offsetof(TokenRecord, text));
  size_t length = strnlen(from.text, sizeof from.text - 1);
  std::memcpy(to.text, from.text, length);
  to.text[length] = 0;
}

extern TokenRecord lx_token;
// The current token's position.
extern SourcePos& lx_pos;

// ---- the lookahead queue ----
// Tokens scanned ahead of lx_token: entry 0 always follows lx_token.
constexpr int kLookaheadSize = 500;
extern TokenRecord LookaheadQueue[kLookaheadSize];
// Index of the last filled entry; -1 when the queue is empty.
extern int32_t NextTokenCount;
// Index of the entry the last peek returned; -1 when none.
extern int32_t LookAheadCount;

// The name of a file record; "" for none.
const char* lx_file_name(const filedef* file);

// An error message at a given place rather than at the current token.
void msg_error_at(const char* format, MsgArg arg, filedef* file, int line, int column);
