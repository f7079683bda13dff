// Text helpers of the analyzers: case mapping, byte replacement, the two
// path helpers that spell a path the way the analyzer keeps it (forward
// slashes, no quotes, no trailing slash), the unquoting of an option's value
// and the comparison of macro replacement texts. All but unquote_arg work in
// place.
#pragma once

// Every character to lower or upper case (single-byte mapping of the locale).
void str_lower(char* text);
void str_upper(char* text);
// Every byte `from` becomes `to`.
void str_replace_char(char* text, char from, char to);

// The part after the last "/", or the whole path; a pointer into `path`.
char* path_basename(char* path);
const char* path_basename(const char* path);

// Rewrites a path in place: every backslash becomes "/" and surrounding
// double quotes go (the result then starts one character further; a path
// that only ends with a quote keeps it). The C/C++ analyzer also lets a
// doubled backslash stand for one and removes one trailing "/"; the Java
// analyzer keeps both as they are. Null stays null.
char* path_normalize(char* text);

// An option's value: null for an empty text (or null); a text that begins
// with a double quote without it, and without a closing one (then as a pool
// copy, so that the argument vector stays as it is); any other text itself.
const char* unquote_arg(const char* text);

// 1 when two macro replacement texts are equal apart from blanks and tabs at
// their start and end; a null text reads as "".
int macro_text_equal(const char* a, const char* b);
