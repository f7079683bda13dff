// Looking ahead of the loader's line in hand (see loader_lookahead.h).
//
// The lines read as the loader's tokens do: blanks separate tokens, a token
// that begins with a double quote runs to the next one. The names hashed are
// those the loader looks up by name: the source and target of an "L" line,
// the target of an "M" line and the name of a "G", "C" or "I" line, each by
// its last path component, which is the part that is looked up in the hash.
#include "loader_lookahead.h"

#include <cstring>

#include "entity.h"
#include "globals.h"
#include "namehash.h"

namespace {

struct Span {
  const char* p;
  size_t n;
};

constexpr int kTokens = 3;

bool endsToken(char c) { return c == ' ' || c == '\r' || c == '\0'; }

// The first kTokens tokens after the line's first letter, of [p, end) where
// end is the line's line feed; missing ones have a NULL p.
void tokensOf(const char* p, const char* end, Span (&tokens)[kTokens]) {
  ++p;
  for (Span& t : tokens) {
    while (p < end && *p == ' ') ++p;
    if (p >= end || *p == '\r' || *p == '\0') {
      t = {nullptr, 0};
      continue;
    }
    const char* start = p;
    if (*p == '"') {
      start = ++p;
      while (p < end && *p != '"' && *p != '\r' && *p != '\0') ++p;
      t = {start, size_t(p - start)};
      if (p < end && *p == '"') ++p;
    } else {
      while (p < end && !endsToken(*p)) ++p;
      t = {start, size_t(p - start)};
    }
  }
}

int bucketOfToken(Span t) { return t.p ? NamePrefetch::bucketOf(t.p, t.n) : -1; }

}  // namespace

int NamePrefetch::bucketOf(const char* name, size_t length) {
  if (const void* slash = memrchr(name, '/', length)) {
    size_t skip = size_t(static_cast<const char*>(slash) - name) + 1;
    name += skip;
    length -= skip;
  }
  if (length == 0) return -1;
  if (length == 1 && (name[0] == '^' || name[0] == '|' || name[0] == '.' || name[0] == '@')) return -1;
  return vdsHashNameBytes(name, length);
}

// Stage 1 for the new item: its buckets. Stage 2, kGap items later: the
// records the buckets hold, read now that the buckets are near. Stage 3,
// kGap items later again: the records' names, first attribute cells and the
// next records of their chains.
void NamePrefetch::push(int bucketA, int bucketB) {
  newest_ = (newest_ + 1) % kDistance;
  buckets_[newest_][0] = bucketA;
  buckets_[newest_][1] = bucketB;
  for (int b : buckets_[newest_])
    if (b >= 0) __builtin_prefetch(&NameHash[b]);
  for (int b : buckets_[(newest_ + kDistance - kGap) % kDistance])
    if (const EntityRecord* r = b >= 0 ? NameHash[b] : nullptr) entPrefetch(r);
  for (int b : buckets_[(newest_ + kDistance - 2 * kGap) % kDistance]) {
    const EntityRecord* r = b >= 0 ? NameHash[b] : nullptr;
    if (!r) continue;
    __builtin_prefetch(r->name);
    __builtin_prefetch(reinterpret_cast<const void*>(r->attributes));
    if (r->hashNext) entPrefetch(r->hashNext);
  }
}

int NameLookAhead::linesAhead(uint64_t position) const {
  int n = 0;
  for (uint64_t end : ends_) n += end > position;
  return n;
}

// Scans the first line not scanned, when the buffer holds it whole.
bool NameLookAhead::scanLine(const LineReader& reader) {
  const char* data = reader.buf.data();
  const char* from = data + (scanned_ - reader.discarded);
  const char* limit = data + reader.end;
  if (from >= limit) return false;
  const char* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(limit - from)));
  if (!lf) return false;

  scanned_ += uint64_t(lf - from) + 1;
  newest_ = (newest_ + 1) % NamePrefetch::kDistance;
  ends_[newest_] = scanned_;
  Span tokens[kTokens];
  switch (from[0]) {
    case 'L':
      tokensOf(from, lf, tokens);
      stages_.push(bucketOfToken(tokens[1]), bucketOfToken(tokens[2]));
      break;
    case 'M':
    case 'G':
    case 'C':
    case 'I':
      tokensOf(from, lf, tokens);
      stages_.push(bucketOfToken(tokens[1]), -1);
      break;
    default:
      stages_.push(-1, -1);
      break;
  }
  return true;
}

void NameLookAhead::step(const LineReader& reader) {
  uint64_t position = reader.discarded + reader.start;
  if (scanned_ < position) scanned_ = position;
  for (int n = linesAhead(position); n < NamePrefetch::kDistance; ++n)
    if (!scanLine(reader)) break;
}
