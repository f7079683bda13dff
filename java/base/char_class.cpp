// The character-class table (see char_class.h). Written as the classes of
// the 128 ASCII values; every byte from 128 to 255, read as a signed value,
// is a name character (Java names are Unicode, and a name is kept as the
// UTF-8 bytes of its source: name_bytes.h), and the values 128 to 255 as
// numbers (the end-of-input code among them) start as "other".
#include "char_class.h"

#include <cstddef>

#include "name_bytes.h"

namespace jv {

namespace {

// The classes of 0..127, sixteen to a row.
constexpr uint8_t kAscii[128] = {
    // NUL..SI: tab 0, LF VT FF CR 1
    2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 1, 1, 1, 2, 2,
    // DLE..US: Ctrl-Z (26) is a blank
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2,
    // space ! " # $ % & ' ( ) * + , - . /
    0, 4, 7, 2, 5, 3, 4, 6, 3, 3, 3, 3, 3, 3, 4, 3,
    // 0-9 : ; < = > ?
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 3, 2, 4, 4, 4, 3,
    // @ A-O
    2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    // P-Z [ \ ] ^ _
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2, 2, 2, 3, 5,
    // ` a-o
    2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    // p-z { | } ~ DEL
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 3, 4, 3, 3, 2,
};

constexpr std::array<uint8_t, 384> initial_table() {
  std::array<uint8_t, 384> cls{};
  for (int c = -128; c < 256; ++c)
    cls[static_cast<size_t>(c + 128)] = c >= 0 && c < 128      ? kAscii[c]
                                        : is_non_ascii_name_byte(c) ? static_cast<uint8_t>(CC_IDENT)
                                                                    : static_cast<uint8_t>(CC_OTHER);
  return cls;
}

}  // namespace

// Constant-initialized: filled before any code of the program runs.
std::array<uint8_t, 384> char_class_table = initial_table();

void set_char_class(int c, uint8_t cls) {
  if (c >= -128 && c < 256) char_class_table[static_cast<size_t>(c + 128)] = cls;
}

}  // namespace jv
