// The token layer's shared tables and queue operations: the token
// properties that the lookahead rules test, the per-code token counters,
// inserting into and deleting from the lookahead queue, peeking, the start
// of a main source file, and user-defined literal suffixes.
//
// Both tables cover every code the scanner can hand out, the codes of the
// begin-delete and end-delete words (450, 451) included; a code outside the
// tables has no properties and is not counted.
#pragma once

#include <cstdint>

#include "token.h"
#include "token_codes.h"

struct defn;
struct filedef;

// Codes 0 .. kTokenCodeLimit - 1 have an entry in both tables.
constexpr int kTokenCodeLimit = tok::PRAGMA_OPERATOR + 1;

// One 64-bit set of property bits per token code; built once per process by
// the first lx_open_source. The bits are the token sets of the lookahead
// rules; bit 8 marks identifier-like tokens.
extern uint64_t TokenPropertyTable[kTokenCodeLimit];
// Tokens returned per code; the writer's Halstead metrics read them.
extern int32_t TokenCounts[kTokenCodeLimit];
// 1 until TokenPropertyTable is built.
extern int props_pending;
// Set after the first "complex lookahead insertion" warning of the process.
extern int lookahead_full_reported;

// Fills TokenPropertyTable (clears props_pending).
void build_token_properties();
// Whether `code` has property bit `bit` (0..63); false outside the table.
inline bool token_has_property(int code, int bit) {
  return code >= 0 && code < kTokenCodeLimit && ((TokenPropertyTable[code] >> bit) & 1u) != 0;
}
// Counts one returned token of `code`.
inline void lx_count_token(int code) {
  if (code >= 0 && code < kTokenCodeLimit) ++TokenCounts[code];
}
// Zeroes TokenCounts; with `open_paren` the counter of '(' starts at 1 (a
// function body starts).
void lx_clear_token_counts(bool open_paren = false);

// Starts a main source file: the driver calls it for each forced include
// (search 1: along the include lists) and for the source file (search 0).
// Resets the token layer's per-file state, opens the file and makes it the
// writer's current file. Null when the file cannot be opened.
filedef* lx_open_source(const char* name, int search);

// Inserts a token at position LookAheadCount (0 when below 0). Its other
// fields repeat those of the token that now follows it.
void lx_InsertToken(int code, filedef* file, int32_t line, int32_t column);
// Removes the entry at LookAheadCount, when there is one.
void lx_DeleteToken();
// Queue entry 0, peeking one token first when the queue is empty.
TokenRecord* lx_peek_token();

// Whether `name` prefixes a literal when a quote follows it directly: one of
// L R S U l s u, or two characters whose first is one of those and whose
// second is 8 or R, or u8R. A prefix ending in R makes a raw string.
bool lx_literal_prefix(const char* name);

// Skips a raw string literal after its opening quote (the prefix ended in
// R): the delimiter up to "(", then everything up to ")delimiter" and the
// closing quote, with no escapes, and a user-defined suffix. Returns the last
// character inside it, the quote for an empty one, or 0 at the end of input.
// A delimiter that cannot be one makes it an ordinary string literal.
int lx_skip_raw_literal(filedef* file, int32_t line, int32_t column);

// Reads a user-defined literal suffix that begins with `first` (already
// read), looks up its literal operator and records the call. Returns `code`.
int lx_user_literal(int first, int code, filedef* file, int32_t line, int32_t column);
// The suffix letters of a number literal as the scanner reads them, and the
// type that they and the literal's value give it (a DefKind).
struct LiteralSuffix {
  int longs = 0;             // l or L letters
  bool is_unsigned = false;  // u or U
  bool f = false;            // f or F
  void add(int c) {
    if (c == 'l' || c == 'L') ++longs;
    if (c == 'u' || c == 'U') is_unsigned = true;
    if (c == 'f' || c == 'F') f = true;
  }
  // A floating literal is double; float with f, long double with l.
  int floating_kind() const;
  // An integer literal takes the first type of its suffix's list that holds
  // `value` (all ones when it did not fit 64 bits): without u a decimal
  // literal stays signed, an octal, hexadecimal or binary one may become
  // unsigned. long is 64 bits under -m64, else 32.
  int integer_kind(bool decimal, uint64_t value) const;
};

// Of the overloads of a literal operator (`found` and the definitions of its
// name after it), the first whose first parameter takes a literal of token
// `code`; else the last one taking only a pointer; else `found`.
defn* lx_literal_operator(defn* found, int code);
