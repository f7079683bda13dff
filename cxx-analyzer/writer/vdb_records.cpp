// The VDB line forms (see vdb_records.h). Each function checks its names,
// then prints its one form; nothing else in the writer prints a record.
#include "vdb_records.h"

#include <cstring>

#include "writer_state.h"

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The name operand: in double quotes when asked for or when it holds a blank.
void put_name(FILE* out, const char* name, VdbQuote quote) {
  if (quote == VdbQuote::always || std::strchr(name, ' ') != nullptr)
    std::fprintf(out, "\"%s\"", name);
  else
    std::fputs(name, out);
}

void put_pos(FILE* out, const VdbPos& pos) {
  if (pos.column < 0)
    std::fprintf(out, " %d", pos.line);
  else
    std::fprintf(out, " %d.%d", pos.line, pos.column);
}

// A section or cross-reference line: `kind` directly followed by the file's
// root name. The name is the rest of the line, blanks and all, so it is never
// quoted: the reader takes such a line's text as it stands, and a quoted name
// would name no entity.
bool put_file_line(char kind, const char* path) {
  if (!gen.vdb || !vdb_name_ok(path)) return false;
  std::fputc(kind, gen.vdb);
  std::fputs(vdb_root_name(path).c_str(), gen.vdb);
  std::fputc('\n', gen.vdb);
  return true;
}

}  // namespace

bool vdb_name_ok(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
    if (*p == '"' || is_control(*p)) return false;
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
  std::fprintf(gen.vdb, "%c%c ", record, type);
  put_name(gen.vdb, name, quote);
  std::fputc('\n', gen.vdb);
  return true;
}

bool vdb_entity2(char record, char type, const char* name, const char* shown, VdbQuote quote,
                 VdbQuote shown_quote) {
  if (!shown || !*shown) return vdb_entity(record, type, name, quote);
  if (!gen.vdb || !vdb_name_ok(name) || !vdb_name_ok(shown)) return false;
  std::fprintf(gen.vdb, "%c%c ", record, type);
  put_name(gen.vdb, name, quote);
  std::fputc(' ', gen.vdb);
  put_name(gen.vdb, shown, shown_quote);
  std::fputc('\n', gen.vdb);
  return true;
}

bool vdb_select(const char* name) {
  if (!gen.vdb || !vdb_name_ok(name)) return false;
  std::fputc('E', gen.vdb);
  put_name(gen.vdb, name, VdbQuote::as_needed);
  std::fputc('\n', gen.vdb);
  return true;
}

void vdb_container() {
  if (gen.vdb) std::fputs("^\n", gen.vdb);
}

bool vdb_block_open(const char* name) {
  if (!gen.vdb || !vdb_name_ok(name)) return false;
  std::fputc('{', gen.vdb);
  put_name(gen.vdb, name, VdbQuote::as_needed);
  std::fputc('\n', gen.vdb);
  return true;
}

void vdb_block_close() {
  if (gen.vdb) std::fputs("}\n", gen.vdb);
}

void vdb_last_section() {
  if (gen.vdb) std::fputs("|\n", gen.vdb);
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
  std::fputs("# error close next\n", gen.vdb);
  vdb_block_close();
}

void vdb_attr(char letter, long long value) {
  if (gen.vdb) std::fprintf(gen.vdb, "S%c %lld\n", letter, value);
}

void vdb_attr_list(char letter, const long long* values, int count) {
  if (!gen.vdb) return;
  std::fprintf(gen.vdb, "S%c", letter);
  for (int i = 0; i < count; i++) std::fprintf(gen.vdb, " %lld", values[i]);
  std::fputc('\n', gen.vdb);
}

void vdb_attr_pos(char letter, VdbPos pos) {
  if (!gen.vdb) return;
  std::fprintf(gen.vdb, "S%c", letter);
  put_pos(gen.vdb, pos);
  std::fputc('\n', gen.vdb);
}

bool vdb_attr_text(char letter, const char* text) {
  // The text runs to the end of the line, so only a line break could harm;
  // a quote inside it is read as part of the text.
  if (!gen.vdb || text == nullptr) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
    if (is_control(*p)) return false;
  std::fprintf(gen.vdb, "S%c %s\n", letter, text);
  return true;
}

bool vdb_link(char type, const char* source, VdbQuote source_quote, const char* target, VdbQuote target_quote,
              const VdbPos* pos) {
  if (!gen.vdb || !vdb_name_ok(source) || !vdb_name_ok(target)) return false;
  std::fprintf(gen.vdb, "L%c ", type);
  put_name(gen.vdb, source, source_quote);
  std::fputc(' ', gen.vdb);
  put_name(gen.vdb, target, target_quote);
  if (pos) put_pos(gen.vdb, *pos);
  std::fputc('\n', gen.vdb);
  return true;
}

bool vdb_mlink(char type, const char* target, VdbQuote quote, const VdbPos* pos) {
  if (!gen.vdb || !vdb_name_ok(target)) return false;
  std::fprintf(gen.vdb, "M%c ", type);
  put_name(gen.vdb, target, quote);
  if (pos) put_pos(gen.vdb, *pos);
  std::fputc('\n', gen.vdb);
  return true;
}

bool vdb_include_link(const char* path, int line) {
  if (!vdb_name_ok(path)) return false;
  VdbPos pos{line, -1};
  return vdb_link('I', "|", VdbQuote::as_needed, vdb_root_name(path).c_str(), VdbQuote::always, &pos);
}
