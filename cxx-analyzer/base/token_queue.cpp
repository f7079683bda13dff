// Token properties, token counts, the queue operations and the start of a
// main source file.
//
// The property table is written as data: one row per property bit listing
// the tokens that have it. The queue keeps entry 0 as the token after
// lx_token; an insertion shifts the entries from LookAheadCount up, unless
// the queue is full, when the entry there is overwritten instead.
#include "token_queue.h"

#include <cstring>

#include "diag.h"
#include "file_track.h"
#include "include_nesting.h"
#include "input.h"
#include "lexer_hooks.h"
#include "option_words.h"
#include "pool.h"
#include "scanner.h"
#include "writer.h"

// Keeps the token layer's shared state ready for each main source and edits the queue of tokens
// scanned ahead. lx_open_source must run first: it builds the property table on its first call,
// then wipes counts, line flags, nesting and queue before it opens the file. Insertion and
// deletion both work at LookAheadCount and keep the filled entries contiguous from 0 to
// NextTokenCount, so the two indexes have to change together with the records. Peeking scans a
// token only when that range is empty.
uint64_t TokenPropertyTable[kTokenCodeLimit];
int32_t TokenCounts[kTokenCodeLimit];
int props_pending = 1;
int lookahead_full_reported = 0;

namespace {

using namespace tok;

// Ends the token list of one property row.
constexpr int32_t kEndRow = -1;

// Each row: the bit number, the tokens that have it, kEndRow.
// clang-format off
const int32_t kPropertyRows[] = {
  0, '!', '%', '&', '+', '-', '.', '/', ':', '=', '?', '[', '^', '|', '~', PTR_OP, INC_OP, DEC_OP,
     LEFT_OP, RIGHT_OP, LE_OP, GE_OP, EQ_OP, NE_OP, AND_OP, OR_OP, MUL_ASSIGN, DIV_ASSIGN,
     MOD_ASSIGN, ADD_ASSIGN, SUB_ASSIGN, LEFT_ASSIGN, RIGHT_ASSIGN, AND_ASSIGN, XOR_ASSIGN,
     OR_ASSIGN, CASTOP, MEMPTR_OP, kEndRow,
  1, '(', ',', '=', kEndRow,
  2, TYPE_NAME, CLASS_NAME, REGISTER, TKN_CHAR, TKN_SHORT, TKN_INT, TKN_LONG, TKN_SIGNED,
     TKN_UNSIGNED, TKN_FLOAT, TKN_DOUBLE, TKN_CONST, TKN_VOLATILE, TKN_VOID, ELIPSIS, TKN_BOOL,
     TKN_TYPENAME, WCHAR_T, TKN_FAR, TKN_HUGE, TKN_NEAR, CHAR16_T, CHAR32_T, AUTO_C11, kEndRow,
  3, '(', ',', ';', '{', '}', kEndRow,
  4, '.', ':', ';', '{', '}', PTR_OP, TKN_INLINE, VIRTUAL, kEndRow,
  5, STRUCT, UNION, TKN_CLASS, kEndRow,
  6, '<', '{', SCOPE_OP, SCOPE_OP_PTR, kEndRow,
  7, TYPE_NAME, CLASS_NAME, kEndRow,
  8, IDENTIFIER, TYPE_NAME, CLASS_NAME, IDENTIFIER_MBR, kEndRow,
  9, ';', '{', '}', kEndRow,
  10, '(', ',', '<', kEndRow,
  11, '(', ',', TKN_CONST, kEndRow,
  12, ')', '*', TKN_CONST, kEndRow,
  13, '!', '%', '&', '(', '*', '+', '-', '.', '/', ':', '=', '?', '^', '|', '~', INT_CONSTANT,
      FLOAT_CONSTANT, STRING_LITERAL, CHAR_LITERAL, SIZEOF, PTR_OP, INC_OP, DEC_OP, LEFT_OP,
      RIGHT_OP, LE_OP, GE_OP, EQ_OP, NE_OP, AND_OP, OR_OP, MUL_ASSIGN, DIV_ASSIGN, MOD_ASSIGN,
      ADD_ASSIGN, SUB_ASSIGN, LEFT_ASSIGN, RIGHT_ASSIGN, AND_ASSIGN, XOR_ASSIGN, OR_ASSIGN,
      CASTOP, TKN_NEW, TKN_THIS, MEMPTR_OP, kEndRow,
  14, '!', '%', '&', '+', ',', '-', '.', '/', ':', ';', '=', '?', '[', ']', '^', '|', '}', '~',
      PTR_OP, INC_OP, DEC_OP, LEFT_OP, RIGHT_OP, LE_OP, GE_OP, EQ_OP, NE_OP, AND_OP, OR_OP,
      MUL_ASSIGN, DIV_ASSIGN, MOD_ASSIGN, ADD_ASSIGN, SUB_ASSIGN, LEFT_ASSIGN, RIGHT_ASSIGN,
      AND_ASSIGN, XOR_ASSIGN, OR_ASSIGN, CASTOP, MEMPTR_OP, kEndRow,
  15, '!', '%', '&', ')', '+', ',', '-', '.', '/', ':', ';', '=', '?', '[', '^', '|', '~', RETURN,
      PTR_OP, INC_OP, DEC_OP, LEFT_OP, RIGHT_OP, LE_OP, GE_OP, EQ_OP, NE_OP, AND_OP, OR_OP,
      MUL_ASSIGN, DIV_ASSIGN, MOD_ASSIGN, ADD_ASSIGN, SUB_ASSIGN, LEFT_ASSIGN, RIGHT_ASSIGN,
      AND_ASSIGN, XOR_ASSIGN, OR_ASSIGN, CASTOP, MEMPTR_OP, kEndRow,
  16, CLASS_NAME, TYPEDEF, TKN_CONST, TKN_VOLATILE, TKN_NEW, OPERATOR, kEndRow,
  17, CLASS_NAME, STRUCT, UNION, TKN_CLASS, SCOPE_OP, kEndRow,
  18, '[', ']', IDENTIFIER, TYPE_NAME, CLASS_NAME, TKN_CHAR, TKN_SHORT, TKN_INT, TKN_LONG,
      TKN_SIGNED, TKN_UNSIGNED, TKN_FLOAT, TKN_DOUBLE, TKN_VOID, TKN_BOOL, WCHAR_T, TKN_FAR,
      TKN_HUGE, TKN_NEAR, CHAR16_T, CHAR32_T, AUTO_C11, kEndRow,
  19, TKN_SIGNED, TKN_UNSIGNED, kEndRow,
  20, ')', '>', IDENTIFIER, kEndRow,
  21, '{', TKN_CLASS, TKN_NEW, OPERATOR, TEMPLATE, TKN_USING, kEndRow,
  22, ';', TYPEDEF, TKN_CONST, TKN_VOLATILE, kEndRow,
  23, '?', STRUCT, UNION, TKN_CLASS, SCOPE_OP, kEndRow,
  24, IF, WHILE, DECLTYPE, kEndRow,
  25, '&', '*', ',', IDENTIFIER, kEndRow,
  26, '(', ':', ';', '=', '{', FINAL, OVERRIDE, kEndRow,
  27, TYPEDEF, TKN_CONST, TKN_VOLATILE, kEndRow,
  28, IF, SWITCH, WHILE, RETURN, kEndRow,
  // The operator tokens "from PTR_OP to OR_ASSIGN" of rows 29 and 32 are
  // the whole range, the ten compound assignments included.
  29, '!', '%', '&', '*', '+', ',', '-', '.', '/', ':', ';', '<', '=', '>', '?', '[', '^', '{',
      '|', '}', '~', PTR_OP, INC_OP, DEC_OP, LEFT_OP, RIGHT_OP, LE_OP, GE_OP, EQ_OP, NE_OP,
      AND_OP, OR_OP, MUL_ASSIGN, DIV_ASSIGN, MOD_ASSIGN, ADD_ASSIGN, SUB_ASSIGN, LEFT_ASSIGN,
      RIGHT_ASSIGN, AND_ASSIGN, XOR_ASSIGN, OR_ASSIGN, TYPE_NAME, CLASS_NAME, TKN_CHAR,
      TKN_SHORT, TKN_INT, TKN_LONG, TKN_SIGNED, TKN_UNSIGNED, TKN_FLOAT, TKN_DOUBLE, TKN_VOID,
      RETURN, TKN_BOOL, CASTOP, WCHAR_T, MEMPTR_OP, SCOPE_OP, TKN_FAR, TKN_HUGE, TKN_NEAR,
      CHAR16_T, CHAR32_T, kEndRow,
  30, '&', '(', ')', '*', ',', '<', '=', '[', '^', AND_OP, TKN_CONST, SCOPE_OP_PTR, TKN_CDECL,
      FINAL, OVERRIDE, kEndRow,
  31, TYPE_NAME, CLASS_NAME, TKN_CHAR, TKN_SHORT, TKN_INT, TKN_LONG, TKN_SIGNED, TKN_UNSIGNED,
      TKN_FLOAT, TKN_DOUBLE, TKN_VOID, TKN_BOOL, WCHAR_T, TKN_FAR, TKN_HUGE, TKN_NEAR, CHAR16_T,
      CHAR32_T, kEndRow,
  32, '!', '%', '&', '(', ')', '*', '+', ',', '-', '.', '/', ':', '<', '=', '>', '?', '^', '|',
      '~', INT_CONSTANT, FLOAT_CONSTANT, STRING_LITERAL, CHAR_LITERAL, SIZEOF, PTR_OP, INC_OP,
      DEC_OP, LEFT_OP, RIGHT_OP, LE_OP, GE_OP, EQ_OP, NE_OP, AND_OP, OR_OP, MUL_ASSIGN,
      DIV_ASSIGN, MOD_ASSIGN, ADD_ASSIGN, SUB_ASSIGN, LEFT_ASSIGN, RIGHT_ASSIGN, AND_ASSIGN,
      XOR_ASSIGN, OR_ASSIGN, CASTOP, TKN_NEW, TKN_THIS, MEMPTR_OP, kEndRow,
  33, '(', ',', kEndRow,
  34, TYPEDEF, TKN_CONST, TKN_VOLATILE, IF, SWITCH, WHILE, RETURN, kEndRow,
  35, IDENTIFIER, INT_CONSTANT, FLOAT_CONSTANT, STRING_LITERAL, CHAR_LITERAL, SIZEOF, CASTOP,
      TKN_NEW, TKN_THIS, IDENTIFIER_MBR, NULLPTR, kEndRow,
  36, TKN_CONST, TKN_VOLATILE, STRUCT, TKN_CLASS, TKN_TYPENAME, kEndRow,
  37, '!', '%', '&', '*', '+', '-', '/', '^', '|', '~', INC_OP, DEC_OP, LEFT_OP, RIGHT_OP, LE_OP,
      GE_OP, EQ_OP, NE_OP, AND_OP, OR_OP, kEndRow,
};
// clang-format on

}  // namespace

// Walks the flat row array with one index: the first number of a row is its bit, and the codes
// after it index the table directly until kEndRow, which at -1 cannot be a token code. Bits are
// ORed in, so a token may stand in several rows: '=' is in rows 0 and 1, among others, and gets
// both bits.
void build_token_properties() {
  memset(TokenPropertyTable, 0, sizeof TokenPropertyTable);
  const size_t n = sizeof kPropertyRows / sizeof kPropertyRows[0];
  for (size_t i = 0; i < n;) {
    const int bit = kPropertyRows[i++];
    // The shifted one must be 64 bits wide, because row numbers go beyond 31. A new row needs a
    // number below 64 and its own kEndRow, or the next row's bit number would be taken for a
    // token.
    for (; i < n && kPropertyRows[i] != kEndRow; ++i)
      TokenPropertyTable[kPropertyRows[i]] |= uint64_t{1} << bit;
    ++i;  // the row's end
  }
  props_pending = 0;
}

// The wipe comes first, so the starting value for '(' survives it.
void lx_clear_token_counts(bool open_paren) {
  memset(TokenCounts, 0, sizeof TokenCounts);
  if (open_paren) TokenCounts[static_cast<int>('(')] = 1;
}

// Returns null when the file cannot be opened; by then the state of the preceding source is
// already gone, and the writer has not been told of a new file.
filedef* lx_open_source(const char* name, int search) {
  if (props_pending) build_token_properties();
  lx_hooks.user_literal = lx_user_literal;
  lx_clear_token_counts();
  // Clears file, line and column together, so a message no longer carries a position from the
  // preceding source.
  lx_token.pos = SourcePos{};
  // These flags and counters would otherwise carry over, since the driver runs this for each
  // forced include and again for the source itself.
  line_has_code = 0;
  line_has_comment = 0;
  line_has_directive = 0;
  fct_linecount = 0;
  lx_skipping = 0;
  nestcount = -1;
  include_nesting_reset();
  // Setting both indexes to -1 empties the queue; the old records stay in the array and are simply
  // no longer counted as filled.
  NextTokenCount = -1;
  LookAheadCount = -1;
  lx_mainfile = nullptr;
  // A forced include is searched along every include list; a name given
  // directly may be a FIFO or a device (a source named on the command line).
  filedef* file = search ? open_include(name, glbPriorityIncludes, glbIncludes, glbSysincludes, 0,
                                        OI_ALLOW_SPECIAL)
                         : open_include(name, nullptr, nullptr, nullptr, 0, OI_ALLOW_SPECIAL);
  // Assigned before the null check, so lx_mainfile is null after a failed open.
  lx_mainfile = file;
  if (!file) return nullptr;
  gen_file(file, (LanguageFlags & LF_ANY_CPP) ? 'X' : 'C');
  lx_scope = nullptr;
  lx_token.class_def = nullptr;
  delayed_bodies = nullptr;
  replay_delayed = 0;
  lx_linestart = 1;
  return file;
}

// LookAheadCount itself does not move, so when it was a valid index it now denotes the inserted
// token.
void lx_InsertToken(int code, filedef* file, int32_t line, int32_t column) {
  int at = LookAheadCount < 0 ? 0 : LookAheadCount;
  if (NextTokenCount < kLookaheadSize - 1) {
    ++NextTokenCount;
    // The limit is tested after the count has grown, which allows appending: with NextTokenCount 2
    // and LookAheadCount 9 the token goes to entry 3.
    if (at > NextTokenCount) at = NextTokenCount;
    // Runs from the top down so that each record is copied before it is overwritten. With entries
    // 0 to 2 and position 1, 2 moves to 3, then 1 to 2.
    for (int i = NextTokenCount; i > at; --i) lx_copy_token(LookaheadQueue[i], LookaheadQueue[i - 1]);
  } else {
    if (!lookahead_full_reported) {
      lookahead_full_reported = 1;
      msg_warning("complex lookahead insertion", 0);
    }
    // A full queue does not grow, so the position may not pass its last entry, 499.
    if (at > NextTokenCount) at = NextTokenCount;
  }
  TokenRecord& t = LookaheadQueue[at];
  t.code = code;
  t.pos = SourcePos{file, line, column};
}

void lx_DeleteToken() {
  if (LookAheadCount < 0 || LookAheadCount > NextTokenCount) return;
  // Runs upwards, the reverse of insertion, for the same reason: each entry is read before it is
  // replaced.
  for (int i = LookAheadCount; i < NextTokenCount; ++i) lx_copy_token(LookaheadQueue[i], LookaheadQueue[i + 1]);
  // Steps back to the entry before the removed one, or to -1 when entry 0 was removed. Deleting at
  // 1 from entries 0 to 3 leaves LookAheadCount 0 and NextTokenCount 2.
  --LookAheadCount;
  --NextTokenCount;
}

// The result points into the queue itself, so a later insertion or deletion can change the record
// behind it.
TokenRecord* lx_peek_token() {
  if (NextTokenCount < 0) preprocess(0, nullptr);
  return &LookaheadQueue[0];
}
