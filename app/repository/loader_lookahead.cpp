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

// The k-th token (1 = the one after the line's first letter) of [p, end).
Span tokenOf(const char* p, const char* end, int k) {
  ++p;
  for (int i = 1;; ++i) {
    while (p < end && vdsClassOf(*p) == CharClass::Blank) ++p;
    if (p >= end || vdsClassOf(*p) == CharClass::End) return {nullptr, 0};
    const char* start = p;
    if (*p == '"') {
      start = ++p;
      while (p < end && *p != '"' && vdsClassOf(*p) != CharClass::End) ++p;
    } else {
      while (p < end && (vdsClassOf(*p) == CharClass::Ordinary || vdsClassOf(*p) == CharClass::Quote)) ++p;
    }
    if (i == k) return {start, size_t(p - start)};
    if (p < end && *p == '"') ++p;
  }
}

int bucketOfToken(Span t) { return t.p ? NamePrefetch::bucketOf(t.p, t.n) : -1; }

void hintRecord(const EntityRecord* r) {
  __builtin_prefetch(r);
  __builtin_prefetch(reinterpret_cast<const char*>(r) + sizeof(EntityRecord) - 1);
}

}  // namespace

int NamePrefetch::bucketOf(const char* name, size_t length) {
  if (const void* slash = memrchr(name, '/', length)) {
    size_t skip = size_t(static_cast<const char*>(slash) - name) + 1;
    name += skip;
    length -= skip;
  }
  if (length == 0 || (length == 1 && std::strchr("^|.@", name[0]))) return -1;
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
    if (const EntityRecord* r = b >= 0 ? NameHash[b] : nullptr) hintRecord(r);
  for (int b : buckets_[(newest_ + kDistance - 2 * kGap) % kDistance]) {
    const EntityRecord* r = b >= 0 ? NameHash[b] : nullptr;
    if (!r) continue;
    __builtin_prefetch(r->name);
    __builtin_prefetch(reinterpret_cast<const void*>(r->attributes));
    if (r->hashNext) hintRecord(r->hashNext);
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
  switch (from[0]) {
    case 'L':
      stages_.push(bucketOfToken(tokenOf(from, lf, 2)), bucketOfToken(tokenOf(from, lf, 3)));
      break;
    case 'M':
    case 'G':
    case 'C':
    case 'I':
      stages_.push(bucketOfToken(tokenOf(from, lf, 2)), -1);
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
