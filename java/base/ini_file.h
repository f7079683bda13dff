// velmor-java's ini file "velmor.ini": the one place of configuration
// outside the command line (section "NOLK", key "Trace").
//
// The file is the first readable of "velmor.ini" in the directory of the
// running program (found through /proc/self/exe, never through the current
// directory or the environment) and /etc/velmor.ini. The reader: a line
// [name] opens a section, a line key=value gives a key; section and key
// names compare without regard to case; blanks around names and values are
// dropped; a value in double quotes loses them; CR LF reads like LF; every
// other line (a ';' comment among them) is ignored.
#pragma once

#include <cstddef>

namespace jv {

// The value of `key` in `section`, or `fallback` when there is no such key
// or no readable file; at most size - 1 characters (255 for a buffer of 256).
void ini_get_string(const char* section, const char* key, const char* fallback, char* out, size_t size);

// The same from one named file (the tests' way in).
void ini_get_string_from(const char* path, const char* section, const char* key, const char* fallback, char* out,
                         size_t size);

}  // namespace jv
