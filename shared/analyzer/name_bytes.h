// The bytes beyond ASCII that belong to names: one rule for the character
// tables of both analyzers.
//
// Sources are UTF-8 text. The compilers whose code is analysed read a
// character beyond ASCII as a letter of a name (gcc in C and C++, every Java
// compiler), and the analyzers keep a name as the bytes of its source without
// decoding it. So every byte of such a character, its lead byte and its
// continuation bytes alike, is a name character, at the start of a name as
// well as inside it: `café` and `cafè` stay two names, and the writer spells
// each with the bytes the source has. The tables index a byte by its signed
// value, so these are the values -128 to -1 (the bytes 0x80 to 0xFF).
//
// The C/C++ analyzer applies the rule while its code page is UTF-8 (the
// default); the other code pages read these bytes as before, as characters
// of no name (their multi-byte characters may end in an ASCII byte, which a
// name must not swallow).
#pragma once

// Whether `c`, a source byte read as a signed value, is part of a name in
// UTF-8 text.
constexpr bool is_non_ascii_name_byte(int c) { return c >= -128 && c < 0; }
