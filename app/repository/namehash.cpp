// The name hash (see namehash.h).
//
// The hash multiplies by a running factor (63689, itself multiplied by 378551
// per byte), all in 32-bit unsigned arithmetic, then takes the signed result's
// remainder by the prime bucket count and its absolute value.
#include "namehash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "globals.h"
#include "heaps.h"

namespace {

// The hash of the bytes up to the first one that `atEnd` accepts.
template <typename AtEnd>
uint32_t hashUntil(const char* name, AtEnd atEnd) {
  uint32_t h = 0;
  uint32_t a = 63689;
  for (const char* p = name; !atEnd(p); ++p) {
    int32_t c = static_cast<int8_t>(*p);
    h = h * a + static_cast<uint32_t>(c);
    a *= 378551u;
  }
  return h;
}

uint32_t hashWord(const char* name) {
  return hashUntil(name, [](const char* p) { return *p == '\0'; });
}

int bucketOf(uint32_t h) {
  int32_t r = static_cast<int32_t>(h) % kHashBuckets;
  return r < 0 ? -r : r;
}

// The names of one bucket agree in their hash's remainder, not in its high
// half, which therefore tells them apart. 0 is kept for "no guard".
uint16_t guardOf(uint32_t h) {
  uint16_t g = uint16_t(h >> 16);
  return g ? g : 1;
}

}  // namespace

int vdsHashName(const char* name) { return bucketOf(hashWord(name)); }

uint16_t vdsNameGuard(const char* name) { return guardOf(hashWord(name)); }

int vdsHashNameBytes(const char* name, size_t length) {
  const char* end = name + length;
  return bucketOf(hashUntil(name, [end](const char* p) { return p == end; }));
}

char* vdsInternName(const char* name, bool create, int* bucket, uint16_t* guard) {
  uint32_t h = hashWord(name);
  int b = bucketOf(h);
  uint16_t g = guardOf(h);
  if (bucket) *bucket = b;
  if (guard) *guard = g;
  for (EntityRecord* r = NameHash[b]; r; r = r->hashNext) {
    uint16_t rg = entNameGuard(r);
    // Records without a guard (saved before guards were kept) are compared.
    if (rg != 0 && rg != g) continue;
    if (r->name && std::strcmp(r->name, name) == 0) return r->name;
  }
  return create ? MkStringCopy(name) : nullptr;
}

void vdsClearHash() { std::fill(std::begin(NameHash), std::end(NameHash), nullptr); }

char* vdsStrCat(char* buf, size_t size, const char* a, const char* b) {
  if (size > 0) std::snprintf(buf, size, "%s%s", a, b);
  return buf;
}

const char* HashStats() {
  static char text[512];
  long used = 0, unique = 0, total = 0, longest = 0;
  int longestBucket = -1;
  long over20 = 0, over50 = 0, over100 = 0, over1000 = 0, over10000 = 0;
  std::vector<const char*> names;
  for (int b = 0; b < kHashBuckets; ++b) {
    if (!NameHash[b]) continue;
    ++used;
    names.clear();
    for (EntityRecord* r = NameHash[b]; r; r = r->hashNext) names.push_back(r->name);
    long length = long(names.size());
    std::sort(names.begin(), names.end(), std::less<const char*>());
    unique += long(std::unique(names.begin(), names.end()) - names.begin());
    total += length;
    if (length > longest) {
      longest = length;
      longestBucket = b;
    }
    over20 += length > 20;
    over50 += length > 50;
    over100 += length > 100;
    over1000 += length > 1000;
    over10000 += length > 10000;
  }
  const char* sample = "";
  if (longestBucket >= 0 && NameHash[longestBucket]->name) sample = NameHash[longestBucket]->name;
  std::snprintf(text, sizeof text,
                "\nHashStats slots=%ld of %d, uniq=%ld (%ld%%); lists total=%ld avg=%ld max=%ld sample=%s "
                "m20=%ld m50=%ld m100=%ld m1000=%ld m10000=%ld",
                used, kHashBuckets, unique, unique ? used * 100 / unique : 0, total, used ? total / used : 0, longest,
                sample, over20, over50, over100, over1000, over10000);
  return text;
}
