// Raw string literals, user-defined literal suffixes and the types of
// number literals.
//
// A raw string R"delim( ... )delim" has no escapes and may span lines, so it
// cannot be skipped by the quote-and-backslash rule of ordinary literals.
// A user-defined suffix (1_km, "abc"_s) names the literal operator
// "literal-" + suffix; the call of the overload that fits the literal is
// recorded for the writer. A number literal's type follows from its suffix
// and its value, as a table of the type lists the language gives each
// suffix.
#include <cstdint>
#include <cstring>

#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "option_words.h"
#include "scanner.h"
#include "symtab.h"
#include "token_codes.h"
#include "token_queue.h"
#include "writer.h"

namespace {

constexpr int kMaxRawDelimiter = 16;

bool is_line_end(int c) { return c != LX_EOI && char_class(c) == CC_NEWLINE; }

// The C++11 suffix after a string literal's closing quote.
void read_string_suffix(filedef* file, int32_t line, int32_t column) {
  if (!(LanguageFlags & LF_C11)) return;
  int c = next_char();
  if (c == '_')
    lx_user_literal('_', tok::STRING_LITERAL, file, line, column);
  else if (c != LX_EOI)
    unget_char();
}

// The type a parameter's type stands for, through typedef names.
const symrec* resolved_type(const symrec* t) {
  for (int guard = 0; t && guard < 64 && (t->kind == DK_RENAME || t->kind == DK_TYPEDEF); ++guard)
    t = st_get_typeof(t);
  return t;
}

// The first and second parameter of a function definition, when it has them.
void function_params(const defn* fn, const defn** first, const defn** second) {
  *first = *second = nullptr;
  if (fn->kind != DK_FUNCTION && fn->kind != DK_FUNCDECL) return;
  const symrec* type = resolved_type(st_get_typeof(fn));
  if (!type || type->kind != DK_FUNCTYPE) return;
  const scope* params = static_cast<const typedecl*>(type)->params;
  if (!params) return;
  *first = params->firstdefn;
  if (*first) *second = (*first)->scopenext;
}

bool kind_in(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

// Whether a first parameter of type `t` (and a second one, when `has_second`)
// takes a literal of token `code`.
bool fits_literal(int code, const symrec* t, bool has_second) {
  if (!t) return false;
  switch (code) {
    case tok::INT_CONSTANT:
      return kind_in(t->kind, {DK_LONG, DK_ULONG, DK_LLONG, DK_ULLONG});
    case tok::FLOAT_CONSTANT:
      return kind_in(t->kind, {DK_FLOAT, DK_DOUBLE, DK_LDOUBLE, DK_LLDOUBLE});
    case tok::STRING_LITERAL:
      return t->kind == DK_POINTER && has_second;
    case tok::CHAR_LITERAL:
      return kind_in(t->kind, {DK_CHAR, DK_SCHAR, DK_UCHAR, DK_WCHAR_T, DK_SHORT, DK_USHORT, DK_INT,
                               DK_UINT});
    default:
      return false;
  }
}

// The types an integer literal may take, in order, by its suffix: u, the
// number of l letters, and whether it is written in decimal.
struct IntegerLiteralTypes {
  bool is_unsigned;
  int longs;
  bool decimal;
  DefKind kinds[6];  // DK_UNDEF ends a shorter list
};

constexpr IntegerLiteralTypes kIntegerLiteralTypes[] = {
    {false, 0, true, {DK_INT, DK_LONG, DK_LLONG}},
    {false, 0, false, {DK_INT, DK_UINT, DK_LONG, DK_ULONG, DK_LLONG, DK_ULLONG}},
    {false, 1, true, {DK_LONG, DK_LLONG}},
    {false, 1, false, {DK_LONG, DK_ULONG, DK_LLONG, DK_ULLONG}},
    {false, 2, true, {DK_LLONG}},
    {false, 2, false, {DK_LLONG, DK_ULLONG}},
    {true, 0, true, {DK_UINT, DK_ULONG, DK_ULLONG}},
    {true, 0, false, {DK_UINT, DK_ULONG, DK_ULLONG}},
    {true, 1, true, {DK_ULONG, DK_ULLONG}},
    {true, 1, false, {DK_ULONG, DK_ULLONG}},
    {true, 2, true, {DK_ULLONG}},
    {true, 2, false, {DK_ULLONG}},
};

// The largest value of an integer kind.
uint64_t largest_value(DefKind kind) {
  const int long_bits = glbM64 ? 64 : 32;
  switch (kind) {
    case DK_INT:
      return INT32_MAX;
    case DK_UINT:
      return UINT32_MAX;
    case DK_LONG:
      return long_bits == 64 ? INT64_MAX : INT32_MAX;
    case DK_ULONG:
      return long_bits == 64 ? UINT64_MAX : UINT32_MAX;
    case DK_LLONG:
      return INT64_MAX;
    default:
      return UINT64_MAX;
  }
}

}  // namespace

int LiteralSuffix::floating_kind() const {
  if (f) return DK_FLOAT;
  return longs > 0 ? DK_LDOUBLE : DK_DOUBLE;
}

int LiteralSuffix::integer_kind(bool decimal, uint64_t value) const {
  const int l = longs > 2 ? 2 : longs;
  for (const IntegerLiteralTypes& row : kIntegerLiteralTypes) {
    if (row.is_unsigned != is_unsigned || row.longs != l || row.decimal != decimal) continue;
    for (DefKind k : row.kinds)
      if (k != DK_UNDEF && value <= largest_value(k)) return k;
  }
  // Too large for every type of its list: compilers make it unsigned.
  return DK_ULLONG;
}

bool lx_literal_prefix(const char* name) {
  auto first_ok = [](char c) { return c != 0 && strchr("LRSUlsu", c) != nullptr; };
  size_t n = strlen(name);
  if (n == 1) return first_ok(name[0]);
  if (n == 2) return first_ok(name[0]) && (name[1] == '8' || name[1] == 'R');
  return n == 3 && strcmp(name, "u8R") == 0;
}

int lx_skip_raw_literal(filedef* file, int32_t line, int32_t column) {
  char delim[kMaxRawDelimiter];
  int dlen = 0;
  int c = next_char();
  while (c != '(') {
    if (c == LX_EOI) return 0;
    if (c == '"') {
      // R"" and the like: an empty literal.
      read_string_suffix(file, line, column);
      return dlen > 0 ? delim[dlen - 1] : '"';
    }
    if (c == ')' || c == '\\' || char_class(c) <= CC_NEWLINE || dlen == kMaxRawDelimiter) {
      // No delimiter: the rest is an ordinary literal.
      unget_char();
      return lx_skip_literal('"', file, line, column);
    }
    delim[dlen++] = static_cast<char>(c);
    c = next_char();
  }
  int last = '"';
  int before_close = '"';  // the character before the ')' that may close it
  int match = -1;          // characters of ")delim" matched so far; -1 none
  for (;;) {
    c = next_char();
    if (c == LX_EOI) return 0;
    if (is_line_end(c)) {
      if (lx_linemode) {
        unget_char();
        return last;
      }
      if (c == '\n') lx_newline();
    }
    if (match == dlen && c == '"') break;
    if (match >= 0 && match < dlen && c == delim[match]) {
      ++match;
      continue;
    }
    if (match >= 0) {
      // A false start: what was matched is content.
      last = match > 0 ? delim[match - 1] : ')';
    }
    if (c == ')') {
      before_close = last;
      match = 0;
      continue;
    }
    match = -1;
    last = c;
  }
  read_string_suffix(file, line, column);
  return before_close;
}

defn* lx_literal_operator(defn* found, int code) {
  defn* fallback = found;
  for (defn* d = found; d; d = st_get_next_defn(d)) {
    const defn* p1;
    const defn* p2;
    function_params(d, &p1, &p2);
    const symrec* t1 = p1 ? resolved_type(st_get_typeof(p1)) : nullptr;
    if (fits_literal(code, t1, p2 != nullptr)) return d;
    if (t1 && t1->kind == DK_POINTER && !p2) fallback = d;
  }
  return fallback;
}

int lx_user_literal(int first, int code, filedef* file, int32_t line, int32_t column) {
  char name[token_text_max + 16] = "literal-";
  size_t len = strlen(name);
  const size_t limit = len + token_text_max;
  name[len++] = static_cast<char>(first);
  int c = next_char();
  while (is_ident_char(c)) {
    if (len < limit) name[len++] = static_cast<char>(c);
    c = next_char();
  }
  if (c != LX_EOI) unget_char();
  name[len] = 0;

  defn* found = st_get_defn(name, 0);
  if (!found) {
    msg_information("operator for user-defined %s not found", name);
    return code;
  }
  defn* chosen = lx_literal_operator(found, code);
  if (line != 0) {
    defn* caller = lx_scanner_hooks.current_function ? lx_scanner_hooks.current_function() : nullptr;
    gen_call(chosen, caller, 0, SourcePos{file, line, column});
  }
  return code;
}
