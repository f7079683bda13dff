// Reading a replacement text: scan_macro_body.
//
// The text is read character by character from the input and stored the way
// the expander wants it: a formal parameter becomes the byte 1 and its index,
// a line continuation the byte 0x1A, a block comment one blank (nothing under
// K&R rules, where it pastes its neighbours). While reading, the paste state
// follows the ## operator so that the formals whose arguments are pasted get
// their bit in the no-substitution mask: an argument that is pasted is not
// expanded before it is substituted. The paste state is
//   0  nothing pending,
//   1  a name was just read,
//   2  a K&R comment followed a name (the next name is pasted to it),
//   3  a "##" is pending after something that is not a formal.
// Without formal parameters "##" has nothing to paste and is dropped.
#include <cstring>

#include "char_tables.h"
#include "file_track.h"
#include "input.h"
#include "macro_body.h"
#include "macro_def.h"
#include "option_words.h"
#include "pool.h"

namespace {

constexpr size_t kNameKeep = 1023;

// The text being stored, in pool memory that doubles when it is full.
struct BodyText {
  char* data;
  size_t length;
  size_t capacity;

  // Makes room for `n` more bytes and the final NUL; the capacity doubles
  // as often as one byte at a time would have doubled it.
  void reserve(size_t n) {
    if (length + n < capacity) return;
    size_t grown = capacity;
    while (length + n >= grown) grown *= 2;
    char* fresh = static_cast<char*>(pool_alloc(grown));
    std::memcpy(fresh, data, length);
    data = fresh;
    capacity = grown;
  }
  void put(char c) {
    reserve(1);
    data[length++] = c;
  }
  void put(const char* s, size_t n) {
    reserve(n);
    std::memcpy(data + length, s, n);
    length += n;
  }
  char last() const { return length ? data[length - 1] : '\0'; }
};

bool is_line_end(int c) { return c != LX_EOI && char_class(c) == CC_NEWLINE; }

// The bytes that the body reader stores as they are, with no rule of their
// own: not a NUL (the reader's end of a buffer), a line end, a backslash,
// a quote, '/', '#', '0' (the start of a hexadecimal number), the byte of a
// formal reference (stored as a blank), and, when the macro has formals, no
// character that starts a name. The class table is read at each call: a
// compilation may change it.
struct BodyBytes {
  bool plain(int c, bool has_formals) const {
    if (c == 0 || c == '\\' || c == '\'' || c == '"' || c == '/' || c == '#' || c == '0' ||
        c == MB_FORMAL_REF)
      return false;
    const int cls = char_class(c);
    if (cls == CC_NEWLINE) return false;
    return !(has_formals && cls == CC_IDSTART);
  }
};
constexpr BodyBytes body_bytes{};

// A byte of the input as it is stored. The byte that marks a formal
// reference means something only where this reader wrote it: met in the
// input (a control character in a source or a -D value) it is stored as a
// blank, so that the expander never takes it for a reference.
char input_byte(int c) { return c == MB_FORMAL_REF ? ' ' : static_cast<char>(c); }

bool is_hex(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t formal_bit(int k) { return 1u << ((k - 1) % 32); }

// Whether the next line of the input begins with `word`; nothing is consumed.
bool next_line_begins(const char* word) {
  int read = 0;
  bool match = true;
  for (const char* w = word; *w; ++w) {
    int c = next_char();
    if (c == LX_EOI) {
      match = false;
      break;
    }
    ++read;
    if (c != *w) {
      match = false;
      break;
    }
  }
  while (read-- > 0) unget_char();
  return match;
}

// Copies a literal whose opening quote is stored; returns the character after
// it (the end value when the input ended inside it).
int copy_literal(BodyText& out, int quote) {
  MbTracker mb;
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) return c;
    if (mb.inside(c)) {
      out.put(input_byte(c));
      continue;
    }
    if (c == quote) {
      out.put(static_cast<char>(c));
      return next_char();
    }
    if (is_line_end(c)) {
      lx_newline();
      continue;
    }
    if (c == '\\') {
      int e = next_char();
      if (e == LX_EOI) return e;
      if (is_line_end(e)) {
        lx_newline();  // an escaped line end is dropped with its backslash
        continue;
      }
      out.put('\\');
      out.put(input_byte(e));
      mb.trail = 0;
      continue;
    }
    out.put(input_byte(c));
  }
}

// Reads the name that begins with `c` (at most kNameKeep characters are kept)
// into `name`; returns the character after it.
int read_name(int c, char* name) {
  size_t n = 0;
  while (c != LX_EOI && is_ident_char(c)) {
    if (n < kNameKeep) name[n++] = static_cast<char>(c);
    c = next_char();
  }
  name[n] = '\0';
  return c;
}

// A formal pasted with "##" keeps its argument unexpanded, except right after
// a number such as 0x##n, whose argument is pasted as a digit string.
bool pasted_after_number(const BodyText& t) {
  if (t.length < 4) return false;
  char c = t.data[t.length - 3];
  if (c >= '0' && c <= '9') return true;
  return (c == 'x' || c == 'X') && t.data[t.length - 4] == '0';
}

// A single quote right after a digit of a number and before another digit
// separates digits (1'000, 0xFF'FF): it starts no character literal, which
// would run on over the following lines. The next character is looked at,
// not consumed.
bool digit_separator(const BodyText& t) {
  size_t start = t.length;
  while (start > 0 && is_ident_char(static_cast<signed char>(t.data[start - 1]))) --start;
  if (start == t.length || t.data[start] < '0' || t.data[start] > '9') return false;
  if (start > 0 && t.data[start - 1] == MB_FORMAL_REF) return false;  // a formal's index byte
  int n = next_char();
  if (n != LX_EOI) unget_char();
  return is_hex(n);
}

}  // namespace

char* scan_macro_body(uint32_t* nosubst, const PoolList* formals, int* length, int mode) {
  BodyText t{static_cast<char*>(pool_alloc(16)), 0, 16};
  bool has_formals = formals && formals->first;
  bool kr = (LanguageFlags & LF_KR) != 0;
  uint32_t mask = 0;
  int last_formal = 0;  // F: the formal index of the last name read
  int paste = 0;        // P
  bool seen = false;    // a name or literal has been stored (mode 1 pastes the next one)
  char name[kNameKeep + 1];
  int c = next_char();
  for (;;) {
    if (mode == 2 && is_line_end(c) && !next_line_begins("PT_end")) {
      t.put(' ');
      lx_newline();
      c = next_char();
      continue;
    }
    if (c == LX_EOI || is_line_end(c)) break;
    if (c == '\\') {
      int n = next_char();
      if (is_line_end(n)) {
        t.put(MB_CONTINUATION);
        lx_newline();
        paste = 0;
        c = next_char();
        continue;
      }
      if (n == '\r') {
        int m = next_char();
        if (is_line_end(m)) {
          t.put(MB_CONTINUATION);
          lx_newline();
          paste = 0;
          c = next_char();
          continue;
        }
        t.put("\\\r", 2);
        paste = 0;
        c = m;
        continue;
      }
      t.put('\\');
      paste = 0;
      c = n;
      continue;
    }
    if (c == '\'' && digit_separator(t)) {
      t.put('\'');
      paste = 0;
      c = next_char();
      continue;
    }
    if (c == '\'' || c == '"') {
      if (mode == 1 && seen) t.put("##", 2);
      t.put(static_cast<char>(c));
      c = copy_literal(t, c);
      seen = true;
      paste = 0;
      continue;
    }
    if (c == '/') {
      int n = next_char();
      if (n == '*') {
        skipcomment();
        if (!kr) {
          t.put(' ');
          paste = 0;
        } else if (paste != 0) {
          paste = 2;
        }
        c = next_char();
        continue;
      }
      if (n == '/') {
        if (skipCPPcomment(2) == '\\') {
          t.put(' ');
          paste = 0;
          c = next_char();
          continue;
        }
        break;  // the comment ran to the end of the line
      }
      t.put('/');
      paste = 0;
      c = n;
      continue;
    }
    if (!has_formals && c == '#') {
      int n = next_char();
      if (n == '#') {
        c = next_char();
        continue;
      }
      t.put('#');
      c = n;
      continue;
    }
    if (has_formals && char_class(c) == CC_IDSTART && t.last() != '0') {
      c = read_name(c, name);
      if ((mode == 1 && seen) || paste == 2) t.put("##", 2);
      // A reference holds its index in one byte: a formal beyond the 255th
      // stays a plain name.
      int k = find_formal(formals, name);
      if (k > 255) k = 0;
      if (k == 0) {
        t.put(name, std::strlen(name));
      } else {
        if (paste == 3 && !pasted_after_number(t)) mask |= formal_bit(k);
        t.put(MB_FORMAL_REF);
        t.put(static_cast<char>(k));
      }
      last_formal = k;
      paste = 1;
      seen = true;
      continue;
    }
    if (has_formals && c == '#') {
      if (paste != 0 && last_formal != 0) {
        mask |= formal_bit(last_formal);
        t.put('#');
        c = next_char();
        paste = 0;
        continue;
      }
      t.put('#');
      c = next_char();
      if (c == '#') paste = 3;
      continue;
    }
    if (c == '0') {
      t.put('0');
      c = next_char();
      if (c == 'x' || c == 'X') {
        t.put(static_cast<char>(c));
        c = next_char();
        while (c != LX_EOI && is_hex(c)) {
          t.put(static_cast<char>(c));
          c = next_char();
        }
      }
      paste = 0;
      continue;
    }
    t.put(input_byte(c));
    if (char_class(c) != CC_BLANK) paste = 0;
    c = next_char();
    if (c != LX_EOI && body_bytes.plain(c, has_formals)) {
      // This character and the bytes after it in the buffer that take the
      // same rule are stored in one piece: none of those bytes is a NUL, so
      // none ends a text or a block.
      bool blanks_only = char_class(c) == CC_BLANK;
      const char* p = _ipp;
      for (; body_bytes.plain(static_cast<signed char>(*p), has_formals); ++p)
        if (char_class(static_cast<signed char>(*p)) != CC_BLANK) blanks_only = false;
      if (!blanks_only) paste = 0;
      t.put(static_cast<char>(c));
      t.put(_ipp, static_cast<size_t>(p - _ipp));
      lx_column += static_cast<int32_t>(p - _ipp);
      _ipp = const_cast<char*>(p);
      c = next_char();
    }
  }
  t.data[t.length] = '\0';
  *length = static_cast<int>(t.length);
  *nosubst = mask;
  return t.data;
}
