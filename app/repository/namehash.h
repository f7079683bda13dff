// The name hash and interned names.
//
// Every record lies in the bucket of its own name (500,009 buckets, chained
// through hashNext, newest first); alias records are hashed under their own
// names. All records of one name share one string-heap string, so names are
// compared by pointer everywhere except inside a bucket.
#pragma once

#include <cstddef>

constexpr int kHashBuckets = 500009;

// Bucket number 0 to 500,008. Bytes count as signed 8-bit values, so bucket
// numbers are the same on every build.
int vdsHashName(const char* name);
// The interned string equal to name, or a new string-heap copy when create is
// set, else NULL; the bucket number is always stored when bucket is not NULL.
char* vdsInternName(const char* name, bool create, int* bucket);
void vdsClearHash();
// Joins a and b into buf (at most size bytes, always terminated); returns buf.
char* vdsStrCat(char* buf, size_t size, const char* a, const char* b);
// Statistics of the hash chains in a static buffer.
const char* HashStats();
