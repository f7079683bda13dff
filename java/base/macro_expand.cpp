// The macro expander of velmor-java (see macro_expand.h): replace, the
// collection of actual arguments, their substitution into the body, the
// expansion stack and the built-in macros.
//
// Each pushed text has a cell on the expansion stack, in the order of the
// input stack. The input layer reports a used-up text (mark_expansion_done)
// to the newest cell still unmarked; EnableMacros pops marked cells from the
// top only. A cell keeps the body it pushed: the in-use refusal of #undef
// and redefinitions guarantees that the body stays the macro's.
//
// Arguments are collected into a growing string and copied once into the
// pool (tag 3) when the call is complete, so that a long argument costs its
// size, not a copy per growth step.
#include "macro_expand.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "char_class.h"
#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "macro_def.h"
#include "macro_rules.h"
#include "memory.h"
#include "pp_lex.h"
#include "token.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

int32_t expansion_depth = 0;

namespace {

struct ExpansionCell {
  defn* macro;
  MacroBody* body;  // the body that was pushed
};

// The newest cell last.
std::vector<ExpansionCell> expansion_stack;

MacroCallNesting call_nesting;

// What the last replace that declined a function-like macro skipped while
// looking for its '(': the lines it counted and whether anything was
// skipped at all. Argument collection writes them back into the argument,
// so that the name stays apart from what follows and the lines still count.
struct SkippedGap {
  bool any;
  int32_t lines;
};
SkippedGap last_gap = {false, 0};

// The room that __FILE__ and __LINE__ keep for their texts: a quote, at
// most 1,021 characters of the file name, a quote and the NUL.
constexpr int kBuiltinTextSize = 1024;
constexpr int kMaxFileNameInText = 1021;

bool traced() { return tr(TR_GENERAL | TR_MACRO); }

bool is_blank_char(int c) { return c != kEndOfInput && char_class(c) <= CC_NEWLINE; }

bool is_sjis_lead(int c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 0x80 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

char* pool_text(const std::string& s) {
  auto* p = static_cast<char*>(pool_alloc(s.size() + 1, TAG_MACROS));
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

// A text of a macro's own body as the input may read it: a backquote of the
// source outside a literal is no marker and goes. Without one, the text
// itself.
char* without_source_backquotes(char* text) {
  if (text == nullptr) return pool_text("");
  if (std::strchr(text, '`') == nullptr) return text;
  std::string out;
  int quote = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    char ch = *p;
    if (quote != 0) {
      out += ch;
      if (ch == '\\' && p[1] != '\0') {
        out += *++p;
      } else if (ch == quote) {
        quote = 0;
      }
      continue;
    }
    if (ch == '"' || ch == '\'') quote = ch;
    if (ch != '`') out += ch;
  }
  return pool_text(out);
}

void clear_expansion_flags(const ExpansionCell& cell) {
  cell.body->flags &= static_cast<uint8_t>(~(MB_EXPANDING | MB_USED_UP));
  cell.macro->flags &= static_cast<uint8_t>(~DF_EXPANDING);
}

// The end of the input, met by an argument list: which calls left open there
// expand is open_call_expands_to_nothing's (macro_rules.h) to say.
bool input_ended = false;       // a collection has met the end of the input
bool collection_ended = false;  // the last collection did

}  // namespace

bool lx_in_expansion_text() { return cur_input != nullptr && cur_input->expansion; }

// ---------------------------------------------------------------------------
// The expansion stack.

void push_expansion(defn* macro, char* text) {
  // A call whose arguments ran to the end of the input can end right where
  // an expansion of the same macro read into them was used up; that cell
  // still waits on the stack. It goes first: the two would share the body's
  // used-up mark, and the new expansion would be taken for used up, its
  // macro enabled again inside its own text (a call of itself there expands
  // without end).
  EnableMacros();
  size_t length = std::strlen(text);
  count_expansion_text(length);
  InsertText(text, static_cast<int>(length));
  cur_input->expansion = true;
  expansion_stack.push_back(ExpansionCell{macro, macro->body});
  ++expansion_depth;
  macro->body->flags |= MB_EXPANDING;
  macro->flags |= DF_EXPANDING;
}

void mark_expansion_done() {
  for (auto cell = expansion_stack.rbegin(); cell != expansion_stack.rend(); ++cell) {
    if (cell->body->flags & MB_USED_UP) continue;
    cell->body->flags |= MB_USED_UP;
    break;
  }
  --expansion_depth;
}

void EnableMacros() {
  while (!expansion_stack.empty() && (expansion_stack.back().body->flags & MB_USED_UP)) {
    clear_expansion_flags(expansion_stack.back());
    if (tr(TR_GENERAL | TR_MACRO)) trace_line("EnableMacros: macro=%s", expansion_stack.back().macro->name);
    expansion_stack.pop_back();
  }
}

void reset_expansions() {
  // An invocation that ended inside an expansion must not leave its macros
  // disabled for the next one.
  for (const ExpansionCell& cell : expansion_stack) clear_expansion_flags(cell);
  expansion_stack.clear();
  expansion_depth = 0;
  call_nesting.reset();
  last_gap = SkippedGap{false, 0};
  input_ended = collection_ended = false;
}

// ---------------------------------------------------------------------------
// The built-in macros.

void create_builtin_macros() {
  auto text = [] {
    auto* t = static_cast<char*>(pool_alloc(kBuiltinTextSize, TAG_MACROS));
    t[0] = '\0';
    return t;
  };
  macro_def("defined", text(), 1, 0, MB_BUILTIN, 0);
  macro_def("__FILE__", text(), -1, 0, MB_BUILTIN, 0);
  macro_def("__LINE__", text(), -1, 0, MB_BUILTIN, 0);
}

void builtin_macro_text(defn* macro) {
  MacroBody* b = macro->body;
  if (b == nullptr || b->text == nullptr || std::strlen(macro->name) < 3) return;
  int n = 0;
  if (macro->name[2] == 'F') {
    const char* name = lx_pos.file_name != nullptr ? lx_pos.file_name : "";
    n = std::snprintf(b->text, kBuiltinTextSize, "\"%.*s\"", kMaxFileNameInText, name);
  } else if (macro->name[2] == 'L') {
    n = std::snprintf(b->text, kBuiltinTextSize, "%s", int_to_text(lx_pos.line, 10));
  } else {
    return;
  }
  b->length = n;
}

// ---------------------------------------------------------------------------
// Substitution.

char* subst_actuals(defn* macro, char** actuals, int* length) {
  MacroBody* b = macro->body;
  const char* t = b != nullptr && b->text != nullptr ? b->text : "";
  const int nformals = b != nullptr ? b->nformals : 0;
  std::string out;
  out.reserve(static_cast<size_t>(b != nullptr ? b->length : 0) + 16);
  bool stringize = false;
  bool paste = false;
  int quote = 0;  // the quote of a literal of the body being copied
  for (int i = 0; t[i] != '\0';) {
    int ch = static_cast<signed char>(t[i]);
    if (ch == 1 && quote == 0) {
      if (t[i + 1] == '\0') break;
      int k = static_cast<unsigned char>(t[i + 1]);
      i += 2;
      if (k < 1 || k > nformals) continue;
      if (stringize) out += '"';
      const char* a = actuals != nullptr && actuals[k - 1] != nullptr ? actuals[k - 1] : "";
      // A marker has no place in a pasted or stringized text.
      const bool drop_markers = paste || stringize || t[i] == '#';
      for (const char* p = a; *p != '\0'; ++p) {
        int ac = static_cast<signed char>(*p);
        if (paste && is_blank_char(ac)) continue;
        if (ac == '`' && drop_markers && p[1] >= '0' && p[1] <= '9') {
          const char* q = skip_marker_numbers(p + 1);
          for (int ats = 0; ats < 2 && *q == '@'; ++ats) {
            ++q;
            while (is_blank_char(static_cast<signed char>(*q)) && q[1] == '@') ++q;
          }
          p = q - 1;
          continue;
        }
        // The mark of a name not to expand again is not part of its spelling.
        if (ac == '`' && stringize && char_class(static_cast<signed char>(p[1])) == CC_IDENT) continue;
        if (stringize && ac == '"') out += '\\';
        out += static_cast<char>(ac);
        if (!is_blank_char(ac)) paste = false;
      }
      if (stringize) {
        out += '"';
        stringize = false;
      }
      if (paste) {
        // The pasted actual was empty: a comma before it goes too.
        if (!out.empty() && out.back() == ',') out.pop_back();
        paste = false;
      }
      if (expansion_text_passes_limit(out.size())) {
        out.clear();
        break;
      }
      continue;
    }
    if (quote == 0 && ch == '#' && t[i + 1] == '#') {
      while (!out.empty() && is_blank_char(static_cast<signed char>(out.back()))) out.pop_back();
      paste = true;
      i += 2;
      continue;
    }
    if (quote == 0 && ch == '#') {
      stringize = true;
      ++i;
      continue;
    }
    ++i;
    if (quote != 0) {
      out += static_cast<char>(ch);
      if (ch == '\\' && t[i] != '\0') {
        out += t[i++];
      } else if (ch == quote) {
        quote = 0;
      }
      continue;
    }
    if (ch == '`') continue;  // a backquote of the source is no marker
    if (paste && is_blank_char(ch)) continue;
    if (ch == '"' || ch == '\'') quote = ch;
    out += static_cast<char>(ch);
    if (!is_blank_char(ch)) {
      stringize = false;
      paste = false;
    }
  }
  if (length != nullptr) *length = static_cast<int>(out.size());
  return pool_text(out);
}

// ---------------------------------------------------------------------------
// Argument collection.

namespace {

// One collection in progress.
struct Collector {
  defn* macro;
  MacroBody* body;
  int expand;
  int stop;
  int mode;
  std::string buf;
  bool variadic = false;
  int32_t depth_at_start = 0;  // the expansion depth where the call began
  int depth = 0;               // of parentheses
  int index = 0;
  bool collecting = true;      // false past the last formal: text goes nowhere
  bool marker_pending = false; // a position marker is due before the next non-blank
  size_t arg_start[256] = {};
  int nslots = 1;

  void put(int c) {
    if (collecting) buf += static_cast<char>(c);
  }
  void put(const char* s) {
    if (collecting) buf += s;
  }
  // The marker stands right before the first character of an argument (and
  // of each further line of it) that is not blank, with the place of that
  // character: it has just been read, and the column counts it.
  void before_char(int c) {
    if (!marker_pending || !collecting || is_blank_char(c)) return;
    marker_pending = false;
    if (c == '`') return;  // the text carries its own marker
    char marker[kPositionMarkerSize];
    write_position_marker(marker, lx_pos.column - 1, lx_pos.line);
    buf += marker;
  }
  bool met_end = false;  // the end of the input came before the ')'
  void unterminated();
};

void Collector::unterminated() {
  msg_error("unterminated macro call", 0);
  met_end = input_ended = true;
}

// A line end of the arguments as the text keeps it. The scanner counts the
// lines of the text again; a directive line ends at its first line end, so
// a call in a directive (counted already) keeps a blank instead.
void put_line_end(Collector& k) { k.put(k.mode == RM_SCANNER ? '\n' : ' '); }

// Copies a literal whose opening quote `quote` was read; false when the
// input ended inside it.
bool copy_literal(Collector& k, int quote) {
  k.before_char(quote);
  k.put(quote);
  int prev = 0;
  for (;;) {
    int c = lx_getc();
    if (c == kEndOfInput) return false;
    k.put(c);
    if (c == '\n') lx_newline();
    if (c == '\\' && !is_sjis_lead(prev)) {
      int d = lx_getc();
      if (d == kEndOfInput) return false;
      k.put(d);
      if (d == '\n') lx_newline();
      prev = d;
      continue;
    }
    if (c == quote) return true;
    prev = c;
  }
}

// A name read inside the arguments.
void collect_name(Collector& k, int c) {
  char name[kTokenTextSize];
  int n = 0;
  const bool in_file = lx_in_file_input();
  const SourcePos pos{lx_token.pos.file, lx_pos.line, in_file && lx_pos.column > 0 ? lx_pos.column - 1 : lx_pos.column};
  k.before_char(c);
  while (c != kEndOfInput && is_ident_char(c)) {
    if (n < 256) name[n++] = static_cast<char>(c);
    c = lx_getc();
  }
  name[n] = '\0';
  if (n == 1 && name[0] == 'L' && (c == '"' || c == '\'')) {
    k.put('L');
    if (!copy_literal(k, c)) k.unterminated();
    return;
  }
  lx_ungetc();
  defn* found = st_get_macro(name);
  if (found != nullptr && found->body != nullptr) {
    const bool nosubst = k.index < 32 && ((k.body->nosubst >> k.index) & 1u) != 0;
    call_nesting.refused = false;
    last_gap = SkippedGap{false, 0};
    if (k.expand == 2 && !nosubst && replace(found, k.mode) != 0) {
      gen_macroref(found, pos, 0);
      return;  // the expansion is the input now
    }
    // A macro being expanded, or one whose call went past the nesting
    // limit, is marked so that no later reading expands it.
    const bool keep = (found->body->flags & MB_EXPANDING) != 0 || call_nesting.refused;
    call_nesting.refused = false;
    k.put(keep ? '`' : '@');
    k.put(name);
    // What replace skipped looking for a '(' stays in the argument.
    if (last_gap.lines > 0) {
      for (int i = 0; i < last_gap.lines; ++i) put_line_end(k);
      k.marker_pending = k.mode == RM_SCANNER;
    } else if (last_gap.any) {
      k.put(' ');
    }
    last_gap = SkippedGap{false, 0};
    return;
  }
  k.put(name);
}

// A backquote read inside the arguments: in a pushed text a mark of the
// expander's, copied with the name it keeps from expanding; anywhere else a
// character without a rule, dropped.
void collect_backquote(Collector& k) {
  if (!lx_in_expansion_text()) return;
  k.before_char('`');
  k.put('`');
  int c = lx_getc();
  if (c != kEndOfInput && char_class(c) == CC_IDENT) {
    while (c != kEndOfInput && is_ident_char(c)) {
      k.put(c);
      c = lx_getc();
    }
  }
  lx_ungetc();
}

// After a line end inside the arguments (counted): directives on the next
// lines run, one line end written for every line they passed, then one
// more for the line end itself.
void collect_line_end(Collector& k) {
  int c = skip_blanks(lx_getc());
  while (c == '#') {
    int before = lx_pos.line;
    lx_line_has_directive = 1;
    // A call inside an #if condition: the directive reads its own line
    // with the tokenizer's plain state, and the condition goes on after it.
    DirectiveToken saved_token = pp_token;
    int32_t saved_context = pp_if_context, saved_zero = pp_ident_zero;
    pp_if_context = 0;
    pp_ident_zero = 0;
    // Its messages stand at its own line.
    const int32_t token_line = lx_token.pos.line;
    lx_token.pos.line = lx_pos.line;
    do_directive();
    lx_token.pos.line = token_line;
    pp_token = saved_token;
    pp_if_context = saved_context;
    pp_ident_zero = saved_zero;
    for (int line = before; line < lx_pos.line; ++line) put_line_end(k);
    c = skip_blanks(lx_getc());
  }
  lx_ungetc();
  put_line_end(k);
  if (k.mode == RM_SCANNER) k.marker_pending = true;
}

void start_argument(Collector& k) {
  k.arg_start[k.index] = k.buf.size();
  k.marker_pending = k.mode == RM_SCANNER;
}

}  // namespace

namespace {

// A line end inside the arguments; false when it ends the collection.
bool collect_newline(Collector& k, int c) {
  if (k.stop == GA_DEFINED_BARE || k.stop == GA_DEFINED_OPERAND) {
    lx_ungetc();
    return false;
  }
  if (c == '\n') lx_newline();
  collect_line_end(k);
  return true;
}

// A comma: inside parentheses, from another expansion than the call's, or
// in the variable part of a variadic macro it is text; otherwise it ends an
// argument. False when it ends the collection (the operand of defined).
bool collect_comma(Collector& k) {
  const int nformals = k.body->nformals;
  if (k.depth != 0 || expansion_depth != k.depth_at_start || (k.variadic && k.index >= nformals - 1)) {
    k.before_char(',');
    k.put(',');
    return true;
  }
  k.put('\0');
  if (k.stop != GA_CALL) return false;
  ++k.index;
  if (k.index < nformals && k.index < k.nslots) {
    start_argument(k);
  } else {
    if (k.collecting) msg_warning("too many actual parameters for %s", k.macro->name);
    k.collecting = false;
  }
  return true;
}

// A '/': a comment is skipped (a block comment leaves a blank, a line
// comment its line end); false when the collection ends.
bool collect_slash(Collector& k) {
  int d = lx_getc();
  if (d == '*') {
    skipcomment();
    k.put(' ');
    return true;
  }
  if (d == '/') return skipCPPcomment() != kEndOfInput && collect_newline(k, '\n');
  lx_ungetc();
  k.before_char('/');
  k.put('/');
  return true;
}

// Any other character; false when it ends the operand of `defined`.
bool collect_other(Collector& k, int c) {
  const int cls = char_class(c);
  if (cls == CC_NEWLINE) return collect_newline(k, c);
  if (cls == CC_IDENT && k.expand != 0) {
    collect_name(k, c);
    return true;
  }
  if (k.stop == GA_DEFINED_BARE && cls < CC_IDENT) {
    lx_ungetc();
    return false;
  }
  if (k.stop == GA_DEFINED_PAREN && cls != CC_BLANK) k.stop = GA_DEFINED_OPERAND;
  k.before_char(c);
  k.put(c);
  return true;
}

// One character of the arguments; false when the collection ends.
bool collect_char(Collector& k, int c) {
  switch (c) {
    case kEndOfInput:
      k.unterminated();
      return false;
    case ')':
      if (k.depth == 0) return false;
      --k.depth;
      k.before_char(c);
      k.put(c);
      return true;
    case '(':
      ++k.depth;
      k.before_char(c);
      k.put(c);
      return true;
    case '"':
    case '\'':
      if (copy_literal(k, c)) return true;
      k.unterminated();
      return false;
    case ',':
      return collect_comma(k);
    case '/':
      return collect_slash(k);
    case '`':
      collect_backquote(k);
      return true;
    default:
      return collect_other(k, c);
  }
}

}  // namespace

char** getactuals(defn* macro, int expand, int stop, int mode) {
  MacroBody* b = macro->body;
  // A directive among the argument lines must leave this body alone.
  const bool was_collecting = (b->flags & MB_COLLECTING) != 0;
  b->flags |= MB_COLLECTING;
  Collector k;
  k.macro = macro;
  k.body = b;
  k.expand = expand;
  k.stop = stop;
  k.mode = mode;
  k.variadic = (b->flags & MB_VARIADIC) != 0;
  k.depth_at_start = expansion_depth;
  const int nformals = b->nformals;
  // The formal count comes from one byte of the body: at most 255.
  k.nslots = nformals > 1 ? (nformals < 256 ? nformals : 255) : 1;
  for (int i = 0; i < k.nslots; ++i) k.arg_start[i] = std::string::npos;
  start_argument(k);
  for (;;) {
    EnableMacros();
    if (!collect_char(k, lx_getc())) break;
  }
  // Set after the loop: a collection nested in this one may have met the
  // end while this one still found its ')' in what that one expanded to.
  collection_ended = k.met_end;
  k.collecting = true;
  k.put('\0');
  char* data = static_cast<char*>(pool_alloc(k.buf.size() + 1, TAG_MACROS));
  std::memcpy(data, k.buf.data(), k.buf.size());
  data[k.buf.size()] = '\0';
  auto** actuals = static_cast<char**>(pool_alloc(sizeof(char*) * static_cast<size_t>(k.nslots), TAG_MACROS));
  char* empty = data + k.buf.size();
  for (int i = 0; i < k.nslots; ++i)
    actuals[i] = k.arg_start[i] == std::string::npos ? empty : data + k.arg_start[i];
  int count = k.index + 1;
  if (k.index == 0 && nformals == 0) {
    const char* p = actuals[0];
    while (is_blank_char(static_cast<signed char>(*p))) ++p;
    if (*p == '\0') count = 0;
  }
  if (count < nformals && !k.variadic) msg_warning("too few arguments for %s", macro->name);
  if (traced()) trace_line("getactuals nr_of_params=%d actparams[0]=%s", count, actuals[0]);
  if (!was_collecting) b->flags &= static_cast<uint8_t>(~MB_COLLECTING);
  return actuals;
}

// ---------------------------------------------------------------------------
// replace

namespace {

bool body_is_empty(const MacroBody* b) { return b->text == nullptr || b->text[0] == '\0'; }

}  // namespace

int replace(defn* macro, int mode) {
  MacroBody* b = macro != nullptr ? macro->body : nullptr;
  if (b == nullptr) return 0;
  // A name read from the file itself, outside every call's arguments, starts
  // a call whose whole expansion the size limit counts.
  start_macro_call(macro->name, lx_in_file_input() && call_nesting.depth == 0);
  if (over_expansion_budget()) return 0;
  // Step 1: where the name began (inside a text the column stands still).
  const int32_t line0 = lx_pos.line;
  int32_t column0 = lx_pos.column;
  if (lx_in_file_input()) {
    column0 = lx_pos.column - static_cast<int32_t>(std::strlen(macro->name)) + 1;
    if (column0 < 0) column0 = 0;
  }
  if (b->flags & MB_EXPANDING) {
    if (traced()) trace_line("replace: macro %s line=%d not replaced because it is recursive", macro->name, line0);
    return 0;
  }
  const bool builtin = (b->flags & MB_BUILTIN) != 0;
  char** actuals = nullptr;
  bool dropped_open_call = false;
  if (b->nformals != -1) {
    if (builtin && pp_if_context == 0) {
      if (traced()) trace_line("replace: macro %s line=%d suppressed b/c no defined allowed", macro->name, line0);
      return 0;
    }
    // A directive line ends at its line end: there the '(' is looked for
    // on the same line only.
    const int c1 = lx_getc();
    const int32_t lines_before = lx_pos.line;
    const int c = mode == RM_SCANNER ? skip_blanks_nl(c1) : skip_blanks(c1);
    if (c == '(') {
      if (!call_nesting.enter(macro->name)) {
        lx_ungetc();
        last_gap = SkippedGap{c != c1, lx_pos.line - lines_before};
        return 0;
      }
      const bool was_collecting = (b->flags & MB_COLLECTING) != 0;
      b->flags |= MB_COLLECTING;
      const bool began_after_end = input_ended;
      actuals = builtin ? getactuals(macro, 0, GA_DEFINED_PAREN, mode) : getactuals(macro, 2, GA_CALL, mode);
      if (!was_collecting) b->flags &= static_cast<uint8_t>(~MB_COLLECTING);
      call_nesting.leave();
      dropped_open_call = open_call_expands_to_nothing(began_after_end, collection_ended, call_nesting);
    } else {
      lx_ungetc();
      if (builtin) {
        actuals = getactuals(macro, 0, GA_DEFINED_BARE, mode);
      } else if (!((b->flags & MB_VARIADIC) && b->nformals == 1)) {
        if (traced())
          trace_line("replace: macro %s line=%d needs arguments (char=0x%x)", macro->name, line0,
                     static_cast<unsigned>(c & 0xFF));
        last_gap = SkippedGap{c != c1, lx_pos.line - lines_before};
        return 0;
      }
    }
    if (builtin) {
      // defined: the first word of the operand names the macro asked about.
      const char* a = actuals[0];
      while (is_blank_char(static_cast<signed char>(*a))) ++a;
      size_t n = 0;
      while (a[n] != '\0' && !is_blank_char(static_cast<signed char>(a[n]))) ++n;
      std::string operand(a, n);
      defn* found = st_get_macro(operand.c_str());
      const bool is_defined = found != nullptr && found->body != nullptr;
      if (is_defined) gen_macroref(found, lx_token.pos, 0);
      push_expansion(macro, pool_text(is_defined ? "1" : "0"));
      lx_pos.line = line0;
      if (traced())
        trace_line("replace: macro=%s line=%d col=%d text=%d", macro->name, lx_pos.line, lx_pos.column,
                   is_defined ? 1 : 0);
      return 1;
    }
    if (b->flags & MB_IMMUTABLE) {
      if (traced()) trace_line("replace: macro=%s line=%d has been ignored (user defined)", macro->name, line0);
      if (!body_is_empty(b)) push_expansion(macro, without_source_backquotes(b->text));
      return 1;
    }
  }
  if (b->flags & MB_EAT_NEXT) {
    int c = skip_blanks_nl(lx_getc());
    while (c != kEndOfInput && char_class(c) != CC_BLANK && char_class(c) != CC_NEWLINE) c = lx_getc();
    lx_ungetc();
    if (traced()) trace_line("replace: macro=%s line=%d col=%d EATIT", macro->name, lx_pos.line, lx_pos.column);
    return 1;
  }
  if (builtin && b->nformals == -1) builtin_macro_text(macro);
  char* text;
  if (dropped_open_call) {
    text = pool_text("");
  } else if (b->nformals <= 0) {
    text = mode == RM_OPERAND && body_is_empty(b) ? pool_text("1") : without_source_backquotes(b->text);
  } else if (over_expansion_budget()) {
    // Over the size limit while the arguments were read: the call expands
    // to nothing rather than multiplying them once more.
    text = pool_text("");
  } else {
    int length = 0;
    text = subst_actuals(macro, actuals, &length);
  }
  push_expansion(macro, text);
  lx_pos.line = line0;
  lx_pos.column = column0;
  if (traced()) trace_line("replace: macro=%s line=%d col=%d text=%s", macro->name, lx_pos.line, lx_pos.column, text);
  return 1;
}

}  // namespace jv
