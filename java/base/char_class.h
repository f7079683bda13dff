// The character classes of velmor-java's input: every value a reader can
// meet, the signed bytes -128..127 and the end-of-input code 253, has one.
//
// The table is data, indexed by the value as delivered; the option parser
// reads it for -D names, the input layer for everything it reads. The class
// of the end-of-input code is set when the lexer starts (init_keywords).
#pragma once

#include <array>
#include <cstdint>

namespace jv {

enum CharClass : uint8_t {
  CC_BLANK = 0,      // tab, space, Ctrl-Z
  CC_NEWLINE = 1,    // LF, VT, FF, CR
  CC_OTHER = 2,
  CC_OPERATOR = 3,   // an operator character of its own
  CC_COMBINING = 4,  // an operator character that may combine with the next
  CC_IDENT = 5,      // '$', letters, '_', the bytes from 0x80
  CC_QUOTE = 6,
  CC_DQUOTE = 7,
  CC_DIGIT = 8,
  CC_END = 9,        // the end-of-input code
};

// The end-of-input code; no data byte is delivered as this value.
constexpr int kEndOfInput = 253;

// The table, indexed by the value + 128 for -128..255 (read through
// char_class: the readers ask for the class of every character).
extern std::array<uint8_t, 384> char_class_table;

// The class of `c`, a value from -128 to 255.
inline uint8_t char_class(int c) {
  return c >= -128 && c < 256 ? char_class_table[c + 128] : static_cast<uint8_t>(CC_OTHER);
}
// Changes the class of `c` (the lexer's start gives kEndOfInput CC_END).
void set_char_class(int c, uint8_t cls);

// Identifier characters: an identifier start, or a digit.
inline bool is_ident_char(int c) {
  uint8_t k = char_class(c);
  return k == CC_IDENT || k == CC_DIGIT;
}

}  // namespace jv
