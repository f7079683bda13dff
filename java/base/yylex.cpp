// yylex and the capture of delayed bodies (see yylex.h).
#include "yylex.h"

#include <cstring>

#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "memory.h"
#include "run_state.h"
#include "scanner.h"
#include "seams.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

defn* glbOpenClass = nullptr;
scope* glbPackageScope = nullptr;
uint32_t glbModifiers = 0;
int32_t lx_open_generics = 0;
int32_t lx_source_ended = 0;
int32_t lx_token_counts[kTokenCounters];

void lx_clear_token_counts() { std::memset(lx_token_counts, 0, sizeof lx_token_counts); }

namespace {

// The grammar symbols after which a '<' opens type arguments: the first list
// is tested against the symbols one and two entries below the top of the
// parser's stack, the second against the symbol three entries below.
// QualifiedIdentifierList is the list of extends, implements and throws, so
// below a name with the ',' between it holds types only.
const char* const kGenericContext1[] = {"EXTENDS",         "IMPLEMENTS",            "Modifiers",
                                        "Annotations",     "BlockStatements",       "ClassBodyDeclarations",
                                        "TypeParametersCreate", "TypeArgumentsList", "QualifiedIdentifierList"};
const char* const kGenericContext2[] = {"TypeArgumentsList"};
// The statement keywords an expression follows: a name right after one of
// them, with the block's statements below, starts that expression, and a
// '<' after it is a comparison (`return cursor < size;`, `assert lo < hi;`).
const char* const kExpressionKeywords[] = {"RETURN", "ASSERT", "THROW"};

template <size_t N>
bool in_list(const char* name, const char* const (&list)[N]) {
  if (name == nullptr) return false;
  for (const char* entry : list)
    if (std::strcmp(name, entry) == 0) return true;
  return false;
}

bool is_type_kind(const defn* d) { return d != nullptr && (d->kind == DK_TYPEDEF || d->kind == DK_TAG); }

// A type that is not a placeholder typed as a package: a package takes no
// type arguments, and a lower-case placeholder (`i` of `i.intValue()` read
// where no variable i was known) is more likely a variable than a class.
bool is_class_type(const defn* d) {
  return is_type_kind(d) && (d->typeof == nullptr || d->typeof->kind != DK_NAMESPACE);
}

// The look-back into the parser's state stack; a program without the
// parser has no stack to look into.
void* stack_symbol(const char* name, int back, int back2) {
  return java_seams.SymbolInStack != nullptr ? java_seams.SymbolInStack(name, back, back2) : nullptr;
}

const char* symbol_below(int back) { return static_cast<const char*>(stack_symbol(nullptr, back, 0)); }

bool same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// The generics decision for a '<': whether it opens type arguments.
bool opens_type_arguments() {
  auto* value = static_cast<YYSTYPE_JAVA*>(stack_symbol("QualifiedIdentifier", 0, 0));
  bool qualified = value != nullptr;
  if (!qualified) value = static_cast<YYSTYPE_JAVA*>(stack_symbol("IDENTIFIER", 0, 0));
  defn* prev_def = qualified ? value->qual_def() : nullptr;
  if (tr(TR_GENERAL))
    trace_line("GENERIC_OPEN 0 prevattrs=%lx prev_def=%lx prevattrs.kind=%d", hx(value), hx(prev_def),
               prev_def != nullptr ? prev_def->kind : 0);
  if (value == nullptr) return false;
  // An annotation's name takes no type arguments (no annotation type is
  // generic) and is no operand of a comparison: a '<' after it opens the
  // type parameters of the generic method it annotates, which the grammar
  // takes as a plain '<' after modifiers (`@Deprecated <T extends N> T f()`).
  if (same(symbol_below(1), "'@'")) return false;
  if (qualified) {
    if (prev_def == nullptr) {
      if (glbFirstProcessing != 0) {
        if (tr(TR_GENERAL | TR_JAVA)) trace_line("GENERIC_OPEN 1 kind=%d typeof-kind=%d", 0, 0);
        return true;
      }
    } else if (is_type_kind(prev_def)) {
      const symrec* type = prev_def->typeof;
      if (type == nullptr || type->kind != 70) {
        if (tr(TR_GENERAL | TR_JAVA))
          trace_line("GENERIC_OPEN 1 kind=%d typeof-kind=%d", prev_def->kind, type != nullptr ? type->kind : 0);
        return true;
      }
    }
  }
  const char* nt1 = symbol_below(1);
  const char* nt2 = symbol_below(2);
  const char* nt3 = symbol_below(3);
  if (same(nt1, "NEW") || same(nt2, "NEW")) {
    if (tr(TR_GENERAL | TR_JAVA))
      trace_line("GENERIC_OPEN 1 kind=%d typeof-kind=%d", prev_def != nullptr ? prev_def->kind : 0, 0);
    return true;
  }
  // Right after an opening of type arguments the grammar takes nothing but
  // a type, so a name there followed by '<' is a generic type
  // (`ThreadLocal<Map.Entry<W<B>, Integer>[]>`), whatever is known of its
  // last component. So is a name first in a for's parentheses: a for's
  // initialization is a declaration or statement expressions, and no
  // statement expression is a name followed by '<'.
  if (same(nt1, "GENERIC_OPEN") || (same(nt1, "'('") && same(nt2, "FOR")) || in_list(nt1, kGenericContext1) ||
      (in_list(nt2, kGenericContext1) && !in_list(nt1, kExpressionKeywords)) || in_list(nt3, kGenericContext2)) {
    if (tr(TR_GENERAL | TR_JAVA)) trace_line("GENERIC_OPEN 4");
    return true;
  }
  int next = preprocess(0, nullptr);
  if (is_type_kind(lx_queue_entry(LookAheadCount).def)) {
    int after = preprocess(0, nullptr);
    if (after == '>' || after == ',' || after == RIGHT_OP) {
      if (tr(TR_GENERAL)) trace_line("GENERIC_OPEN 2");
      return true;
    }
    return false;
  }
  // `a < b > c` is no expression (a comparison's result is no operand of
  // '>'), so a name between '<' and '>' is a type argument, known or not:
  // `(List<AclEntry>) value`. (`a < b >> c` is a comparison: '>>' is
  // another token.)
  if (next == IDENTIFIER) {
    if (preprocess(0, nullptr) == '>') {
      if (tr(TR_GENERAL)) trace_line("GENERIC_OPEN 2");
      return true;
    }
    return false;
  }
  if (next == '?') {
    if (tr(TR_GENERAL)) trace_line("GENERIC_OPEN 3");
    return true;
  }
  if (tr(TR_GENERAL))
    trace_line("Not GENERIC_OPEN glbFirstProcessing=%d prev-NT1=%s prev-NT2=%s isjustcreated=%d", glbFirstProcessing,
               nt1 != nullptr ? nt1 : "", nt2 != nullptr ? nt2 : "",
               prev_def != nullptr && (prev_def->flags & 0x2) != 0 ? 1 : 0);
  return false;
}

// The name of the symbol that enters the bottom state of the parser's stack
// (the end of file's): a look-back that reaches it found nothing below.
const char* const kStackBottom = "\"end of file\"";

// Whether the '@' just read begins an annotation type's declaration first
// in its file, after nothing but annotations. The grammar takes those
// annotations as the package's, and so takes this '@' for one more of them:
// it needs the package and import lines, empty here, closed first. Below
// the '@' the stack holds nothing, or the file's annotations with the last
// one still open ('@' and its name) or not yet joined to them.
bool annotation_type_opens_unit() {
  constexpr int kDeepest = 4;  // bottom, Annotations, '@', QualifiedIdentifier
  int bottom = 0;
  while (bottom < kDeepest && !same(symbol_below(bottom), kStackBottom)) bottom++;
  if (bottom == kDeepest) return false;
  if (bottom > 0 && !same(symbol_below(bottom - 1), "Annotations")) return false;
  if (bottom > 1 && !same(symbol_below(bottom - 2), "'@'") && !same(symbol_below(bottom - 2), "Annotation"))
    return false;
  return preprocess(0, nullptr) == INTERFACE;
}

// What the look for the ')' that closes a '(' found.
constexpr int kGroupAtEndOfInput = -1;  // the input ended inside the group
constexpr int kGroupLeftOpen = -2;      // its statement or member ended first

// Peeks to the ')' that closes the '(' just read (`before` is the code of
// the token before it): answers the code after that ')'. The look keeps to
// the group's statement or member, which valid code never leaves inside a
// group: it stops at a '}' that closes a brace opened before the '(', at a
// ';' outside the braces opened inside the group (a for's or a try's own
// group holds two of its own) and at the end of a replayed unit. A group
// left open there is the parser's error, reported where the parse fails.
int code_after_group(int before) {
  const bool header_of_statement = before == FOR || before == TRY;
  int depth = 1;
  int braces = 0;
  while (depth > 0) {
    if (lx_peek_leaves_replayed_unit()) return kGroupLeftOpen;
    int code = preprocess(0, nullptr);
    if (code <= 0) return lx_replaying != 0 ? kGroupLeftOpen : kGroupAtEndOfInput;
    switch (code) {
      case '(': depth++; break;
      case ')': depth--; break;
      case '{': braces++; break;
      case '}':
        if (braces == 0) return kGroupLeftOpen;
        braces--;
        break;
      case ';':
        if (braces == 0 && !(depth == 1 && header_of_statement)) return kGroupLeftOpen;
        break;
      default: break;
    }
  }
  if (lx_peek_leaves_replayed_unit()) return 0;
  return preprocess(0, nullptr);
}

void trace_token(const TokenRecord& t) {
  int code = t.code;
  if (code == 0) return;
  scope* current = st_get_current_scope();
  if (code == SPECIAL_TOKEN) {
    trace_line("TKN=%03d line=%d,def=%lx,lkup=%d\n", code, t.pos.line, hx(t.def), 1);
  } else if (code == TK_NONE && t.def != nullptr) {
    trace_line("TKN=%03d \"%s\" (\"%s\") line=%d,def=%lx,lkup=%d,class=%x,curscope=%lx,spcscope=%lx\n", code,
               t.def->name, t.text, t.pos.line, hx(t.def), 1, t.class_word, hx(current), hx(lx_queue_scope));
  } else if (code > 255) {
    trace_line("TKN=%03d \"%s\" line=%d,def=%lx,lkup=%d,class=%x,curscope=%lx,spcscope=%lx\n", code, t.text,
               t.pos.line, hx(t.def), 1, t.class_word, hx(current), hx(lx_queue_scope));
  } else {
    trace_line("TKN=%03d '%c' line=%d,def=%lx,lkup=%d,class=%x,curscope=%lx,spcscope=%lx\n", code, code, t.pos.line,
               hx(t.def), 1, t.class_word, hx(current), hx(lx_queue_scope));
  }
}

}  // namespace

namespace {

// A '(' whose group the end of input leaves open is reported when the parser
// asks for the next token: a unit the parser captures right after the '('
// (an annotation's values, an enum constant's arguments) reports that end
// itself, where the unit begins, and the group's report then goes.
bool group_end_pending = false;
SourcePos group_end_report{};

}  // namespace

void lx_report_unclosed_group() {
  if (!group_end_pending) return;
  group_end_pending = false;
  const SourcePos now = lx_token.pos;
  lx_token.pos = group_end_report;
  msg_syntax("Error", "End of file after opening parenthesis", "");
  lx_token.pos = now;
}

void lx_end_input(int lines) {
  gen_endfile(nullptr, lines, 1, lx_pos.codelines, lx_pos.commentlines);
  lx_source_ended = 1;
}

int yylex() {
  lx_report_unclosed_group();
  lx_prev_code = lx_token.code;
  int code = preprocess(1, nullptr);
  if (tr(TR_GENERAL)) trace_line("preprocess returns %d", code);
  const SourcePos at = lx_token.pos;
  bool counted = true;
  switch (code) {
    case IDENTIFIER:
      if (preprocess(0, nullptr) == PTR_OP) code = LAMBDAIDENTIFIER;
      break;
    case '(': {
      int after = code_after_group(lx_prev_code);
      if (after == kGroupAtEndOfInput) {
        lx_token.pos.line = at.line;
        group_end_report = at;
        group_end_pending = true;
      } else if (after == PTR_OP) {
        code = LAMBDAOPEN;
      }
      LookAheadCount = -1;
      break;
    }
    case '<':
      if ((JavaLevel & 0x2000) == 0 && opens_type_arguments()) {
        lx_open_generics++;
        code = GENERIC_OPEN;
      }
      break;
    case '@':
      // A ';' closes the empty import declarations (which take one) before
      // the '@' comes again. It is no token of the source: not counted.
      if (annotation_type_opens_unit()) {
        LookAheadCount = -1;
        lx_InsertToken('@', at.file, at.line, at.column);
        std::strcpy(lx_queue_entry(0).text, lx_token.text);
        code = ';';
        counted = false;
      }
      break;
    case '[':
      if (preprocess(0, nullptr) == ']') {
        lx_DeleteToken();
        code = BRACKETS;
      }
      break;
    case RIGHT_OP:
      if (lx_open_generics > 0) {
        LookAheadCount = -1;
        lx_InsertToken('>', at.file, at.line, at.column);
        code = '>';
      }
      break;
    case RSIGN_OP:
      if (lx_open_generics > 0) {
        LookAheadCount = -1;
        lx_InsertToken('>', at.file, at.line, at.column);
        lx_InsertToken('>', at.file, at.line, at.column);
        code = '>';
      }
      break;
    case FINAL:
      glbModifiers = MOD_FINAL;
      break;
    case 0:
      // The replay of the delayed bodies ends on a token of line 0: it read
      // no line of its own (none before line 1). A cut ends one parse of
      // the replay, not the input.
      if (lx_body_cut == 0) lx_end_input(lx_token.pos.line > 0 ? lx_token.pos.line - 1 : 0);
      break;
    default:
      break;
  }
  lx_token.code = code;
  if (tr(TR_GENERAL | TR_JAVA)) trace_token(lx_token);
  const char* text = lx_token.text;
  if (lx_token.def != nullptr)
    text = lx_token.def->name;
  else if (lx_token.code == IDENTIFIER || lx_token.code == LAMBDAIDENTIFIER)
    text = pool_strdup(lx_token.text);
  yylval = YYSTYPE_JAVA{};
  yylval.set_token(text, lx_token.pos, lx_token.def);
  if (counted && code >= 0 && code < kTokenCounters) lx_token_counts[code]++;
  return code;
}

// ---- capture ----
namespace {

struct CaptureKind {
  const char* trace_prefix;  // "SCANF", "SCANB", "SCANI"
  const char* eof_message;
};
const CaptureKind kFunctionBody{"SCANF", "End of file in function body"};
const CaptureKind kInitBlock{"SCANB", "End of file in class initializer"};
const CaptureKind kInitializer{"SCANI", "End of file in initializer"};

bool capture_on() {
  if (tr(TR_NO_CAPTURE)) return false;
  filedef* file = lx_token.pos.file;
  return gen_IsSysFile(file, lx_file_name(file)) == 0 && gen_IsFileDone(file) == 0;
}

TokenRecord special_token(int code, defn* def, scope* sc, SourcePos pos) {
  TokenRecord t{};
  t.code = code;
  t.def = def;
  t.scope = sc;
  t.pos = pos;
  return t;
}

void trace_captured(const CaptureKind& kind, const TokenRecord& t, const defn* def) {
  if (t.code == 0 || !tr(TR_GENERAL | TR_JAVA)) return;
  if (t.code < 256)
    trace_line("%s=%03d '%c' line=%d,def=%lx\n", kind.trace_prefix, t.code, t.code, t.pos.line, hx(def));
  else
    trace_line("%s=%03d \"%s\" line=%d,def=%lx\n", kind.trace_prefix, t.code, t.text, t.pos.line, hx(def));
}

// Takes the next token for a capture; false at the end of the input, which
// is reported at the line where the capture began.
bool take_captured(const CaptureKind& kind, int start_line, const defn* def) {
  int code = preprocess(1, nullptr);
  if (code > 0) {
    trace_captured(kind, lx_token, def);
    return true;
  }
  lx_token.pos.line = start_line;
  group_end_pending = false;
  msg_syntax("Error", kind.eof_message, "");
  return false;
}

void keep_list(toklist* list, const char* what, const defn* def) {
  lx_delayed_bodies = lst_append(lx_delayed_bodies, list);
  if (tr(TR_CAPTURE | TR_GENERAL))
    trace_line("%s body for %s,token list=%lx", what, def != nullptr ? def->name : "???", hx(list));
}

void end_capture() {
  if (lx_replaying == 0) lx_stmt_lines = 0;
}

}  // namespace

void lx_scan_fctbody(int first, defn* def) {
  bool on = capture_on();
  SourcePos start = lx_token.pos;
  toklist* list = on ? lx_new_toklist() : nullptr;
  TokElem* head = nullptr;
  if (on) {
    TokenRecord t = special_token(SPECIAL_TOKEN, def, nullptr, start);
    head = lx_save_token(list, &t);
    t = special_token(first, nullptr, nullptr, start);
    lx_save_token(list, &t);
  }
  int depth = first == '{' ? 1 : -1;
  bool cut_off = false;
  while (depth != 0) {
    if (!take_captured(kFunctionBody, start.line, def)) {
      cut_off = true;
      break;
    }
    if (lx_token.code == '{') depth = depth < 0 ? 1 : depth + 1;
    if (lx_token.code == '}') depth--;
    if (on) lx_save_token(list, &lx_token);
  }
  if (on) {
    lx_set_saved_stmt_lines(head, lx_stmt_lines - 1 > 1 ? lx_stmt_lines - 1 : 1);
    list->cut_off = cut_off;
    keep_list(list, "lx_scan_fct", def);
  }
  end_capture();
  if (tr(TR_JAVA | TR_GENERAL))
    trace_line("lx_scan_fctbody def=%lx, name=%s, line=%d", hx(def), def != nullptr ? def->name : "???",
               lx_token.pos.line);
}

void lx_scan_initbody(defn* def) {
  bool on = capture_on();
  SourcePos start = lx_token.pos;
  toklist* list = on ? lx_new_toklist() : nullptr;
  if (on) {
    TokenRecord t = special_token(SPECIAL_TOKEN4, def, st_get_current_scope(), start);
    lx_save_token(list, &t);
  }
  int depth = 1;
  bool cut_off = false;
  while (depth != 0) {
    if (!take_captured(kInitBlock, start.line, def)) {
      cut_off = true;
      break;
    }
    if (lx_token.code == '{') depth++;
    if (lx_token.code == '}') depth--;
    if (on) lx_save_token(list, &lx_token);
  }
  if (on) {
    list->cut_off = cut_off;
    keep_list(list, "lx_scan_initbody", def);
  }
  end_capture();
  if (tr(TR_JAVA | TR_GENERAL))
    trace_line("lx_scan_initbody def=%lx, name=%s, line=%d", hx(def), def != nullptr ? def->name : "???",
               lx_token.pos.line);
}

void lx_scan_initializer(defn* def, int mode) {
  bool on = capture_on();
  SourcePos start = lx_token.pos;
  scope* sc = st_get_current_scope();
  toklist* list = on ? lx_new_toklist() : nullptr;
  if (on) {
    TokenRecord t = special_token(mode == 3 ? SPECIAL_TOKEN5 : SPECIAL_TOKEN2, def, sc, start);
    lx_save_token(list, &t);
  }
  const bool bracketed = mode == 2 || mode == 3;
  const bool values = mode == 3;
  int depth = bracketed ? 1 : 0;
  // The braces the initializer opened, the bracket just read among them.
  int braces = bracketed && lx_token.code == '{' ? 1 : 0;
  int captured = 0;
  bool cut_off = false;
  // The type arguments the capture counts are its own: one it took for
  // type arguments and never saw closed must not outlive it (and end the
  // next initializer, in this file or the next, at the end of the input).
  const int32_t open_generics = lx_open_generics;
  int prev_code = bracketed ? '(' : '=';
  defn* prev_def = nullptr;
  for (;;) {
    // The peek looks at the token right after the current one, whatever
    // yylex peeked before.
    LookAheadCount = -1;
    int next = preprocess(0, nullptr);
    LookAheadCount = -1;
    // No type arguments hold a ';': one ends the initializer, whatever '<'
    // before it was taken for an opening (`boolean x = a < b;` with a
    // unknown).
    if (depth < 1 && (next == ';' || (next == ',' && lx_open_generics <= 0))) break;
    // The initializer ends with its member, whatever bracket it left open:
    // at a ';' outside the braces it opened, or at a '}' that closes the
    // class. An annotation's values hold no ';' at all and open a brace only
    // for an array of values; a brace after anything else opens the body of
    // the member the annotation goes with.
    if ((next == ';' && (braces == 0 || values)) || (next == '}' && braces == 0) ||
        (next == '{' && values && prev_code != '(' && prev_code != ',' && prev_code != '=' && prev_code != '{')) {
      // An enum constant's arguments cut short by their member's end read
      // as a complete list: a copy of the token that ended them makes the
      // replay report the missing bracket where it is missed.
      if (on && mode == 2) {
        lx_save_token(list, &lx_queue_entry(0));
        captured++;
      }
      break;
    }
    if (!take_captured(kInitializer, start.line, def)) {
      cut_off = true;
      break;
    }
    int code = lx_token.code;
    if (code == '(' || code == '{') depth++;
    if (code == '{') braces++;
    if (code == '}') braces--;
    if (code == ')' || code == '}') {
      depth--;
      if (depth < 1 && bracketed) break;
    }
    if (code == GENERIC_OPEN) {
      if ((JavaLevel & 0x2000) == 0) lx_open_generics++;
    } else if (code == '<') {
      if (prev_code == IDENTIFIER && (is_class_type(prev_def) || (depth == 0 && prev_def == nullptr))) lx_open_generics++;
    } else if (code == '>') {
      if (lx_open_generics > 0) lx_open_generics--;
    }
    prev_code = code;
    prev_def = lx_token.def;
    if (on) {
      lx_save_token(list, &lx_token);
      captured++;
    }
  }
  lx_open_generics = open_generics;
  if (on && captured > 0) {
    TokenRecord t = special_token(SPECIAL_TOKEN3, nullptr, nullptr, start);
    lx_save_token(list, &t);
    list->cut_off = cut_off;
    keep_list(list, "lx_scan_initializer", def);
  }
  end_capture();
  if (tr(TR_JAVA | TR_GENERAL))
    trace_line("lx_scan_initializer def=%lx, name=%s, line=%d, scope=%lx", hx(def),
               def != nullptr ? def->name : "???", lx_token.pos.line, hx(sc));
}

}  // namespace jv
