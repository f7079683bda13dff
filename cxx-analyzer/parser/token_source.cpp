// The parser's token source: takes the tokens of the main scanner and
// rewrites the few that the grammar needs in another form (adjacent string
// literals, `extern "C"`, the closing forms of '...' and `delete [`, the
// global-scope '::', the label of a `goto`, C11's `_Atomic`; an alignas
// after a class key is dropped), opens the block scope of a C++
// condition, passes the enclosing switch or loop keyword to the statement
// rules, and at the end of the main input lets the delayed member-function
// bodies be read before it reports the end (end_of_input.cpp).
#include <cstdint>
#include <cstring>

#include "file_track.h"
#include "filedef.h"
#include "grammar_support.h"
#include "input.h"
#include "pool.h"
#include "scanner.h"
#include "token_layer.h"
#include "token_queue.h"
#include "token_rules.h"

namespace {

// The next queued token, peeked when the queue is empty.
int next_code() { return lx_peek_token()->code; }

// Set when the token being read follows a dropped A::template.
bool template_keyword = false;

// The class that qualified the token returned last (W in `W::It`). The
// action that reduces a name clears the token's own copy, often before the
// next token is asked for, and the '(' after `W::It` must still know that
// it follows a member function's qualified name.
defn* returned_qualifier = nullptr;

// Removes the queued token after the current one.
void delete_next() {
  LookAheadCount = 0;
  lx_DeleteToken();
}

// `final` and `override` are keywords only where a virt-specifier or a
// class-head word can stand; elsewhere they are names.
int final_or_override(int code) {
  int next = next_code();
  if (maint_bit(2) || maint_bit(8))
    trace_line("decide on FINAL/OVERRIDE previous=%d next=%d parse stack=%d,%d", lx_previous, next,
               SymbolInStack(nullptr, 0, 0), SymbolInStack(nullptr, 1, 0));
  // After a class key and its name ("class X final : public B"), also when
  // the name is already a class (declared by a friend declaration).
  const bool class_head = next == ':' && (lx_preprevious == tok::TKN_CLASS || lx_preprevious == tok::STRUCT ||
                                          lx_preprevious == tok::UNION);
  if ((lx_previous == ')' && !SymbolInStack("type_name", 1, 1)) || next == '{' || class_head ||
      (token_has_property(next, 26) && !token_has_property(lx_previous, 29)))
    return code;
  // A name now: the keyword's own record is no definition of it.
  lx_token.def = nullptr;
  LookAheadCount = -1;
  DetermineIdentifier(&lx_token, nullptr, 1);
  return lx_token.code;
}

// x.template name<...> and x->template A::name<...>: the keyword and the
// qualifiers are dropped, the argument list swallowed, and the name reaches
// the parser as an identifier.
int member_template_name() {
  for (;;) {
    int code = preprocess(1, lx_scope);
    if (!token_has_property(code, 8)) return code;
    int next = next_code();
    if (next == '<') {
      ScanTemplateArgs(8, 1, nullptr);
      lx_token.code = tok::IDENTIFIER;
      return tok::IDENTIFIER;
    }
    if (next != tok::SCOPE_OP) return code;
    delete_next();
  }
}

// Takes the parenthesized list that starts at the next token, up to its
// closing ')' (or the end of input).
void skip_parenthesized() {
  int depth = 0;
  do {
    const int code = preprocess(1, nullptr);
    if (code == 0) return;
    if (code == '(') ++depth;
    else if (code == ')') --depth;
  } while (depth > 0);
}

// int, short, long, float, double before '::' and a name in C++ (after
// '(' ',' or '='): a qualifier, handled as a class name.
bool basic_type_qualifier() {
  if (!yy_cplusplus() || !token_has_property(lx_previous, 1)) return false;
  LookAheadCount = -1;
  return lx_peek_code() == tok::SCOPE_OP && lx_peek_code() == tok::IDENTIFIER;
}

// What the current token becomes; kDrop when it is dropped, kAgain when it
// was replaced and the rules apply to the new one.
int rewrite(int code, const PreviousToken& previous) {
  switch (code) {
    case tok::STRING_LITERAL:
      // Adjacent string literals are one literal; a '#' after one is
      // dropped with the token after it.
      for (;;) {
        int next = next_code();
        if (next == tok::STRING_LITERAL) {
          delete_next();
        } else if (next == '#') {
          delete_next();
          if (next_code() != 0) delete_next();
        } else {
          break;
        }
      }
      return code;
    case '#':
      // '#' and the token after it stand for a string.
      preprocess(1, lx_scope);
      return tok::STRING_LITERAL;
    case tok::TKN_EXTERN:
      return next_code() == tok::STRING_LITERAL ? tok::EXTERNLANG : code;
    case tok::AUTO:
      return (LanguageFlags & LF_C11) ? tok::AUTO_C11 : code;
    case tok::ELIPSIS:
      if (next_code() == ']') {
        delete_next();
        return tok::ELIPSIS_SQUARE;
      }
      if (lx_previous == tok::TKN_TYPENAME || next_code() == '>') return 0;
      return code;
    case tok::IF:
      if (yy_cplusplus()) yy_open_block_scope();
      return code;
    case tok::SWITCH:
    case tok::WHILE:
    case tok::FOR:
      if (yy_cplusplus()) yy_open_block_scope();
      [[fallthrough]];
    case tok::DO:
      yylval.tok.prev_code = static_cast<int16_t>(breakable_code);
      breakable_code = code;
      return code;
    case tok::TKN_DELETE:
      if (next_code() == '[') {
        delete_next();
        return tok::DELETE_SQUARE;
      }
      return code;
    case tok::PRIVATE:
    case tok::PUBLIC:
      if (lx_previous == ':' || lx_previous == tok::VIRTUAL || lx_previous == ',' || next_code() == ':')
        return code;
      return 0;
    case tok::IDENTIFIER:
      return lx_identifier_rule();
    case tok::TYPE_NAME:
      return lx_type_name_rule();
    case tok::CLASS_NAME:
      return lx_class_name_rule(code);
    case '(':
      return lx_paren_rule(previous);
    case '{':
      return lx_brace_rule();
    case '[':
      return lx_bracket_rule();
    case ':':
      return lx_colon_rule();
    case '<':
      return lx_less_rule();
    case '!':
    case '~':
      return lx_tilde_rule(code);
    case tok::AT_SIGN:
      if (!(LanguageFlags & LF_AT)) return code;
      // The at sign and the address expression after it are no C.
      FParseExpr();
      return kDrop;
    case tok::GOTO:
      return lx_previous == tok::TKN_INT ? 0 : code;
    case tok::ENUM:
      lx_lookup_typename = 0;
      return code;
    case tok::TKN_SHORT:
    case tok::TKN_INT:
    case tok::TKN_LONG:
    case tok::TKN_FLOAT:
    case tok::TKN_DOUBLE:
      if (lx_lookup_typename == -1 || lx_lookup_typename == 6) lx_lookup_typename = 1;
      if (basic_type_qualifier()) {
        // The keyword's record is no class: it has no type to qualify by,
        // and the class-name rule reads one from its definition.
        lx_token.def = nullptr;
        return lx_class_name_rule(tok::CLASS_NAME);
      }
      return code;
    case tok::TKN_COSTATE:
      // A costate's name and its always_on word go with the keyword.
      for (int k = 0; k < 2 && next_code() == tok::IDENTIFIER; ++k) delete_next();
      return code;
    case tok::TEMPLATE:
      if (lx_previous == '.' || lx_previous == tok::PTR_OP) return member_template_name();
      // A::template name<...>: the keyword only says that the '<' after the
      // member opens its argument list; the member is looked up in A's
      // scope like any qualified name, and the skip of template arguments
      // learns that its '<' opens a list (named_template).
      if (lx_scope && lx_scope != st_global_scope()) {
        template_keyword = true;
        return kDrop;
      }
      return code;
    case tok::ALIGNAS:
      // After a class key (struct alignas(16) S) the alignment belongs to
      // the class; the grammar takes alignas only among the declaration
      // specifiers. What it says does not matter to the analysis: the
      // keyword is dropped with its operand, as an attribute is.
      if (token_has_property(lx_previous, 5) && next_code() == '(') {
        skip_parenthesized();
        return kDrop;
      }
      return code;
    case tok::ATOMIC:
      // C11: followed by '(' the word is a type specifier naming the type
      // in the parentheses, read as typeof(T) is; anywhere else it is a
      // qualifier, which says nothing the analysis records (as volatile
      // would not), so it is dropped: `_Atomic long long n;` and
      // `long _Atomic n;` declare a long long n.
      return next_code() == '(' ? tok::DECLTYPE : kDrop;
    case tok::FINAL:
    case tok::OVERRIDE:
      return final_or_override(code);
    case tok::ERROR_TOKEN:
      // The parser would enter error recovery silently on its error token.
      return tok::UNDEFINED;
    default:
      return code;
  }
}

// The text a token carries to the parser. Only names and keywords have one
// (about half of the tokens); the others share one empty text rather than
// each taking a pool block of its own. Nothing writes into a token's text,
// and no text is told from another by its address.
char* token_text(const TokenRecord& t) {
  static char no_text[1] = "";
  return t.text[0] ? pool_strdup(t.text) : no_text;
}

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// The token trace (trace bits 2 or 8): each token as the parser receives it,
// with the token layer's state.
void trace_token(const TokenRecord& t) {
  const defn* d = t.def;
  const int templ = d ? (d->flags & DF_TEMPLATE) != 0 : 0;
  if (t.code == tok::SPECIAL_TOKEN) {
    trace_line("TKN=%03d line=%d,def=%lx,lkup=%d,cpath=%lx,expansion=%lx", t.code, t.pos.line, hex(d),
               lx_lookup_typename, hex(cpath), hex(t.expansion));
  } else if (t.code > 0 && t.code < 256) {
    trace_line("TKN=%03d '%c' line=%d,def=%lx,lkup=%d,class=%lx,curscope=%lx,spcscope=%lx,cpath=%lx,expansion=%lx",
               t.code, t.code, t.pos.line, hex(d), lx_lookup_typename, hex(t.class_def), hex(st_current_scope()),
               hex(lx_scope), hex(cpath), hex(t.expansion));
  } else if (t.code == tok::CLASS_NAME && d) {
    trace_line("TKN=%03d \"%s\" (\"%s\") line=%d,def=%lx,lkup=%d,class=%lx,curscope=%lx,spcscope=%lx,cpath=%lx,"
               "expansion=%lx,istempl=%d",
               t.code, t.text, d->name ? d->name : "", t.pos.line, hex(d), lx_lookup_typename, hex(t.class_def),
               hex(st_current_scope()), hex(lx_scope), hex(cpath), hex(t.expansion), templ);
  } else {
    trace_line("TKN=%03d \"%s\" line=%d,def=%lx,lkup=%d,class=%lx,curscope=%lx,spcscope=%lx,cpath=%lx,"
               "expansion=%lx,istempl=%d",
               t.code, t.text, t.pos.line, hex(d), lx_lookup_typename, hex(t.class_def), hex(st_current_scope()),
               hex(lx_scope), hex(cpath), hex(t.expansion), templ);
  }
}

}  // namespace

int yylex() {
  int code;
  template_keyword = false;
  const PreviousToken previous{lx_token.def, lx_token.class_def ? lx_token.class_def : returned_qualifier};
  for (;;) {
    yylval.tok.prev_code = 0;
    if (lx_end_before_body()) {
      code = 0;
      break;
    }
    code = preprocess(1, lx_scope);
    if (code == 0) {
      // The first end of input ends the file and starts the replay of the
      // delayed bodies (end_of_input.cpp); the second is the parser's end of
      // input.
      if (lx_read_on_at_end()) continue;
      break;
    }
    if (code == tok::SCOPE_OP) {
      if (lx_previous == tok::IDENTIFIER || lx_previous == ']') {
        code = '.';
        lx_token.code = code;
        break;
      }
      // A leading '::' names the global scope for the name after it.
      lx_scope = st_global_scope();
      continue;
    }
    if (code == tok::BEGIN_DELETE) {
      while (code != tok::END_DELETE && code != 0) code = preprocess(1, lx_scope);
      if (code == 0) continue;
      continue;
    }
    // A replaced token goes through the rules again (A::B::c, A::~A); the
    // bound only guards against a rule that would keep replacing.
    for (int again = 0; again < kLookaheadSize; ++again) {
      code = rewrite(lx_token.code = code, previous);
      if (code != kAgain) break;
      code = lx_token.code;
    }
    if (code == kAgain) code = lx_token.code;
    if (code == kDrop) continue;
    lx_token.code = code;
    break;
  }

  if (code != 0) lx_end_guard_after_endif(lx_token);
  // A member function template's name lets only the token right after it
  // open an argument list ("x.f<T>()"); after a call "x.f(a)" a later '<'
  // ("n < size") is less-than again.
  if (lx_lookup_typename == 6 && code != '<') lx_lookup_typename = 1;
  if (maint_bit(2) || maint_bit(8)) trace_token(lx_token);
  LookAheadCount = -1;
  lx_scope = nullptr;
  TokValue& v = yylval.tok;
  int16_t prev_code = v.prev_code;
  std::memset(static_cast<void*>(&yylval), 0, sizeof yylval);
  v.code = code;
  v.prev_code = prev_code;
  v.text = token_text(lx_token);
  v.pos = lx_token.pos;
  v.def = lx_token.def;
  v.cls = lx_token.class_def;
  returned_qualifier = lx_token.class_def;
  v.expansion = lx_token.expansion;
  lx_count_token(code);
  if (token_has_property(code, 8)) lx_last_name = v.text;
  // A member access reduced before this token steered its rules only: the
  // '<' of a later template head is no member template's argument list.
  member_access = 0;
  named_template = template_keyword;
  lx_preprevious = lx_previous;
  lx_previous = code;
  return code;
}
