// The token-dump line builder (see token_dump.h).
#include "token_dump.h"

#include <unistd.h>

#include <cstddef>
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

// Writes the decimal digits of `u` at `p`; returns the end.
char* put_digits(char* p, uint32_t u) {
  size_t width = 1;
  for (uint32_t rest = u; rest >= 10; rest /= 10) ++width;
  char* end = p + width;
  char* q = end;
  do {
    *--q = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  return end;
}

// The texts of 0 to 999: every column and token code of ordinary sources.
// Four bytes are copied at once; the line's fixed room takes the extra one.
struct SmallNumber {
  char text[4];
  size_t length;
};
constexpr uint32_t kSmallNumbers = 1000;
struct SmallNumberTable {
  SmallNumber entry[kSmallNumbers];
};

constexpr SmallNumberTable make_small_numbers() {
  SmallNumberTable t{};
  for (uint32_t v = 0; v < kSmallNumbers; ++v) {
    SmallNumber& n = t.entry[v];
    size_t width = v >= 100 ? 3 : v >= 10 ? 2 : 1;
    uint32_t u = v;
    for (size_t i = width; i > 0; --i) {
      n.text[i - 1] = static_cast<char>('0' + u % 10);
      u /= 10;
    }
    n.length = width;
  }
  return t;
}
constexpr SmallNumberTable small_numbers = make_small_numbers();

char* put_number(char* p, int32_t value) {
  uint32_t u = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  if (value < 0) *p++ = '-';
  if (u < kSmallNumbers) {
    memcpy(p, small_numbers.entry[u].text, 4);
    return p + small_numbers.entry[u].length;
  }
  return put_digits(p, u);
}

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
  // A local cursor: the stores of characters could alias `length`, so
  // adding a character at a time reloaded and stored it for every digit.
  length = static_cast<size_t>(put_number(text + length, value) - text);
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
  FILE* out = stdout;
#ifdef __GLIBC__
  // A line that fits in what is left of the stream's buffer is put there
  // directly, as the C library's own putc_unlocked puts a character: fwrite
  // took about a hundred instructions a line on its general path, more than
  // copying the line's characters. The rest goes through fwrite, which
  // writes the full buffer out (or sets the buffer up at the first line).
  if (out->_IO_write_ptr != nullptr && static_cast<size_t>(out->_IO_write_end - out->_IO_write_ptr) >= length) {
    memcpy(out->_IO_write_ptr, text, length);
    out->_IO_write_ptr += length;
    return;
  }
#endif
  // The tool has one thread: fwrite's lock costs more than the line's
  // characters, so the stream is written without it.
  fwrite_unlocked(text, 1, length, out);
}

void begin_line(DumpLine& line, const void* file, const char* name, int32_t line_no, int32_t column,
                int32_t code) {
  // Runs of tokens share their file and line: "FILE:LINE:" stays at the
  // start of the line from its last use. A name longer than the line's room
  // is cut as add cuts it.
  if (line.prefix_length == 0 || file != line.prefix_file || line_no != line.prefix_line) {
    if (file != last_file || last_shown == nullptr) {
      last_file = file;
      last_shown = shown_file(name);
      last_shown_length = strlen(last_shown);
    }
    size_t n = last_shown_length;
    if (n > sizeof line.text - DumpLine::kFixedRoom) n = sizeof line.text - DumpLine::kFixedRoom;
    memcpy(line.text, last_shown, n);
    char* p = line.text + n;
    *p++ = ':';
    p = put_number(p, line_no);
    *p++ = ':';
    line.prefix_file = file;
    line.prefix_line = line_no;
    line.prefix_length = static_cast<size_t>(p - line.text);
  }
  // The prefix and the fixed parts fit.
  char* p = line.text + line.prefix_length;
  p = put_number(p, column);
  *p++ = ' ';
  p = put_number(p, code);
  *p++ = ' ';
  line.length = static_cast<size_t>(p - line.text);
}

}  // namespace tokdump
