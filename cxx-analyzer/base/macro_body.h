// The stored form of one macro definition.
//
// A macro is a symbol-table definition of kind macro whose body points to a
// MacroBody; an undefined macro (after #undef) keeps its definition record
// but has no body. The replacement text is kept already prepared for the
// expander: a formal parameter reference is the byte 1 followed by a byte
// holding the parameter's 1-based index, a line continuation is the byte
// 0x1A (read as a blank), and comments are single blanks.
#pragma once

#include <cstdint>

#include "macro_rules.h"

// Bits of MacroBody::flags.
enum : uint8_t {
  MB_BUILTIN = 0x01,    // __DATE__, __TIME__, __LINE__, __FILE__ and defined
  MB_DISABLED = MX_EXPANDING,  // its expansion is being read: the name does not expand
  MB_USED_UP = MX_USED_UP,     // its expansion text has been read to the end
  MB_IMMUTABLE = 0x08,  // a backquote followed the name: redefinitions are ignored
  MB_VARIADIC = 0x10,
  MB_EAT_NEXT = 0x20,  // the text begins with "./.": the word after the name vanishes
  // The expander is collecting the arguments of a call of this macro; like
  // MB_DISABLED it makes #undef, #pragma pop_macro and a redefinition leave
  // the body alone, since the expander still reads it.
  MB_COLLECTING = MX_COLLECTING,
};

// The marker bytes inside a prepared replacement text.
enum : char {
  MB_FORMAL_REF = 0x01,    // followed by the formal's 1-based index
  MB_CONTINUATION = 0x1A,  // a backslash-newline, read as a blank
};

struct MacroBody {
  char* text;        // NUL-terminated replacement text
  int32_t nformals;  // -1 for an object-like macro, else the number of formals
  int32_t length;    // bytes stored (0 for an empty text)
  uint8_t flags;     // MB_* bits
  uint32_t nosubst;  // bit (i-1) mod 32: actual i is not expanded while collected
  char* follow;      // follow-on text the name must be followed by, or null
};
