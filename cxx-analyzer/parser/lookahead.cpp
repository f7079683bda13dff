// Input that the grammar actions skip or read themselves: balanced blocks
// (assembly bodies, bracketed attributes) and the text of an assembly
// statement.
#include "lookahead.h"

#include <algorithm>
#include <cstring>

#include "file_track.h"
#include "grammar_support.h"
#include "directives.h"
#include "input.h"
#include "pool.h"
#include "scanner.h"
#include "token_queue.h"

void lx_scan_asmbody(int start, int stop) {
  if (maint_bit(2))
    trace_line(">lx_scan_asmbody start=%d stop=%d lx_pos.line=%d", start, stop, lx_pos.line);
  lx_linemode = 1;
  int depth = 0;
  for (;;) {
    int code = preprocess(1, nullptr);
    if (code == 0) break;
    if (code == stop && --depth < 0) break;
    if (code == start) ++depth;
  }
  lx_linemode = 0;
  if (maint_bit(2))
    trace_line("<lx_scan_asmbody start=%d stop=%d lx_pos.line=%d", start, stop, lx_pos.line);
}

namespace {

// Takes the next token; `fresh` tells whether it was scanned from the input
// now rather than taken from the lookahead queue.
int take(bool* fresh) {
  *fresh = NextTokenCount < 0;
  return preprocess(1, nullptr);
}

}  // namespace

void yy_read_asm_text() {
  bool fresh;
  int code = take(&fresh);
  // GNU C's qualifiers may stand before the text, each alone or with the
  // others in any order: "asm goto (...)" as often as "asm volatile goto
  // (...)", and gcc 9's inline (the kernel's asm_inline, "asm __inline
  // volatile (...)"). Left unread, the qualifier made the statement a
  // one-line assembly that ended at the first line end of its text.
  while (code == tok::TKN_VOLATILE || code == tok::GOTO || code == tok::TKN_INLINE) code = take(&fresh);
  if (code == '{') {
    lx_scan_asmbody('{', '}');
    return;
  }
  if (code == '(') {
    lx_scan_asmbody('(', ')');
    return;
  }
  // The assembly runs to the end of the line. The token that ends it is read
  // again by the grammar: its last character goes back to the input, when it
  // was read from there (not taken from the lookahead queue) just now.
  const bool asm2 = (LanguageFlags & LF_ASM2) != 0;
  lx_linemode = 1;
  while (code != '}' && code != 0 && code != '\n' && !(code == ';' && asm2)) code = take(&fresh);
  lx_linemode = 0;
  if (code != 0 && fresh && _ipp > ipp_floor) {
    unget_char();
    if (code == '\n') --LineNumber;
  } else if (code != 0 && code != '\n' && !fresh) {
    // The name before it peeked the '}' or ';' into the queue: it goes back
    // there.
    const SourcePos at = lx_token.pos;
    LookAheadCount = -1;
    lx_InsertToken(code, at.file, at.line, at.column);
  }
}

void yy_consume_asm_semicolon() {
  if (lx_peek_token()->code == ';') preprocess(1, nullptr);
}

namespace {

// Whether the body of a member function defined at the current token is
// kept for replay: not with trace bit 11, not in a system header that is not
// written, and not where the records are written already.
bool capture_body(defn* function) {
  if (maint_bit(11)) return false;
  filedef* file = lx_token.pos.file;
  if (file && gen_IsSysFile(file, lx_file_name(file))) return false;
  if (!opt_msrc) return function && !(file && gen_IsFileDone(file));
  return !(file && gen_IsLineDone(file, lx_token.pos.line));
}

SavedToken* saved_copy(int code, defn* def) {
  TokenRecord record = lx_token;
  record.code = code;
  record.def = def;
  if (code == tok::SPECIAL_TOKEN) record.text[0] = '\0';
  return lx_save_token(record);
}

// Where a member-function body ends: braces are counted in the body, and
// in a head of member initializers or a try block only outside parentheses.
struct BodyBounds {
  int first;
  int depth;
  bool head;
  int parens = 0;
  int before;

  explicit BodyBounds(int first_code)
      : first(first_code), depth(first_code == '{' ? 1 : 0), head(first_code != '{'), before(first_code) {}

  // Whether the body is over before the next token, whose code `next`
  // gives on demand (a function-try-block goes on with each of its
  // handlers).
  template <class Next>
  bool over(Next next) {
    if (depth != 0 || head) return false;
    if (first != tok::TRY || next() != tok::CATCH) return true;
    head = true;
    return false;
  }

  void take(int code) {
    if (head && parens == 0 && code == '{') {
      // A name followed by '{' is a braced member initializer.
      if (depth == 0 && !token_has_property(before, 8)) head = false;
      ++depth;
    } else if ((!head || parens == 0) && code == '}') {
      --depth;
    } else if (!head && code == '{') {
      ++depth;
    } else if (head && code == '(') {
      ++parens;
    } else if (head && code == ')') {
      --parens;
    }
    before = code;
  }
};

// The saved tokens still to be replayed, walked without taking them.
class SavedRest {
 public:
  SavedRest() : body_(delayed_bodies ? delayed_bodies->first : nullptr) { settle(); }
  const SavedToken* peek() const { return token_ ? token_->value.as<SavedToken>() : nullptr; }
  void next() {
    token_ = token_->next;
    settle();
  }

 private:
  void settle() {
    while (!token_ && body_) {
      const auto* list = body_->value.as<PoolList>();
      body_ = body_->next;
      token_ = list ? list->first : nullptr;
    }
  }
  const PoolNode* body_;
  const PoolNode* token_ = nullptr;
};

// Whether a body in `bounds`, captured while saved bodies are replayed,
// runs on to the end of input. `last_marker` gets the last SPECIAL_TOKEN on
// the way (null when none).
bool open_to_end(BodyBounds bounds, const SavedToken** last_marker, bool* any) {
  *last_marker = nullptr;
  *any = false;
  SavedRest rest;
  for (;;) {
    if (bounds.over([&rest] { return rest.peek() ? rest.peek()->code : 0; })) return false;
    const SavedToken* saved = rest.peek();
    if (!saved) return true;
    *any = true;
    if (saved->code == tok::SPECIAL_TOKEN) *last_marker = saved;
    bounds.take(saved->code);
    rest.next();
  }
}

}  // namespace

void lx_scan_fctbody(int first, defn* function) {
  const bool capture = capture_body(function);
  const SourcePos start = lx_token.pos;
  PoolList* body = nullptr;
  SavedToken* marker = nullptr;
  if (capture) {
    marker = saved_copy(tok::SPECIAL_TOKEN, function);
    body = lst_append(nullptr, ListValue(marker));
    lst_append(body, ListValue(saved_copy(first, lx_token.def)));
  }
  // A body left open while saved bodies are replayed would take every saved
  // token after it and set them aside once more, to be replayed after the
  // rest; a body open in that replay does the same, so n open bodies copied
  // what follows them n times. Such a body is not copied: it takes the
  // saved tokens where they are, its own head in front of them, which
  // replays the same tokens in the same order. Whether it closes is seen
  // from the saved codes first; the tokens already peeked are taken as
  // usual before that.
  bool rest_checked = !capture || !replay_delayed;
  bool spliced = false;
  BodyBounds bounds(first);
  for (;;) {
    if (bounds.over([] { return lx_peek_token()->code; })) break;
    if (!rest_checked && NextTokenCount < 0) {
      rest_checked = true;
      const SavedToken* last_marker = nullptr;
      bool any = false;
      if (open_to_end(bounds, &last_marker, &any)) {
        spliced = true;
        if (any) line_has_code = 1;
        // The state the taking of those tokens would leave: the last body
        // passed entered, and the end of input read.
        if (last_marker) lx_enter_saved_function(*last_marker);
        PoolList* rest = delayed_bodies;
        delayed_bodies = nullptr;
        preprocess(1, nullptr);
        delayed_bodies = lst_push_front(ListValue(body), rest);
      }
    }
    int code = spliced ? 0 : preprocess(1, nullptr);
    if (code == 0) {
      SourcePos at_end = lx_token.pos;
      lx_token.pos = start;
      msg_syntax("Error", "End of file in function body", "");
      lx_token.pos = at_end;
      break;
    }
    bounds.take(code);
    if (capture) lst_append(body, ListValue(lx_save_token(lx_token)));
    line_has_code = 1;
  }
  if (capture) {
    marker->saved_fct_linecount = std::max(fct_linecount - 1, 1);
    if (!spliced) delayed_bodies = lst_append(delayed_bodies, ListValue(body));
    if (maint_bit(12) || maint_bit(2))
      trace_line("lx_scan_fct body for %s,token list=%lx", function ? function->name : "",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(body)));
  }
  fct_linecount = 0;
  if (maint_bit(8) || maint_bit(2))
    trace_line("lx_scan_fctbody def=%lx, name=%s, line=%d",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(function)), function ? function->name : "",
               lx_pos.line);
}

namespace {

// Template argument lists open inside one another (C<C<...>>): the scan gives
// up past this depth instead of recursing without bound.
constexpr int kMaxTemplateNesting = 256;
// Tokens of one list after which it is abandoned.
constexpr int kMaxTemplateTokens = 101;
int template_nesting = 0;

void abandon(const char* name, const SourcePos& start) {
  SourcePos now = lx_token.pos;
  lx_token.pos = start;
  msg_warning("abandoning template arguments for %s", name);
  lx_token.pos = now;
}

bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

// The codes of the next two queued tokens (peeked as needed).
int peek_code(int ahead) {
  while (NextTokenCount < ahead) {
    int before = NextTokenCount;
    LookAheadCount = NextTokenCount;
    preprocess(0, nullptr);
    if (NextTokenCount == before) return 0;
  }
  return LookaheadQueue[ahead].code;
}

}  // namespace

void ScanTemplateArgs(int mode, int opened, TokenRecord* out) {
  if (maint_bit(8) || maint_bit(2)) trace_line("ScanTemplateArgs %d", mode);
  if (!opened && lx_peek_token()->code != '<') return;

  const int saved_preprevious = lx_preprevious;
  const int saved_previous = lx_previous;
  const int32_t saved_lookup = lx_lookup_typename;
  const YYSTYPE saved_value = yylval;
  static_assert(sizeof(TokenRecord) < 4096, "the saved token stays small");
  TokenRecord* saved_token = static_cast<TokenRecord*>(pool_alloc(sizeof(TokenRecord)));
  *saved_token = lx_token;
  const SourcePos start = lx_token.pos;
  // The template's name: the current token, or the name before a '<' that
  // the grammar has taken already.
  const char* name = opened == 2 ? lx_last_name : saved_token->text;
  lx_lookup_typename = 1;
  if (out) out->def = nullptr;
  if (maint_bit(8) || maint_bit(2))
    trace_line(">>>suppressed/rearranged tokens (ScanTemplateArgs)\nTKN=%d \"%s\" def=%lx\nTKN=%03d '<'",
               lx_token.code, lx_token.text, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(lx_token.def)),
               '<');
  if (opened < 2) preprocess(1, nullptr);
  lx_scope = nullptr;

  if (++template_nesting > kMaxTemplateNesting) {
    abandon(name, start);
  } else {
    int parens = 0;
    bool cast = false;
    for (int taken = 0;; ++taken) {
      if (taken > kMaxTemplateTokens) {
        abandon(name, start);
        break;
      }
      int code = yylex();
      if (maint_bit(8) || maint_bit(2))
        trace_line("ScanTemplateArgs tcode=%d paren=%d def=%lx text[0]=%d tcode2=%d", code, parens,
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(lx_token.def)), lx_token.text[0],
                   NextTokenCount >= 0 ? LookaheadQueue[0].code : -1);
      if (code == 0) break;
      if (code == '>') {
        if (cast) {
          cast = false;
          continue;
        }
        if (parens < 1) break;
        continue;
      }
      if (code == tok::RIGHT_OP && parens < 1) {
        // The second '>' closes the enclosing list.
        LookAheadCount = 0;
        lx_InsertToken('>', lx_token.pos.file, lx_token.pos.line, lx_token.pos.column + 1);
        LookAheadCount = -1;
        break;
      }
      if (token_has_property(code, 2)) {
        if (out) *out = lx_token;
        if ((code == tok::CLASS_NAME || code == tok::TYPE_NAME) && lx_token.def) {
          gen_typeref(lx_token.def, cur_function, lx_token.pos);
          gen_hasref(lx_token.def, cur_function, lx_token.pos);
        }
        continue;
      }
      if (code == tok::IDENTIFIER) {
        defn* d = lx_token.def;
        // After A::template the '<' opens the member's list, even where it
        // closes with '>>' (void_t<typename T::template rebind<U>>).
        const bool named = named_template != 0;
        if (!d && peek_code(0) == '<') {
          if (lx_token.text[0] == 'C' || named)
            ScanTemplateArgs(7, 1, nullptr);
          else if (token_has_property(peek_code(1), 7) && peek_code(2) == '>')
            ScanTemplateArgs(10, 1, nullptr);
        } else if (d) {
          if (peek_code(0) == '<' && (named || (token_has_property(peek_code(1), 7) && peek_code(2) == '>')))
            ScanTemplateArgs(11, 1, nullptr);
          else if (is_function(d))
            gen_readref2(d, cur_function, lx_token.pos);
          else
            gen_exprsetsreads(st_mkexpr(0, lx_token.pos, nullptr, nullptr, d));
        }
        continue;
      }
      if (code == tok::CASTOP) cast = true;
      else if (code == '(' || code == tok::INITPAREN) ++parens;
      else if (code == ')') --parens;
    }
  }
  --template_nesting;

  if (maint_bit(8) || maint_bit(2))
    trace_line("<<<end of ScanTemplateArgs for %s startline=%d, endline=%d", name, start.line,
               lx_token.pos.line);
  lx_previous = saved_previous;
  lx_preprevious = saved_preprevious;
  lx_lookup_typename = saved_lookup;
  lx_token = *saved_token;
  yylval = saved_value;
}

namespace {

// Reads tokens up to the ')' that closes the parenthesized list beginning at
// the next token, handing each token read to `on_token`; stops at end of
// input too. A first token that is no '(' is the whole list.
template <typename OnToken>
void read_parenthesized(OnToken on_token) {
  int depth = 0;
  for (;;) {
    int code = preprocess(1, nullptr);
    if (code == 0) break;
    if (code == '(') ++depth;
    else if (code == ')') --depth;
    else on_token(code);
    if (depth <= 0) break;
  }
}

}  // namespace

// The line of the when clause's sequence in the sequence trace.
constexpr int kWhenUseTrace = 4812;

void yy_read_when_clause(YYSTYPE* value) {
  yy_fresh(value);
  const SourcePos at = lx_token.pos;
  char* name = pool_strdup("When");
  expdesc* uses = nullptr;
  read_parenthesized([&](int code) {
    if (code != tok::IDENTIFIER) return;
    name = pool_strcat3(name, "_", lx_token.text);
    // Each name is an element of a sequence: a use whose ed1 is set would be
    // read as a member selected from that object, and only the last name
    // would be written as read.
    if (lx_token.def)
      uses = st_mkexpr_seq(uses, st_mkexpr(0, lx_token.pos, nullptr, nullptr, lx_token.def), kWhenUseTrace);
  });
  value->task.text = name;
  value->task.pos = at;
  value->task.uses = uses;
}

void yy_skip_interrupt_head() {
  read_parenthesized([](int) {});
}

void yy_skip_assembler_body() {
  if (!sem_AsmFunctions || !sem_AsmFunctions->first || lx_token.code != '{') return;
  const char* name = cur_function ? cur_function->name : "???";
  for (PoolNode* n = sem_AsmFunctions->first; n; n = n->next) {
    const char* listed = n->value.as<const char>();
    if (listed && std::strcmp(listed, name) == 0) {
      const SourcePos at = lx_token.pos;
      lx_scan_asmbody('{', '}');
      // The grammar still sees an empty body.
      lx_InsertToken('}', at.file, at.line, at.column);
      return;
    }
  }
}
