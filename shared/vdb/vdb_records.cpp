// The VDB line forms (see vdb_records.h). Each function prints its one form
// into the line buffer, checking each name as it copies it there; a name
// that may not be written leaves the line unwritten. Nothing else in the
// writer prints a record.
#include "vdb_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// A record is built in one line buffer and handed whole to vdb_emit, which
// decides whether it is written (a header read again writes only what its
// earlier readings did not) and writes it with one call: the writer prints
// several records for every source line, and printf-style calls were a
// fifth of a compilation.
// A plain growable buffer: std::string's out-of-line append, one call for
// every piece of every record, was a twentieth of the writer's time. The
// record functions ask it for room and write numbers and names straight
// into it, so that no piece passes through a buffer of its own first.
class LineBuffer {
 public:
  LineBuffer() : data_(256) {}
  // A record's first bytes: the buffer never holds less than 256 bytes, so
  // up to three go in without a test.
  void start(char a) {
    data_[0] = a;
    size_ = 1;
  }
  void start(char a, char b, char c) {
    data_[0] = a;
    data_[1] = b;
    data_[2] = c;
    size_ = 3;
  }
  // Where the next n bytes go; commit says how many were written there.
  char* room(size_t n) {
    if (n > data_.size() - size_) grow(n);
    return data_.data() + size_;
  }
  void commit(char* end) { size_ = static_cast<size_t>(end - data_.data()); }
  void push_back(char c) { *room(1) = c, ++size_; }
  void append(const char* text, size_t n) {
    std::memcpy(room(n), text, n);
    size_ += n;
  }
  void append(const char* text) { append(text, std::strlen(text)); }
  void assign(const char* text) {
    size_ = 0;
    append(text);
  }
  operator std::string_view() const { return {data_.data(), size_}; }

 private:
  void grow(size_t n) { data_.resize(std::max(data_.size() * 2, size_ + n + 256)); }
  std::vector<char> data_;
  size_t size_ = 0;
};

LineBuffer line_buf;

void put_char(char c) { line_buf.push_back(c); }
void put_text(const char* text) { line_buf.append(text); }

// The most a number takes: a sign and 19 digits.
constexpr size_t kNumberRoom = 20;
// "00" to "99": a number is written two digits a step (every position and
// attribute of every record is a number).
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// Writes `value` at `out` (which has room for kNumberRoom bytes) and answers
// the end. The digits are made from the last one back, in a scratch array,
// and copied as one block of fixed size: no count of digits first and no
// call to copy them (only the first end - p bytes of the block count).
char* put_digits(char* out, long long value) {
  char digits[2 * kNumberRoom];
  char* const end = digits + kNumberRoom;
  char* p = end;
  // The magnitude in unsigned arithmetic, so that the most negative value
  // prints as well.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  std::memcpy(out, p, kNumberRoom);
  return out + (end - p);
}
void put_number(long long value) { line_buf.commit(put_digits(line_buf.room(kNumberRoom), value)); }
// A record's opening letters: the record kind, a type letter, a blank.
void put_head(char record, char type) { line_buf.start(record, type, ' '); }
void start(char kind) { line_buf.start(kind); }
void finish(VdbLine kind) {
  put_char('\n');
  vdb_emit(kind, line_buf);
}

// "@" as a link's end: the previous entity.
bool is_previous_entity(const char* name) { return name[0] == '@' && name[1] == '\0'; }

// " line.column", or " line" when the column is negative.
void put_pos(const VdbPos& pos) {
  char* out = line_buf.room(2 + 2 * kNumberRoom);
  *out++ = ' ';
  out = put_digits(out, pos.line);
  if (pos.column >= 0) {
    *out++ = '.';
    out = put_digits(out, pos.column);
  }
  line_buf.commit(out);
}

// A section or cross-reference line: `kind` directly followed by the file's
// root name. The name is the rest of the line, blanks and all, so it is never
// quoted: the reader takes such a line's text as it stands, and a quoted name
// would name no entity.
bool put_file_line(char kind, const char* path, VdbLine line) {
  if (!vdb_has_stream() || !vdb_name_ok(path)) return false;
  start(kind);
  put_text(vdb_root_name(path).c_str());
  finish(line);
  return true;
}

// Whether any of the eight bytes of `word` is a double quote or a control
// character. Names are checked before every record (paths and qualified
// names, often a hundred characters), and the check byte by byte was 6% of
// a compilation. The classic tests: a byte below n sets its high bit in
// (x - n*0x01..01) & ~x; an equal byte is a zero byte of x ^ c*0x01..01.
// A borrow may flag a byte above a real hit, never a word without one.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
uint64_t bytes_below(uint64_t v, uint64_t n) { return (v - n * kOnes) & ~v & kHighs; }
bool word_has_bad_name_byte(uint64_t x) {
  return (bytes_below(x, 0x20) | bytes_below(x ^ ('"' * kOnes), 1) | bytes_below(x ^ (0x7f * kOnes), 1)) != 0;
}

// One word of a name: false when it holds a byte that may not be written;
// sets `blank` when it holds a blank. Most words hold neither, and one test
// for both (a byte below 0x21, a quote or DEL) passes them.
bool scan_word(uint64_t x, bool& blank) {
  if ((bytes_below(x, 0x21) | bytes_below(x ^ ('"' * kOnes), 1) | bytes_below(x ^ (0x7f * kOnes), 1)) == 0)
    return true;
  if (word_has_bad_name_byte(x)) return false;
  blank = true;  // what the first test found and the second did not is a blank
  return true;
}

// One byte of a name, as scan_word for a word.
bool scan_byte(unsigned char c, bool& blank) {
  if (c > ' ' && c != '"' && c != 0x7f) return true;
  if (c != ' ') return false;
  blank = true;
  return true;
}

// Checks a name of `length` bytes and, when kCopy, copies it to `out`
// (which has room for length + 8 bytes) in the same pass: the check, the
// blank that asks for quotes and the copy. A name of eight bytes or more
// goes a word at a time, its end as the last word (which may overlap one
// already done); where SSE2 is there (every x86-64), a name of sixteen
// bytes or more goes sixteen at a time: most names of records are paths
// and qualified names of 16 to 60 bytes, and one test of sixteen bytes
// costs what one of eight does.
#if defined(__SSE2__)
// scan_word for sixteen bytes. Unsigned c <= 0x20 is min(c, 0x20) == c.
bool scan_16(__m128i v, bool& blank) {
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x20)), v);
  const __m128i odd = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7f)));
  const int stops = _mm_movemask_epi8(_mm_or_si128(low, odd));
  if (stops == 0) return true;
  if (stops & ~_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) return false;
  blank = true;
  return true;
}

template <bool kCopy>
bool check_16_at(const char* name, size_t at, char* out, bool& blank) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + at));
  if (kCopy) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
  return scan_16(v, blank);
}
#endif

template <bool kCopy>
bool check_word_at(const char* name, size_t at, char* out, bool& blank) {
  uint64_t word;
  std::memcpy(&word, name + at, sizeof word);
  if (kCopy) std::memcpy(out + at, &word, sizeof word);
  return scan_word(word, blank);
}

template <bool kCopy>
bool check_name(const char* name, size_t length, char* out, bool& blank) {
#if defined(__SSE2__)
  if (length >= 16) {
    for (size_t i = 0; i + 16 <= length; i += 16)
      if (!check_16_at<kCopy>(name, i, out, blank)) return false;
    return length % 16 == 0 || check_16_at<kCopy>(name, length - 16, out, blank);
  }
#endif
  if (length < 8) {
    for (size_t i = 0; i < length; ++i) {
      if (!scan_byte(static_cast<unsigned char>(name[i]), blank)) return false;
      if (kCopy) out[i] = name[i];
    }
    return true;
  }
  for (size_t i = 0; i + 8 <= length; i += 8)
    if (!check_word_at<kCopy>(name, i, out, blank)) return false;
  return length % 8 == 0 || check_word_at<kCopy>(name, length - 8, out, blank);
}

// A name operand, in double quotes when asked for or when it holds a blank.
// The name is read twice (its length, then the check and the copy) and
// written once, in place; a name with a blank, which is rare, is moved one
// byte on to make room for its opening quote. A name that may not be
// written answers false and leaves the line unfinished: the record function
// then writes nothing, and the next record starts the line afresh.
bool put_name(const char* name, VdbQuote quote) {
  if (name == nullptr || *name == '\0') return false;
  const size_t length = std::strlen(name);
  const bool always = quote == VdbQuote::always;
  char* const out = line_buf.room(length + 2 + sizeof(uint64_t));
  bool blank = false;
  if (!check_name<true>(name, length, out + always, blank)) return false;
  if (!always && !blank) {
    line_buf.commit(out + length);
    return true;
  }
  if (!always) std::memmove(out + 1, out, length);
  out[0] = '"';
  out[length + 1] = '"';
  line_buf.commit(out + length + 2);
  return true;
}

void put_fixed(const char* text, VdbLine kind) {
  if (!vdb_has_stream()) return;
  line_buf.assign(text);
  vdb_emit(kind, line_buf);
}

}  // namespace

bool vdb_name_ok(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  bool blank = false;
  return check_name<false>(name, std::strlen(name), nullptr, blank);
}

std::string vdb_root_name(const char* path) {
  std::string name = "/#root";
  if (path[0] != '/') name += '/';
  name += path;
  return name;
}

bool vdb_entity(char record, char type, const char* name, VdbQuote quote) {
  if (!vdb_has_stream()) return false;
  put_head(record, type);
  if (!put_name(name, quote)) return false;
  finish(VdbLine::entity);
  return true;
}

bool vdb_entity2(char record, char type, const char* name, const char* shown, VdbQuote quote,
                 VdbQuote shown_quote) {
  if (!shown || !*shown) return vdb_entity(record, type, name, quote);
  if (!vdb_has_stream()) return false;
  put_head(record, type);
  if (!put_name(name, quote)) return false;
  put_char(' ');
  if (!put_name(shown, shown_quote)) return false;
  finish(VdbLine::entity);
  return true;
}

bool vdb_select(const char* name) {
  if (!vdb_has_stream()) return false;
  start('E');
  if (!put_name(name, VdbQuote::as_needed)) return false;
  finish(VdbLine::entity);
  return true;
}

void vdb_container() { put_fixed("^\n", VdbLine::dependent); }

bool vdb_block_open(const char* name) {
  if (!vdb_has_stream()) return false;
  start('{');
  if (!put_name(name, VdbQuote::as_needed)) return false;
  // "{@" and "{^" name the previous entity.
  finish(std::strcmp(name, "@") == 0 || std::strcmp(name, "^") == 0 ? VdbLine::dependent_block
                                                                    : VdbLine::block_open);
  return true;
}

void vdb_block_close() { put_fixed("}\n", VdbLine::block_close); }

void vdb_section_close() { put_fixed("}\n", VdbLine::section); }

void vdb_last_section() { put_fixed("|\n", VdbLine::section); }

bool vdb_file_block(const char* path) {
  if (!put_file_line('{', path, VdbLine::section)) return false;
  vdb_last_section();
  return true;
}

bool vdb_file_section(const char* path) {
  if (!put_file_line('<', path, VdbLine::section)) return false;
  vdb_last_section();
  return true;
}

bool vdb_xref_file(const char* path) { return put_file_line('X', path, VdbLine::plain); }

void vdb_stream_title(FILE* stream, const char* name) { std::fprintf(stream, "<%s\n", name); }

void vdb_error_close() {
  put_fixed("# error close next\n", VdbLine::plain);
  vdb_block_close();
}

void vdb_attr(char letter, long long value) {
  if (!vdb_has_stream()) return;
  put_head('S', letter);
  put_number(value);
  finish(VdbLine::dependent);
}

void vdb_attr_list(char letter, const long long* values, int count) {
  if (!vdb_has_stream()) return;
  start('S');
  put_char(letter);
  for (int i = 0; i < count; i++) {
    put_char(' ');
    put_number(values[i]);
  }
  finish(VdbLine::dependent);
}

void vdb_attr_pos(char letter, VdbPos pos) {
  if (!vdb_has_stream()) return;
  start('S');
  put_char(letter);
  put_pos(pos);
  finish(VdbLine::dependent);
}

bool vdb_attr_text(char letter, const char* text) {
  // The text runs to the end of the line, so only a line break could harm;
  // a quote inside it is read as part of the text.
  if (!vdb_has_stream() || text == nullptr) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
    if (is_control(*p)) return false;
  put_head('S', letter);
  put_text(text);
  finish(VdbLine::dependent);
  return true;
}

bool vdb_link(char type, const char* source, VdbQuote source_quote, const char* target, VdbQuote target_quote,
              const VdbPos* pos) {
  if (!vdb_has_stream()) return false;
  put_head('L', type);
  if (!put_name(source, source_quote)) return false;
  put_char(' ');
  if (!put_name(target, target_quote)) return false;
  if (pos) put_pos(*pos);
  finish(is_previous_entity(source) || is_previous_entity(target) ? VdbLine::dependent : VdbLine::plain);
  return true;
}

bool vdb_mlink(char type, const char* target, VdbQuote quote, const VdbPos* pos) {
  if (!vdb_has_stream()) return false;
  put_head('M', type);
  if (!put_name(target, quote)) return false;
  if (pos) put_pos(*pos);
  finish(VdbLine::dependent);
  return true;
}

bool vdb_include_link(const char* path, int line) {
  if (!vdb_name_ok(path)) return false;
  VdbPos pos{line, -1};
  return vdb_link('I', "|", VdbQuote::as_needed, vdb_root_name(path).c_str(), VdbQuote::always, &pos);
}
