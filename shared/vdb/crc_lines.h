// The unique-identifier lines of -vuid, "S1 %u" and "S2 %u", as both writers
// write them: the CRC (shared/crc.h) of a path text without its first
// character, and of the whole text. velmor-nolk keeps 31 bits of each,
// velmor-java all 32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// `start` (null: ""), then each part that is present and not empty, each
// preceded by "/" unless it begins with "/", each left out when the text
// would grow beyond `limit` characters.
std::string vdb_crc_text(const char* start, std::initializer_list<const char*> parts, size_t limit);
// "S1 %u" and "S2 %u" of the text, each CRC and-ed with `mask` (S1 is 0 for
// an empty text).
void vdb_crc_lines(const std::string& text, uint32_t mask);
