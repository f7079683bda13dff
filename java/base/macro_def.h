// Macro definitions of velmor-java: the stored body of a macro and the one
// routine that makes or changes a definition (used by #define and by -D,
// -U and the option markers).
//
// A macro is a symbol-table definition of kind macro whose body points to a
// MacroBody; a macro without a body (after #undef or -U) is undefined but
// keeps its definition record, and a later definition gives it a new body.
#pragma once

#include <cstdint>

#include "macro_rules.h"
#include "symtab.h"

namespace jv {

// Bits of MacroBody::flags.
enum : uint8_t {
  MB_BUILTIN = 0x1,              // defined, __FILE__, __LINE__
  MB_EXPANDING = MX_EXPANDING,   // its expansion text is being read
  MB_USED_UP = MX_USED_UP,       // that text has been read to its end
  MB_IMMUTABLE = 0x8,            // definitions cannot change the text
  MB_VARIADIC = 0x10,            // the formal list ended with "..."
  MB_EAT_NEXT = 0x20,            // the text begins with "./."
  MB_COLLECTING = MX_COLLECTING, // the arguments of a call are being collected
};

// Pool tag 3. A formal parameter i (from 1) is stored in the text as the
// byte 1 followed by the byte i; a byte 1 of the source is stored as a
// blank, so every other byte of the source (UTF-8 text included) stays.
struct MacroBody {
  char* text;
  int32_t nformals;   // -1 for an object-like macro
  int32_t length;     // of the text
  int32_t expansion;  // macro expansion's word; 0 at definition
  uint8_t flags;      // MB_*
  uint32_t nosubst;   // bit i-1: formal i stands next to a pasting operator
};

// Makes or changes the definition of `name` (kept, not copied; so is the
// text). An equal text (macro_text_equal) changes nothing; an immutable body
// keeps its text (a non-variadic one takes the new number of formals) and
// null is returned; a body the expander is reading is left alone with the
// warning "macro %s in use, directive ignored" and null is returned; any
// other body is overwritten.
defn* macro_def(const char* name, char* text, int nformals, int length, uint8_t flags, uint32_t nosubst);
// #undef and -U: detaches the body of `macro` (a defined macro), unless the
// expander is reading it (the same warning; 0 then, else 1).
int macro_undef(defn* macro);

}  // namespace jv
