// The line builder of the token-dump test tools (nolk-tokdump, java-tokdump):
// one token per line,
//
//   FILE:LINE:COLUMN CODE [NAME] [TEXT] [=VALUE] [<MACRO]
//
// FILE is relative to the current directory when it lies below it. Each tool
// adds the parts its own token record has; the position and the code are
// common.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tokdump {

// Records the current directory and gives stdout a large buffer: the dump
// of one source runs to many megabytes.
void start();

// One line, built by hand: a large source gives millions of tokens, and
// formatting each line with printf was most of the tool's own time. The
// longest parts are a file name (below 4,096 bytes), an identifier and a
// macro name, each bounded by the analyzers' limits; they are cut (never
// beyond the buffer) so that the fixed parts, at most four numbers and a few
// separators, always fit in the room kept for them and need no check.
struct DumpLine {
  static constexpr size_t kFixedRoom = 128;
  char text[16384];
  size_t length = 0;
  // "FILE:LINE:" at the start of `text`, as begin_line left it for this
  // object's last line: runs of tokens share file and line, and a line kept
  // from one token to the next starts from it without copying it again.
  const void* prefix_file = nullptr;
  int32_t prefix_line = 0;
  size_t prefix_length = 0;

  void add(const char* s);
  void add(const char* s, size_t n);
  void add(char c) { text[length++] = c; }
  // Two characters (" =", " <") without measuring a string; cut at the
  // same place as add(const char*).
  void add(char a, char b) {
    constexpr size_t limit = sizeof text - kFixedRoom;
    if (length >= limit) return;
    text[length++] = a;
    if (length < limit) text[length++] = b;
  }
  void add_number(int32_t value);
  // The name part: `name` when given, EOF for code 0, NL for the line-end
  // codes, the character in single quotes for a printable one, else '-'.
  void add_name(const char* name, int32_t code);
  // Writes the line with its line end to stdout.
  void finish();
};

// Starts `line` afresh with "FILE:LINE:COLUMN CODE ". `file` identifies the file
// record (its address names one file for the whole run), `name` is its name.
void begin_line(DumpLine& line, const void* file, const char* name, int32_t line_no, int32_t column,
                int32_t code);

}  // namespace tokdump
