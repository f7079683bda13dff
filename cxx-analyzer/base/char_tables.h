// The character tables that every reader of the C/C++ front end consults.
//
// Source bytes are read as signed values (-128 to 127), so the tables are
// indexed by that value; the end of all input is the value 253 (LX_EOI),
// which no byte of a text can produce (a real 0xFD byte reads as -3). The
// class table has an entry for it; the flag table does not. The multi-byte
// length tables are indexed by the unsigned byte and tell how many bytes a
// character that starts with that byte occupies in the current code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The end of all input.
constexpr int LX_EOI = 253;

// Character classes.
enum : uint8_t {
  CC_BLANK = 0,     // TAB, CR, Ctrl-Z, space
  CC_NEWLINE = 1,   // LF, VT, FF
  CC_OTHER = 2,     // control characters, # ; @ [ \ ] `, DEL; bytes from 0x80
                    // under code pages other than UTF-8
  CC_OP1 = 3,       // % ( ) * + , - / : ? ^ { } ~
  CC_OP2 = 4,       // ! & . < = > |  (may combine with the next character)
  CC_IDSTART = 5,   // $ A-Z _ a-z; bytes from 0x80 under UTF-8
  CC_APOS = 6,      // '
  CC_QUOTE = 7,     // "
  CC_DIGIT = 8,     // 0-9
  CC_END = 9,       // the end value 253 only
};

// Character flag bits.
enum : uint32_t {
  CF_IDENT = 0x1,       // letters, digits, _ $; bytes from 0x80 under UTF-8
  CF_OCTAL = 0x2,       // 0-7
  CF_DECIMAL = 0x4,     // 0-9
  CF_HEX = 0x8,         // 0-9 a-f A-F
  CF_PATHOP = 0x10,     // # . / ^
  CF_INTSUFFIX = 0x20,  // L U l u
  CF_NUMSUFFIX = 0x40,  // F f L U l u
  CF_STRPREFIX = 0x80,  // R S s L U l u
  CF_DECLPUNCT = 0x200, // & ( ) * [ ]
};

// Indexed by value + 128 for the values -128..253; entries 128..252 are
// never read. Writable: a compilation start marks the end value's entry, and
// a change of code page rewrites the entries of the bytes from 0x80 in both
// tables (set_mb_table).
extern std::array<uint8_t, 382> char_class_table;
extern std::array<uint32_t, 256> char_flags_table;

// The class of a character value (-128..127 or LX_EOI).
// (Indexed from the table's middle by the value itself, which spares the
// addition in every reader's loop.)
inline int char_class(int c) { return char_class_table.data()[128 + static_cast<ptrdiff_t>(c)]; }
// The flags of a character value (-128..127); the end value has none.
inline uint32_t char_flags(int c) {
  return (c >= -128 && c <= 127) ? char_flags_table[c + 128] : 0;
}
inline bool is_ident_char(int c) { return (char_flags(c) & CF_IDENT) != 0; }

// Multi-byte length tables.
enum class CodePage : uint8_t { ascii, sjis, utf8, euc, generic };
// The current table. Source files are UTF-8 by default on this platform;
// the code-page options choose another table.
extern const uint8_t* mb_length;
// Chooses the length table of `page`, and the reading of the bytes from 0x80
// in the class and flag tables: name characters under UTF-8, "other" under
// every other page.
void set_mb_table(CodePage page);
// Bytes occupied by the character whose first byte has the value `c`.
inline int mb_char_length(int c) { return mb_length[static_cast<uint8_t>(c)]; }

// Follows the bytes of multi-byte characters through a text, so that a byte
// inside a character (a Shift-JIS second byte 0x5C looks like a backslash)
// is not taken for what it would be on its own. A line end always ends a
// character; under UTF-8 so does any byte that is not a continuation byte,
// so that a stray lead byte (a Latin-1 text read as UTF-8) cannot swallow a
// closing quote.
struct MbTracker {
  int trail = 0;
  // True when `c` is a later byte of the character begun before it.
  bool inside(int c) {
    if (trail > 0 && char_class(c) != CC_NEWLINE && c != LX_EOI &&
        (!mb_utf8_active() || (static_cast<uint8_t>(c) & 0xC0) == 0x80)) {
      --trail;
      return true;
    }
    trail = (c >= -128 && c <= 127) ? mb_char_length(c) - 1 : 0;
    return false;
  }
  static bool mb_utf8_active();
};
