// The shared skippers for blanks, comments and whole lines.
//
// Each takes the current character where it has one and returns the first
// character it does not skip; a character read ahead and not used is put
// back. Line ends passed inside comments are counted (lx_newline) and mark
// the line as holding a comment, which the comment-line metric counts.
#include <array>
#include <string>

#include "diag.h"
#include "file_track.h"
#include "input.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "token_codes.h"

namespace {

bool trace_skips() { return maint_bit(14) || maint_bit(2); }

// The asm marker: a line comment whose text (after the opening "//") begins
// with these 16 characters makes the scanner read an inline-assembly block.
constexpr char kAsmMarker[] = "//Lag_asm_call=1";
constexpr size_t kAsmMarkerLen = sizeof kAsmMarker - 1;
constexpr size_t kStoredMax = 80;

// The bytes of a block comment that need no look: all but the end of the
// read block (0), the two that end or nest a comment, the line ends and the
// bytes of multi-byte characters. Runs of them are passed in one loop, as
// reading them one by one would (the column moves with every byte).
struct PlainCommentBytes {
  bool plain[256];
  constexpr PlainCommentBytes() : plain() {
    for (int c = 1; c < 128; ++c) plain[c] = c != '*' && c != '/' && c != '\n' && c != '\v' && c != '\f';
  }
};
constexpr PlainCommentBytes plain_comment_bytes;

void pass_plain_comment_text() {
  const char* p = _ipp;
  while (plain_comment_bytes.plain[static_cast<unsigned char>(*p)]) ++p;
  lx_column += static_cast<int32_t>(p - _ipp);
  _ipp = const_cast<char*>(p);
}

}  // namespace

void skipcomment() {
  int start_line = LineNumber;
  // An unterminated comment ends with the file it began in ("unexpected
  // EOF" from the reader); the includer's text is not part of it.
  int start_depth = nestcount;
  ++skip_depth;
  int nesting = 0;
  int c = next_char();
  for (;;) {
    if (nestcount < start_depth && c != LX_EOI) {
      unget_char();
      break;
    }
    if (c == LX_EOI) {
      if (maint_bit(7)) trace_line("skipcomment sees premature EOI in line=%d", LineNumber);
      msg_warning("premature end of file in C comment", 0);
      break;
    }
    if (c == '*') {
      c = next_char();
      if (c == '/') {
        if (nesting > 0) {
          --nesting;
          c = next_char();
          continue;
        }
        break;
      }
      continue;  // examined again: "**/" ends the comment
    }
    if (char_class(c) == CC_NEWLINE) {
      line_has_comment = 1;
      lx_newline();
    } else if (c == '/' && opt_nestcom) {
      c = next_char();
      if (c == '*') {
        ++nesting;
      } else {
        unget_char();
      }
    } else if (c < 0 && maint_bit(7) && mb_char_length(c) > 1) {
      trace_line("skipcomment MB char in line=%d", LineNumber);
    }
    pass_plain_comment_text();
    c = next_char();
  }
  --skip_depth;
  line_has_comment = 1;
  if (maint_bit(7) || trace_skips())
    trace_line("Skipping /**/ comment from line %d to line %d col %d", start_line, LineNumber,
               lx_column);
}

int skipCPPcomment(int mode) {
  int start_line = LineNumber;
  char stored[kStoredMax];
  size_t nstored = 0;
  // Once the text is known to be the asm marker, every character of it is
  // kept, so that the part from the last "{" on can be read again.
  std::string kept;
  size_t kept_stored = 0;  // how many of `kept` are among the first 80
  bool marker = false;
  MbTracker mb;
  int c;
  for (;;) {
    c = next_char();
    if (c == LX_EOI || char_class(c) == CC_NEWLINE) break;
    if (mode == 1) {
      bool in_first = nstored < kStoredMax;
      if (in_first) stored[nstored++] = static_cast<char>(c);
      if (!marker && nstored == kAsmMarkerLen && std::string(stored, nstored) == kAsmMarker) {
        marker = true;
        kept.assign(stored, nstored);
        kept_stored = nstored;
      } else if (marker) {
        kept.push_back(static_cast<char>(c));
        if (in_first) ++kept_stored;
      }
    }
    bool trailing = mb.inside(c);
    if (!trailing && c < 0 && maint_bit(7) && mb_char_length(c) > 1)
      trace_line("skipCPPcomment MB char in line=%d", LineNumber);
    if (c == '\\' && !trailing) {
      int n = next_char();
      if (char_class(n) == CC_NEWLINE) {
        line_has_comment = 1;
        lx_newline();
        if (mode == 2) {
          if (trace_skips())
            trace_line("Skipping // comment ending at continuation from line %d to line %d",
                       start_line, LineNumber);
          return '\\';
        }
        if (marker) {  // the continuation is not read again
          if (kept.size() <= kept_stored) --kept_stored;
          kept.pop_back();
        }
        continue;
      }
      unget_char();
    }
  }
  line_has_comment = 1;
  if (marker) {
    // Read again from the last "{" among the first 80 characters (or from
    // the first one): put the line end back into the input and push the
    // characters in front of it as a text.
    size_t from = 0;
    for (size_t i = kept_stored; i-- > 0;)
      if (kept[i] == '{') {
        from = i;
        break;
      }
    if (char_class(c) == CC_NEWLINE) unget_char();
    size_t len = kept.size() - from;
    char* again = static_cast<char*>(pool_memdup(kept.data() + from, len, len + 1));
    InsertText(again, static_cast<int>(len));
    return tok::TKN_ASM;
  }
  if (trace_skips())
    trace_line("Skipping // comment from line %d to line %d", start_line, LineNumber);
  return c;
}

namespace {

enum class SlashStart { BlockComment, LineComment, Plain };

// Called after a '/': a block comment is skipped whole; a line comment is
// only recognised, since the callers end it differently; a plain '/' puts
// the character after it back.
SlashStart after_slash() {
  int n = next_char();
  if (n == '*') {
    skipcomment();
    return SlashStart::BlockComment;
  }
  if (n == '/') return SlashStart::LineComment;
  unget_char();
  return SlashStart::Plain;
}

}  // namespace

int skip_blanks(int c) {
  for (;;) {
    if (char_class(c) == CC_BLANK) {
      c = next_char();
      continue;
    }
    if (c != '/') return c;
    switch (after_slash()) {
      case SlashStart::BlockComment:
        c = next_char();
        continue;
      case SlashStart::LineComment:
        skipCPPcomment(0);
        return '\n';
      case SlashStart::Plain:
        return '/';
    }
  }
}

namespace {

// skip_blanks_nl and skip_blanks_at: line ends are passed and counted too.
int skip_blanks_lines(int c, bool at_signs) {
  for (;;) {
    int cls = char_class(c);
    if (cls == CC_BLANK || (at_signs && c == '@')) {
      c = next_char();
      continue;
    }
    if (cls == CC_NEWLINE) {
      lx_newline();
      c = next_char();
      continue;
    }
    if (c != '/') return c;
    switch (after_slash()) {
      case SlashStart::BlockComment:
        c = next_char();
        continue;
      case SlashStart::LineComment:
        if (skipCPPcomment(0) == LX_EOI) return LX_EOI;
        lx_newline();
        c = next_char();
        continue;
      case SlashStart::Plain:
        return '/';
    }
  }
}

}  // namespace

int skip_blanks_nl(int c) { return skip_blanks_lines(c, false); }
int skip_blanks_at(int c) { return skip_blanks_lines(c, true); }

int skip_blanks_cont(int c) {
  for (;;) {
    if (c == '\\') {
      int n = next_char();
      if (char_class(n) == CC_NEWLINE) {
        lx_newline();
        c = next_char();
        continue;
      }
      if (n == '\r') {
        int m = next_char();
        if (char_class(m) == CC_NEWLINE) lx_newline();
        c = char_class(m) == CC_NEWLINE ? next_char() : m;
        continue;
      }
      unget_char();
      return '\\';
    }
    c = skip_blanks(c);
    if (c != '\\') return c;
  }
}

namespace {

// Bytes that skipline passes over with nothing more than reading on: ASCII
// (one byte in every code page) other than a NUL, a quote, the starts of a
// comment or a splice, and the line ends.
constexpr std::array<bool, 256> build_plain_line_bytes() {
  std::array<bool, 256> t{};
  for (int b = 1; b < 128; ++b)
    t[static_cast<size_t>(b)] = b != '"' && b != '/' && b != '\\' && b != '\n' && b != '\v' && b != '\f';
  return t;
}
constexpr std::array<bool, 256> kPlainLineBytes = build_plain_line_bytes();
inline bool plain_line_byte(int c) { return c >= 0 && c < 256 && kPlainLineBytes[static_cast<size_t>(c)]; }

}  // namespace

void skipline() {
  lx_linemode = 1;
  MbTracker mb;
  int c = next_char();
  while (c != LX_EOI && char_class(c) != CC_NEWLINE) {
    if (mb.trail == 0 && plain_line_byte(c)) {
      // A plain byte and the run of plain bytes after it in the buffer (no
      // NUL among them, so no end of a text or block): each would only be
      // read, one character at a time.
      char* p = _ipp;
      while (plain_line_byte(static_cast<signed char>(*p))) ++p;
      lx_column += static_cast<int32_t>(p - _ipp);
      _ipp = p;
      c = next_char();
      continue;
    }
    bool trailing = mb.inside(c);
    if (trailing) {
      c = next_char();
      continue;
    }
    if (c < 0 && maint_bit(7) && mb_char_length(c) > 1)
      trace_line("skipline MB char in line=%d", LineNumber);
    if (c == '"') {
      lx_skip_literal('"', nullptr, 0, 0);
      c = next_char();
      continue;
    }
    if (c == '/') {
      int n = next_char();
      if (n == '*') {
        skipcomment();
        c = next_char();
        continue;
      }
      if (n == '/') {
        c = skipCPPcomment(0);
        break;
      }
      c = n;
      mb.trail = 0;
      continue;
    }
    if (c == '\\') {
      int n = next_char();
      if (char_class(n) == CC_NEWLINE) {
        lx_newline();
        c = next_char();
        continue;
      }
      c = n;
      continue;
    }
    c = next_char();
  }
  lx_newline();
  if (c == LX_EOI) {
    if (nestcount > 0) msg_error("unexpected EOF while skipping text", 0);
    unget_char();
  }
  lx_linemode = 0;
}
