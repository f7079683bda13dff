// Reading a VDB file: whole lines from a growing buffer, and the tokens of a
// line cut in place.
//
// A line is always handed on whole, however long: the buffer grows until it
// holds it. The line is NUL-terminated where its line feed was, and tokens are
// cut by writing NUL bytes into it, so nothing is copied. Token boundaries
// come from a table of character classes indexed by the byte as unsigned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class CharClass : uint8_t { Ordinary, Blank, End, Quote };
extern CharClass vdsCharClass[256];

// Fills the class table (blank, end of line, quote, everything else ordinary).
void vdsSetTokenClasses();

inline CharClass vdsClassOf(char c) { return vdsCharClass[uint8_t(c)]; }

// Cuts the tokens of one line in place. Tokens are separated by blanks; one
// that begins with a double quote runs to the next double quote (or the end
// of the line), blanks included, without its quotes. Once a token has reached
// the end of the line, every further token of that line is NULL.
struct TokenCursor {
  char* p;
  bool ended;

  void skipBlanks() {
    while (vdsClassOf(*p) == CharClass::Blank) ++p;
  }

  char* next() {
    if (ended) return nullptr;
    skipBlanks();
    if (vdsClassOf(*p) == CharClass::End) {
      ended = true;
      return nullptr;
    }
    if (vdsClassOf(*p) == CharClass::Quote) {
      char* start = ++p;
      while (*p != '"' && vdsClassOf(*p) != CharClass::End) ++p;
      if (*p == '"') {
        *p++ = '\0';
      } else {
        ended = true;
      }
      return start;
    }
    char* start = p;
    while (vdsClassOf(*p) == CharClass::Ordinary || vdsClassOf(*p) == CharClass::Quote) ++p;
    if (vdsClassOf(*p) == CharClass::Blank) {
      *p++ = '\0';
    } else {
      *p = '\0';
      ended = true;
    }
    return start;
  }

  // The rest of the line from the cursor, leading blanks skipped.
  char* rest() {
    if (ended) return p;  // p points at the line's terminating NUL
    skipBlanks();
    ended = true;
    return p;
  }
};

// Whole lines of an open file. The end of the data is the end of the file.
struct LineReader {
  int fd = -1;
  std::vector<char> buf;  // data, plus room for one terminating NUL
  size_t start = 0;       // first unread byte
  size_t end = 0;         // bytes of data in the buffer
  uint64_t discarded = 0; // file bytes dropped from the buffer's front: buf[0]'s offset in the file
  bool eof = false;

  // The next line, NUL-terminated in place without its line feed;
  // `consumed` counts the bytes it took from the file. False at the end.
  // The line stays valid until the next call.
  bool next(char** line, size_t* length, size_t* consumed);

 private:
  bool fill();
};
