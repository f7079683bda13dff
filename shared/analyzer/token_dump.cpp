// The token-dump line builder (see token_dump.h).
#include "token_dump.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tokdump {

namespace {

char stdout_buffer[1 << 20];
char cwd_prefix[4096];
size_t cwd_prefix_length = 0;

const char* shown_file(const char* name) {
  size_t n = cwd_prefix_length;
  if (n > 0 && strncmp(name, cwd_prefix, n) == 0 && name[n] == '/') return name + n + 1;
  return name;
}

// Runs of tokens come from the same file, so the shown name of the last file
// is kept. File records live until the process ends, so a record's address
// names the same file for the whole run.
const void* last_file = nullptr;
const char* last_shown = nullptr;
size_t last_shown_length = 0;

}  // namespace

void start() {
  if (!getcwd(cwd_prefix, sizeof cwd_prefix)) cwd_prefix[0] = 0;
  cwd_prefix_length = strlen(cwd_prefix);
  // The buffer is given, since the C library ignores the size of one it is
  // to allocate itself and keeps writing in blocks of 4 KB.
  setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
}

void DumpLine::add(const char* s) { add(s, strlen(s)); }

void DumpLine::add(const char* s, size_t n) {
  const size_t limit = sizeof text - kFixedRoom;
  if (length >= limit) return;
  if (n > limit - length) n = limit - length;
  memcpy(text + length, s, n);
  length += n;
}

void DumpLine::add_number(int32_t value) {
  char digits[16];
  int n = 0;
  uint32_t u = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (value < 0) add('-');
  while (n > 0) add(digits[--n]);
}

void DumpLine::add_name(const char* name, int32_t code) {
  if (name != nullptr) {
    add(name);
  } else if (code == 0) {
    add("EOF");
  } else if (code == '\n' || code == '\v' || code == '\f') {
    add("NL");
  } else if (code > 32 && code < 127) {
    add('\'');
    add(static_cast<char>(code));
    add('\'');
  } else {
    add('-');
  }
}

void DumpLine::finish() {
  add('\n');
  fwrite(text, 1, length, stdout);
}

void begin_line(DumpLine& line, const void* file, const char* name, int32_t line_no, int32_t column,
                int32_t code) {
  if (file != last_file || last_shown == nullptr) {
    last_file = file;
    last_shown = shown_file(name);
    last_shown_length = strlen(last_shown);
  }
  line.add(last_shown, last_shown_length);
  line.add(':');
  line.add_number(line_no);
  line.add(':');
  line.add_number(column);
  line.add(' ');
  line.add_number(code);
  line.add(' ');
}

}  // namespace tokdump
