// The lookahead queue, the scanner and the replay of captured token lists
// (see scanner.h).
#include "scanner.h"

#include <cstring>
#include <vector>

#include "char_class.h"
#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "macro_def.h"
#include "macro_expand.h"
#include "if_parser.h"
#include "pp_lex.h"
#include "run_state.h"
#include "seams.h"
#include "token_store.h"
#include "trace_bits.h"
#include "writer.h"
#include "yylex.h"

namespace jv {

int32_t LookAheadCount = -1;
int32_t NextTokenCount = -1;
int32_t lx_prev_code = 0;
scope* lx_queue_scope = nullptr;
PoolList* lx_delayed_bodies = nullptr;
PoolNode* lx_replay_cursor = nullptr;
int32_t lx_replaying = 0;
int32_t lx_replay_error = 0;
int32_t lx_body_cut = 0;
int32_t lx_replay_unit = 0;

namespace {

// The last token of a replayed body was handed out: the next one belongs to
// another body or is the end of the replay.
bool replay_body_ended = false;
SourcePos replay_last_pos{};
// The node of the list replayed to its end last. A body captured in that
// list that runs on to the cut is kept after it once the cursor has moved.
PoolNode* replay_ended_node = nullptr;

// The last token of a replayed body was handed out, and the end of its file
// cut that body off.
bool replay_body_cut_off() {
  return replay_body_ended && replay_ended_node != nullptr && replay_ended_node->value.as<toklist>()->cut_off != 0;
}

constexpr int kIdentifierKept = 256;
constexpr int kToklistTag = 10;

// ---- the queue: a ring over a growing array ----
std::vector<TokenRecord> queue_slots(kLookaheadSize);
size_t queue_head = 0;

size_t slot_of(int i) {
  size_t k = queue_head + static_cast<size_t>(i);
  return k >= queue_slots.size() ? k - queue_slots.size() : k;
}

// A token record is mostly its text buffer; what counts of it ends at the
// text's NUL. The queue moves records for every token peeked, so it copies
// only that part (whole copies were a fifth of the token stream's time).
// The texts are short, and most tokens have none: a byte loop costs less
// than the calls to measure and copy them.
void copy_token(TokenRecord& to, const TokenRecord& from) {
  to.code = from.code;
  to.pos = from.pos;
  to.def = from.def;
  to.class_word = from.class_word;
  to.scope = from.scope;
  to.has_value = from.has_value;
  to.value = from.value;
  to.suffix = from.suffix;
  size_t n = 0;
  for (; n < sizeof from.text - 1 && from.text[n] != '\0'; n++) to.text[n] = from.text[n];
  to.text[n] = '\0';
}

// Makes room for one more entry: the ring is copied in order into an array
// twice as large.
void queue_reserve_one() {
  if (NextTokenCount + 1 < static_cast<int>(queue_slots.size())) return;
  std::vector<TokenRecord> grown(queue_slots.size() * 2);
  for (int i = 0; i <= NextTokenCount; i++) copy_token(grown[static_cast<size_t>(i)], queue_slots[slot_of(i)]);
  queue_slots.swap(grown);
  queue_head = 0;
}

// ---- captured list elements ----
struct TokElemIdent : TokElem {
  defn* def;
  char text[1];
};
struct TokElemValue : TokElem {
  int32_t value;
  uint8_t has_value;
  char suffix;
};
struct TokElemSpecial : TokElem {
  defn* def;
  int32_t stmt_lines;
};
struct TokElemScoped : TokElem {
  defn* def;
  scope* sc;
};

bool is_literal_code(int code) { return code >= INT_CONSTANT && code <= CHAR_LITERAL; }
bool is_scoped_special(int code) { return code == SPECIAL_TOKEN2 || code == SPECIAL_TOKEN4 || code == SPECIAL_TOKEN5; }

// ---- scanning ----
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Reads the next character when it is `want` (consumed), else puts it back.
bool take(int want) {
  if (lx_getc() == want) return true;
  lx_ungetc();
  return false;
}

// The 0-based column of a character just read. The count stands one past
// the character in hand: in a file every character read advances it; inside
// macro text it stands still where the expansion set it (one past the
// macro name's first character, or past a marker's column).
int column_before() {
  int column = lx_pos.column - 1;
  return column > 0 ? column : 0;
}

// The sequence I, 6, 4, taken whole or not at all.
bool take_i64() {
  if (lower(lx_getc()) != 'i') {
    lx_ungetc();
    return false;
  }
  if (lx_getc() != '6') {
    lx_ungetc();
    lx_ungetc();
    return false;
  }
  if (lx_getc() != '4') {
    lx_ungetc();
    lx_ungetc();
    lx_ungetc();
    return false;
  }
  return true;
}

bool is_suffix_letter(int c) {
  c = lower(c);
  return c == 'u' || c == 'l' || c == 'f' || c == 'd';
}

// The suffix of a number: optionally one of U, L, F, D; after it either I64
// or one of L, U optionally followed by one more L or U; without it
// optionally I64. Answers the first letter in lower case (it gives a Java
// literal its type), else 0.
char scan_number_suffix() {
  int c = lx_getc();
  if (!is_suffix_letter(c)) {
    lx_ungetc();
    take_i64();
    return 0;
  }
  const char first = static_cast<char>(lower(c));
  if (take_i64()) return first;
  c = lower(lx_getc());
  if (c != 'l' && c != 'u') {
    lx_ungetc();
    return first;
  }
  c = lower(lx_getc());
  if (c != 'l' && c != 'u') lx_ungetc();
  return first;
}

// An exponent after its letter: an optional sign and digits.
void scan_exponent() {
  int c = lx_getc();
  if (c != '+' && c != '-') lx_ungetc();
  while (is_digit(c = lx_getc())) {
  }
  lx_ungetc();
}

int scan_number(TokenRecord& t, int first) {
  uint32_t value = 0;
  bool hex = false;
  int c = lx_getc();
  if (c == 'x' || c == 'X') {
    hex = true;
    while (is_hex_digit(c = lx_getc())) value = value * 16u + static_cast<uint32_t>(digit_value(c, 16));
  } else {
    value = static_cast<uint32_t>(first - '0');
    while (is_digit(c)) {
      value = value * 10u + static_cast<uint32_t>(c - '0');
      c = lx_getc();
    }
  }
  int code = INT_CONSTANT;
  if (c == '.') {
    code = FLOAT_CONSTANT;
    while (hex ? is_hex_digit(c = lx_getc()) : is_digit(c = lx_getc())) {
    }
  }
  if ((!hex && (c == 'e' || c == 'E')) || (hex && (c == 'p' || c == 'P'))) {
    code = FLOAT_CONSTANT;
    scan_exponent();
  } else {
    lx_ungetc();
  }
  t.suffix = scan_number_suffix();
  t.has_value = 1;
  t.value = static_cast<int32_t>(value);
  return t.code = code;
}

// A fraction after a '.' whose digit was read: more digits, an exponent and
// one suffix letter; no value.
int scan_fraction(TokenRecord& t) {
  int c;
  while (is_digit(c = lx_getc())) {
  }
  if (c == 'e' || c == 'E')
    scan_exponent();
  else
    lx_ungetc();
  c = lx_getc();
  t.suffix = is_suffix_letter(c) ? static_cast<char>(lower(c)) : 0;
  if (t.suffix == 0) lx_ungetc();
  return t.code = FLOAT_CONSTANT;
}

// A position marker after its backquote (only in text that macro expansion
// pushed): a column N, optionally ',' or '&' and a line L, and an at sign;
// the next character stands at line L, column N. A backquote before a name
// keeps the name from expansion. Answers whether the next identifier is kept
// from expansion.
bool read_marker() {
  int c = lx_getc();
  if (!is_digit(c)) {
    lx_ungetc();
    return true;
  }
  int32_t n = 0;
  int32_t line = 0;
  c = read_marker_number(c, &n, lx_getc);
  if (c == ',' || c == '&') c = read_marker_number(lx_getc(), &line, lx_getc);
  // The marker ends with one at sign: an at sign right after it is the
  // expander's mark of a macro name left unexpanded, read as an '@' token.
  bool at = c == '@';
  if (!at) lx_ungetc();
  if (line != 0) lx_pos.line = line;
  // Without an at sign the number would be a definition's address, which
  // only source text can write: such a marker sets nothing more.
  if (!at) return false;
  lx_pos.column = n < INT32_MAX ? n + 1 : n;
  return true;
}

// The keyword-or-macro decision and the lookup of an identifier whose text
// is in the token. Answers the token code, or -1 when scanning goes on (a
// macro expansion started, or a word that vanishes).
int classify_identifier(TokenRecord& t, bool no_expand) {
  defn* d = st_get_defn(t.text, DK_KEYWORD);
  if (d != nullptr && d->kind == DK_MACRO && d->body != nullptr && !no_expand) {
    SourcePos at = t.pos;
    if (java_seams.replace(d, 1) != 0) {
      gen_macroref(d, at, 0);
      if (tr(TR_GENERAL)) trace_line("preproc ident=\"%s\",line=%d,macro_defn=%lx", t.text, at.line, hx(d));
      // A '#' right after a macro call starts a directive while no token
      // was seen on the line.
      if (lx_line_has_token == 0) lx_bol = 1;
      return -1;
    }
    // A function-like name without arguments: the search for its '(' may
    // have run to the end of the file, which moves the current token.
    t.pos = at;
  }
  if (d != nullptr && d->kind == DK_KEYWORD && d->text.kind == DefText::Kind::token && d->text.token > 256 &&
      (d->language == 1 || (d->language & JavaLevel) != 0)) {
    if (d->text.token == TK_VANISH) return -1;
    if (tr(TR_GENERAL)) trace_line("preproc ident=\"%s\",line=%d,keyword=%d", t.text, t.pos.line, d->text.token);
    return t.code = d->text.token;
  }
  t.scope = st_get_current_scope();
  if (d == nullptr)
    t.def = nullptr;  // no record of the name in reach: a lookup of any kind finds none either
  else if (d->kind >= DK_FUNCTION && d->kind <= 40)
    t.def = d;
  else if (d->defin != nullptr && d->kind != DK_KEYWORD && d->kind != DK_MACRO)
    // A record of a scope: the lookup passed the keywords and macros of the
    // name, and then walked the scopes as a lookup of any kind does, which
    // would answer the same record.
    t.def = d;
  else
    t.def = st_get_defn(t.text, DK_UNDEF);
  return t.code = IDENTIFIER;
}

int scan_identifier(TokenRecord& t, int c, bool no_expand) {
  int n = 0;
  for (;;) {
    if (n < kIdentifierKept) t.text[n++] = static_cast<char>(c);
    c = lx_getc();
    // A backslash before a line end continues the identifier; before
    // anything else it ends it and is read again.
    while (c == '\\') {
      int d = lx_getc();
      if (char_class(d) != CC_NEWLINE) {
        lx_ungetc();
        break;
      }
      if (d == '\n') lx_newline();
      lx_bol = 0;
      c = lx_getc();
    }
    if (!is_ident_char(c)) break;
  }
  lx_ungetc();
  t.text[n] = '\0';
  if (n == 1 && (t.text[0] == 'L' || t.text[0] == 'S')) {
    int q = lx_getc();
    if (q == '\'' || q == '"') {
      t.text[0] = '\0';
      t.value = static_cast<int32_t>(static_cast<uint8_t>(lx_skip_literal(q)));
      t.has_value = 1;
      return t.code = q == '\'' ? CHAR_LITERAL : STRING_LITERAL;
    }
    lx_ungetc();
  }
  return classify_identifier(t, no_expand);
}

// The operators and single-character tokens; -1 when `c` is skipped.
int scan_operator(TokenRecord& t, int c) {
  switch (c) {
    case '!': return take('=') ? +NE_OP : '!';
    case '%': return take('=') ? +MOD_ASSIGN : '%';
    case '&': return take('&') ? +AND_OP : take('=') ? +AND_ASSIGN : '&';
    case '*': return take('=') ? +MUL_ASSIGN : '*';
    case '+': return take('=') ? +ADD_ASSIGN : take('+') ? +INC_OP : '+';
    case '-': return take('=') ? +SUB_ASSIGN : take('-') ? +DEC_OP : take('>') ? +PTR_OP : '-';
    case '=': return take('=') ? +EQ_OP : '=';
    case '^': return take('=') ? +XOR_ASSIGN : '^';
    case '|': return take('|') ? +OR_OP : take('=') ? +OR_ASSIGN : '|';
    case ':':
      if (take(':')) {
        std::strcpy(t.text, take('*') ? "::*" : "::");
        return TK_NONE;
      }
      if (take('>')) {
        std::strcpy(t.text, ":>");
        return TK_NONE;
      }
      return ':';
    case '<':
      if (take('=')) return LE_OP;
      if (take('<')) return take('=') ? +LEFT_ASSIGN : LEFT_OP;
      if (take('>')) return -1;  // the diamond vanishes
      return '<';
    case '>':
      // Inside type arguments every '>' is a token of its own.
      if (lx_open_generics > 0) return '>';
      if (take('=')) return GE_OP;
      if (take('>')) {
        if (take('=')) return RIGHT_ASSIGN;
        if (take('>')) return take('=') ? +RSIGN_ASSIGN : RSIGN_OP;
        return RIGHT_OP;
      }
      return '>';
    case '#': case '(': case ')': case ',': case ';': case '?': case '@':
    case '[': case ']': case '{': case '}': case '~':
      return c;
    default:
      return -1;
  }
}

// Scans the next token from the characters into `t`.
int scan_token(TokenRecord& t) {
  bool no_expand = false;
  for (;;) {
    java_seams.EnableMacros();
    int c = lx_getc();
    if (lx_bol != 0) {
      c = skip_blanks(c);
      if (c == '#') {
        t.pos.line = lx_pos.line;
        lx_line_has_directive = 1;
        do_directive();
        continue;
      }
      lx_bol = 0;
    }
    t.pos.file = lx_cur_file;
    t.pos.line = lx_pos.line;
    t.pos.column = column_before();
    int code;
    switch (char_class(c)) {
      case CC_BLANK:
        continue;
      case CC_NEWLINE:
        if (lx_skipping_line != 0) return t.code = c;
        if (c == '\n')
          lx_newline();
        else
          lx_bol = 1;
        continue;
      case CC_END:
        lx_ungetc();
        return t.code = 0;
      case CC_IDENT:
        code = scan_identifier(t, c, no_expand);
        break;
      case CC_QUOTE:
        t.value = static_cast<int32_t>(static_cast<uint8_t>(lx_skip_literal(c)));
        t.has_value = 1;
        code = t.code = CHAR_LITERAL;
        break;
      case CC_DQUOTE:
        lx_skip_literal(c);
        code = t.code = STRING_LITERAL;
        break;
      case CC_DIGIT:
        code = scan_number(t, c);
        break;
      default:
        if (c == '/') {
          int d = lx_getc();
          if (d == '*') {
            skipcomment();
            continue;
          }
          if (d == '/') {
            if (skipCPPcomment() == '\n')
              lx_newline();
            else
              lx_ungetc();
            lx_bol = 1;
            continue;
          }
          lx_ungetc();
          code = t.code = take('=') ? +DIV_ASSIGN : '/';
          break;
        }
        if (c == '.') {
          int d = lx_getc();
          if (is_digit(d)) {
            code = scan_fraction(t);
            break;
          }
          if (d == '.') {
            if (take('.')) {
              code = t.code = ELIPSIS;
              break;
            }
          }
          lx_ungetc();  // the character after the '.', read again
          code = t.code = '.';
          break;
        }
        if (c == '`' && lx_in_expansion_text()) {
          no_expand = read_marker();
          continue;
        }
        code = scan_operator(t, c);
        if (code < 0) continue;
        t.code = code;
        break;
    }
    if (code < 0) {
      // A macro expansion started or a word vanished: the token starts anew.
      t.text[0] = '\0';
      t.def = nullptr;
      t.scope = nullptr;
      no_expand = false;
      continue;
    }
    // The line holds a token: counted when the line ends, which may be
    // before the parser takes a token that was peeked.
    lx_line_has_token = 1;
    return code;
  }
}

void clear_counters_for_body() {
  lx_clear_token_counts();
}

// A token of the captured lists (the replay).
int replay_token(TokenRecord& t) {
  t.def = nullptr;
  t.text[0] = '\0';
  t.has_value = 0;
  t.scope = nullptr;
  if (replay_body_ended && (lx_replay_error != 0 || replay_body_cut_off())) {
    // The cut keeps the position of the body's last token, where a report
    // about the unfinished body belongs. A unit its file's end cut off ends
    // there too, rather than in the next unit or at the replay's end.
    t.code = 0;
    t.pos = replay_last_pos;
    lx_body_cut = 1;
    return 0;
  }
  toklist* list = lx_replay_cursor != nullptr ? lx_replay_cursor->value.as<toklist>() : nullptr;
  if (list == nullptr || list->first == nullptr) {
    t.code = 0;
    t.pos.line = 0;
    return 0;
  }
  const TokElem* element = list->first;
  lx_restore_token(list, &t);
  replay_last_pos = t.pos;
  replay_body_ended = list->first == nullptr;
  if (replay_body_ended) {
    replay_ended_node = lx_replay_cursor;
    lx_replay_cursor = lx_replay_cursor->next;
    lx_store_release_before(element);
  }
  if (t.code == SPECIAL_TOKEN || is_scoped_special(t.code)) lx_replay_unit = t.code;
  switch (t.code) {
    case IDENTIFIER:
      DetermineIdentifierPhase2(&t);
      break;
    case SPECIAL_TOKEN:
      yylval.set_word_ptr(5, t.def);
      gen_append_file(t.pos.file);
      gen_unit_start();
      clear_counters_for_body();
      lx_token_counts[static_cast<int>('(')]++;
      nestcount = 0;
      break;
    case SPECIAL_TOKEN2:
    case SPECIAL_TOKEN4:
    case SPECIAL_TOKEN5:
      yylval.set_word_ptr(5, t.def);
      if (t.scope == nullptr) {
        if (tr(TR_GENERAL | TR_JAVA))
          trace_line("preprocess - delayed init=%d - missing scope=%lx/%s - toklist=%lx", t.code, hx(t.def),
                     t.def != nullptr ? t.def->name : "???", hx(list));
        t.scope = st_get_global_scope();
      }
      st_reopen_scope(t.scope);
      glbOpenClass = t.scope->container;
      glbPackageScope = t.scope->parent;
      if (java_seams.semEnterDelayedPackage != nullptr) java_seams.semEnterDelayedPackage(t.scope);
      gen_append_file(t.pos.file);
      gen_unit_start();
      gen_block(glbOpenClass);
      clear_counters_for_body();
      break;
    default:
      break;
  }
  return t.code;
}

int fill_token(TokenRecord& t) {
  if (lx_replaying != 0) return replay_token(t);
  t.def = nullptr;
  t.text[0] = '\0';
  t.has_value = 0;
  t.value = 0;
  t.scope = nullptr;
  return scan_token(t);
}

}  // namespace

TokenRecord& lx_queue_entry(int i) { return queue_slots[slot_of(i)]; }
int lx_queue_capacity() { return static_cast<int>(queue_slots.size()); }

int preprocess(int mode, scope* sc) {
  lx_queue_scope = sc;
  if (mode == 0) {
    ++LookAheadCount;
    if (LookAheadCount <= NextTokenCount) {
      TokenRecord& t = lx_queue_entry(LookAheadCount);
      int next = LookAheadCount < NextTokenCount ? lx_queue_entry(LookAheadCount + 1).code : 0;
      reconsiderToken(&t, sc, next);
      return t.code;
    }
    queue_reserve_one();
    ++NextTokenCount;
    LookAheadCount = NextTokenCount;
    // The token is scanned as the current token, so that what the input
    // layers do at its position (messages, the end of a file) stands there,
    // and the current token is put back afterwards.
    TokenRecord current;
    copy_token(current, lx_token);
    if (NextTokenCount > 0) lx_token.pos = lx_queue_entry(NextTokenCount - 1).pos;
    int code = fill_token(lx_token);
    copy_token(lx_queue_entry(NextTokenCount), lx_token);
    copy_token(lx_token, current);
    return code;
  }
  LookAheadCount = -1;
  if (NextTokenCount >= 0) {
    copy_token(lx_token, lx_queue_entry(0));
    queue_head = slot_of(1);
    --NextTokenCount;
    reconsiderToken(&lx_token, sc, NextTokenCount >= 0 ? lx_queue_entry(0).code : 0);
    return lx_token.code;
  }
  return fill_token(lx_token);
}

void lx_InsertToken(int code, filedef* file, int line, int column) {
  int at = LookAheadCount < 0 ? 0 : LookAheadCount;
  if (at > NextTokenCount + 1) at = NextTokenCount + 1;
  queue_reserve_one();
  ++NextTokenCount;
  for (int i = NextTokenCount; i > at; i--) copy_token(lx_queue_entry(i), lx_queue_entry(i - 1));
  TokenRecord& t = lx_queue_entry(at);
  t.code = code;
  t.pos = SourcePos{file, line, column};
  // The inserted token is a token of its own: nothing of the token it
  // displaced stays with it.
  t.def = nullptr;
  t.scope = nullptr;
  t.has_value = 0;
  t.value = 0;
  t.text[0] = '\0';
}

void lx_DeleteToken() {
  if (LookAheadCount < 0 || LookAheadCount > NextTokenCount) return;
  for (int i = LookAheadCount; i < NextTokenCount; i++) copy_token(lx_queue_entry(i), lx_queue_entry(i + 1));
  --NextTokenCount;
  --LookAheadCount;
}

void reconsiderToken(TokenRecord* token, scope* sc, int next_code) {
  if (lx_prev_code == TK_NONE && token->code == TK_NONE) {
    if (tr(TR_GENERAL | TR_JAVA))
      trace_line("reconsiderToken %s: %d followed by %d made identifier", token->text, token->code, next_code);
    token->code = IDENTIFIER;
    return;
  }
  if (token->code != IDENTIFIER) return;
  scope* want = sc != nullptr ? sc : st_get_current_scope();
  if (token->scope != want) {
    token->def = st_get_defn(token->text, DK_UNDEF);
    token->scope = want;
    return;
  }
  if (lx_prev_code == TK_NONE && next_code == TK_NONE && token->def != nullptr) token->code = TK_NONE;
}

void DetermineIdentifierPhase2(TokenRecord* token) {
  defn* def = st_get_defn(token->text, DK_UNDEF);
  defn* container = nullptr;
  if (def == nullptr) {
    // The walk tries every record of the name in the run (for `length` of
    // an array, hundreds each time, most of them parameters): it reads no
    // more of each record than it needs, takes what it asks of the record's
    // holding scope from the facts kept in the record, and goes down the
    // chain itself, unless the symbol table's traces are written.
    const bool traced = tr(TR_SYMTAB);
    defn* last = nullptr;
    defn* first = st_get_defn(token->text, DK_STRUCTMEMB);
    // The records of a name of many come from the name index's list: the
    // chain's order, reversed, with no wait for each record's link.
    const NameRecords older = first != nullptr && !traced ? st_index_older(first) : NameRecords{nullptr, 0};
    uint32_t k = older.count;
    auto next_of = [&](defn* cand) -> defn* {
      if (traced) return st_get_next_defn(cand, 2);
      if (older.items == nullptr) return st_next_of_name(cand);
      return k > 0 ? older.items[--k] : nullptr;
    };
    for (defn* cand = first; cand != nullptr; cand = next_of(cand)) {
      last = cand;
      uint8_t facts = 0;
      if (traced) {
        // Read afresh, with the traces of the reads.
        const scope* holder = cand->defin;
        if (holder != nullptr && holder->container != nullptr) {
          const symrec* type = st_get_typeof(holder->container);
          facts = HF_CONTAINER | (type != nullptr && type->kind == 69 ? HF_INTERFACE_CONTAINER : 0);
        }
      } else {
        facts = st_holder_facts(cand);
      }
      if (!(facts & HF_CONTAINER)) continue;
      if ((cand->modifiers & (MOD_STATIC | MOD_FINAL)) == 0 && !(facts & HF_INTERFACE_CONTAINER)) continue;
      container = cand->defin->container;
      if (java_seams.semTypeInScope(container) != 0) {
        def = cand;
        break;
      }
      if (container->kind == DK_TAG && container->defin != nullptr && container->defin->container != nullptr &&
          java_seams.semTypeInScope(container->defin->container) != 0) {
        def = cand;
        break;
      }
    }
    if (def == nullptr) def = last;
  }
  token->def = def;
  container = def != nullptr && def->defin != nullptr ? def->defin->container : nullptr;
  if (tr(TR_GENERAL | TR_JAVA))
    trace_line("DetermineIdentifierPhase2: name=%s def=%lx/%s container=%lx", token->text, hx(def),
               def != nullptr ? def->name : "???", hx(container));
}

// ---- captured lists ----
toklist* lx_new_toklist() {
  auto* list = static_cast<toklist*>(pool_alloc(sizeof(toklist), kToklistTag));
  list->cut_off = 0;
  return list;
}

// An identifier keeps its text in the captured list, and so does a word the
// grammar has no token for ("::"): its text is all that names it in a report.
namespace {
bool keeps_text(int code) { return code == IDENTIFIER || code == TK_NONE; }
}  // namespace

TokElem* lx_save_token(toklist* list, const TokenRecord* token) {
  TokElem* e;
  if (keeps_text(token->code)) {
    size_t n = std::strlen(token->text);
    auto* x = static_cast<TokElemIdent*>(lx_store_alloc(sizeof(TokElemIdent) + n));
    x->def = token->def;
    std::memcpy(x->text, token->text, n + 1);
    e = x;
  } else if (is_literal_code(token->code)) {
    auto* x = static_cast<TokElemValue*>(lx_store_alloc(sizeof(TokElemValue)));
    x->has_value = static_cast<uint8_t>(token->has_value);
    x->value = token->value;
    x->suffix = token->suffix;
    e = x;
  } else if (token->code == SPECIAL_TOKEN) {
    auto* x = static_cast<TokElemSpecial*>(lx_store_alloc(sizeof(TokElemSpecial)));
    x->def = token->def;
    e = x;
  } else if (is_scoped_special(token->code)) {
    auto* x = static_cast<TokElemScoped*>(lx_store_alloc(sizeof(TokElemScoped)));
    x->def = token->def;
    x->sc = token->scope;
    e = x;
  } else {
    e = static_cast<TokElem*>(lx_store_alloc(sizeof(TokElem)));
  }
  e->code = token->code;
  e->file = token->pos.file;
  e->line = token->pos.line;
  e->column = token->pos.column;
  if (list->last != nullptr)
    list->last->next = e;
  else
    list->first = e;
  list->last = e;
  return e;
}

void lx_set_saved_stmt_lines(TokElem* special, int32_t lines) {
  if (special != nullptr && special->code == SPECIAL_TOKEN) static_cast<TokElemSpecial*>(special)->stmt_lines = lines;
}

void lx_restore_token(toklist* list, TokenRecord* token) {
  TokElem* e = list->first;
  if (e == nullptr) return;
  token->code = e->code;
  token->pos = SourcePos{e->file, e->line, e->column};
  if (keeps_text(e->code)) {
    auto* x = static_cast<TokElemIdent*>(e);
    token->def = x->def;
    std::strcpy(token->text, x->text);
  } else if (is_literal_code(e->code)) {
    auto* x = static_cast<TokElemValue*>(e);
    token->has_value = x->has_value;
    token->value = x->value;
    token->suffix = x->suffix;
  } else if (e->code == SPECIAL_TOKEN) {
    auto* x = static_cast<TokElemSpecial*>(e);
    token->def = x->def;
    lx_stmt_lines = x->stmt_lines;
  } else if (is_scoped_special(e->code)) {
    auto* x = static_cast<TokElemScoped*>(e);
    token->def = x->def;
    token->scope = x->sc;
  }
  list->first = e->next;
  if (list->first == nullptr) list->last = nullptr;
}

int lx_switch_to_delayed() {
  if (lx_delayed_bodies == nullptr || lx_delayed_bodies->first == nullptr) return 0;
  lx_replay_cursor = lx_delayed_bodies->first;
  replay_ended_node = nullptr;
  lx_replaying = 1;
  replay_body_ended = false;
  lx_replay_error = 0;
  lx_body_cut = 0;
  lx_replay_unit = 0;
  return 1;
}

namespace {
// A new parse of the replay begins with no lookahead and no error.
void drop_replay_lookahead() {
  LookAheadCount = -1;
  NextTokenCount = -1;
  queue_head = 0;
  replay_body_ended = false;
  lx_replay_error = 0;
  lx_body_cut = 0;
}
}  // namespace

bool lx_replay_at_cut_off_end() { return lx_replaying != 0 && replay_body_cut_off(); }

bool lx_peek_leaves_replayed_unit() {
  return lx_replaying != 0 && replay_body_ended && LookAheadCount >= NextTokenCount;
}

int lx_resume_after_cut() {
  drop_replay_lookahead();
  // A body captured in the cut unit (an anonymous class's method) ran on to
  // the cut, and was kept after the unit when the cursor had passed it.
  if (lx_replay_cursor == nullptr && replay_ended_node != nullptr) lx_replay_cursor = replay_ended_node->next;
  return lx_replay_cursor != nullptr ? 1 : 0;
}

int lx_drop_replayed_body() {
  drop_replay_lookahead();
  if (lx_replay_cursor != nullptr) {
    // The cursor moves on by itself when a list runs empty.
    const auto* list = lx_replay_cursor->value.as<toklist>();
    if (list != nullptr && list->first != nullptr) lx_replay_cursor = lx_replay_cursor->next;
  }
  return lx_replay_cursor != nullptr ? 1 : 0;
}

void lx_reset_token_layer(int mode) {
  lx_queue_scope = nullptr;
  LookAheadCount = -1;
  NextTokenCount = -1;
  queue_head = 0;
  lx_replaying = 0;
  replay_body_ended = false;
  lx_replay_error = 0;
  lx_body_cut = 0;
  lx_replay_unit = 0;
  if (mode != 0) {
    lx_delayed_bodies = nullptr;
    lx_replay_cursor = nullptr;
    replay_ended_node = nullptr;
    lx_store_clear();
  }
}

}  // namespace jv
