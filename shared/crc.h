// The path checksum written as "S1" and "S2" in directory-data records and
// used for unique names: CRC-32 with the polynomial 0x04C11DB7, most
// significant bit first, over the bytes as given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Builds the 256-entry table; compute_crc calls it on first use.
void init_crc_table();

// The checksum of `length` bytes. The first four bytes, inverted, form the start
// register (a shorter text counts as padded with zero bytes); each further byte
// is shifted in through the table; the register is inverted at the end. The
// C/C++ analyzer's copy keeps 31 bits, the other programs' copies all 32: only
// equality within one program matters to the writers.
uint32_t compute_crc(const void* bytes, std::size_t length);

inline uint32_t compute_crc(std::string_view text) { return compute_crc(text.data(), text.size()); }
