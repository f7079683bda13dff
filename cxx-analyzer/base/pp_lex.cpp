// The directive tokenizer: pp_scan and the literal readers it uses.
//
// It reads directly from the character input with one character of
// lookahead. A line end ends the directive (code -1); a line end that ends a
// literal early is put back, so that the directive's end is still read, and
// counted, by the next scan. Only where it cannot be put back (the extra
// line end at a file's end) is it counted at once and the end reported by
// the next scan.
#include "pp_lex.h"

#include <cstdint>
#include <cstring>

#include "diag.h"
#include "file_chains.h"
#include "file_track.h"
#include "input.h"
#include "lexer_hooks.h"
#include "option_words.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"
#include "token_codes.h"
#include "writer.h"

DirectiveToken pp_token;
int pp_include_name = 0;
int pp_expr_active = 0;
int pp_defined_allowed = 0;

namespace {

// The directive line has ended inside the last token; the next scan
// reports its end without reading.
bool line_ended = false;

int finish(DirectiveToken* t, int code) {
  t->code = code;
  return code;
}

void keep_line_end(int c) {
  if (c == LX_EOI) return;  // every later read gives the end value again
  char* before = _ipp;
  unget_char();
  if (_ipp == before) {
    if (c == '\n') lx_newline();
    line_ended = true;
  }
}

// The marks the macro expander writes into its texts: a backquote before a
// name that must not expand again, a backquote with a position (column, line
// and at signs), an at sign before a name of a macro left unexpanded. Only
// expansion texts hold them; elsewhere these are ordinary characters.
// Returns true when `c` began such a mark and it has been read; `*keep_name`
// is then set when the next name must not be expanded.
bool read_expander_mark(int c, bool* keep_name) {
  if (!in_expansion_text()) return false;
  if (c == '@') return !(LanguageFlags & LF_AT);
  if (c != '`') return false;
  int n = next_char();
  if (n < '0' || n > '9') {
    if (n != LX_EOI) unget_char();
    *keep_name = true;
    return true;
  }
  while ((n >= '0' && n <= '9') || n == '&' || n == ',') n = next_char();
  while (n == '@') n = next_char();
  if (n != LX_EOI) unget_char();
  return true;
}

void set_integer(DirectiveToken* t, int32_t kind, int64_t value) {
  t->value.kind = kind;
  t->value.value = value;
  t->code = PP_INTEGER;
}

bool is_macro_with_body(const defn* d) { return d && d->kind == DK_MACRO && d->body; }

bool is_size_keyword(const defn* d) {
  if (!d || d->kind != DK_KEYWORD) return false;
  return d->token == tok::SIZEOF || d->token == tok::OFFSETOF;
}

// A character constant after its opening apostrophe.
void scan_char_constant(DirectiveToken* t) {
  uint32_t v = 0;
  int count = 0;
  int c = next_char();
  if (c == '\'') {
    msg_error("character constant too short", 0);
  } else {
    for (;;) {
      if (c == '\'') break;
      if (c == LX_EOI || char_class(c) == CC_NEWLINE) {
        msg_error("newline in character constant", 0);
        keep_line_end(c);
        break;
      }
      int ch = c;
      if (c == '\\') {
        int e = next_char();
        if (char_class(e) == CC_NEWLINE) {
          lx_newline();
          ch = 10;
        } else if (e == LX_EOI) {
          msg_error("newline in character constant", 0);
          break;
        } else {
          ch = escape_value(e);
        }
      }
      if (ch >= 128) ch -= 256;
      v = v * 256u + static_cast<uint32_t>(ch);
      ++count;
      c = next_char();
    }
  }
  if (count > 4) msg_error("character constant too long", 0);
  set_integer(t, PPV_SIGNED, static_cast<int32_t>(v));
}

// A number whose first digit is `c`.
void scan_number(DirectiveToken* t, int c) {
  int base = 10;
  uint64_t v = 0;
  if (c == '0') {
    int n = next_char();
    if (n == 'x' || n == 'X') {
      base = 16;
      c = next_char();
    } else {
      base = 8;
      c = n;
    }
  }
  for (int d; (d = digit_value(c, base)) != -1; c = next_char()) v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);

  auto upper = [](int ch) { return (ch >= 'a' && ch <= 'z') ? ch - 32 : ch; };
  auto skip_digits = [&] {
    do c = next_char();
    while (c >= '0' && c <= '9');
  };
  // A second (and third) letter L or U; a U makes the constant unsigned.
  auto more_letters = [&](int32_t* kind) {
    int u2 = upper(c);
    if (u2 == 'I') {
      skip_digits();
    } else if (u2 == 'L' || u2 == 'U') {
      if (u2 == 'U') *kind = PPV_UNSIGNED;
      c = next_char();
      int u3 = upper(c);
      if (u3 == 'U' || u3 == 'L') {
        if (u3 == 'U') *kind = PPV_UNSIGNED;
        c = next_char();
      }
    }
  };
  int32_t kind = PPV_SIGNED;
  int u = upper(c);
  if (u == 'U') {
    kind = PPV_UNSIGNED;
    c = next_char();
    more_letters(&kind);
  } else if (u == 'L' || u == 'F') {
    c = next_char();
    more_letters(&kind);
  } else if (u == 'I') {
    skip_digits();
  }
  if (c != LX_EOI) unget_char();
  if (maint_bit(5))
    trace_line("literal result=%llu (%c)", static_cast<unsigned long long>(v),
               kind == PPV_UNSIGNED ? 'u' : 's');
  set_integer(t, kind, static_cast<int64_t>(v));
}

// Reads the tokens of a sizeof or offsetof operand: a parenthesised group,
// or a single token when no "(" follows.
void skip_size_operand() {
  int depth = 0;
  do {
    int code = pp_lex(0);
    if (code == PP_EOL) {
      line_ended = true;
      break;
    }
    if (code == '(') ++depth;
    else if (code == ')') --depth;
  } while (depth > 0);
  msg_information("sizeof/offsetof in preprocessor directive", 0);
}

}  // namespace

int escape_value(int c) {
  return pp_escape_value(c, next_char, unget_char, LX_EOI);
}

void get_string(char* buffer, const char* what, int quote) {
  int n = 0;
  auto store = [&](int ch) {
    if (n < kPPTextMax - 1) buffer[n++] = static_cast<char>(ch);
  };
  MbTracker mb;
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) {
      msg_error("end-of-file inside %s", what);
      break;
    }
    bool trailing = mb.inside(c);
    if (!trailing && c == quote) break;
    if (!trailing && char_class(c) == CC_NEWLINE) {
      msg_error("newline in %s", what);
      keep_line_end(c);
      break;
    }
    if (c == '\\' && !trailing) {
      int e = next_char();
      if (char_class(e) == CC_NEWLINE) {
        lx_newline();
        continue;
      }
      store('\\');
      if (e == quote) {
        store(e);
        continue;
      }
      if (e != LX_EOI) unget_char();
      continue;
    }
    store(c);
  }
  buffer[n] = 0;
}

int get_filespecifier(DirectiveToken* t) {
  int n = 0;
  auto store = [&](int ch) {
    if (n < kPPTextMax - 1) t->text[n++] = static_cast<char>(ch);
  };
  bool keep_name = false;
  for (;;) {
    int c = next_char();
    if (c == '>') break;
    if (c == LX_EOI) {
      msg_error("end-of-file inside file specifier", 0);
      break;
    }
    if (read_expander_mark(c, &keep_name)) continue;
    if (char_class(c) == CC_NEWLINE) {
      msg_error("newline in file specifier", 0);
      keep_line_end(c);
      break;
    }
    if (c == '\\') {
      // Dropped; a following line end is a continuation.
      int e = next_char();
      if (char_class(e) == CC_NEWLINE)
        lx_newline();
      else if (e != LX_EOI)
        unget_char();
      continue;
    }
    if (char_class(c) == CC_IDSTART) {
      char name[kPPTextMax];
      int len = 0;
      int start_column = lx_column - 1;
      while (is_ident_char(c)) {
        if (len < kPPTextMax - 1) name[len++] = static_cast<char>(c);
        c = next_char();
      }
      if (c != LX_EOI) unget_char();
      name[len] = 0;
      defn* d = keep_name ? nullptr : st_get_defn(name, 4);
      keep_name = false;
      if (is_macro_with_body(d) && lx_hooks.replace && lx_hooks.replace(d, 2)) {
        gen_macrouse(d, SourcePos{lx_token.pos.file, LineNumber, start_column}, 1);
        continue;
      }
      for (int i = 0; i < len; ++i) store(name[i]);
      continue;
    }
    store(c);
  }
  t->text[n] = 0;
  return finish(t, PP_FILESPEC);
}

int pp_scan(DirectiveToken* t, int mode) {
  if (line_ended) {
    line_ended = false;
    return finish(t, PP_EOL);
  }
  if (lx_hooks.enable_macros) lx_hooks.enable_macros();
  t->def = nullptr;
  bool keep_name = false;  // the expander marked the next name not to expand
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) return finish(t, PP_EOL);
    switch (char_class(c)) {
      case CC_BLANK:
        continue;
      case CC_NEWLINE:
        if (c == '\n') lx_newline();
        return finish(t, PP_EOL);
      case CC_OTHER:
        if (c < 0) {
          // A byte from 0x80 under a code page other than UTF-8 (under UTF-8
          // it begins a name) is no character of a directive.
          msg_warning("non-ascii '\\%03o' read", static_cast<unsigned char>(c));
          continue;
        }
        if (c == '\\') {
          int n = next_char();
          if (n == '\n') {
            lx_newline();
            continue;
          }
          if (n == '\r') {
            int m = next_char();
            if (m == '\n') {
              lx_newline();
              continue;
            }
            if (m != LX_EOI) unget_char();
          } else if (n != LX_EOI) {
            unget_char();
          }
          msg_error("unexpected char %c", '\\');
          continue;
        }
        if (read_expander_mark(c, &keep_name)) continue;
        if (c == '@' && (LanguageFlags & LF_AT)) break;  // an identifier
        // The expander's mark before a macro name it left unexpanded in an
        // argument: no character of the line.
        if (c == '@' && in_expansion_text()) continue;
        if (c == '#') continue;
        if (c >= 33 && c <= 126)
          msg_error("unexpected char %c", c);
        else
          msg_error("unexpected char \\%03o", c);
        continue;
      case CC_OP1:
        if (c == '/') {
          int n = next_char();
          if (n == '*') {
            skipcomment();
            continue;
          }
          if (n == '/') {
            skipCPPcomment(0);
            unget_char();  // the line end is read next
            continue;
          }
          if (n != LX_EOI) unget_char();
        }
        return finish(t, c);
      case CC_OP2: {
        if (c == '.') break;  // a word read like an identifier
        int n = next_char();
        if (c == '<' && pp_include_name) {
          if (n != LX_EOI) unget_char();
          if (cur_input && cur_input->kind != SourceKind::file) return get_filespecifier(t);
          get_string(t->text, "file specifier", '>');
          return finish(t, PP_FILESPEC);
        }
        static const struct {
          char first, second;
          int32_t code;
        } pairs[] = {{'!', '=', PP_NE}, {'&', '&', PP_ANDAND}, {'<', '<', PP_SHL},
                     {'<', '=', PP_LE}, {'=', '=', PP_EQ},     {'>', '=', PP_GE},
                     {'>', '>', PP_SHR}, {'|', '|', PP_OROR}};
        for (const auto& p : pairs)
          if (p.first == c && p.second == n) return finish(t, p.code);
        if (n != LX_EOI) unget_char();
        if (c == '=') {
          msg_error("illegal character", 0);
          continue;
        }
        return finish(t, c);
      }
      case CC_IDSTART:
        break;
      case CC_APOS:
        scan_char_constant(t);
        return t->code;
      case CC_QUOTE:
        get_string(t->text, "string", '"');
        return finish(t, PP_STRING);
      case CC_DIGIT:
        scan_number(t, c);
        return t->code;
      default:
        msg_syntax("internal error", "impossible character class", nullptr);
        continue;
    }

    // An identifier (or a word beginning with "." or, under -at, "@").
    lx_token.pos.column = lx_column - 1;
    int start_column = lx_column - 1;
    int len = 0;
    t->text[len++] = static_cast<char>(c);
    // The name's hash is taken as it is read, for the lookup below. The run
    // of name characters in the buffer holds no NUL, so it ends no text or
    // block: it is taken without the reader's per-character checks.
    uint32_t hash = st_hash_step(st_hash_seed, static_cast<char>(c));
    {
      char* out = t->text + len;
      take_name_run(out, t->text + kPPTextMax - 1, hash);
      len = static_cast<int>(out - t->text);
    }
    c = next_char();
    while (is_ident_char(c)) {
      if (len < kPPTextMax - 1) {
        t->text[len++] = static_cast<char>(c);
        hash = st_hash_step(hash, static_cast<char>(c));
      }
      c = next_char();
    }
    if (len == 1 && t->text[0] == 'L' && c == '\'') {
      scan_char_constant(t);
      return t->code;
    }
    if (c != LX_EOI) unget_char();
    t->text[len] = 0;
    defn* d = st_get_defn_of(st_find_name_hashed(t->text, hash), 4);
    t->def = d;
    if (mode != 0 && d && !keep_name) {
      if (is_macro_with_body(d)) {
        if (lx_hooks.replace && lx_hooks.replace(d, mode == 1 ? 2 : 3)) {
          gen_macrouse(d, SourcePos{lx_token.pos.file, LineNumber, start_column}, 1);
          t->def = nullptr;
          continue;  // the expansion is now the input
        }
      } else if (is_size_keyword(d)) {
        skip_size_operand();
        set_integer(t, PPV_UNSIGNED, 4);
        t->def = nullptr;
        return t->code;
      }
    }
    if (pp_expr_active) {
      set_integer(t, PPV_UNSIGNED, 0);
      return t->code;
    }
    return finish(t, PP_IDENT);
  }
}

int pp_lex(int flag) {
  if (pp_token.code == PP_EOL) return PP_EOL;
  return pp_scan(&pp_token, flag ? 2 : 1);
}

void pp_reset_token() {
  pp_token.code = 0;
  line_ended = false;
}

int pp_take_line_end() {
  bool ended = line_ended;
  line_ended = false;
  return ended ? 1 : 0;
}

char* pp_get_ident(DirectiveToken* t, int mode) {
  return pp_scan(t, mode) == PP_IDENT ? t->text : nullptr;
}

