// Looking ahead of the loader's line in hand.
//
// A large load spends most of its time waiting for memory: each line names an
// entity, and finding it reads a bucket of the name hash, a record and its
// name, each at a random place. Those reads of one line depend on one another,
// but the lines do not: while line i is processed, the names of the next
// lines are already in the reader's buffer. So each step scans one line
// further ahead, hashes the names in it, and asks for the memory its lookup
// will need in three stages a few lines apart: the bucket, then the record the
// bucket holds, then the record's name and its first attribute cell. Nothing
// is changed and nothing is kept but bucket numbers: a name whose lookup turns
// out to read other memory (a path resolved elsewhere, a longer chain) costs a
// wasted hint, never a different result. The resolve pass does the same
// for the queued relationships a few places down the queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "loader_input.h"

// The three stages, for up to two names an item (a line, or a queued
// relationship), one item at a time.
class NamePrefetch {
 public:
  // Items between two stages of one item: one line was too close for the
  // record to arrive before its fields were read.
  static constexpr int kGap = 2;
  static constexpr int kDistance = 2 * kGap + 1;  // items pushed ahead of the one in hand
  // The bucket of a name's last path component, -1 when there is nothing to
  // look up (a one-character reference to the cursor's entities).
  static int bucketOf(const char* name, size_t length);
  // Starts the next item and moves the earlier ones one stage on.
  void push(int bucketA, int bucketB);

 private:
  int buckets_[kDistance][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  unsigned newest_ = 0;
};

// Feeds the pipeline from the lines in the reader's buffer.
class NameLookAhead {
 public:
  // Called once the reader has handed out a line, before it is processed.
  void step(const LineReader& reader);

 private:
  NamePrefetch stages_;
  uint64_t ends_[NamePrefetch::kDistance] = {};  // file offsets just past the lines scanned last
  unsigned newest_ = 0;
  uint64_t scanned_ = 0;  // file offset of the first byte not scanned

  int linesAhead(uint64_t position) const;
  bool scanLine(const LineReader& reader);
};
