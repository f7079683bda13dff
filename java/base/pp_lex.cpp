// The directive tokenizer of velmor-java and the #if evaluation (see
// pp_lex.h).
#include "pp_lex.h"

#include <cstring>

#include "char_class.h"
#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "macro_def.h"
#include "macro_expand.h"
#include "seams.h"
#include "token.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

// Splits a preprocessor directive into tokens and evaluates #if conditions. pp_scan reads
// characters through lx_getc, picks a reader by character class and fills the token it is given;
// pp_lex runs it on the shared pp_token, and ifexpr lets IfParser pull those tokens through
// JavaIfOps. The end of the line is sticky: once pp_token holds PP_EOL, pp_lex reads nothing more
// until pp_reset_token clears the code. eol_pending hands a line end consumed inside one token to
// the next scan, so the directive cannot run into the following line.
DirectiveToken pp_token = {};
int32_t pp_filespec_mode = 0;
int32_t pp_if_context = 0;
// While nonzero, a name left after macro expansion scans as the integer 0; ifexpr sets it for the
// length of an evaluation.
int32_t pp_ident_zero = 0;

namespace {

// Set when a token's own reading consumed (and counted) the line end: the
// next scan answers the end of the line without reading on.
bool eol_pending = false;

// Lets ifexpr tell an outermost evaluation, which clears the flags at its end, from a nested one,
// which restores them.
int32_t eval_depth = 0;  // evaluations in progress

// Set by the expander's mark "`NAME" in a pushed text: that name is not
// expanded again.
bool no_expand_next = false;

// Lead bytes of two-byte Shift-JIS characters. The second byte can be 0x5C, the code of the
// backslash, so get_string asks this about the byte before a backslash.
bool is_sjis_lead(int c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 0x80 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

bool is_newline(int c) { return char_class(c) == CC_NEWLINE; }

// A line end read inside a token: counted, and the line ends there.
void line_end_in_token(int c) {
  if (c == '\n') lx_newline();
  eol_pending = true;
}

int end_of_line(DirectiveToken* t) { return t->code = PP_EOL; }

// After a C or C++ word such as sizeof: a parenthesized group that follows
// is skipped.
void skip_group() {
  int c = skip_blanks(lx_getc());
  if (c != '(') {
    // The character belongs to whatever follows the word, so the next scan must see it again.
    lx_ungetc();
    return;
  }
  // Scanned into a token of its own, in mode 0, so that the caller's token survives and no name in
  // the group is expanded.
  DirectiveToken inner{};
  for (int depth = 1; depth > 0;) {
    int code = pp_scan(&inner, 0);
    if (code == PP_EOL) {
      // The inner scan has consumed the line end; setting the flag again passes it on to the
      // caller's next scan.
      eol_pending = true;
      return;
    }
    if (code == '(') ++depth;
    if (code == ')') --depth;
  }
}

int scan_identifier(DirectiveToken* t, int c, int mode) {
  int column = lx_pos.column - 1;
  int n = 0;
  // A '.' is accepted only as the first character: "a.b" scans as "a" and then ".b".
  while (c != kEndOfInput && (is_ident_char(c) || (n == 0 && c == '.'))) {
    // Characters past the 256th are read but dropped, so an overlong name is still consumed whole.
    if (n < 256) t->text[n++] = static_cast<char>(c);
    c = lx_getc();
  }
  t->text[n] = '\0';
  lx_ungetc();
  t->def = st_get_defn(t->text, DK_KEYWORD);
  lx_token.pos.column = column;
  // The mark covers one name only, so it is cleared here whatever the mode.
  const bool may_expand = !no_expand_next;
  no_expand_next = false;
  if (mode != 0 && may_expand) {
    defn* macro = st_get_macro(t->text);
    if (macro != nullptr && macro->body != nullptr && java_seams.replace(macro, mode == 1 ? 2 : 3) != 0) {
      gen_macroref(macro, SourcePos{lx_token.pos.file, lx_token.pos.line, column}, 0);
      return -2;  // scanning restarts on the expansion
    }
    // A keyword entry whose token is TK_NONE stands for the integer 4 once its group is skipped,
    // so "sizeof(int) == 4" compares 4 with 4.
    if (t->def != nullptr && t->def->text.kind == DefText::Kind::token && t->def->text.token == TK_NONE) {
      skip_group();
      if (tr(0x1000000)) msg_syntax("warning", "sizeof in preprocessor directive", nullptr);
      t->value = 4;
      return t->code = PP_INTEGER;
    }
  }
  // Tested after expansion, so only names that did not expand become 0. The text and def stay
  // filled in.
  if (pp_ident_zero != 0) {
    t->value = 0;
    return t->code = PP_INTEGER;
  }
  return t->code = PP_IDENT;
}

int scan_char_constant(DirectiveToken* t) {
  uint32_t value = 0;
  int count = 0;
  for (;;) {
    int c = lx_getc();
    if (c == '\'' || c == kEndOfInput) break;
    if (is_newline(c)) {
      msg_error("newline in character constant", 0);
      line_end_in_token(c);
      break;
    }
    if (c == '\\') {
      int d = lx_getc();
      if (d == '\n') {
        lx_newline();
        continue;
      }
      if (d == kEndOfInput) break;
      c = escape_value(d);
    }
    // Characters are packed eight bits at a time, the first one highest: 'ab' gives 97 * 256 + 98
    // = 24930. The byte is sign-extended first, so a lone 0xE9 gives -23.
    value = value * 256 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    ++count;
  }
  if (count == 0) msg_error("character constant too short", 0);
  if (count > 4) msg_error("character constant too long", 0);
  t->value = static_cast<int32_t>(value);
  return t->code = PP_INTEGER;
}

int scan_number(DirectiveToken* t, int c) {
  int base = 10;
  if (c == '0') {
    c = lx_getc();
    if (c == 'x' || c == 'X') {
      base = 16;
      c = lx_getc();
    } else {
      base = 8;
    }
  }
  uint32_t value = 0;
  // The value wraps at 32 bits: 0x1F gives 1 * 16 + 15 = 31, 017 gives 15, and 0xFFFFFFFF is
  // stored as -1. A plain 0 takes base 8 and finds no further digit.
  for (int d; (d = digit_value(c, base)) >= 0; c = lx_getc()) value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  if (c == 'u' || c == 'U') c = lx_getc();
  if (c == 'l' || c == 'L') c = lx_getc();
  lx_ungetc();
  t->value = static_cast<int32_t>(value);
  return t->code = PP_INTEGER;
}

}  // namespace

void pp_reset_token() { pp_token.code = 0; }

int pp_lex(int first) {
  if (pp_token.code == PP_EOL) return PP_EOL;
  return pp_scan(&pp_token, first != 0 ? 2 : 1);
}

void pp_skip_rest() {
  // When the line end is already consumed, skipline would swallow the next line instead.
  if (pp_token.code != PP_EOL && !eol_pending) skipline();
  eol_pending = false;
  pp_token.code = PP_EOL;
}

char* pp_get_ident(int mode) {
  // The result points into pp_token, so the next scan into it overwrites the name.
  return pp_scan(&pp_token, mode) == PP_IDENT ? pp_token.text : nullptr;
}

int escape_value(int c) { return pp_escape_value(c, lx_getc, lx_ungetc, kEndOfInput); }

void get_string(DirectiveToken* t, const char* kind, int terminator) {
  int n = 0;
  int prev = 0;
  for (;;) {
    int c = lx_getc();
    if (c == terminator) break;
    if (c == kEndOfInput) {
      msg_error("end-of-file inside %s", kind);
      break;
    }
    if (is_newline(c)) {
      msg_error("newline in %s", kind);
      line_end_in_token(c);
      break;
    }
    if (c == '\\' && !is_sjis_lead(prev)) {
      int d = lx_getc();
      if (d == '\n') {
        lx_newline();
        prev = d;
        continue;
      }
      // Only a line continuation is removed here; any other backslash stays in the text undecoded,
      // so "a\b.h" keeps its spelling.
      lx_ungetc();
    }
    // Text beyond the buffer is dropped, but reading goes on to the terminator.
    if (n < kPPTextSize - 1) t->text[n++] = static_cast<char>(c);
    prev = c;
  }
  t->text[n] = '\0';
}

// Mode 0 leaves macros alone; modes 1 and 2 expand them and differ in the argument given to
// replace. A scan that yields no token, such as a blank, a comment or an expanded name, goes round
// the loop again.
int pp_scan(DirectiveToken* t, int mode) {
  t->def = nullptr;
  for (;;) {
    if (eol_pending) {
      eol_pending = false;
      return end_of_line(t);
    }
    java_seams.EnableMacros();
    int c = lx_getc();
    switch (char_class(c)) {
      case CC_BLANK:
        continue;
      case CC_NEWLINE:
        if (c == '\n') lx_newline();
        return end_of_line(t);
      case CC_END:
        return end_of_line(t);
      case CC_OTHER:
        if (c < 0) {
          // A byte from 0x80 that is no name character (char_class.cpp
          // makes every one a name character, which begins a name here as
          // in the source) is no character of a directive.
          msg_warning("non-ascii '\\%03o' read", c & 0xFF);
          continue;
        }
        if (c == '\\') {
          int d = lx_getc();
          if (is_newline(d)) {
            if (d == '\n') lx_newline();
            continue;
          }
          lx_ungetc();
          msg_error("unexpected char %c", '\\');
        } else if (c == '`' && lx_in_expansion_text()) {
          // The expander's mark of a name it left unexpanded.
          no_expand_next = true;
        } else if (c != '#') {
          if (c < 33 || c > 126)
            msg_error("unexpected char \\%03o", c & 0xFF);
          else
            msg_error("unexpected char %c", c);
        }
        continue;
      case CC_OPERATOR:
        if (c == '/') {
          int d = lx_getc();
          if (d == '*') {
            skipcomment();
            continue;
          }
          if (d == '/') {
            // A line comment ends the directive too, so the newline it consumed is counted here.
            if (skipCPPcomment() == '\n') lx_newline();
            return end_of_line(t);
          }
          lx_ungetc();
        }
        return t->code = c;
      case CC_COMBINING: {
        if (c == '.') {
          int code = scan_identifier(t, c, mode);
          if (code == -2) continue;
          return code;
        }
        // Only with pp_filespec_mode set does '<' open a file name; otherwise it is an operator.
        if (c == '<' && pp_filespec_mode != 0) {
          get_string(t, "file specifier", '>');
          return t->code = PP_FILESPEC;
        }
        int d = lx_getc();
        int code = 0;
        switch (c) {
          case '!': code = d == '=' ? PP_NE : 0; break;
          case '&': code = d == '&' ? PP_ANDAND : 0; break;
          case '<': code = d == '<' ? PP_SHL : d == '=' ? PP_LE : 0; break;
          case '=': code = d == '=' ? PP_EQ : 0; break;
          case '>': code = d == '=' ? PP_GE : d == '>' ? PP_SHR : 0; break;
          case '|': code = d == '|' ? PP_OROR : 0; break;
          default: break;
        }
        if (code != 0) return t->code = code;
        // No two-character operator: in "a<b" the 'b' goes back to start the next token.
        lx_ungetc();
        if (c == '=') {
          // The scan goes on after the '='.
          msg_error("illegal character", 0);
          continue;
        }
        return t->code = c;
      }
      case CC_IDENT: {
        int code = scan_identifier(t, c, mode);
        if (code == -2) continue;
        return code;
      }
      case CC_QUOTE:
        return scan_char_constant(t);
      case CC_DQUOTE:
        get_string(t, "string", '"');
        return t->code = PP_STRING;
      case CC_DIGIT:
        return scan_number(t, c);
      default:
        continue;
    }
  }
}

// ---- #if ----

void eval_binop(int32_t* left, int op, int32_t right) {
  // Arithmetic runs on unsigned copies, where overflow wraps: 2147483647 + 1 becomes -2147483648.
  // The ordered comparisons use the signed copies.
  auto a = static_cast<uint32_t>(*left);
  auto b = static_cast<uint32_t>(right);
  int32_t sa = *left, sb = right;
  uint32_t r = a;
  // Only the low five bits count, so 1 << 33 shifts by 1 and gives 2.
  unsigned shift = b & 31;
  switch (op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    case '&': r = a & b; break;
    case '^': r = a ^ b; break;
    case '|': r = a | b; break;
    case '/':
    case '%':
      if (b == 0) {
        msg_error("%s", op == '/' ? "/ by 0" : "% by 0");
        // The left operand stays as the result.
        break;
      }
      // -2147483648 / -1 wraps to itself; every remainder by -1 is 0.
      if (sb == -1)
        r = op == '/' ? 0u - a : 0u;
      else
        r = static_cast<uint32_t>(op == '/' ? sa / sb : sa % sb);
      break;
    case PP_SHL: r = a << shift; break;
    // Keeps the sign without shifting a negative value: for -8 >> 1, ~a is 7, shifted 3, and
    // inverted again -4.
    case PP_SHR: r = sa < 0 ? ~(~a >> shift) : a >> shift; break;
    case '<': r = sa < sb; break;
    case '>': r = sa > sb; break;
    case PP_LE: r = sa <= sb; break;
    case PP_GE: r = sa >= sb; break;
    case PP_EQ: r = a == b; break;
    case PP_NE: r = a != b; break;
    case PP_ANDAND: r = a != 0 && b != 0; break;
    case PP_OROR: r = a != 0 || b != 0; break;
    case ',': r = b; break;
    default: break;
  }
  *left = static_cast<int32_t>(r);
}

void eval_unop(int op, int32_t* value) {
  auto a = static_cast<uint32_t>(*value);
  switch (op) {
    case '-': a = 0u - a; break;
    case '!': a = a == 0; break;
    case '~': a = ~a; break;
    default: break;
  }
  *value = static_cast<int32_t>(a);
}

namespace {

struct JavaIfOps {
  using Value = int32_t;
  int lex(int first) { return pp_lex(first); }
  Value token_value() { return pp_token.value; }
  Value zero() { return 0; }
  bool is_true(const Value& v) { return v != 0; }
  void binop(Value* left, int op, Value right) { eval_binop(left, op, right); }
  void unop(int op, Value* v) { eval_unop(op, v); }
  void give_up_line(bool at_end) {
    if (!at_end) pp_skip_rest();
    // Makes further pp_lex calls answer the end of the line, so the parser stops asking for input.
    pp_token.code = PP_EOL;
  }
};

}  // namespace

int ifexpr() {
  // An evaluation started inside another keeps the outer one's token and
  // flags.
  DirectiveToken saved_token = pp_token;
  int32_t saved_context = pp_if_context, saved_zero = pp_ident_zero;
  bool nested = eval_depth > 0;
  ++eval_depth;
  pp_if_context = 1;
  pp_ident_zero = 1;
  // Without this, a PP_EOL left by the previous directive would end the condition before its first
  // token.
  pp_reset_token();
  JavaIfOps ops;
  int32_t value = IfParser<JavaIfOps>(ops).parse();
  --eval_depth;
  pp_if_context = nested ? saved_context : 0;
  pp_ident_zero = nested ? saved_zero : 0;
  // An outermost evaluation leaves its last token in place, from which pp_skip_rest sees whether
  // the line was read to its end.
  if (nested) pp_token = saved_token;
  return value != 0 ? 1 : 0;
}

}  // namespace jv
