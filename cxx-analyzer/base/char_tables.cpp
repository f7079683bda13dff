// The character tables, built at compile time from the lists below so that
// each row reads like the class or flag it defines. Characters not named in
// the class rows are "other"; characters not named in a flag row lack it.
//
// The bytes from 0x80 up depend on the code page: under UTF-8 they are name
// characters (name_bytes.h), under every other page "other". Both readings
// are built here; a change of code page copies that part of the chosen
// reading into the tables, so that no reader pays for the choice.
#include "char_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "name_bytes.h"

namespace {

constexpr const char kLetters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct ClassRow {
  uint8_t cls;
  const char* chars;
};

constexpr ClassRow kClassRows[] = {
    {CC_BLANK, "\t\r\x1a "},
    {CC_NEWLINE, "\n\v\f"},
    {CC_OP1, "%()*+,-/:?^{}~"},
    {CC_OP2, "!&.<=>|"},
    {CC_IDSTART, "$_"},
    {CC_IDSTART, kLetters},
    {CC_APOS, "'"},
    {CC_QUOTE, "\""},
    {CC_DIGIT, "0123456789"},
};

struct FlagRow {
  uint32_t flag;
  const char* chars;
};

constexpr FlagRow kFlagRows[] = {
    {CF_IDENT, kLetters},
    {CF_IDENT, "0123456789_$"},
    {CF_OCTAL, "01234567"},
    {CF_DECIMAL, "0123456789"},
    {CF_HEX, "0123456789abcdefABCDEF"},
    {CF_PATHOP, "#./^"},
    {CF_INTSUFFIX, "LUlu"},
    {CF_NUMSUFFIX, "FfLUlu"},
    {CF_STRPREFIX, "RSsLUlu"},
    {CF_DECLPUNCT, "&()*[]"},
};

// `utf8_names`: whether the bytes beyond ASCII are name characters.
constexpr std::array<uint8_t, 382> build_classes(bool utf8_names) {
  std::array<uint8_t, 382> t{};
  for (auto& e : t) e = CC_OTHER;
  for (const ClassRow& row : kClassRows)
    for (const char* p = row.chars; *p; ++p) t[static_cast<signed char>(*p) + 128] = row.cls;
  for (int c = -128; c < 128; ++c)
    if (utf8_names && is_non_ascii_name_byte(c)) t[c + 128] = CC_IDSTART;
  t[LX_EOI + 128] = CC_END;
  return t;
}

constexpr std::array<uint32_t, 256> build_flags(bool utf8_names) {
  std::array<uint32_t, 256> t{};
  for (const FlagRow& row : kFlagRows)
    for (const char* p = row.chars; *p; ++p) t[static_cast<signed char>(*p) + 128] |= row.flag;
  for (int c = -128; c < 128; ++c)
    if (utf8_names && is_non_ascii_name_byte(c)) t[c + 128] |= CF_IDENT;
  return t;
}

constexpr auto kUtf8Classes = build_classes(true);
constexpr auto kOtherClasses = build_classes(false);
constexpr auto kUtf8Flags = build_flags(true);
constexpr auto kOtherFlags = build_flags(false);

// A run of lead bytes {first, last, length}; every byte not in a run has
// length 1 (a backslash always has).
struct LeadRun {
  uint8_t first, last, length;
};

template <std::size_t N>
constexpr std::array<uint8_t, 256> build_lengths(const LeadRun (&runs)[N]) {
  std::array<uint8_t, 256> t{};
  for (auto& e : t) e = 1;
  for (const LeadRun& r : runs)
    for (int b = r.first; b <= r.last; ++b) t[b] = r.length;
  return t;
}

constexpr LeadRun kNoRuns[] = {{0, 0, 1}};
constexpr LeadRun kSjisRuns[] = {{0x81, 0x9F, 2}, {0xE0, 0xEF, 2}};
constexpr LeadRun kUtf8Runs[] = {
    {0xC0, 0xDF, 2}, {0xE0, 0xEF, 3}, {0xF0, 0xF7, 4}, {0xF8, 0xFB, 5}, {0xFC, 0xFD, 6}};
constexpr LeadRun kEucRuns[] = {{0x8E, 0x8E, 2}, {0x8F, 0x8F, 3}, {0xA1, 0xFE, 2}};
constexpr LeadRun kGenericRuns[] = {{0x81, 0x9F, 2}, {0xA1, 0xFE, 2}};

constexpr auto kAsciiLengths = build_lengths(kNoRuns);
constexpr auto kSjisLengths = build_lengths(kSjisRuns);
constexpr auto kUtf8Lengths = build_lengths(kUtf8Runs);
constexpr auto kEucLengths = build_lengths(kEucRuns);
constexpr auto kGenericLengths = build_lengths(kGenericRuns);

}  // namespace

// The default code page is UTF-8.
std::array<uint8_t, 382> char_class_table = kUtf8Classes;
std::array<uint32_t, 256> char_flags_table = kUtf8Flags;
const uint8_t* mb_length = kUtf8Lengths.data();

void set_mb_table(CodePage page) {
  switch (page) {
    case CodePage::ascii: mb_length = kAsciiLengths.data(); break;
    case CodePage::sjis: mb_length = kSjisLengths.data(); break;
    case CodePage::utf8: mb_length = kUtf8Lengths.data(); break;
    case CodePage::euc: mb_length = kEucLengths.data(); break;
    case CodePage::generic: mb_length = kGenericLengths.data(); break;
  }
  // The two readings differ in the entries of the bytes from 0x80 (the
  // values -128..-1, the tables' first 128 entries) only; the end value's
  // class is the compilation's to set.
  const bool utf8 = page == CodePage::utf8;
  const auto& classes = utf8 ? kUtf8Classes : kOtherClasses;
  const auto& flags = utf8 ? kUtf8Flags : kOtherFlags;
  std::copy(classes.begin(), classes.begin() + 128, char_class_table.begin());
  std::copy(flags.begin(), flags.begin() + 128, char_flags_table.begin());
}

bool MbTracker::mb_utf8_active() { return mb_length == kUtf8Lengths.data(); }
