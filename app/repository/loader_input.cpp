// Reading a VDB file (see loader_input.h).
#include "loader_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Lines are served out of one growing buffer: next() hands out a pointer into it, and fill() drops
// the bytes already handed out before it reads more. The class table starts zeroed, which makes
// each byte Ordinary, NUL included, so vdsSetTokenClasses must run before tokens are cut or a scan
// would not stop at the end of its line.
CharClass vdsCharClass[256];

namespace {
constexpr size_t kReadBlock = 32768;
}

void vdsSetTokenClasses() {
  for (auto& c : vdsCharClass) c = CharClass::Ordinary;
  vdsCharClass[uint8_t(' ')] = CharClass::Blank;
  vdsCharClass[uint8_t('\0')] = CharClass::End;
  vdsCharClass[uint8_t('\n')] = CharClass::End;
  vdsCharClass[uint8_t('\r')] = CharClass::End;
  vdsCharClass[uint8_t('"')] = CharClass::Quote;
}

bool LineReader::fill() {
  // Keep the unread rest, and make room for at least one more block.
  if (start > 0) {
    std::memmove(buf.data(), buf.data() + start, end - start);
    end -= start;
    discarded += start;
    start = 0;
  }
  // One byte beyond the data stays free for the NUL of a last line without a line feed: an empty
  // buffer grows to 32769 bytes and the read below asks for at most 32768.
  if (end + kReadBlock + 1 > buf.size()) buf.resize(std::max(buf.size() * 2, end + kReadBlock + 1));
  for (;;) {
    ssize_t n = read(fd, buf.data() + end, buf.size() - 1 - end);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof = true;
      return false;
    }
    end += size_t(n);
    return true;
  }
}

bool LineReader::next(char** line, size_t* length, size_t* consumed) {
  for (;;) {
    if (start < end) {
      char* from = buf.data() + start;
      if (char* lf = static_cast<char*>(std::memchr(from, '\n', end - start))) {
        *length = size_t(lf - from);
        *consumed = *length + 1;
        *lf = '\0';
        *line = from;
        start += *consumed;
        return true;
      }
    }
    if (eof || !fill()) break;
  }
  if (start >= end) return false;
  *line = buf.data() + start;
  *length = end - start;
  *consumed = *length;
  if (buf.size() <= end) buf.resize(end + 1);
  buf[end] = '\0';
  start = end;
  return true;
}
