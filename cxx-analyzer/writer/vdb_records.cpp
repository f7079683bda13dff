// The VDB line forms (see vdb_records.h). Each function checks its names,
// then prints its one form; nothing else in the writer prints a record.
#include "vdb_records.h"

#include <cstdint>
#include <cstring>

#include "writer_state.h"

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Records go into the stream's buffer without a lock per call and without a
// format to parse: the writer prints several records for every source line,
// and printf-style calls were a fifth of a compilation. The analyzer has one
// thread; write errors still reach the stream's error flag, which the close
// checks.
void put_char(FILE* out, char c) { putc_unlocked(c, out); }
void put_text(FILE* out, const char* text) { fputs_unlocked(text, out); }
void put_number(FILE* out, long long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  // The magnitude in unsigned arithmetic, so that the most negative value
  // prints as well.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  fwrite_unlocked(p, 1, static_cast<size_t>(end - p), out);
}
// A record's opening letters: the record kind, a type letter, a blank.
void put_head(FILE* out, char record, char type) {
  put_char(out, record);
  put_char(out, type);
  put_char(out, ' ');
}

// The name operand: in double quotes when asked for or when it holds a blank.
void put_name(FILE* out, const char* name, VdbQuote quote) {
  if (quote == VdbQuote::always || std::strchr(name, ' ') != nullptr) {
    put_char(out, '"');
    put_text(out, name);
    put_char(out, '"');
  } else {
    put_text(out, name);
  }
}

void put_pos(FILE* out, const VdbPos& pos) {
  put_char(out, ' ');
  put_number(out, pos.line);
  if (pos.column >= 0) {
    put_char(out, '.');
    put_number(out, pos.column);
  }
}

// A section or cross-reference line: `kind` directly followed by the file's
// root name. The name is the rest of the line, blanks and all, so it is never
// quoted: the reader takes such a line's text as it stands, and a quoted name
// would name no entity.
bool put_file_line(char kind, const char* path) {
  if (!gen.vdb || !vdb_name_ok(path)) return false;
  put_char(gen.vdb, kind);
  put_text(gen.vdb, vdb_root_name(path).c_str());
  put_char(gen.vdb, '\n');
  return true;
}

// Whether any of the eight bytes of `word` is a double quote or a control
// character. Names are checked before every record (paths and qualified
// names, often a hundred characters), and the check byte by byte was 6% of
// a compilation. The classic tests: a byte below n sets its high bit in
// (x - n*0x01..01) & ~x; an equal byte is a zero byte of x ^ c*0x01..01.
// A borrow may flag a byte above a real hit, never a word without one.
bool word_has_bad_name_byte(uint64_t x) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  constexpr uint64_t highs = 0x8080808080808080ull;
  const auto below = [&](uint64_t v, uint64_t n) { return (v - n * ones) & ~v & highs; };
  return (below(x, 0x20) | below(x ^ ('"' * ones), 1) | below(x ^ (0x7f * ones), 1)) != 0;
}

}  // namespace

bool vdb_name_ok(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  const size_t length = std::strlen(name);
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, name + i, sizeof word);
    if (word_has_bad_name_byte(word)) return false;
  }
  for (; i < length; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '"' || is_control(c)) return false;
  }
  return true;
}

std::string vdb_root_name(const char* path) {
  std::string name = "/#root";
  if (path[0] != '/') name += '/';
  name += path;
  return name;
}

bool vdb_entity(char record, char type, const char* name, VdbQuote quote) {
  if (!gen.vdb || !vdb_name_ok(name)) return false;
  put_head(gen.vdb, record, type);
  put_name(gen.vdb, name, quote);
  put_char(gen.vdb, '\n');
  return true;
}

bool vdb_entity2(char record, char type, const char* name, const char* shown, VdbQuote quote,
                 VdbQuote shown_quote) {
  if (!shown || !*shown) return vdb_entity(record, type, name, quote);
  if (!gen.vdb || !vdb_name_ok(name) || !vdb_name_ok(shown)) return false;
  put_head(gen.vdb, record, type);
  put_name(gen.vdb, name, quote);
  put_char(gen.vdb, ' ');
  put_name(gen.vdb, shown, shown_quote);
  put_char(gen.vdb, '\n');
  return true;
}

bool vdb_select(const char* name) {
  if (!gen.vdb || !vdb_name_ok(name)) return false;
  put_char(gen.vdb, 'E');
  put_name(gen.vdb, name, VdbQuote::as_needed);
  put_char(gen.vdb, '\n');
  return true;
}

void vdb_container() {
  if (gen.vdb) put_text(gen.vdb, "^\n");
}

bool vdb_block_open(const char* name) {
  if (!gen.vdb || !vdb_name_ok(name)) return false;
  put_char(gen.vdb, '{');
  put_name(gen.vdb, name, VdbQuote::as_needed);
  put_char(gen.vdb, '\n');
  return true;
}

void vdb_block_close() {
  if (gen.vdb) put_text(gen.vdb, "}\n");
}

void vdb_last_section() {
  if (gen.vdb) put_text(gen.vdb, "|\n");
}

bool vdb_file_block(const char* path) {
  if (!put_file_line('{', path)) return false;
  vdb_last_section();
  return true;
}

bool vdb_file_section(const char* path) {
  if (!put_file_line('<', path)) return false;
  vdb_last_section();
  return true;
}

bool vdb_xref_file(const char* path) { return put_file_line('X', path); }

void vdb_stream_title(FILE* stream, const char* name) { std::fprintf(stream, "<%s\n", name); }

void vdb_error_close() {
  if (!gen.vdb) return;
  put_text(gen.vdb, "# error close next\n");
  vdb_block_close();
}

void vdb_attr(char letter, long long value) {
  if (!gen.vdb) return;
  put_head(gen.vdb, 'S', letter);
  put_number(gen.vdb, value);
  put_char(gen.vdb, '\n');
}

void vdb_attr_list(char letter, const long long* values, int count) {
  if (!gen.vdb) return;
  put_char(gen.vdb, 'S');
  put_char(gen.vdb, letter);
  for (int i = 0; i < count; i++) {
    put_char(gen.vdb, ' ');
    put_number(gen.vdb, values[i]);
  }
  put_char(gen.vdb, '\n');
}

void vdb_attr_pos(char letter, VdbPos pos) {
  if (!gen.vdb) return;
  put_char(gen.vdb, 'S');
  put_char(gen.vdb, letter);
  put_pos(gen.vdb, pos);
  put_char(gen.vdb, '\n');
}

bool vdb_attr_text(char letter, const char* text) {
  // The text runs to the end of the line, so only a line break could harm;
  // a quote inside it is read as part of the text.
  if (!gen.vdb || text == nullptr) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
    if (is_control(*p)) return false;
  put_head(gen.vdb, 'S', letter);
  put_text(gen.vdb, text);
  put_char(gen.vdb, '\n');
  return true;
}

bool vdb_link(char type, const char* source, VdbQuote source_quote, const char* target, VdbQuote target_quote,
              const VdbPos* pos) {
  if (!gen.vdb || !vdb_name_ok(source) || !vdb_name_ok(target)) return false;
  put_head(gen.vdb, 'L', type);
  put_name(gen.vdb, source, source_quote);
  put_char(gen.vdb, ' ');
  put_name(gen.vdb, target, target_quote);
  if (pos) put_pos(gen.vdb, *pos);
  put_char(gen.vdb, '\n');
  return true;
}

bool vdb_mlink(char type, const char* target, VdbQuote quote, const VdbPos* pos) {
  if (!gen.vdb || !vdb_name_ok(target)) return false;
  put_head(gen.vdb, 'M', type);
  put_name(gen.vdb, target, quote);
  if (pos) put_pos(gen.vdb, *pos);
  put_char(gen.vdb, '\n');
  return true;
}

bool vdb_include_link(const char* path, int line) {
  if (!vdb_name_ok(path)) return false;
  VdbPos pos{line, -1};
  return vdb_link('I', "|", VdbQuote::as_needed, vdb_root_name(path).c_str(), VdbQuote::always, &pos);
}
