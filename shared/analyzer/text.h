// In-place text helpers of the analyzers: case mapping, byte replacement and
// the two path helpers that spell a path the way the analyzer keeps it
// (forward slashes, no quotes, no trailing slash).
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
