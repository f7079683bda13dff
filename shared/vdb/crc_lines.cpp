// The unique-identifier lines (see crc_lines.h).
#include "crc_lines.h"

#include <cstring>

#include "crc.h"
#include "vdb_records.h"

std::string vdb_crc_text(const char* start, std::initializer_list<const char*> parts, size_t limit) {
  std::string text = start ? start : "";
  for (const char* part : parts) {
    if (!part || !*part) continue;
    size_t extra = std::strlen(part) + (part[0] == '/' ? 0 : 1);
    // A part that does not fit is skipped whole and later ones are still tried: with limit 10,
    // "/usr", "include", "a.h" gives "/usr/a.h".
    if (text.size() + extra > limit) continue;
    if (part[0] != '/') text += '/';
    text += part;
  }
  return text;
}

void vdb_crc_lines(const std::string& text, uint32_t mask) {
  // The test for empty comes first because substr(1) of an empty view throws.
  vdb_attr('1', text.empty() ? 0 : compute_crc(std::string_view(text).substr(1)) & mask);
  vdb_attr('2', compute_crc(text) & mask);
}
