// Project files: the repository's memory saved as it is, and restored with
// every pointer moved to the blocks' new addresses.
//
// The file is a sequence of little-endian 64-bit words: a header, the name
// hash's bucket heads, the all-entities list's address, then one image per
// heap (list, string, entity): each block as {heap tag, block size, old
// address} and its bytes, and a trailer {0xcc0000aa, words left, 0xcc0000ff}.
//
// A restore trusts nothing it read: after relocation one pass checks every
// word the repository will follow (see project_check.cpp), and a file that
// fails any check leaves a new, empty database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "elist.h"
#include "entity.h"

constexpr uint64_t kProjectMagic = 0xcc000001;
constexpr uint64_t kProjectDate = 0x20120312;
constexpr uint64_t kProjectVersion = 3;
constexpr uint64_t kProjectEndMark = 0xcc0000ff;
constexpr uint64_t kProjectHashMagic = 0xcc000002;
constexpr uint64_t kProjectGlobalList = 0xcc0000b1;
constexpr uint64_t kProjectTrailer = 0xcc0000aa;

// 0 when the whole file was written and renamed into place; 1 otherwise, with
// "error writing %s" on standard error and in the log, an earlier file of that
// name unchanged and no temporary file left.
int vdsSaveProject(const char* path);
// The file a save to `path` replaces: the path itself, or the file that the
// symbolic links starting there lead to (which may not exist yet); false
// when that is neither a regular file nor absent (a directory, a device, a
// loop of links).
bool vdsProjectTarget(const char* path, std::string& target);
// 0 on success; 1 when the file cannot be opened (nothing changes) or is not
// a valid project (the database is then new and empty). A failure writes
// "Error in project file %s at byte %lld: %s" to standard error and the log.
// *replaced (when given) tells whether the database was replaced, by the
// project or by a new empty one.
int vdsRestoreProject(const char* path, bool* replaced = nullptr);

// Writes the three heap images; 0 when all were complete.
int SaveHeaps(FILE* file);

// Rows {old start, old end, new address}, sorted by old start.
struct RelocRow {
  uint64_t oldStart;
  uint64_t oldEnd;
  uint64_t newStart;
};
struct RelocTable {
  RelocRow* rows;  // MkAlloc'ed
  size_t count;
  size_t capacity;
};
void RelocInit(RelocTable& table);
void RelocFree(RelocTable& table);
// Adds a row at its sorted place; false when its range overlaps a row's.
bool RelocAdd(RelocTable& table, uint64_t oldStart, uint64_t size, uint64_t newStart);
// The word moved into the new block whose old range holds it; other words
// (0, not a multiple of 4, outside every range) unchanged.
uint64_t RelocWord(const RelocTable& table, uint64_t word);

// Where a restore failed: the byte offset and the reason.
struct RestoreFailure {
  long long offset;
  std::string reason;
};
// Reads the heap images from `file` (at byte `offset`) and relocates them and
// the roots; 0 on success, 1 on a malformed file (with `failure` set).
int RestoreHeaps(FILE* file, long long offset, Elist* allEntities, EntityRecord** buckets, size_t bucketCount,
                 RestoreFailure& failure);

// The check of a relocated database (project_check.cpp): empty when every
// word the repository follows names what it must, else the reason.
std::string vdsCheckRestored();

// The write of the project's bytes, replaceable by tests to make a save fail
// midway; fwrite's contract.
extern size_t (*vdsProjectWrite)(const void* data, size_t size, size_t count, FILE* file);
