// The name hash and interned names.
//
// Every record lies in the bucket of its own name (500,009 buckets, chained
// through hashNext, newest first); alias records are hashed under their own
// names. All records of one name share one string-heap string, so names are
// compared by pointer everywhere except inside a bucket. There a record's
// name guard, 16 bits of the name's hash kept in the record, rejects nearly
// every other name without reading it: a long chain costs one read per
// record, not one string comparison.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kHashBuckets = 500009;

// Bucket number 0 to 500,008. Bytes count as signed 8-bit values, so bucket
// numbers are the same on every build.
int vdsHashName(const char* name);
// The name's guard, as records of that name carry it (see entity.h).
uint16_t vdsNameGuard(const char* name);
// The bucket of the name made of `length` bytes at `name` (no NUL needed).
int vdsHashNameBytes(const char* name, size_t length);
// The interned string equal to name, or a new string-heap copy when create is
// set, else NULL; the bucket number is always stored when bucket is not NULL,
// and the name's guard (see entity.h) when guard is not NULL.
char* vdsInternName(const char* name, bool create, int* bucket, uint16_t* guard = nullptr);
void vdsClearHash();
// Joins a and b into buf (at most size bytes, always terminated); returns buf.
char* vdsStrCat(char* buf, size_t size, const char* a, const char* b);
// Statistics of the hash chains in a static buffer.
const char* HashStats();
