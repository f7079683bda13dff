// The path checksum; see crc.h. The table is built once, on first use, and kept
// for the process.
#include "crc.h"

#include "variant.h"

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;
uint32_t crc_table[256];
bool crc_table_built = false;

// The analyzer's databases carry 31-bit values; the other programs' records
// carry all 32 bits.
constexpr uint32_t kResultMask =
    kSharedVariant == SharedVariant::Nolk ? 0x7FFFFFFFu : 0xFFFFFFFFu;

}  // namespace

void init_crc_table() {
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t reg = i << 24;
    for (int bit = 0; bit < 8; bit++) reg = (reg & 0x80000000u) ? (reg << 1) ^ kPolynomial : reg << 1;
    crc_table[i] = reg;
  }
  crc_table_built = true;
}

uint32_t compute_crc(const void* bytes, std::size_t length) {
  if (!crc_table_built) init_crc_table();
  const unsigned char* data = static_cast<const unsigned char*>(bytes);
  uint32_t reg = 0;
  for (std::size_t i = 0; i < 4; i++) reg = (reg << 8) | (i < length ? data[i] : 0u);
  reg = ~reg;
  for (std::size_t i = 4; i < length; i++) reg = ((reg << 8) | data[i]) ^ crc_table[reg >> 24];
  return ~reg & kResultMask;
}
