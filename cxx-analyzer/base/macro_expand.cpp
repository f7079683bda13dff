// The macro expander: replace, argument collection, substitution, the
// ExpansionStack and the built-in macros.
//
// An expansion is a pool text pushed as an expansion source (never the stored
// replacement text itself: the text is trimmed and the scanner may write a
// character back into it). Position markers carry the full line and column.
//
// Each active expansion is a node of ExpansionStack (what tokens keep) and an
// entry of a parallel stack that remembers the body the macro had when it was
// pushed and whether its text has been read to its end. Entries are popped
// only from the front, in order; a finished entry behind an unfinished one
// waits (its macro stays disabled) until the one in front is finished too.
#include "macro_expand.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VELMOR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VELMOR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VELMOR_POISON(p, n) ((void)(p), (void)(n))
#define VELMOR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "diag.h"
#include "directives.h"
#include "file_chains.h"
#include "file_track.h"
#include "input.h"
#include "lexer_hooks.h"
#include "macro_rules.h"
#include "name_bytes.h"
#include "option_words.h"
#include "pool.h"
#include "pp_lex.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"
#include "token_queue.h"
#include "writer.h"

PoolList ExpansionStack = {nullptr, nullptr};
int32_t expansion_depth = 0;
int32_t mx_done_expansions = 0;

namespace {

struct StackEntry {
  MacroBody* body;  // the body that was expanded (a redefinition cannot swap it)
  bool done;        // its text has been read to the end
};
std::vector<StackEntry> stack_entries;  // back = newest, mirrors ExpansionStack

// Calls nested inside arguments (replace -> getactuals -> replace ...). When
// replace refused a call for nesting too deep (`refused`), getactuals marks
// the name so that no later rescan tries it again.
MacroCallNesting call_nesting;

// The function-start marker table of this compilation.
std::vector<defn*> marked_functions;
constexpr uint32_t kFirstFunctionMarker = 0x10000;

bool trace_on() { return maint_bit(10) || maint_bit(2); }

bool is_blank(int c) { return c != LX_EOI && char_class(c) <= CC_NEWLINE; }

bool is_cpp() { return (LanguageFlags & (LF_CPP | LF_C11)) != 0; }

// The file of the newest token: the queue's last entry, else the current
// token. The expander works while that token is being scanned.
filedef* newest_file() {
  return NextTokenCount >= 0 ? LookaheadQueue[NextTokenCount].pos.file : lx_token.pos.file;
}

// ---- the stack of expansion texts ----

// An expansion text lives exactly as long as its source, and sources are
// left in the reverse order of their pushing; a text is taken right before
// its source is pushed. So the texts are taken from a stack: a text at the
// top, and leaving its source gives back everything from the text's start
// on. From the pool, the texts of a kernel compilation were half of its
// pool memory (6 of 11 MB for mm/filemap.c), fresh memory that the kernel
// cleared page by page and that was read once. The stack is a row of heap
// blocks kept for the run; a text that does not fit the rest of a block goes
// to the next one (a block of its own size when it is larger). Sanitizer
// builds mark what was given back as unreadable.
struct TextBlock {
  char* data;
  size_t size;
};
struct TextStack {
  std::vector<TextBlock> blocks;
  size_t block = 0;  // the block at the top
  size_t top = 0;    // its first free byte
};
TextStack text_stack;
constexpr size_t kTextBlockBytes = size_t{1} << 20;

// The top of the stack, as a source keeps it (InputSource::text_mark).
uint64_t text_stack_mark() {
  return (uint64_t{text_stack.block} << 32) | static_cast<uint32_t>(text_stack.top);
}

TextBlock new_text_block(size_t size) {
  size = size > kTextBlockBytes ? size : kTextBlockBytes;
  char* data = static_cast<char*>(xmalloc(size));
  VELMOR_POISON(data, size);
  return TextBlock{data, size};
}

// `size` bytes at the top of the stack.
char* take_stacked(size_t size) {
  TextStack& t = text_stack;
  if (t.blocks.empty()) t.blocks.push_back(new_text_block(size));
  if (t.top + size > t.blocks[t.block].size) {
    ++t.block;
    t.top = 0;
    if (t.block == t.blocks.size()) {
      t.blocks.push_back(new_text_block(size));
    } else if (t.blocks[t.block].size < size) {
      VELMOR_UNPOISON(t.blocks[t.block].data, t.blocks[t.block].size);
      xfree(t.blocks[t.block].data);  // above the top: nothing lies in it
      t.blocks[t.block] = new_text_block(size);
    }
  }
  char* p = t.blocks[t.block].data + t.top;
  t.top += size;
  VELMOR_UNPOISON(p, size);
  return p;
}

// The newest text, `data`, with `cap` bytes of which `len` are used, made
// `want` bytes long: in place when it ends at the top with room behind it.
char* grow_stacked(char* data, size_t len, size_t cap, size_t want) {
  TextStack& t = text_stack;
  const TextBlock& b = t.blocks[t.block];
  if (data + cap == b.data + t.top && t.top - cap + want <= b.size) {
    VELMOR_UNPOISON(data + cap, want - cap);
    t.top += want - cap;
    return data;
  }
  char* moved = take_stacked(want);
  memcpy(moved, data, len);
  return moved;
}

// Gives back everything above `mark`.
void release_stacked(uint64_t mark) {
  TextStack& t = text_stack;
  const size_t block = static_cast<size_t>(mark >> 32);
  const size_t top = static_cast<size_t>(mark & 0xffffffffu);
  if (block >= t.blocks.size()) return;
  for (size_t i = block; i <= t.block && i < t.blocks.size(); ++i) {
    size_t from = i == block ? top : 0;
    VELMOR_POISON(t.blocks[i].data + from, t.blocks[i].size - from);
  }
  t.block = block;
  t.top = top;
}

// ---- a growing text ----

// A heap buffer kept for reuse; see argument_buffer.
struct KeptBuffer {
  char* data;
  int cap;
};

struct TextBuf {
  char* data;
  int len;
  int cap;
  int step;           // growth of a pool text: a fixed step, or 0 for doubling
  KeptBuffer* kept;   // null for a pool or stacked text; else the kept buffer it grows
  bool stacked;       // taken from the stack of expansion texts

  void init(int capacity, int grow_step) {
    cap = capacity;
    step = grow_step;
    len = 0;
    kept = nullptr;
    stacked = false;
    data = static_cast<char*>(pool_alloc(static_cast<size_t>(cap)));
  }
  // A text to be pushed as an expansion, at the top of the text stack.
  void init_stacked(int capacity) {
    cap = capacity;
    step = 0;
    len = 0;
    kept = nullptr;
    stacked = true;
    data = take_stacked(static_cast<size_t>(cap));
  }
  // Writes into `buffer` from its start; the buffer keeps what it grows to.
  void init_kept(KeptBuffer* buffer) {
    kept = buffer;
    data = buffer->data;
    cap = buffer->cap;
    step = 0;
    len = 0;
    stacked = false;
  }
  void reserve(int more) {
    if (len + more < cap) return;
    int next = cap;
    while (len + more >= next) next = step ? next + step : next * 2;
    if (kept) {
      data = static_cast<char*>(xrealloc(data, static_cast<size_t>(next)));
      kept->data = data;
      kept->cap = next;
    } else if (stacked) {
      data = grow_stacked(data, static_cast<size_t>(len), static_cast<size_t>(cap), static_cast<size_t>(next));
    } else {
      data = static_cast<char*>(pool_memdup(data, static_cast<size_t>(len), static_cast<size_t>(next)));
    }
    cap = next;
  }
  void put(int c) {
    reserve(1);
    data[len++] = static_cast<char>(c);
  }
  void put(const char* s) {
    put(s, strlen(s));
  }
  void put(const char* s, size_t n) {
    reserve(static_cast<int>(n));
    memcpy(data + len, s, n);
    len += static_cast<int>(n);
  }
  int last() const { return len > 0 ? static_cast<unsigned char>(data[len - 1]) : -1; }
  // Drops trailing blanks and at signs.
  void trim_tail() {
    while (len > 0 && (is_blank(static_cast<signed char>(data[len - 1])) || data[len - 1] == '@')) --len;
  }
  char* finish() {
    reserve(1);
    data[len] = 0;
    return data;
  }
};

void put_position_marker(TextBuf& buf) {
  char marker[kPositionMarkerSize];
  write_position_marker(marker, lx_column, LineNumber);
  buf.put(marker);
}

// Looks ahead in the current text without consuming: does it continue,
// after blanks and line ends, with `want`?
bool text_continues_with(char want) {
  for (const char* p = _ipp; *p; ++p) {
    if (is_blank(static_cast<signed char>(*p))) continue;
    return *p == want;
  }
  return false;
}

// The ')' that closes the call, found in the current text without
// consuming; null when a literal or the end of the text comes first.
// The text between parentheses is skipped with strcspn, which the C
// library runs many bytes a step: in a file the rest of the call is read
// here once before the collection reads it.
const char* prescan_closing_paren() {
  int depth = 1;
  for (const char* p = _ipp;; ++p) {
    p += strcspn(p, "()'\"");
    if (*p == '(') {
      ++depth;
    } else if (*p == ')') {
      if (--depth == 0) return p;
    } else {
      return nullptr;  // a quote, or the end of the text
    }
  }
}

bool ends_raw_prefix(const char* name) {
  size_t n = strlen(name);
  return n > 0 && name[n - 1] == 'R' && lx_literal_prefix(name);
}

// State of one argument collection.
struct Collector {
  defn* def;
  MacroBody* body;
  int mode;
  int end_mode;
  bool markers;
  TextBuf buf;
  int* starts;  // argument start offsets; -1 for none collected
  int nslots;
  int index;
  bool collecting;  // false after surplus arguments: text goes nowhere
  SourcePos call_pos;

  void put(int c) {
    if (collecting) buf.put(c);
  }
  void put(const char* s) {
    if (collecting) buf.put(s);
  }
  void put(const char* s, size_t n) {
    if (collecting) buf.put(s, n);
  }
  void marker() {
    if (markers && collecting) put_position_marker(buf);
  }
  bool met_end;  // the end of the input came before the ')'
  void unterminated();
};

// Argument buffers, one per depth of argument collection, kept from one
// collection to the next at the same depth. A kernel compilation collects
// tens of thousands of argument lists; each used to take fresh pool memory
// (and a pool copy per 256 bytes of growth), about half of all the pool
// memory of the compilation. The arguments in a buffer are read only until
// replace has substituted them, and no other collection at that depth can
// start before: a collection met while reading the arguments is one level
// deeper, and substitution collects nothing. (A deque: a deeper level added
// must not move the records that the collections in progress grow.)
std::deque<KeptBuffer> argument_buffers;
int collection_depth = 0;

KeptBuffer* argument_buffer(int depth) {
  while (static_cast<int>(argument_buffers.size()) <= depth) {
    constexpr int initial = 256;
    argument_buffers.push_back(KeptBuffer{static_cast<char*>(xmalloc(initial)), initial});
  }
  return &argument_buffers[static_cast<size_t>(depth)];
}

// Where the name of the call being collected stands: replace sets it for
// getactuals, which reports an unterminated call there.
SourcePos call_name_pos = {nullptr, 0, 0};
bool have_call_name_pos = false;

// The end of the input, met by an argument list: which calls left open there
// expand is open_call_expands_to_nothing's (macro_rules.h) to say.
bool input_ended = false;       // a collection has met the end of the input
bool collection_ended = false;  // the last collection did

void Collector::unterminated() {
  msg_error_at("unterminated macro call %s", def->name, call_pos.file, call_pos.line,
               call_pos.column);
  // A directive line's end is no end of the input.
  if (!lx_linemode) met_end = input_ended = true;
}

// Copies the character a backslash takes with it; false at the end of input.
bool copy_escaped(Collector& k) {
  int e = next_char();
  if (e == LX_EOI) return false;
  k.put(e);
  if (e == '\n') lx_newline();
  return true;
}

// Copies the rest of a literal whose opening quote has been copied, up to
// and including the closing `quote`. A backslash (not inside a multi-byte
// character) takes the next character with it. False at the end of input.
bool copy_literal_rest(Collector& k, int quote) {
  MbTracker mb;
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) return false;
    k.put(c);
    if (mb.inside(c)) continue;
    if (c == quote) return true;
    if (c == '\n') lx_newline();
    if (c == '\\' && !copy_escaped(k)) return false;
  }
}

bool copy_literal(Collector& k, int quote) {
  k.put(quote);
  return copy_literal_rest(k, quote);
}

// Copies a raw string literal whose prefix has been copied and whose quote
// has been read: the delimiter, and everything up to ")delimiter" and the
// closing quote, with no escapes. A delimiter that is not one (too long, or
// holding a character a delimiter cannot hold) makes it an ordinary literal.
bool copy_raw_literal(Collector& k) {
  k.put('"');
  char delim[16];
  int dlen = 0;
  int c = next_char();
  while (c != '(') {
    if (c == LX_EOI) return false;
    k.put(c);
    if (c == '"') return true;
    if (c == ')' || c == '\\' || is_blank(c) || dlen == 16) {
      if (c == '\n') lx_newline();
      if (c == '\\' && !copy_escaped(k)) return false;
      return copy_literal_rest(k, '"');
    }
    delim[dlen++] = static_cast<char>(c);
    c = next_char();
  }
  k.put('(');
  int match = -1;  // characters of ")delimiter" matched so far; -1 none
  for (;;) {
    c = next_char();
    if (c == LX_EOI) return false;
    k.put(c);
    if (c == '\n') lx_newline();
    if (match == dlen && c == '"') return true;
    if (match >= 0 && match < dlen && c == delim[match])
      ++match;
    else
      match = c == ')' ? 0 : -1;
  }
}

// A digit and the identifier characters after it (a number with its
// suffix). A quote between two digits is a digit separator; the digits are
// hexadecimal after "0x", decimal otherwise, as the scanner reads them.
void copy_number(Collector& k, int c) {
  k.put(c);
  const int first = c;
  bool hex = false;
  int prev = c;
  for (;;) {
    c = next_char();
    if (is_ident_char(c)) {
      if (first == '0' && prev == '0' && (c == 'x' || c == 'X') ) hex = true;
      k.put(c);
      prev = c;
      continue;
    }
    if (c == '\'') {
      auto digit = [hex](int ch) { return (char_flags(ch) & (hex ? CF_HEX : CF_DECIMAL)) != 0; };
      int n = next_char();
      if (digit(prev) && digit(n)) {
        k.put('\'');
        k.put(n);
        prev = n;
        continue;
      }
      if (n != LX_EOI) unget_char();
    }
    if (c != LX_EOI) unget_char();
    return;
  }
}

bool trace_args() { return trace_on(); }

// The bytes that the collection of a call's arguments copies as they stand,
// with no rule of their own: blanks, the operators other than ( ) , / and >,
// and the other punctuation and control bytes. Not NUL (the end of a buffer),
// a line end, a backslash, a quote, a backquote, or a name or number
// character; nor a byte from 0x80, which is a name character under UTF-8 and
// so takes the per-character path, where the code page decides.
struct PlainArgumentBytes {
  bool plain[256];
};

constexpr PlainArgumentBytes make_plain_argument_bytes() {
  PlainArgumentBytes t{};
  for (int b = 1; b < 256; ++b) t.plain[b] = !is_non_ascii_name_byte(static_cast<signed char>(b));
  for (int b = '0'; b <= '9'; ++b) t.plain[b] = false;
  for (int b = 'a'; b <= 'z'; ++b) t.plain[b] = false;
  for (int b = 'A'; b <= 'Z'; ++b) t.plain[b] = false;
  for (char b : {'_', '$', '\n', '\\', '\'', '"', '`', '(', ')', ',', '/', '>'})
    t.plain[static_cast<unsigned char>(b)] = false;
  return t;
}
constexpr PlainArgumentBytes plain_argument_bytes = make_plain_argument_bytes();

// After a character of a call's arguments that had no rule of its own: the
// plain bytes that follow it in the buffer are copied in one piece, without
// the reader's per-character path. A run of them holds no NUL, so it ends no
// text or block and finishes no expansion. A '>' is plain outside template
// arguments, where it closes nothing.
void copy_plain_run(Collector& k, bool greater_is_plain) {
  char* p = _ipp;
  for (;;) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (!plain_argument_bytes.plain[b] && !(b == '>' && greater_is_plain)) break;
    ++p;
  }
  if (p == _ipp) return;
  k.put(_ipp, static_cast<size_t>(p - _ipp));
  lx_column += static_cast<int32_t>(p - _ipp);
  _ipp = p;
}

}  // namespace

// ---------------------------------------------------------------------------
// The stack of active expansions.

void push_expansion(defn* def, char* text, SourcePos anchor) {
  size_t length = strlen(text);
  count_expansion_text(length);
  InsertText(text, static_cast<int>(length));
  cur_input->kind = SourceKind::expansion;
  cur_input->anchor = anchor;
  // The reader stands right after the call: no token of the expansion lies
  // beyond this line (nor beyond the line an enclosing expansion ends at).
  const InputSource* below = cur_input->prev;
  cur_input->last_line = below && below->kind == SourceKind::expansion && below->last_line < LineNumber
                             ? below->last_line
                             : LineNumber;
  lst_push_front(def, &ExpansionStack);
  stack_entries.push_back(StackEntry{def->body, false});
  ++expansion_depth;
  if (def->body) def->body->flags |= MB_DISABLED;
}

void mark_expansion_done() {
  // The reader leaves the source that has come to its end: its text is read.
  if (in_expansion_text() && cur_input->at_end &&
      cur_input->text_mark != kNoTextMark) {
    release_stacked(cur_input->text_mark);
    cur_input->text_mark = kNoTextMark;
  }
  for (auto it = stack_entries.rbegin(); it != stack_entries.rend(); ++it) {
    if (it->done) continue;
    it->done = true;
    ++mx_done_expansions;
    if (it->body) it->body->flags |= MB_USED_UP;
    break;
  }
  --expansion_depth;
}

void enable_used_up_macros() {
  while (!stack_entries.empty() && stack_entries.back().done) {
    MacroBody* body = stack_entries.back().body;
    if (body) body->flags &= static_cast<uint8_t>(~(MB_DISABLED | MB_USED_UP));
    if (trace_on())
      trace_line("EnableMacros: macro=%s", expansion_macro(ExpansionStack.first)->name);
    lst_unlink_after(&ExpansionStack, &ExpansionStack);
    stack_entries.pop_back();
    --mx_done_expansions;
  }
}

defn* enclosing_macro() {
  const PoolNode* first = ExpansionStack.first;
  return first && first->next ? expansion_macro(first->next) : nullptr;
}

const PoolNode* outermost_expansion() { return ExpansionStack.last; }

defn* expansion_macro(const PoolNode* node) { return node ? node->value.as<defn>() : nullptr; }

void reset_expansions() {
  release_stacked(0);
  ExpansionStack = PoolList{nullptr, nullptr};
  stack_entries.clear();
  mx_done_expansions = 0;
  expansion_depth = 0;
  call_nesting.reset();
  have_call_name_pos = false;
  input_ended = collection_ended = false;
  marked_functions.clear();
  lx_hooks.replace = replace;
  lx_hooks.mark_expansion_done = mark_expansion_done;
  lx_hooks.enable_macros = EnableMacros;
}

uint32_t mx_function_marker(defn* function) {
  size_t i = 0;
  while (i < marked_functions.size() && marked_functions[i] != function) ++i;
  if (i == marked_functions.size()) marked_functions.push_back(function);
  return kFirstFunctionMarker + 4 * static_cast<uint32_t>(i);
}

defn* mx_marked_function(uint32_t number) {
  if (number < kFirstFunctionMarker || number % 4 != 0) return nullptr;
  size_t i = (number - kFirstFunctionMarker) / 4;
  return i < marked_functions.size() ? marked_functions[i] : nullptr;
}

// ---------------------------------------------------------------------------
// Texts.

char* trim_blanks(char* text) {
  char* p = text;
  while (*p && is_blank(static_cast<signed char>(*p))) ++p;
  if (*p == 0) return p > text ? p - 1 : p;  // blanks only: the last one stays
  char* end = p + strlen(p);
  while (end > p + 1 && (is_blank(static_cast<signed char>(end[-1])) || end[-1] == '@')) --end;
  *end = 0;
  return p;
}

void builtin_macro_text(defn* def) {
  MacroBody* b = def->body;
  if (!b || strlen(def->name) < 3) return;
  if (def->name[2] == 'F') {
    // The name as a string literal; a quote or backslash in a path is
    // escaped so that the literal ends where the name does.
    const char* name = lx_filename ? lx_filename : "";
    TextBuf t;
    t.init(static_cast<int>(strlen(name)) + 8, 0);
    t.put('"');
    for (const char* p = name; *p; ++p) {
      if (*p == '"' || *p == '\\') t.put('\\');
      t.put(*p);
    }
    t.put('"');
    b->text = t.finish();
    b->length = t.len;
  } else if (def->name[2] == 'L') {
    b->text = pool_strdup(int_to_text(LineNumber, 10));
    b->length = static_cast<int32_t>(strlen(b->text));
  }
}

char* subst_actuals(defn* def, char** actuals, int* out_length) {
  MacroBody* b = def->body;
  const char* t = b && b->text ? b->text : "";
  const int nformals = b ? b->nformals : 0;
  const bool variadic = b && (b->flags & MB_VARIADIC);
  TextBuf out;
  out.init_stacked((b ? b->length : 0) + 16);
  bool stringize = false;
  bool paste = false;
  // What has no rule of its own outside a paste or a stringizing: every
  // byte but a formal's mark, '#' and a backquote.
  static const char body_rules[] = {static_cast<char>(MB_FORMAL_REF), '#', '`', 0};
  for (int i = 0; t[i];) {
    if (!paste && !stringize) {
      const size_t run = strcspn(t + i, body_rules);
      if (run > 0) {
        out.put(t + i, run);
        i += static_cast<int>(run);
        continue;
      }
    }
    int ch = static_cast<signed char>(t[i]);
    if (ch == MB_FORMAL_REF) {
      if (t[i + 1] == 0) break;
      int k = static_cast<unsigned char>(t[i + 1]);
      i += 2;
      if (k == 0 || k > nformals) continue;
      if (stringize) out.put('"');
      const char* a = actuals ? actuals[k - 1] : nullptr;
      if (a && variadic && k == nformals && a[0] == 0) {
        // An empty variable part: after a comma it reads 1, unless pasted.
        if (!paste) {
          int j = out.len;
          while (j > 0 && is_blank(static_cast<signed char>(out.data[j - 1]))) --j;
          if (j > 0 && out.data[j - 1] == ',') out.put('1');
        }
      } else if (a) {
        const bool trim = out.len == 0 || !is_ident_char(static_cast<signed char>(out.last()));
        const bool before_paste = t[i] != 0 && t[i + 1] == '#';
        const bool nosubst = (b->nosubst >> ((k - 1) & 31)) & 1u;
        bool skip_leading = trim;
        bool at_start = true;
        bool escaped = false;
        for (int j = 0; a[j]; ++j) {
          int ac = static_cast<signed char>(a[j]);
          if (skip_leading && is_blank(ac)) continue;
          skip_leading = false;
          if (paste && (is_blank(ac) || ac == '@')) continue;
          if (ac == '`' && (paste || stringize || before_paste)) {
            // A marker has no place in a pasted or stringized text.
            j = static_cast<int>(skip_marker_numbers(a + j + 1) - a);
            if (a[j] == '@')
              while (a[j] == '@' || is_blank(static_cast<signed char>(a[j]))) ++j;
            --j;
            continue;
          }
          if (at_start && ac == '@' && nosubst) continue;
          // Nor has the mark of a macro name left unexpanded in the argument:
          // "#x" of an argument naming a function-like macro spells the name.
          if (stringize && ac == '@' &&
              (a[j + 1] == '@' || char_class(static_cast<signed char>(a[j + 1])) == CC_IDSTART))
            continue;
          if (char_class(ac) != CC_BLANK) at_start = false;
          paste = false;
          if (stringize && char_class(ac) == CC_NEWLINE) {
            // An argument written over several lines spells one line: the
            // line end and the next line's indentation read as one blank
            // (a literal cannot hold a line end, so none is cut here).
            while (is_blank(static_cast<signed char>(a[j + 1]))) ++j;
            out.put(' ');
            continue;
          }
          if (stringize) {
            if (ac == '\\') {
              escaped = !escaped;
            } else {
              if (ac == '"' && !escaped) out.put('\\');
              escaped = false;
            }
          }
          out.put(ac);
          // Past its start, an actual that is neither pasted nor stringized
          // is copied as it stands: no later character is dropped or escaped.
          if (!stringize && !before_paste && (!at_start || !nosubst)) {
            out.put(a + j + 1, strlen(a + j + 1));
            break;
          }
        }
        if (trim) out.trim_tail();
      }
      if (stringize) {
        out.put('"');
        stringize = false;
      }
      if (paste) {
        // The pasted actual added nothing.
        paste = false;
        if (variadic && out.len > 0 && out.data[out.len - 1] == ',') --out.len;
      }
      if (expansion_text_passes_limit(static_cast<size_t>(out.len))) {
        out.len = 0;
        break;
      }
      continue;
    }
    if (ch == '#' && t[i + 1] == '#') {
      out.trim_tail();
      paste = true;
      i += 2;
      continue;
    }
    if (ch == '#') {
      stringize = true;
      ++i;
      continue;
    }
    ++i;
    if (ch == '`') continue;  // a backquote of the source is no marker
    if (paste && (is_blank(ch) || ch == '@')) continue;
    if (stringize && !is_blank(ch) && ch != '@') stringize = false;
    out.put(ch);
    paste = false;
  }
  char* result = out.finish();
  if (out_length) *out_length = out.len;
  return result;
}

// ---------------------------------------------------------------------------
// Argument collection.

namespace {

// A name read inside the arguments (expand mode 2): expanded in place when it
// is a macro that may be, else copied (with its mark when it is a macro).
void collect_name(Collector& k, int c, int paren_depth, int* template_depth) {
  char name[kPPTextMax];
  int len = 0;
  const SourcePos pos{newest_file(), LineNumber, lx_column > 0 ? lx_column - 1 : 0};
  name[len++] = static_cast<char>(c);
  // The name's hash is taken as it is read, for the macro lookup below.
  uint32_t hash = st_hash_step(st_hash_seed, static_cast<char>(c));
  // The run of name characters in the buffer holds no NUL, so it ends no
  // text or block: it is taken without the reader's per-character checks.
  {
    char* out = name + len;
    take_name_run(out, name + kPPTextMax - 1, hash);
    len = static_cast<int>(out - name);
  }
  c = next_char();
  while (is_ident_char(c)) {
    if (len < kPPTextMax - 1) {
      name[len++] = static_cast<char>(c);
      hash = st_hash_step(hash, static_cast<char>(c));
    }
    c = next_char();
  }
  name[len] = 0;
  if ((c == '\'' || c == '"') && lx_literal_prefix(name)) {
    if (c == '"' && ends_raw_prefix(name)) {
      k.put(name);
      if (!copy_raw_literal(k)) k.unterminated();
      return;
    }
    if (len == 1 && name[0] == 'L') {
      if (!copy_literal(k, c)) k.unterminated();
      return;
    }
  }
  if (c != LX_EOI) unget_char();
  if (defn* found = st_get_macro_hashed(name, hash, 0)) {
    MacroBody* fb = found->body;
    bool may_expand = !fb->follow && !((k.body->nosubst >> (k.index & 31)) & 1u);
    call_nesting.refused = false;
    if (may_expand && replace(found, k.mode)) {
      gen_macrouse(found, macro_use_position(pos), 0);
      return;  // the expansion is the input now: it is collected next
    }
    bool keep_unexpanded = (fb->flags & MB_DISABLED) || call_nesting.refused;
    call_nesting.refused = false;
    EnableMacros();
    k.put(keep_unexpanded ? '`' : '@');
    k.put(name, static_cast<size_t>(len));
    return;
  }
  if (is_cpp() && text_continues_with('<')) {
    defn* d = st_get_defn(name, 0);
    if (d && d->kind >= DK_FUNCTION && d->kind <= DK_TAG && (d->flags & DF_TEMPLATE)) {
      ++*template_depth;
      if (trace_args())
        trace_line("getactuals: intemplate incr; level=%d intemplate=%d input=%.50s", paren_depth,
                   *template_depth, _ipp);
    }
  }
  EnableMacros();
  k.put(name, static_cast<size_t>(len));
}

// After a line end inside the arguments (already counted): directives on
// the following lines run, and each line they pass leaves a line end in the
// argument so that the lines after the call still count right.
void collect_line_end(Collector& k) {
  int c = skip_blanks(next_char());
  while (c == '#') {
    int before = LineNumber;
    do_directive();
    for (int line = before; line < LineNumber; ++line) k.put('\n');
    c = skip_blanks(next_char());
  }
  if (c != LX_EOI) unget_char();
  k.put('\n');
  k.marker();
}

// After a backslash read among the arguments: when a line end (or CR and a
// line end) follows, both are consumed and true is returned; otherwise
// nothing is consumed.
bool splices_line() {
  int n = next_char();
  if (n == '\n') return true;
  if (n == '\r' && *_ipp == '\n') {
    next_char();
    return true;
  }
  if (n != LX_EOI) unget_char();
  return false;
}

}  // namespace

char** getactuals(defn* def, int expand, int end_mode, int mode) {
  MacroBody* b = def->body;
  // A directive met among the arguments must not replace or detach the
  // body while it is read here (the directives test MB_COLLECTING).
  struct CollectingMark {
    MacroBody* body;
    bool was_set;
    explicit CollectingMark(MacroBody* m) : body(m), was_set(m->flags & MB_COLLECTING) {
      body->flags |= MB_COLLECTING;
    }
    ~CollectingMark() {
      if (!was_set) body->flags &= static_cast<uint8_t>(~MB_COLLECTING);
    }
  } collecting_mark(b);
  struct DepthMark {
    DepthMark() { ++collection_depth; }
    ~DepthMark() { --collection_depth; }
  } depth_mark;
  Collector k{};
  k.def = def;
  k.body = b;
  k.mode = mode;
  k.end_mode = end_mode;
  k.nslots = b->nformals > 1 ? b->nformals : 1;
  k.starts = static_cast<int*>(pool_alloc(sizeof(int) * static_cast<size_t>(k.nslots)));
  for (int i = 0; i < k.nslots; ++i) k.starts[i] = -1;
  k.starts[0] = 0;
  k.collecting = true;
  k.call_pos = have_call_name_pos ? call_name_pos : lx_token.pos;
  have_call_name_pos = false;
  // An expansion that ended with the macro name (#define G F, then G(x))
  // is over: it must not keep the markers off.
  EnableMacros();
  const int32_t depth_at_entry = expansion_depth;
  const bool stack_had_entry = ExpansionStack.first != nullptr;
  k.markers = mode == RM_SCANNER && !stack_had_entry && *_ipp != '`';
  k.buf.init_kept(argument_buffer(collection_depth - 1));
  const bool variadic = b->flags & MB_VARIADIC;
  const char* closing = prescan_closing_paren();
  int paren_depth = 0;
  int template_depth = 0;
  bool ended_on_line_end = false;

  k.marker();
  int c;
  for (;;) {
    c = next_char();
    const bool at_closing = closing && _ipp - 1 == closing && c == ')';
    EnableMacros();
    if ((c == ')' && paren_depth == 0) || at_closing) break;
    const int cls = char_class(c);
    if (cls == CC_IDSTART && expand == 2) {
      collect_name(k, c, paren_depth, &template_depth);
      continue;
    }
    if (cls == CC_DIGIT) {
      copy_number(k, c);
      continue;
    }
    if (c == '/') {
      int n = next_char();
      if (n == '*') {
        skipcomment();
        k.marker();
        continue;
      }
      if (n == '/') {
        if (skipCPPcomment(0) == LX_EOI) {
          k.unterminated();
          break;
        }
        c = '\n';  // the comment's line end, consumed: the line-end rule applies
      } else {
        k.put('/');
        if (n != LX_EOI) unget_char();
        continue;
      }
    }
    if (c == '\n') {
      if (end_mode == GA_DEFINED_BARE || end_mode == GA_DEFINED_OPERAND) {
        ended_on_line_end = true;
        break;
      }
      lx_newline();
      collect_line_end(k);
      continue;
    }
    if (c == '\\' && splices_line()) {
      // A line splice joins the two lines before any token is seen: what
      // follows belongs to the same argument (`x_##b` with `b` on the next
      // line pastes `x_y`), so the backslash is no character of it. The line
      // end keeps the count and the marker the positions, as for a line end;
      // the next line is no directive line.
      lx_newline();
      k.put('\n');
      k.marker();
      continue;
    }
    if (c == '\'' || c == '"') {
      if (!copy_literal(k, c)) {
        k.unterminated();
        break;
      }
      continue;
    }
    if (c == '(') {
      k.put(c);
      ++paren_depth;
      continue;
    }
    if (c == ')') {
      k.put(c);
      --paren_depth;
      continue;
    }
    if (c == ',') {
      bool separates = paren_depth == 0 && template_depth == 0 &&
                       expansion_depth == depth_at_entry &&
                       !(variadic && k.index + 1 >= b->nformals);
      if (!separates) {
        k.put(c);
        continue;
      }
      if (k.collecting) k.buf.put(0);
      if (end_mode != GA_CALL) break;
      ++k.index;
      if (k.index < b->nformals) {
        k.starts[k.index] = k.buf.len;
        k.marker();
      } else {
        msg_information("parameter count mismatch for %s", def->name);
        if (trace_args())
          trace_line("getactuals: parameter count mismatch for %s (act=%d, req=%d); input=%.50s",
                     def->name, k.index + 1, b->nformals, _ipp);
        k.collecting = false;
      }
      continue;
    }
    if (c == '>') {
      k.put(c);
      if (template_depth > 0) {
        --template_depth;
        if (trace_args())
          trace_line("getactuals: intemplate decr; level=%d intemplate=%d input=%.50s",
                     paren_depth, template_depth, _ipp);
      }
      continue;
    }
    if (c == LX_EOI) {
      k.unterminated();
      break;
    }
    if (c == '`') {
      // A backquote of the source is dropped: only the expander writes
      // markers. In an expansion text a name marked not to expand keeps its
      // mark, and is not expanded here either.
      if (!in_expansion_text()) continue;
      k.put(c);
      int n = next_char();
      if (char_class(n) == CC_IDSTART) {
        k.put(n);
        for (n = next_char(); is_ident_char(n); n = next_char()) k.put(n);
      }
      if (n != LX_EOI) unget_char();
      continue;
    }
    if (end_mode == GA_DEFINED_BARE && cls < CC_IDSTART) break;
    if (end_mode == GA_DEFINED_PAREN && cls != CC_BLANK) end_mode = GA_DEFINED_OPERAND;
    k.put(c);
    if (end_mode == GA_CALL) copy_plain_run(k, template_depth == 0);
  }
  // Set after the loop: a collection nested in this one may have met the
  // end while this one still found its ')' in what that one expanded to.
  collection_ended = k.met_end;
  if (c != LX_EOI && (end_mode == GA_DEFINED_BARE || (end_mode == GA_DEFINED_OPERAND && ended_on_line_end)))
    unget_char();
  k.buf.put(0);

  char** actuals = static_cast<char**>(pool_alloc(sizeof(char*) * static_cast<size_t>(k.nslots)));
  for (int i = 0; i < k.nslots; ++i) {
    if (k.starts[i] < 0) {
      actuals[i] = k.buf.data + k.buf.len - 1;  // the final NUL: an empty text
      continue;
    }
    char* a = k.buf.data + k.starts[i];
    if (mode == RM_SCANNER && a[0] == '`') {
      // An argument that holds nothing but its marker and blanks is blank.
      char* p = const_cast<char*>(skip_marker_numbers(a + 1));
      if (*p == '@') ++p;
      char* q = p;
      while (*q && is_blank(static_cast<signed char>(*q))) ++q;
      if (*q == 0) a = p;
    }
    actuals[i] = a;
  }
  int nactuals = k.index + 1;
  if (k.index == 0 && b->nformals == 0) {
    const char* p = actuals[0];
    while (*p && is_blank(static_cast<signed char>(*p))) ++p;
    if (*p == 0) nactuals = 0;
  }
  if (nactuals < b->nformals && !variadic) {
    msg_warning("too few arguments for %s", def->name);
    if (trace_args())
      trace_line("getactuals too few actual parameters for %s (act=%d, req=%d)", def->name,
                 nactuals, b->nformals);
  }
  if (trace_args())
    trace_line("getactuals #formals=%d #actuals=%d actparams[0]=%s actparams[1]=%s", b->nformals,
               nactuals, b->nformals >= 1 ? actuals[0] : "./.",
               b->nformals >= 2 ? actuals[1] : "./.");
  return actuals;
}

// ---------------------------------------------------------------------------
// replace

namespace {

// A copy of a stored replacement text that the expansion may own: trimmed in
// place, and without backquotes (a macro's own text holds no markers).
char* copy_body(const MacroBody* b) {
  const char* t = b->text ? b->text : "";
  size_t n = strlen(t);
  char* copy = take_stacked(n + 1);
  size_t w = 0;
  for (size_t i = 0; i < n;) {
    const size_t run = strcspn(t + i, "`");
    memcpy(copy + w, t + i, run);
    w += run;
    i += run + 1;  // past the backquote (or the end)
  }
  copy[w] = 0;
  return copy;
}

bool body_is_blank(const MacroBody* b) {
  for (const char* p = b->text ? b->text : ""; *p; ++p)
    if (!is_blank(static_cast<signed char>(*p))) return false;
  return true;
}

// The input position right after a macro name, with the line counts, so
// that a name without its "(" leaves the input as it found it.
struct InputMark {
  uint64_t source;  // serial of the source, 0 for none
  uint32_t blocks_read;
  char* ipp;
  int32_t line, column, code_lines, comment_lines, fct_lines;
  int32_t has_code, has_comment, has_directive;
};

InputMark mark_input() {
  return InputMark{cur_input ? cur_input->serial : 0, cur_input ? cur_input->blocks_read : 0,
                   _ipp,          LineNumber,
                   lx_column,     lx_codelines,
                   lx_commentlines, fct_linecount,
                   line_has_code, line_has_comment,
                   line_has_directive};
}

// Moves the input back to `m` when the characters read since are still in
// the buffer (same source, no block read since); false otherwise.
bool rewind_input(const InputMark& m) {
  if (!m.source || !cur_input || cur_input->serial != m.source || cur_input->blocks_read != m.blocks_read ||
      m.ipp < ipp_floor || m.ipp > _ipp)
    return false;
  _ipp = m.ipp;
  LineNumber = m.line;
  lx_column = m.column;
  lx_codelines = m.code_lines;
  lx_commentlines = m.comment_lines;
  fct_linecount = m.fct_lines;
  line_has_code = m.has_code;
  line_has_comment = m.has_comment;
  line_has_directive = m.has_directive;
  return true;
}

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

namespace {
// The last call replace expanded: whether its name was read inside an
// expansion, and the place in the file text it stands for.
struct LastUse {
  bool in_expansion;
  SourcePos anchor;
};
LastUse last_use{false, SourcePos{}};
}  // namespace

int replace(defn* def, int mode) {
  MacroBody* b = def ? def->body : nullptr;
  if (!b) return 0;
  // A name read from the file itself, outside every call's arguments, starts
  // a call whose whole expansion the size limit counts.
  start_macro_call(def->name, (!cur_input || cur_input->kind == SourceKind::file) && call_nesting.depth == 0);
  if (over_expansion_budget()) return 0;
  const int32_t line0 = LineNumber;
  const int namelen = static_cast<int>(strlen(def->name));
  // The expansion is read from the column of the name's first character
  // (inside a text the column means nothing and stays).
  int32_t column0 = lx_column;
  if (!cur_input || cur_input->kind == SourceKind::file)
    column0 = lx_column > namelen ? lx_column - namelen : 0;
  // The place in the file text this call stands for (see macro_use_position).
  const bool name_in_expansion = in_expansion_text();
  const SourcePos anchor = name_in_expansion ? cur_input->anchor : SourcePos{newest_file(), line0, column0};

  if (b->flags & MB_DISABLED) {
    if (trace_on())
      trace_line("replace: macro %s line=%d not replaced because it is recursive", def->name,
                 LineNumber);
    msg_information("macro %s is recursive", def->name);
    return 0;
  }

  char** actuals = nullptr;
  bool dropped_open_call = false;
  // Where the operand of defined begins: the use of the name tested is
  // recorded at the name, not where the reading of it ended.
  SourcePos operand_at{newest_file(), LineNumber, lx_column};
  if (b->nformals != -1) {
    const bool builtin = (b->flags & MB_BUILTIN) != 0;
    if (builtin && !pp_defined_allowed) {
      if (trace_on())
        trace_line("replace: macro %s line=%d suppressed b/c no defined allowed", def->name,
                   LineNumber);
      return 0;
    }
    const InputMark before = mark_input();
    const int c1 = next_char();
    int c = skip_blanks_at(c1);
    while (c == '`' && in_expansion_text()) {
      do c = next_char();
      while ((c >= '0' && c <= '9') || c == '&' || c == ',');
      c = skip_blanks_at(c);
    }
    if (c == '(') {
      if (!call_nesting.enter(def->name)) {
        // One message for the whole nest: every deeper call is refused too.
        unget_char();
        return 0;
      }
      call_name_pos = SourcePos{newest_file(), line0, column0};
      have_call_name_pos = true;
      // While the arguments are read, directives among them must leave
      // this body alone.
      const bool was_collecting = (b->flags & MB_COLLECTING) != 0;
      b->flags |= MB_COLLECTING;
      operand_at = SourcePos{newest_file(), LineNumber, lx_column};
      const bool began_after_end = input_ended;
      actuals = builtin ? getactuals(def, 0, GA_DEFINED_PAREN, mode) : getactuals(def, 2, GA_CALL, mode);
      if (!was_collecting) b->flags &= static_cast<uint8_t>(~MB_COLLECTING);
      call_nesting.leave();
      dropped_open_call = open_call_expands_to_nothing(began_after_end, collection_ended, call_nesting);
    } else {
      if (c != LX_EOI) unget_char();
      if (builtin) {
        operand_at = SourcePos{newest_file(), LineNumber, lx_column};
        actuals = getactuals(def, 0, GA_DEFINED_BARE, mode);
      } else if ((b->flags & MB_VARIADIC) && def->name[0] == '_' && b->nformals == 1) {
        actuals = nullptr;  // the formal stands for nothing
      } else {
        if (trace_on())
          trace_line("replace: macro %s line=%d needs arguments (char=0x%x), input=%.15s",
                     def->name, LineNumber, static_cast<unsigned>(c & 0xFF), _ipp);
        if (!rewind_input(before) && is_white(c1) && _ipp > ipp_floor) {
          // The input cannot be read again from the name on: keep one
          // separator between the name and what follows. A line end was
          // counted while looking for "(": read again, it must not count a
          // second time.
          --_ipp;
          *_ipp = static_cast<char>(c1);
          if (lx_column > 0) --lx_column;
          if (c1 == '\n') --LineNumber;
        }
        return 0;
      }
    }

    if (builtin) {
      // defined: the operand is the first word of the actual.
      const char* a = actuals[0];
      while (*a && is_blank(static_cast<signed char>(*a))) {
        ++a;
        ++operand_at.column;
      }
      size_t n = 0;
      while (a[n] && !is_blank(static_cast<signed char>(a[n]))) ++n;
      char* operand = static_cast<char*>(pool_memdup(a, n, n + 1));
      const SourcePos pos = operand_at;
      defn* found = st_get_macro(operand, 0);
      if (found)
        gen_macrouse(found, pos, 3);
      else
        gen_undefmacroref(operand, pos);
      const bool is_defined = found && !found->body->follow;
      push_expansion(def, pool_strdup(is_defined ? "1" : "0"), anchor);
      LineNumber = line0;
      if (trace_on())
        trace_line("replace: macro=%s line=%d col=%d text=%d", def->name, LineNumber, lx_column,
                   is_defined ? 1 : 0);
      return 1;
    }
  }

  if (b->flags & MB_EAT_NEXT) {
    int c = skip_blanks_nl(' ');
    while (c != LX_EOI && char_class(c) != CC_BLANK && char_class(c) != CC_NEWLINE) c = next_char();
    if (c != LX_EOI) unget_char();
    if (trace_on())
      trace_line("replace: macro=%s line=%d col=%d EATIT", def->name, LineNumber, lx_column);
    last_use = LastUse{name_in_expansion, anchor};
    return 1;
  }

  if (b->flags & MB_BUILTIN) builtin_macro_text(def);
  char* text;
  // Where the text is taken from the text stack, if it is: every expansion
  // pushed while the arguments were read lies below.
  const uint64_t mark = text_stack_mark();
  bool stacked = true;
  if (dropped_open_call) {
    text = pool_strdup("");
    stacked = false;
  } else if (b->nformals >= 1 && over_expansion_budget()) {
    // Over the size limit while this call's arguments were read: the call
    // expands to nothing rather than multiplying them once more.
    text = pool_strdup("");
    stacked = false;
  } else if (b->nformals >= 1) {
    int length = 0;
    text = trim_blanks(subst_actuals(def, actuals, &length));
  } else if (mode == RM_OPERAND && body_is_blank(b)) {
    text = pool_strdup("1");
    stacked = false;
  } else {
    text = trim_blanks(copy_body(b));
  }
  push_expansion(def, text, anchor);
  if (stacked) cur_input->text_mark = mark;
  last_use = LastUse{name_in_expansion, anchor};
  LineNumber = line0;
  lx_column = column0;
  if (trace_on())
    trace_line("replace: macro=%s line=%d col=%d text=%s", def->name, LineNumber, lx_column, text);
  return 1;
}

SourcePos macro_use_position(SourcePos name_pos) { return last_use.in_expansion ? last_use.anchor : name_pos; }
