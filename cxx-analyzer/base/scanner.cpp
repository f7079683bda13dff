// preprocess: the main scanner of the C/C++ front end.
//
// One call delivers one token: from the lookahead queue when it holds the
// wanted one, from a saved member-function body while those are replayed,
// else scanned from the character input into its target record (lx_token or
// a new queue entry).
//
// Scanning reads characters straight from the input stack. At a line start
// the directive check runs first. An identifier that names a macro is handed
// to the expander; once the expansion is pushed the scan simply goes on
// reading it, and when its first character is '#' on a line that has no
// token yet, that line is a directive. Markers in expansion texts are read
// only while the current source is an expansion, which only the expander
// writes: anywhere else a backquote is a character without a rule.
#include "scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "directives.h"
#include "file_chains.h"
#include "file_track.h"
#include "input.h"
#include "lexer_hooks.h"
#include "macro_expand.h"
#include "option_words.h"
#include "pool.h"
#include "pp_lex.h"
#include "streams.h"
#include "symtab.h"
#include "token_codes.h"
#include "token_queue.h"
#include "writer.h"

scope* lx_scope = nullptr;
PoolList* delayed_bodies = nullptr;
int replay_delayed = 0;
uint32_t alive_count = 0;
uint64_t lx_scanned_tokens = 0;

namespace {

void default_determine_identifier(TokenRecord* r, scope* sc, int) {
  r->code = tok::IDENTIFIER;
  r->scope = sc ? sc : st_current_scope();
}

}  // namespace

ScannerHooks lx_scanner_hooks = {default_determine_identifier, nullptr, nullptr, nullptr};

namespace {

constexpr uint32_t kAliveInterval = 0x40000;

bool trace_scan() { return maint_bit(2); }

void determine_identifier(TokenRecord* r, scope* sc, int forced) {
  if (lx_scanner_hooks.determine_identifier)
    lx_scanner_hooks.determine_identifier(r, sc, forced);
  else
    default_determine_identifier(r, sc, forced);
}

void reconsider_token(TokenRecord* r, int next_code, scope* sc) {
  if (lx_scanner_hooks.reconsider_token) lx_scanner_hooks.reconsider_token(r, next_code, sc);
}

void function_start(defn* function) {
  if (lx_scanner_hooks.function_start) lx_scanner_hooks.function_start(function);
}

// The current source is an inserted text whose next character is its end.
bool at_end_of_inserted_text() {
  return cur_input && cur_input->kind != SourceKind::file && *_ipp == 0;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(int c) { return (char_flags(c) & CF_HEX) != 0; }

bool one_of(int c, const char* set) { return c > 0 && c < 128 && strchr(set, c) != nullptr; }

int digit_of(int c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Passes the blanks that follow `c` in the buffer and returns the first
// other character (`c` itself when it is no blank). A blank takes no part in
// any token, and a run of them in the buffer holds no NUL, so it ends no
// text or block: nothing the reader does per character can happen inside
// the run, and taking each blank through the token loop (its position,
// comment and class tests) was a tenth of the loop.
int next_blank_free(int c) {
  if (char_class(c) != CC_BLANK) return c;
  // The read of `c` may have left a used-up expansion: the macros are
  // enabled before the next character, as the token loop does.
  EnableMacros();
  const char* p = _ipp;
  while (char_class(static_cast<signed char>(*p)) == CC_BLANK) ++p;
  lx_column += static_cast<int32_t>(p - _ipp);
  _ipp = const_cast<char*>(p);
  return next_char();
}

// What scanning does after a rule.
enum class Next {
  done,       // the token is complete: its code is in the record
  restart,    // read afresh (step 2 of the scan)
  expansion,  // go on with the character in hand, taking the expansion anew
  comments,   // go on with the character in hand (step 5)
};

struct Scan {
  TokenRecord* r;
  scope* sc;
  bool no_expand;
  int c;  // the character in hand
  // After an expansion was pushed: its first token stands where the macro
  // name did (unless a marker says otherwise).
  uint64_t name_source;  // serial of the source the name was read from
  SourcePos name_pos;
  uint32_t name_hash = 0;  // read_identifier: the hash of the text read (st_hash_step)
};

Next done(Scan& s, int code) {
  s.r->code = code;
  line_has_code = 1;
  return Next::done;
}

// Whether the buffered input continues with `text` (no character consumed).
bool input_continues_with(const char* text) {
  size_t n = strlen(text);
  return strncmp(_ipp, text, n) == 0;
}

// ---- directives ----

// At a line start, with its first character `c`: runs every directive line
// from here on and returns the first character of the first line that is not
// one (the scanner is then no longer at a line start).
int directive_check(TokenRecord* r, int c) {
  for (;;) {
    int first = skip_blanks(c);
    bool pt_block = opt_cfrontpt && first == 'P' &&
                    (input_continues_with("T_names") || input_continues_with("T_define"));
    if (!pt_block && first != '#') {
      lx_linestart = 0;
      return first;
    }
    if (maint_bit(8) || maint_bit(2)) trace_line(first);
    line_has_directive = 1;
    if (pt_block)
      do_ptmacro();
    else
      do_directive();
    EnableMacros();
    c = next_char();
    r->pos.line = LineNumber;
  }
}

// ---- identifiers ----

// Puts back a character that was read and not used (the end value stays).
void put_back(int c) {
  if (c != LX_EOI) unget_char();
}

// Reads the rest of an identifier whose first character is in `s.r->text`;
// returns the character after it, already put back (-1 when the identifier
// ended with an inserted text and nothing is to be put back).
int read_identifier(Scan& s) {
  TokenRecord* r = s.r;
  int len = 1;
  int after = -1;
  // The name is hashed as it is read: its lookups need the hash, and reading
  // it again for that was several percent of a compilation.
  uint32_t hash = st_hash_step(st_hash_seed, r->text[0]);
  for (;;) {
    // The run of name characters in the buffer, read without the reader's
    // per-character checks: none of them is a NUL, so none ends a text or a
    // block. The loop below takes whatever ends the run.
    {
      char* out = r->text + len;
      take_name_run(out, r->text + token_text_max, hash);
      len = static_cast<int>(out - r->text);
    }
    if (!(LanguageFlags & LF_KR) && at_end_of_inserted_text()) {
      // An identifier ends with the text it came from (except under -kr):
      // read the next character, which leaves the text, and put it back.
      put_back(next_char());
      break;
    }
    int c = next_char();
    if (is_ident_char(c)) {
      if (len < token_text_max) {
        r->text[len++] = static_cast<char>(c);
        hash = st_hash_step(hash, static_cast<char>(c));
      }
      continue;
    }
    if (c == '\\') {
      int n = next_char();
      if (n == '\n') {  // a line continuation inside the identifier
        lx_newline();
        continue;
      }
      put_back(n);
    } else if (c == '/') {
      int n = next_char();
      if (n == '*') {  // a/**/b is the one identifier ab
        skipcomment();
        continue;
      }
      put_back(n);
    }
    after = c;
    break;
  }
  r->text[len] = 0;
  s.name_hash = hash;
  if (after >= 0 && !((after == '\'' || after == '"') && lx_literal_prefix(r->text))) put_back(after);
  return after;
}

// A literal whose opening quote `quote` has been read.
Next scan_literal(Scan& s, int quote, bool raw) {
  TokenRecord* r = s.r;
  r->has_value = 1;
  r->value = raw ? lx_skip_raw_literal(r->pos.file, r->pos.line, r->pos.column)
                 : lx_skip_literal(quote, r->pos.file, r->pos.line, r->pos.column);
  return done(s, quote == '\'' ? tok::CHAR_LITERAL : tok::STRING_LITERAL);
}

// The definition that stands for a macro name that must not expand: what
// the lookup finds while the macro is out of the way.
defn* definition_behind_macro(defn* macro, const char* name) {
  if (!macro->body) return macro;
  uint8_t saved = macro->body->flags;
  macro->body->flags |= MB_DISABLED;
  defn* other = st_get_defn(name, DK_KEYWORD);
  macro->body->flags = saved;
  return other ? other : macro;
}

// After the word _Pragma: its operand, ( string-literal ), is read from the
// input, the literal's \" and \\ are undone (a wide literal's L is dropped),
// and the text runs as the pragma it spells. Nothing of it reaches the
// parser. Without such an operand the word alone is dropped, with an error.
// An operand that begins with a name is read with its macros expanded, as
// compilers do: _Pragma(STRINGIZE(message(x))) is how common headers spell a
// pragma built from macro arguments.
void run_pragma_operator() {
  const char* const malformed = "_Pragma takes a parenthesized string literal";
  int c = skip_blanks_nl(next_char());
  if (c != '(') {
    put_back(c);
    msg_error(malformed, 0);
    return;
  }
  c = skip_blanks_nl(next_char());
  char text[kPPTextMax];
  if (c != 'L' && c != '"' && char_class(c) == CC_IDSTART) {
    put_back(c);
    DirectiveToken t;
    if (pp_scan(&t, 1) != PP_STRING) {
      msg_error(malformed, 0);
      return;
    }
    std::snprintf(text, sizeof text, "%s", t.text);
  } else {
    if (c == 'L') c = next_char();
    if (c != '"') {
      put_back(c);
      msg_error(malformed, 0);
      return;
    }
    get_string(text, "string", '"');
  }
  if (pp_take_line_end()) {
    // The literal was cut off by its line's end, which get_string reported.
    return;
  }
  c = skip_blanks_nl(next_char());
  if (c != ')') {
    put_back(c);
    msg_error(malformed, 0);
    return;
  }
  char* out = text;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
    *out++ = *p;
  }
  *out = 0;
  do_pragma_text(text);
}

Next scan_identifier(Scan& s) {
  TokenRecord* r = s.r;
  int after = read_identifier(s);
  if ((after == '\'' || after == '"') && lx_literal_prefix(r->text)) {
    size_t n = strlen(r->text);
    return scan_literal(s, after, after == '"' && r->text[n - 1] == 'R');
  }

  const StName name = st_find_name_hashed(r->text, s.name_hash);
  defn* d = st_get_defn_of(name, DK_KEYWORD);
  if ((!d || d->kind != DK_MACRO) && !s.no_expand && ExpansionStack.first) {
    // A macro met again inside its own expansion: the lookup passes over
    // it; replace reports it and declines.
    defn* macro = st_get_macro_of(name, 0);
    if (macro && (macro->body->flags & MB_DISABLED)) replace(macro, RM_SCANNER);
  }
  if (d && d->kind == DK_MACRO) {
    if (s.no_expand) {
      d = definition_behind_macro(d, r->text);
    } else if (d->body) {
      bool expand = true;
      if (d->body->follow) {
        if (maint_bit(8) || maint_bit(2)) trace_line("preprocess checking for follow-on macro name");
        while (!macro_follow_on(d->body->follow ? d->body->follow : "")) {
          d = st_get_next_defn(d);
          if (!d || d->kind != DK_MACRO || !d->body) {
            expand = false;
            break;
          }
        }
      }
      if (expand) {
        const SourcePos name_pos = r->pos;
        if (replace(d, RM_SCANNER)) {
          gen_macrouse(d, macro_use_position(name_pos), 0);
          s.name_source = cur_input ? cur_input->serial : 0;
          s.name_pos = name_pos;
          EnableMacros();
          s.c = next_char();
          if (trace_scan())
            trace_line("preproc ident=\"%s\",line=%d,macro_defn=%lx", r->text, r->pos.line,
                       static_cast<unsigned long>(reinterpret_cast<uintptr_t>(d)));
          if (s.c == '#' && !line_has_code) s.c = directive_check(r, s.c);
          r->text[0] = 0;
          return Next::expansion;
        }
        EnableMacros();
      }
    }
  }

  if (d && d->kind == DK_KEYWORD && d->token > tok::LAST_NON_KEYWORD &&
      (d->dialects == 0 || (d->dialects & LanguageFlags) != 0)) {
    if (d->token == tok::DROPPED_WORD) {
      r->text[0] = 0;
      return Next::restart;
    }
    if (d->token == tok::PRAGMA_OPERATOR) {
      run_pragma_operator();
      r->text[0] = 0;
      return Next::restart;
    }
    if (trace_scan())
      trace_line("preproc ident=\"%s\",line=%d,keyword=%d", r->text, r->pos.line, d->token);
    r->def = d;
    return done(s, d->token);
  }

  s.no_expand = false;
  if (!d || (d->kind >= DK_FUNCTION && d->kind <= DK_TAG)) {
    r->def = d;
    determine_identifier(r, s.sc, 0);
  } else {
    r->def = nullptr;
    determine_identifier(r, s.sc, 1);
  }
  line_has_code = 1;
  return Next::done;
}

// ---- numbers ----

// The next character of a number; a quote between two digits (of `base`)
// is a digit separator and is passed over.
int next_number_char(int prev, int base) {
  int c = next_char();
  if (c != '\'') return c;
  bool prev_digit = base == 16 ? is_hex_digit(prev) : is_digit(prev);
  if (!prev_digit) return c;
  int n = next_char();
  bool next_digit = base == 16 ? is_hex_digit(n) : is_digit(n);
  if (next_digit) return n;
  put_back(n);
  return c;
}

// Decimal digits (with separators) from `c` on; returns the first other.
int skip_decimal_digits(int c) {
  while (is_digit(c)) c = next_number_char(c, 10);
  return c;
}

// Letters from `c` on; returns the first other character.
int skip_letters(int c) {
  while ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = next_char();
  return c;
}

// An exponent's optional sign and digits after 'e', 'E', 'p' or 'P'.
int skip_exponent(int c) {
  c = next_char();
  if (c == '+' || c == '-') c = next_char();
  return skip_decimal_digits(c);
}

// value * base + digit, or all ones once the value no longer fits 64 bits:
// the literal's type depends on its size (its low 32 bits are its value).
uint64_t add_digit(uint64_t value, unsigned base, unsigned digit) {
  if (value > (UINT64_MAX - digit) / base) return UINT64_MAX;
  return value * base + digit;
}

Next scan_number(Scan& s) {
  TokenRecord* r = s.r;
  int code = tok::INT_CONSTANT;
  uint64_t value = static_cast<uint64_t>(s.c - '0');
  bool decimal = s.c != '0';
  int c = next_number_char(s.c, 10);
  if (s.c == '0' && (c == 'x' || c == 'X')) {
    value = 0;
    c = next_char();
    while (is_hex_digit(c)) {
      value = add_digit(value, 16, static_cast<unsigned>(digit_of(c)));
      c = next_number_char(c, 16);
    }
    if (c == '.') {
      int n = next_char();
      if (n == '.') {
        put_back(n);
      } else {
        code = tok::FLOAT_CONSTANT;
        c = n;
        while (is_hex_digit(c)) c = next_number_char(c, 16);
      }
    }
    if (c == 'p' || c == 'P') {
      code = tok::FLOAT_CONSTANT;
      c = skip_exponent(c);
    }
  } else if (s.c == '0' && (c == 'b' || c == 'B')) {
    value = 0;
    c = next_char();
    while (is_digit(c)) {
      value = add_digit(value, 2, c == '0' ? 0u : 1u);
      c = next_number_char(c, 10);
    }
  } else {
    // A leading 0 does not make the value octal (only its type may be
    // unsigned as an octal literal's).
    while (is_digit(c)) {
      value = add_digit(value, 10, static_cast<unsigned>(c - '0'));
      c = next_number_char(c, 10);
    }
    if (c == '.') {
      int n = next_char();
      if (n == '.') {
        put_back(n);  // "1.." : the number ends before the dots
      } else {
        code = tok::FLOAT_CONSTANT;
        c = skip_decimal_digits(n);
      }
    }
    if (c == 'e' || c == 'E') {
      code = tok::FLOAT_CONSTANT;
      c = skip_exponent(c);
    }
  }

  // The suffix.
  bool consumed_all = false;
  bool i_suffix = c == 'i' || c == 'I';
  LiteralSuffix suffix;
  if (one_of(c, "FLUflu")) {
    suffix.add(c);
    c = next_char();
    if (c == 'i' || c == 'I') {
      i_suffix = true;
    } else if (one_of(c, "LUlu")) {
      suffix.add(c);
      c = next_char();
      if (one_of(c, "LUlu")) {
        suffix.add(c);
        c = next_char();
      }
    }
  } else if (!i_suffix && (LanguageFlags & LF_C11) && is_ident_char(c)) {
    lx_user_literal(c, code, r->pos.file, r->pos.line, r->pos.column);
    consumed_all = true;
  } else if (c == 'N' || c == 'n') {
    c = skip_letters(c);
  }
  if (i_suffix) {
    // i64, i32 ... and the like; "in..." words are letters.
    c = next_char();
    if (c == 'N' || c == 'n')
      c = skip_letters(c);
    else
      while (is_digit(c)) c = next_char();
  }
  if (!consumed_all) put_back(c);
  r->has_value = 1;
  r->value = static_cast<int32_t>(value);
  r->literal_kind = static_cast<uint8_t>(code == tok::FLOAT_CONSTANT ? suffix.floating_kind()
                                                                     : suffix.integer_kind(decimal, value));
  r->literal_zero = code == tok::INT_CONSTANT && value == 0;
  return done(s, code);
}

// ---- markers ----

// A backquote in an expansion text.
Next scan_marker(Scan& s) {
  TokenRecord* r = s.r;
  int c = next_char();
  if (!is_digit(c)) {
    // `NAME: the name must not expand.
    s.no_expand = true;
    s.c = c;
    return Next::comments;
  }
  int32_t column = 0;
  int32_t line = 0;
  c = read_marker_number(c, &column, next_char);
  bool has_line = false;
  if (c == ',' || c == '&') {
    c = read_marker_number(next_char(), &line, next_char);
    has_line = true;
  }
  if (c == '@') {
    // A position marker: the text after it stands at line, column.
    if (line != 0) {
      r->pos.line = line;
      LineNumber = line;
    }
    bool allow_expansion = false;
    c = next_char();
    if (c == '@') {
      allow_expansion = true;
      c = next_char();
    } else if (c != LX_EOI && char_class(c) <= CC_NEWLINE) {
      int n = next_char();
      if (n == '@') {
        allow_expansion = true;
        c = next_char();
      } else {
        put_back(n);
      }
    }
    s.no_expand = !allow_expansion;
    lx_column = column + 1;  // the character in hand stands at `column`
    if (trace_scan())
      trace_line("preprocess found `-cmd at lineno=%d column=%d input=%.35s", line, column, _ipp);
    s.c = c;
    return Next::comments;
  }
  if (has_line) {
    s.c = c;  // a malformed marker: dropped
    return Next::comments;
  }
  // A function-start marker: accepted only for a number the analyzer itself
  // handed out for a function definition.
  uint32_t number = static_cast<uint32_t>(column);
  defn* function = nullptr;
  if (number != 0 && number % 4 == 0 && number >= 0x10000) function = mx_marked_function(number);
  if (!function) {
    s.c = c;
    return Next::comments;
  }
  put_back(c);
  msg_warning("Reached unexpected state pp917", 0);
  function_start(function);
  r->def = function;
  r->pos.file = function->pos.file;
  gen_append_file(r->pos.file);
  lx_clear_token_counts(true);
  fct_linecount = 1;
  return done(s, tok::SPECIAL_TOKEN);
}

// ---- operators ----

// Reads the next character; when it is `want` returns true, else puts it
// back.
bool take(int want) {
  int c = next_char();
  if (c == want) return true;
  put_back(c);
  return false;
}

Next scan_operator(Scan& s) {
  using namespace tok;
  const int c = s.c;
  switch (c) {
    case '!':
      return done(s, take('=') ? int{NE_OP} : int{'!'});
    case '%':
      return done(s, take('=') ? int{MOD_ASSIGN} : int{'%'});
    case '&': {
      // "*&&" is '*' '&' '&' (a pointer to a reference), not '*' AND_OP.
      const bool after_star = _ipp - 2 >= ipp_floor && _ipp[-2] == '*';
      int n = next_char();
      if (n == '&' && !after_star) return done(s, AND_OP);
      if (n == '=') return done(s, AND_ASSIGN);
      put_back(n);
      return done(s, '&');
    }
    case '*':
      return done(s, take('=') ? int{MUL_ASSIGN} : int{'*'});
    case '+': {
      int n = next_char();
      if (n == '=') return done(s, ADD_ASSIGN);
      if (n == '+') return done(s, INC_OP);
      put_back(n);
      return done(s, '+');
    }
    case '-': {
      int n = next_char();
      if (n == '=') return done(s, SUB_ASSIGN);
      if (n == '-') return done(s, DEC_OP);
      if (n == '>') return done(s, take('*') ? MEMPTR_OP : PTR_OP);
      put_back(n);
      return done(s, '-');
    }
    case '.': {
      int n = next_char();
      if (is_digit(n)) {
        // ".5": a float; has_value stays unset.
        int e = skip_decimal_digits(n);
        if (e == 'e' || e == 'E') e = skip_exponent(e);
        LiteralSuffix suffix;
        if (one_of(e, "FLUflu"))
          suffix.add(e);
        else
          put_back(e);
        s.r->literal_kind = static_cast<uint8_t>(suffix.floating_kind());
        return done(s, FLOAT_CONSTANT);
      }
      if (n == '*') return done(s, MEMPTR_OP);
      if (n == '.') {
        if (take('.')) return done(s, ELIPSIS);
        put_back('.');  // ".." : a '.', and the second one is read again
        return done(s, '.');
      }
      put_back(n);
      return done(s, '.');
    }
    case '/':
      return done(s, take('=') ? int{DIV_ASSIGN} : int{'/'});
    case ':': {
      int n = next_char();
      if (n == ':') return done(s, take('*') ? SCOPE_OP_PTR : SCOPE_OP);
      if (n == '>') return done(s, SEG_OP);
      put_back(n);
      return done(s, ':');
    }
    case '<': {
      int n = next_char();
      if (n == '=') return done(s, LE_OP);
      if (n == '<') return done(s, take('=') ? LEFT_ASSIGN : LEFT_OP);
      if (n == '?' || n == '%') return done(s, LEFT_OP);
      if (n == '>') return Next::restart;  // "<>" vanishes: template<> is template
      put_back(n);
      return done(s, '<');
    }
    case '=':
      return done(s, take('=') ? int{EQ_OP} : int{'='});
    case '>': {
      int n = next_char();
      if (n == '=') return done(s, GE_OP);
      if (n == '>') return done(s, take('=') ? RIGHT_ASSIGN : RIGHT_OP);
      if (n == '?' || n == '%') return done(s, LEFT_OP);
      put_back(n);
      return done(s, '>');
    }
    case '^':
      return done(s, take('=') ? int{XOR_ASSIGN} : int{'^'});
    case '|': {
      int n = next_char();
      if (n == '|') return done(s, OR_OP);
      if (n == '=') return done(s, OR_ASSIGN);
      put_back(n);
      return done(s, '|');
    }
    case '#':
    case '(':
    case ')':
    case ',':
    case ';':
    case '?':
    case '[':
    case ']':
    case '{':
    case '}':
    case '~':
      return done(s, c);
    case '@':
      if (LanguageFlags & LF_AT) {
        int n = next_char();
        put_back(n);
        if (is_ident_char(n)) {
          s.r->text[0] = '@';
          return scan_identifier(s);
        }
        return done(s, AT_SIGN);
      }
      break;  // a lone at sign (the expander's mark) is dropped
    case '`':
      if (in_expansion_text()) return scan_marker(s);
      break;
    default:
      break;
  }
  // A character without a rule is dropped.
  EnableMacros();
  s.c = next_char();
  return Next::comments;
}

// ---- one token ----

void scan_token(TokenRecord* r, scope* sc) {
  Scan s{r, sc, false, 0, 0, SourcePos{}};
  r->def = nullptr;
  r->text[0] = 0;
  Next next = Next::restart;
  for (;;) {
    if (next == Next::restart) {
      s.c = next_char();
      EnableMacros();
      r->pos.line = LineNumber;
      if (lx_linestart) s.c = directive_check(r, s.c);
      next = Next::expansion;
    }
    if (next == Next::expansion) r->expansion = outermost_expansion();
    next = Next::comments;

    // Comments.
    while (s.c == '/') {
      int n = next_char();
      if (n == '*') {
        skipcomment();
        EnableMacros();
        s.c = next_char();
        continue;
      }
      if (n == '/') {
        if (skipCPPcomment(1) == tok::TKN_ASM) {
          done(s, tok::TKN_ASM);
          return;
        }
        lx_newline();
        lx_linestart = 1;
        next = Next::restart;
        break;
      }
      put_back(n);
      break;
    }
    if (next == Next::restart) continue;

    r->pos.line = LineNumber;
    r->pos.column = lx_column > 0 ? lx_column - 1 : 0;
    if (s.name_source) {
      if (cur_input && s.name_source == cur_input->serial && s.c != '`') {
        r->pos.line = s.name_pos.line;
        r->pos.column = s.name_pos.column;
      }
      s.name_source = 0;
    }
    const int c = s.c;
    switch (char_class(c)) {
      case CC_BLANK:
        EnableMacros();
        s.c = next_blank_free(next_char());
        continue;
      case CC_NEWLINE:
        if (c == '\n') lx_newline();
        lx_linestart = 1;
        if (lx_linemode) {
          r->code = c;
          return;
        }
        next = Next::restart;
        continue;
      case CC_IDSTART:
        r->text[0] = static_cast<char>(c);
        next = scan_identifier(s);
        break;
      case CC_APOS:
      case CC_QUOTE:
        next = scan_literal(s, c, false);
        break;
      case CC_DIGIT:
        next = scan_number(s);
        break;
      case CC_END:
        r->code = 0;
        return;
      default:
        next = scan_operator(s);
        break;
    }
    if (next == Next::done) return;
  }
}

// ---- delayed bodies ----

// Copies the next saved token of the first delayed body into `r`; false
// when no body has tokens left.
bool replay_saved_token(TokenRecord* r, scope* sc) {
  if (!replay_delayed) return false;
  while (delayed_bodies && delayed_bodies->first) {
    auto* body = delayed_bodies->first->value.as<PoolList>();
    if (body && body->first) break;
    lst_unlink_after(delayed_bodies, delayed_bodies);
  }
  if (!delayed_bodies || !delayed_bodies->first) return false;
  auto* body = delayed_bodies->first->value.as<PoolList>();
  const SavedToken* saved = body->first->value.as<SavedToken>();
  lst_unlink_after(body, body);
  if (!body->first) lst_unlink_after(delayed_bodies, delayed_bodies);

  r->code = saved->code;
  r->pos = saved->pos;
  r->def = saved->def;
  r->class_def = saved->class_def;
  r->scope = saved->scope;
  r->saved_fct_linecount = saved->saved_fct_linecount;
  r->has_value = saved->has_value;
  r->value = saved->value;
  r->literal_kind = saved->literal_kind;
  r->literal_zero = saved->literal_zero;
  r->expansion = saved->expansion;
  snprintf(r->text, sizeof r->text, "%s", saved->text ? saved->text : "");

  if (token_has_property(r->code, 8)) {
    determine_identifier(r, sc, 1);
  } else if (r->code == tok::SPECIAL_TOKEN) {
    lx_enter_saved_function(*saved);
    if (trace_scan())
      trace_line("switching to delayed fct %s %lx", r->def ? r->def->name : "",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r->def)));
  }
  return true;
}

// Clears a record for scanning; its text buffer is only emptied.
void clear_record(TokenRecord* r, const SourcePos& pos) {
  r->code = 0;
  r->pos = pos;
  r->def = nullptr;
  r->class_def = nullptr;
  r->scope = nullptr;
  r->saved_fct_linecount = 0;
  r->has_value = 0;
  r->value = 0;
  r->literal_kind = 0;
  r->literal_zero = 0;
  r->expansion = nullptr;
  r->text[0] = 0;
}

int returns(const char* which, int code) {
  if (trace_scan())
    trace_line("preprocess%s lx_pos.line=%d LineNumber=%d returns=%d", which, lx_token.pos.line,
               LineNumber, code);
  return code;
}

}  // namespace

void lx_enter_saved_function(const SavedToken& marker) {
  function_start(marker.def);
  gen_append_file(marker.pos.file);
  fct_linecount = marker.saved_fct_linecount;
  lx_clear_token_counts(true);
  nestcount = 0;
}

SavedToken* lx_save_token(const TokenRecord& token) {
  auto* saved = static_cast<SavedToken*>(pool_alloc(sizeof(SavedToken)));
  saved->code = token.code;
  saved->pos = token.pos;
  saved->def = token.def;
  saved->class_def = token.class_def;
  saved->scope = token.scope;
  saved->saved_fct_linecount = token.saved_fct_linecount;
  saved->has_value = token.has_value;
  saved->value = token.value;
  saved->literal_kind = token.literal_kind;
  saved->literal_zero = token.literal_zero;
  saved->expansion = token.expansion;
  saved->text = pool_strdup(token.text);
  return saved;
}

int preprocess(int advance, scope* sc) {
  if (trace_scan())
    trace_line("preprocess start Advance=%d scope=%lx curscope=%lx lx_scope=%lx lx_pos.line=%d "
               "LineNumber=%d",
               advance, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(sc)),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(st_current_scope())),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(lx_scope)), lx_token.pos.line,
               LineNumber);
  if (opt_alive && ++alive_count % kAliveInterval == 0) msg_notification("token processing");

  TokenRecord* r;
  if (advance) {
    LookAheadCount = -1;
    if (NextTokenCount >= 0) {
      lx_copy_token(lx_token, LookaheadQueue[0]);
      for (int i = 0; i < NextTokenCount; ++i) lx_copy_token(LookaheadQueue[i], LookaheadQueue[i + 1]);
      --NextTokenCount;
      reconsider_token(&lx_token, NextTokenCount >= 0 ? LookaheadQueue[0].code : -1, sc);
      return returns(" 1", lx_token.code);
    }
    r = &lx_token;
    clear_record(r, lx_token.pos);
  } else {
    ++LookAheadCount;
    if (LookAheadCount <= NextTokenCount) {
      TokenRecord* entry = &LookaheadQueue[LookAheadCount];
      reconsider_token(entry, LookAheadCount < NextTokenCount ? entry[1].code : -1, sc);
      return returns(" 2", entry->code);
    }
    if (NextTokenCount < kLookaheadSize - 1) {
      ++NextTokenCount;
    } else {
      // The queue is full: the last entry is scanned again in place.
      msg_warning("complex lookahead processing", 0);
    }
    LookAheadCount = NextTokenCount;
    r = &LookaheadQueue[NextTokenCount];
    clear_record(r, NextTokenCount > 0 ? LookaheadQueue[NextTokenCount - 1].pos : lx_token.pos);
  }

  ++lx_scanned_tokens;
  if (!replay_saved_token(r, sc)) scan_token(r, sc);
  return returns("", r->code);
}

int macro_follow_on(const char* text) {
  if (!text || !*text) return 1;
  int read = 0;
  int lines = 0;
  int since_line_end = 0;  // characters read after the last line end
  auto next = [&]() {
    int c = next_char();
    ++read;
    ++since_line_end;
    return c;
  };
  int c = next();
  while (c != LX_EOI && char_class(c) <= CC_NEWLINE) {
    if (c == '\n') {
      ++lines;
      since_line_end = 0;
    }
    c = next();
  }
  for (const char* p = text; *p; ++p) {
    if (c != static_cast<signed char>(*p)) {
      // Every character read goes back (as far as the input allows).
      int back = c == LX_EOI ? read - 1 : read;
      for (int i = 0; i < back; ++i) unget_char();
      return 0;
    }
    if (p[1]) c = next();
  }
  if (lines > 0) {
    // The line ends passed on the way count now that they stay consumed.
    for (int i = 0; i < lines; ++i) lx_newline();
    lx_column = since_line_end;
  }
  return 1;
}
