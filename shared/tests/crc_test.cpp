// The path checksum: known values, the width of each program's copy, and texts
// shorter than the four-byte start register.
#include <gtest/gtest.h>

#include "crc.h"
#include "variant.h"

namespace {

constexpr bool kFull32 = kSharedVariant != SharedVariant::Nolk;

TEST(ComputeCrc, KnownValues) {
  struct Case {
    const char* text;
    uint32_t nolk;  // the C/C++ analyzer's 31-bit value
    uint32_t full;  // the other programs' 32-bit value
  };
  const Case cases[] = {
      {"abcdefgh", 1479169059u, 1479169059u},
      {"/usr/include", 1852118553u, 3999602201u},
      // Shorter than four bytes: padded with zeros, so the value is the text.
      {"a", 0x61000000u, 0x61000000u},
      {"", 0u, 0u},
      {"tree/Makefile", 3728122203u & 0x7FFFFFFFu, 3728122203u},
  };
  for (const Case& c : cases) EXPECT_EQ(compute_crc(c.text), kFull32 ? c.full : c.nolk) << c.text;
}

TEST(ComputeCrc, CountsOnlyTheGivenLength) {
  const char text[] = "abcdefghXYZ";
  EXPECT_EQ(compute_crc(text, 8), compute_crc("abcdefgh"));
  // Bytes beyond a short length are not read: they count as zeros.
  EXPECT_EQ(compute_crc(text, 1), compute_crc("a"));
}

}  // namespace
