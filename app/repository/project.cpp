// Saving and restoring project files (see project.h).
//
// A save writes to a temporary file in the target's directory and renames it
// into place only when every write and the close succeeded, so a failed save
// never replaces a good project with a truncated one.
//
// A restore reads each block into a block from HeapObtainBlock, keeps the
// table of old and new addresses, and moves every pointer word by its block's
// difference. Entity blocks are moved record by record, only in the words that
// can hold a pointer: the header, stamp and small-values words may hold any
// bit pattern, including one that looks like an old address. The list heap is
// moved word by word; its words are 0, tagged integers (odd), floats (below
// 2^32, far below every block) or pointers. Strings hold no pointers.
//
// The unused part of each heap's current block is cleared after the read, so
// that new allocations start from zeroed memory as they do in a live heap, and
// the check pass refuses any pointer into it.
#include "project.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "elist.h"
#include "fatal.h"
#include "globals.h"
#include "heaps.h"
#include "loader.h"
#include "namehash.h"
#include "schema.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "project files are little-endian words");

size_t (*vdsProjectWrite)(const void*, size_t, size_t, FILE*) = std::fwrite;

namespace {

constexpr size_t kRelocRows = 10000;
constexpr size_t kRelocGrowth = 5000;
constexpr uint64_t kWord = 8;
constexpr size_t kRecordWords = sizeof(EntityRecord) / kWord;

// The heaps in the order of their images.
HeapDescriptor* const kImageOrder[] = {&vdsListHeap, &vdsStringHeap, &vdsEntityHeap};

bool writeWords(FILE* f, const uint64_t* words, size_t count) {
  return vdsProjectWrite(words, kWord, count, f) == count;
}

bool writeRecord(FILE* f, uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t words[3] = {a, b, c};
  return writeWords(f, words, 3);
}

bool writeHeapImage(FILE* f, const HeapDescriptor& h) {
  for (uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) {
    if (!writeRecord(f, h.heapTag, h.blockSize, reinterpret_cast<uintptr_t>(b))) return false;
    if (vdsProjectWrite(b, 1, h.blockSize, f) != h.blockSize) return false;
  }
  return writeRecord(f, kProjectTrailer, h.wordsLeft, kProjectEndMark);
}

bool writeProject(FILE* f) {
  const uint64_t header[4] = {kProjectMagic, kProjectDate, kProjectVersion, kProjectEndMark};
  const uint64_t hashHeader[2] = {kProjectHashMagic, uint64_t(kHashBuckets)};
  static_assert(sizeof(EntityRecord*) == kWord, "bucket heads are words");
  return writeWords(f, header, 4) && writeWords(f, hashHeader, 2) &&
         vdsProjectWrite(NameHash, kWord, kHashBuckets, f) == size_t(kHashBuckets) &&
         writeRecord(f, kProjectGlobalList, reinterpret_cast<uintptr_t>(vdsAllEntities), kProjectEndMark) &&
         SaveHeaps(f) == 0;
}

int saveFailed(const char* path, const std::string& temporary) {
  if (!temporary.empty()) ::unlink(temporary.c_str());
  std::fprintf(stderr, "error writing %s\n", path);
  std::fflush(stderr);
  vtiLogAppend("error writing %s\n", path);
  return 1;
}

mode_t currentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// ---- restore ----

struct Reader {
  FILE* file;
  long long offset;
  RestoreFailure& failure;
  bool read(void* data, size_t bytes, const char* what) {
    size_t n = std::fread(data, 1, bytes, file);
    offset += (long long)n;
    if (n == bytes) return true;
    return fail(what);
  }
  bool fail(const char* reason) {
    failure = {offset, reason};
    return false;
  }
};

HeapDescriptor* heapOfTag(uint64_t tag) {
  for (HeapDescriptor* h : kImageOrder)
    if (h->heapTag == tag) return h;
  return nullptr;
}

void relocateWord(const RelocTable& table, uint64_t& word) { word = RelocWord(table, word); }

void relocateEntityBlock(const RelocTable& table, uint64_t* block, uint64_t blockWords) {
  static constexpr int kPointerWords[] = {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13};
  for (uint64_t top = blockWords; top >= kRecordWords + 1; top -= kRecordWords) {
    uint64_t* record = block + top - kRecordWords;
    for (int w : kPointerWords) relocateWord(table, record[w]);
  }
}

void clearUnused(HeapDescriptor& h) {
  if (h.currentBlock && h.wordsLeft > 1) std::memset(h.currentBlock + 1, 0, (h.wordsLeft - 1) * kWord);
}

void clearCounters(HeapDescriptor& h) {
  h.allocations = h.frees = h.amountUsed = h.amountFreed = 0;
  h.freeList = nullptr;
}

void newEmptyDatabase() {
  vdsLoaderReset();
  vdsClearHash();
  ResetHeaps();
  vdsInitSchema(false);
}

int restoreFailed(const char* path, const RestoreFailure& failure) {
  std::fprintf(stderr, "Error in project file %s at byte %lld: %s\n", path, failure.offset, failure.reason.c_str());
  std::fflush(stderr);
  vtiLogAppend("Error in project file %s at byte %lld: %s\n", path, failure.offset, failure.reason.c_str());
  return 1;
}

// Reads and checks everything after the file was opened; false with the
// failure set.
bool restoreFrom(FILE* f, RestoreFailure& failure) {
  Reader in{f, 0, failure};
  uint64_t header[4], hashHeader[2], global[3];
  if (!in.read(header, sizeof header, "file too short for its header")) return false;
  if (header[1] != kProjectDate || header[2] != kProjectVersion) return in.fail("not a project file of version 3");
  if (!in.read(hashHeader, sizeof hashHeader, "file too short for the hash header")) return false;
  if (hashHeader[1] != uint64_t(kHashBuckets)) return in.fail("wrong number of hash buckets");
  if (!in.read(NameHash, sizeof NameHash, "file too short for the hash buckets")) return false;
  if (!in.read(global, sizeof global, "file too short for the global list record")) return false;
  vdsAllEntities = reinterpret_cast<Elist>(global[1]);
  if (RestoreHeaps(f, in.offset, &vdsAllEntities, NameHash, kHashBuckets, failure)) return false;
  std::string problem = vdsCheckRestored();
  if (!problem.empty()) {
    failure = {in.offset, "not a valid project: " + problem};
    return false;
  }
  if (vdsInitSchema(true)) {
    failure = {in.offset, "not a valid project: the built-in schema is incomplete"};
    return false;
  }
  vdsLoaderReset();
  for (HeapDescriptor* h : kImageOrder) clearCounters(*h);
  return true;
}

}  // namespace

// ---- the file a save writes ----

bool vdsProjectTarget(const char* path, std::string& target) {
  target = path;
  // As many links as the system itself follows before it gives up.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) return false;
    std::string link(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(target.c_str(), &link[0], link.size());
    if (n <= 0 || size_t(n) >= link.size()) return false;
    link.resize(size_t(n));
    if (link[0] != '/') {
      size_t slash = target.rfind('/');
      link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
    }
    target = link;
  }
  return false;
}

// ---- relocation table ----

void RelocInit(RelocTable& table) {
  table.rows = static_cast<RelocRow*>(MkAlloc(kRelocRows * sizeof(RelocRow)));
  table.count = 0;
  table.capacity = kRelocRows;
}

void RelocFree(RelocTable& table) {
  std::free(table.rows);
  table = {nullptr, 0, 0};
}

bool RelocAdd(RelocTable& table, uint64_t oldStart, uint64_t size, uint64_t newStart) {
  uint64_t oldEnd = oldStart + size;
  if (oldEnd < oldStart) return false;
  size_t at = table.count;
  while (at > 0 && table.rows[at - 1].oldStart > oldStart) --at;
  if (at > 0 && table.rows[at - 1].oldEnd > oldStart) return false;
  if (at < table.count && table.rows[at].oldStart < oldEnd) return false;
  if (table.count == table.capacity) {
    table.capacity += kRelocGrowth;
    table.rows = static_cast<RelocRow*>(MkRealloc(table.rows, table.capacity * sizeof(RelocRow)));
  }
  std::memmove(table.rows + at + 1, table.rows + at, (table.count - at) * sizeof(RelocRow));
  table.rows[at] = {oldStart, oldEnd, newStart};
  table.count++;
  return true;
}

uint64_t RelocWord(const RelocTable& table, uint64_t w) {
  if (w == 0 || w % 4 != 0) return w;
  size_t lo = 0, hi = table.count;  // the first row with oldStart > w
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (table.rows[mid].oldStart <= w)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 0) return w;
  const RelocRow& row = table.rows[lo - 1];
  return w < row.oldEnd ? w - row.oldStart + row.newStart : w;
}

// ---- save ----

int SaveHeaps(FILE* file) {
  int incomplete = 0;
  for (HeapDescriptor* h : kImageOrder)
    if (!writeHeapImage(file, *h)) incomplete = 1;
  return incomplete;
}

int vdsSaveProject(const char* path) {
  // The file is replaced by a rename, which would put a regular file in the
  // place of a symbolic link or a device: a link is followed to the file it
  // names, and anything but a regular file (or the place for a new one) is
  // refused.
  std::string target;
  if (!vdsProjectTarget(path, target)) return saveFailed(path, "");
  std::string temporary = target + ".XXXXXX";
  int fd = ::mkstemp(&temporary[0]);
  if (fd < 0) return saveFailed(path, "");
  // A data file is never executable: read and write for all, under the umask.
  ::fchmod(fd, 0666 & ~currentUmask());
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    return saveFailed(path, temporary);
  }
  vdsClearMarks();
  bool written = writeProject(f);
  bool closed = std::fclose(f) == 0;
  if (!written || !closed) return saveFailed(path, temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return saveFailed(path, temporary);
  return 0;
}

// ---- restore ----

int RestoreHeaps(FILE* file, long long offset, Elist* allEntities, EntityRecord** buckets, size_t bucketCount,
                 RestoreFailure& failure) {
  Reader in{file, offset, failure};
  RelocTable table;
  RelocInit(table);
  ResetHeaps();
  struct Freer {
    RelocTable& t;
    ~Freer() { RelocFree(t); }
  } freer{table};

  int trailers = 0;
  for (;;) {
    uint64_t record[3];
    size_t n = std::fread(record, 1, sizeof record, file);
    in.offset += (long long)n;
    if (n < sizeof record) {
      // The end of the file, or bytes after the last trailer that are no record.
      if (trailers >= 3) break;
      return in.fail(n == 0 ? "file ends before the third heap trailer" : "short record"), 1;
    }
    if (HeapDescriptor* h = heapOfTag(record[0])) {
      if (record[1] != h->blockSize) return in.fail("block size does not match its heap"), 1;
      uint64_t* block = HeapObtainBlock(h->blockSize);
      if (!block) vdsMemoryOverflow("RestoreHeaps", h->blockSize);
      bool whole = in.read(block, h->blockSize, "file ends inside a block");
      // Word 0 held the saving process's chain link; the chain is rebuilt.
      // The block joins it only now, and also when it was cut short, so
      // that the reset of a failed restore gives it back.
      HeapAdoptBlock(*h, block);
      if (!whole) return 1;
      if (record[2] == 0 || record[2] % kWord != 0 ||
          !RelocAdd(table, record[2], h->blockSize, reinterpret_cast<uintptr_t>(block)))
        return in.fail("block address overlaps another block or is not aligned"), 1;
    } else if (record[0] == kProjectTrailer && trailers < 3) {
      // Trailers come in the order of the images.
      HeapDescriptor& h = *kImageOrder[trailers++];
      uint64_t blockWords = h.blockSize / kWord;
      if (record[1] > blockWords || (h.currentBlock == nullptr && record[1] != 0))
        return in.fail("heap trailer's words-left count does not fit its block"), 1;
      h.wordsLeft = record[1];
    } else {
      if (trailers >= 3) break;
      return in.fail("unexpected record"), 1;
    }
  }
  for (HeapDescriptor* h : kImageOrder) clearUnused(*h);

  for (size_t i = 0; i < bucketCount; ++i) {
    uint64_t w = reinterpret_cast<uintptr_t>(buckets[i]);
    buckets[i] = reinterpret_cast<EntityRecord*>(RelocWord(table, w));
  }
  *allEntities = reinterpret_cast<Elist>(RelocWord(table, reinterpret_cast<uintptr_t>(*allEntities)));
  const uint64_t entityWords = vdsEntityHeap.blockSize / kWord;
  for (uint64_t* b = vdsEntityHeap.firstBlock; b; b = HeapBlockNext(b)) relocateEntityBlock(table, b, entityWords);
  const uint64_t listWords = vdsListHeap.blockSize / kWord;
  for (uint64_t* b = vdsListHeap.firstBlock; b; b = HeapBlockNext(b))
    for (uint64_t i = 1; i < listWords; ++i) relocateWord(table, b[i]);
  return 0;
}

int vdsRestoreProject(const char* path, bool* replaced) {
  FILE* f = std::fopen(path, "rb");
  if (replaced) *replaced = f != nullptr;
  if (!f) {
    RestoreFailure failure{0, std::strerror(errno)};
    return restoreFailed(path, failure);
  }
  struct stat st;
  if (::fstat(::fileno(f), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::fclose(f);
    if (replaced) *replaced = false;
    RestoreFailure failure{0, S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file"};
    return restoreFailed(path, failure);
  }
  RestoreFailure failure{0, ""};
  bool ok = restoreFrom(f, failure);
  std::fclose(f);
  if (ok) return 0;
  newEmptyDatabase();
  return restoreFailed(path, failure);
}
