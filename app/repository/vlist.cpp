// The paged integer-list store (see vlist.h).
//
// Frames are allocated once, at the first reset, and chained by recent use.
// vlDeref pages a list in and hands out the address of its header; that
// address stays valid until another page is brought in. Taking a frame never
// takes the most recently used one (the walk's budget is below the frame
// count, and the fallback is the least recently used frame), so an operation
// may hold the headers of two lists as long as it touches nothing else in
// between. Results are built in a scratch buffer and copied into their list
// only after the list is made, because making it can page.
//
// The set operations walk the two lists' element words once, as segments
// lo..hi, and emit maximal segments: the result is the same spelling that
// inserting its values one by one would give. Before anything is allocated
// the operation knows how many words its result needs, so a result that does
// not fit one page is refused with the operands untouched.
#include "vlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "fatal.h"
#include "heaps.h"
#include "platform.h"

namespace {

constexpr uint32_t kNoPage = 0xffffffffu;

struct VlPage {
  uint32_t dirty;
  uint32_t vpage;  // kNoPage when the frame holds none
  VlPage* prev;    // towards the most recently used end
  VlPage* next;    // towards the least recently used end
  unsigned char data[kVlPageBytes];
};

struct VlStore {
  VlPage* frames = nullptr;
  uint32_t frameCount = 0;
  VlPage* mru = nullptr;
  VlPage* lru = nullptr;
  VlPage* pageTable[kVlMaxPages] = {};
  uint32_t pagesInUse = 0;
  VlHandle freeLists[kVlSizeClasses] = {};  // 0: none (the handle 0 is never free)
  uint32_t highestClass = 0;
  VlHandle cursor = 0;
  bool full = false;  // the cursor has left the last page
  int fds[kVlMaxFiles];
  std::string directory;  // the private directory of the paging files
  bool ready = false;
  std::unordered_set<VlHandle> live;
  VlStatus status = VlStatus::Ok;
  std::vector<int32_t> scratch;
};

VlStore store;

long defaultRead(int fd, void* buffer, size_t bytes) { return long(::read(fd, buffer, bytes)); }
long defaultWrite(int fd, const void* buffer, size_t bytes) { return long(::write(fd, buffer, bytes)); }

// A serious error through the platform's box; Abort does not come back, so
// the answer is Retry or Ignore.
SeriousChoice serious(const char* text) { return vtiSeriousErrorBox(text); }

std::string pagingFileName(const std::string& directory, uint32_t file) {
  char name[32];
  std::snprintf(name, sizeof name, "/vllist%u", file);
  return directory + name;
}

void removePagingDirectory(const std::string& directory) {
  if (directory.empty()) return;
  for (uint32_t f = 0; f < kVlMaxFiles; ++f) ::unlink(pagingFileName(directory, f).c_str());
  ::rmdir(directory.c_str());
}

void closePagingFiles() {
  for (int& fd : store.fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// The private directory's name for the crash path, which may make only
// async-signal-safe calls: no std::string, no formatting.
char gCrashDirectory[4096];

void noteCrashDirectory(const std::string& directory) {
  gCrashDirectory[0] = '\0';
  if (directory.size() < sizeof gCrashDirectory) std::memcpy(gCrashDirectory, directory.c_str(), directory.size() + 1);
}

void removeAtExit() {
  closePagingFiles();
  removePagingDirectory(store.directory);
}

int openPagingFile(uint32_t file) {
  if (store.fds[file] >= 0) return store.fds[file];
  std::string name = pagingFileName(store.directory, file);
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    char text[4200];
    std::snprintf(text, sizeof text, "Cannot create analysis file %s", name.c_str());
    vtiFatalBox(kFatalCaption, text);
  }
  return store.fds[file] = fd;
}

// Reads or writes all of one page; the number of bytes moved.
uint32_t moveBytes(int fd, unsigned char* data, bool writing) {
  uint32_t done = 0;
  while (done < kVlPageBytes) {
    long n = writing ? vlIo.write(fd, data + done, kVlPageBytes - done) : vlIo.read(fd, data + done, kVlPageBytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += uint32_t(n);
  }
  return done;
}

// One page between its frame and its file. Retry repeats the whole transfer;
// Ignore after a failed read leaves the frame zero-filled, so the loss reads
// as empty lists and never as another page's bytes.
void transferPage(uint32_t vpage, unsigned char* data, bool writing) {
  uint32_t file = vpage / kVlPagesPerFile;
  off_t pos = off_t(vpage % kVlPagesPerFile) * kVlPageBytes;
  int fd = openPagingFile(file);
  char text[120];
  for (;;) {
    if (::lseek(fd, pos, SEEK_SET) != pos) {
      std::snprintf(text, sizeof text, "Analysis file position failure (filenum=%d, pos=%d)", int(file), int(pos));
    } else {
      uint32_t moved = moveBytes(fd, data, writing);
      if (moved == kVlPageBytes) return;
      std::snprintf(text, sizeof text, "Analysis file %s failure (vpage=%u, len=%u)", writing ? "write" : "read", vpage,
                    moved);
    }
    if (serious(text) == SeriousChoice::Retry) continue;
    if (!writing) std::memset(data, 0, kVlPageBytes);
    return;
  }
}

void unlinkFrame(VlPage* f) {
  (f->prev ? f->prev->next : store.mru) = f->next;
  (f->next ? f->next->prev : store.lru) = f->prev;
  f->prev = f->next = nullptr;
}

void pushFront(VlPage* f) {
  f->prev = nullptr;
  f->next = store.mru;
  (store.mru ? store.mru->prev : store.lru) = f;
  store.mru = f;
}

void releaseFrame(VlPage* f) {
  if (f->vpage != kNoPage) store.pageTable[f->vpage] = nullptr;
  f->vpage = kNoPage;
  f->dirty = 0;
}

// A frame for a new page: the first clean frame from the least recently used
// end while the budget (9/10 of the frames, one unit per dirty frame passed)
// lasts, else the least recently used frame, written back when dirty.
VlPage* takeFrame() {
  uint32_t budget = store.frameCount * 9 / 10;
  for (VlPage* f = store.lru; f && budget > 0; f = f->prev) {
    if (!f->dirty) {
      releaseFrame(f);
      return f;
    }
    --budget;
  }
  VlPage* f = store.lru;
  if (f->dirty) transferPage(f->vpage, f->data, true);
  releaseFrame(f);
  return f;
}

VlListHeader* headerAt(VlPage* f, VlHandle h) {
  return reinterpret_cast<VlListHeader*>(f->data + 16u * (h & 0xffffu));
}

void freeList(VlHandle h) {
  VlListHeader* list = vlDeref(h, true);
  uint32_t cls = VlSizeClass(list->AllocElements);
  if (cls >= kVlSizeClasses) {
    char text[80];
    std::snprintf(text, sizeof text, "vlFree corrupted value %x bin=%u", h, cls);
    serious(text);
    return;
  }
  list->elements[0] = int32_t(store.freeLists[cls]);
  store.freeLists[cls] = h;
  store.highestClass = std::max(store.highestClass, cls);
}

uint32_t unitsOf(uint32_t capacity) { return (capacity * 4 + 8) / 16; }

// ---- element words as segments lo..hi ----

struct Segment {
  int64_t lo, hi;
};

struct SegmentReader {
  const int32_t* words;
  uint32_t count;
  uint32_t at = 0;
  bool next(Segment& s) {
    if (at >= count) return false;
    int32_t w = words[at];
    if (w > 0) {
      s = {w, w};
      at += 1;
    } else {
      s = {-int64_t(w), at + 1 < count ? -int64_t(words[at + 1]) : -int64_t(w)};
      at += 2;
    }
    return true;
  }
};

// Writes maximal segments as element words, joining touching ones.
struct SegmentWriter {
  std::vector<int32_t>& out;
  bool pending = false;
  Segment seg{0, 0};
  explicit SegmentWriter(std::vector<int32_t>& o) : out(o) { out.clear(); }
  void add(int64_t lo, int64_t hi) {
    if (pending && lo <= seg.hi + 1) {
      seg.hi = std::max(seg.hi, hi);
      return;
    }
    flush();
    seg = {lo, hi};
    pending = true;
  }
  void flush() {
    if (!pending) return;
    if (seg.lo == seg.hi) {
      out.push_back(int32_t(seg.lo));
    } else {
      out.push_back(int32_t(-seg.lo));
      out.push_back(int32_t(-seg.hi));
    }
    pending = false;
  }
};

SegmentReader readerOf(VlHandle h) {
  if (h == 0) return {nullptr, 0};
  VlListHeader* list = vlDeref(h, false);
  return {list->elements, list->NumElements};
}

uint32_t wordsOf(VlHandle h) { return h ? vlDeref(h, false)->NumElements : 0; }

void begin() { store.status = VlStatus::Ok; }

// A new list holding the scratch words, with at least `capacity` room (clamped
// to a page); 0 with TooLarge when the words do not fit a page.
VlHandle listFromScratch(uint64_t capacity) {
  const std::vector<int32_t>& words = store.scratch;
  if (words.size() > kVlMaxElements) {
    store.status = VlStatus::TooLarge;
    return 0;
  }
  uint32_t cap = uint32_t(std::min<uint64_t>(std::max<uint64_t>(capacity, words.size()), kVlMaxElements));
  VlHandle h = vlAlloc(cap, uint32_t(words.size()));
  if (store.status != VlStatus::Ok) return 0;
  if (!words.empty()) std::memcpy(vlDeref(h, true)->elements, words.data(), words.size() * sizeof(int32_t));
  return h;
}

void copyWordsToScratch(VlHandle h) {
  store.scratch.clear();
  if (h == 0) return;
  VlListHeader* list = vlDeref(h, false);
  store.scratch.assign(list->elements, list->elements + list->NumElements);
}

// Where an insertion may start its walk: at the last segment when the value
// is not below its first value (every earlier segment then ends at least two
// below the value, so nothing before it can join), else at the start. Appends
// cost constant time.
uint32_t lastSegmentStart(const VlListHeader* list, int32_t value) {
  uint32_t n = list->NumElements;
  if (n == 0) return 0;
  uint32_t last = n >= 2 && list->elements[n - 1] < 0 ? n - 2 : n - 1;
  int64_t lo = list->elements[last] < 0 ? -int64_t(list->elements[last]) : list->elements[last];
  return int64_t(value) >= lo ? last : 0;
}

bool validValue(int64_t v) { return v >= 1 && v <= kVlMaxValue; }

}  // namespace

VlIoHooks vlIo = {defaultRead, defaultWrite};

uint32_t VlAllocElements(uint32_t n) { return 4 * ((n + 1) / 4) + 2; }

uint32_t VlSizeClass(uint32_t c) {
  if (c < 4) return 0;
  if (c < 100) return c / 10 + 1;
  if (c < 1000) return c / 50 + 9;
  if (c < 5000) return c / 100 + 28;
  return c / 500 + 78;
}

VlStatus vlLastStatus() { return store.status; }
bool vlStoreReady() { return store.ready; }
uint32_t vlFrameCount() { return store.frameCount; }
const char* vlPagingDirectory() { return store.directory.c_str(); }

void vlRemovePagingDirectoryAtCrash() {
  if (gCrashDirectory[0] == '\0') return;
  // "<directory>/vllist<n>", built by hand: snprintf is not async-signal-safe.
  char name[sizeof gCrashDirectory + 32];
  size_t at = std::strlen(gCrashDirectory);
  std::memcpy(name, gCrashDirectory, at);
  std::memcpy(name + at, "/vllist", 7);
  at += 7;
  for (uint32_t f = 0; f < kVlMaxFiles; ++f) {
    char digits[12];
    size_t n = 0;
    uint32_t v = f;
    do {
      digits[n++] = char('0' + v % 10);
      v /= 10;
    } while (v);
    size_t end = at;
    while (n > 0) name[end++] = digits[--n];
    name[end] = '\0';
    ::unlink(name);
  }
  ::rmdir(gCrashDirectory);
  gCrashDirectory[0] = '\0';
}
uint32_t vlPagesInUse() { return store.pagesInUse; }
bool vlIsLive(VlHandle h) { return h != 0 && store.live.count(h) != 0; }

int vlStoreReset(const char* directory, uint32_t megabytes) {
  begin();
  if (!store.frames) {
    uint32_t count = megabytes < 32 ? 8 : megabytes / 4;
    store.frames = static_cast<VlPage*>(std::malloc(size_t(count) * sizeof(VlPage)));
    if (!store.frames) return 0;
    // Touched once here, one write per memory page, so that no list operation
    // later pays for the first touch of a frame's memory (a plain memset of
    // zeros after malloc may become a calloc that touches nothing).
    auto* bytes = reinterpret_cast<volatile unsigned char*>(store.frames);
    for (size_t at = 0; at < size_t(count) * sizeof(VlPage); at += 4096) bytes[at] = 0;
    store.frameCount = count;
    std::fill(std::begin(store.fds), std::end(store.fds), -1);
    std::atexit(removeAtExit);
  }
  // The new private directory and its first file come first, so that a
  // directory that cannot be used leaves the store as it was.
  std::string pattern = std::string(directory) + "/vlistXXXXXX";
  if (!::mkdtemp(&pattern[0])) return 0;
  std::string first = pagingFileName(pattern, 0);
  int fd = ::open(first.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    ::rmdir(pattern.c_str());
    return 0;
  }
  closePagingFiles();
  removePagingDirectory(store.directory);
  store.directory = pattern;
  noteCrashDirectory(store.directory);
  store.fds[0] = fd;

  store.mru = store.lru = nullptr;
  for (uint32_t i = store.frameCount; i-- > 0;) {
    VlPage* f = &store.frames[i];
    f->dirty = 0;
    f->vpage = kNoPage;
    pushFront(f);
  }
  std::fill(std::begin(store.pageTable), std::end(store.pageTable), nullptr);
  store.pagesInUse = 0;
  std::fill(std::begin(store.freeLists), std::end(store.freeLists), 0);
  store.highestClass = 0;
  store.cursor = 0;
  store.full = false;
  store.live.clear();
  store.ready = true;
  vlAlloc(1, 0);  // takes the handle 0 for itself
  store.live.erase(0);
  store.status = VlStatus::Ok;
  return 1;
}

VlListHeader* vlDeref(VlHandle h, bool dirty) {
  uint32_t p = h >> 16;
  VlPage* f = store.pageTable[p];
  if (!f) {
    f = takeFrame();
    if (p < store.pagesInUse) {
      transferPage(p, f->data, false);
    } else {
      // A page never touched before: it exists only in its frame until
      // written. Its bytes are whatever the frame held; only what the carving
      // writes is ever read.
      store.pagesInUse = p + 1;
      f->dirty = 1;
    }
    f->vpage = p;
    store.pageTable[p] = f;
  }
  if (store.mru != f) {
    unlinkFrame(f);
    pushFront(f);
  }
  if (dirty) f->dirty = 1;
  return headerAt(f, h);
}

VlHandle vlAlloc(uint32_t n, uint32_t count) {
  begin();
  if (!store.ready) {
    store.status = VlStatus::NotReset;
    return 0;
  }
  bool searchFree = true;
  if (n > kVlMaxElements) {
    char text[64];
    std::snprintf(text, sizeof text, "Creating vlList that is too large (%u)", n);
    serious(text);
    n = kVlMaxElements;
    searchFree = false;
  }
  if (searchFree) {
    for (uint32_t c = n == 1 ? 0 : VlSizeClass(n) + 1; c <= store.highestClass && c < kVlSizeClasses; ++c) {
      VlHandle h = store.freeLists[c];
      if (!h) continue;
      VlListHeader* list = vlDeref(h, true);
      store.freeLists[c] = VlHandle(list->elements[0]);
      list->NumElements = count;
      store.live.insert(h);
      return h;
    }
  }
  uint32_t capacity = VlAllocElements(n);
  for (;;) {
    if (store.full) {
      serious("vlList store full (65536 pages)");
      store.status = VlStatus::StoreFull;
      return 0;
    }
    uint32_t offset = store.cursor & 0xffffu;
    uint32_t rest = kVlMaxElements - 4 * offset;
    VlHandle h = store.cursor;
    if (rest >= capacity) {
      VlListHeader* list = vlDeref(h, true);
      list->NumElements = count;
      list->AllocElements = capacity;
      uint32_t next = offset + unitsOf(capacity);
      if (next == 0x10000u) {
        store.full = (h >> 16) == kVlMaxPages - 1;
        store.cursor = store.full ? 0 : ((h >> 16) + 1) << 16;
      } else {
        store.cursor = (h & 0xffff0000u) | next;
      }
      store.live.insert(h);
      return h;
    }
    // The rest of the page becomes a free list; the list goes on the next page.
    VlListHeader* restList = vlDeref(h, true);
    restList->NumElements = restList->AllocElements = rest;
    freeList(h);
    store.full = (h >> 16) == kVlMaxPages - 1;
    store.cursor = store.full ? 0 : ((h >> 16) + 1) << 16;
  }
}

void vlFree(VlHandle h) {
  begin();
  if (!vlIsLive(h)) return;  // 0, or a list already given back
  store.live.erase(h);
  freeList(h);
}

VlHandle vlNullList() { return 0; }
int vlIsNull(VlHandle h) { return h == 0; }

uint64_t vlCount(VlHandle h) {
  begin();
  uint64_t n = 0;
  SegmentReader r = readerOf(h);
  for (Segment s; r.next(s);) n += uint64_t(s.hi - s.lo + 1);
  return n;
}

int32_t vlGetNth(VlHandle h, int64_t n) {
  begin();
  if (n < 0) return 0;
  SegmentReader r = readerOf(h);
  for (Segment s; r.next(s);) {
    int64_t length = s.hi - s.lo + 1;
    if (n < length) return int32_t(s.lo + n);
    n -= length;
  }
  return 0;
}

int vlHas(int64_t value, VlHandle h) {
  begin();
  if (!validValue(value)) return 0;
  SegmentReader r = readerOf(h);
  for (Segment s; r.next(s);) {
    if (value < s.lo) return 0;
    if (value <= s.hi) return 1;
  }
  return 0;
}

int vlSame(VlHandle a, VlHandle b) {
  begin();
  if (a == b) return 1;
  // Both headers stay valid: bringing in b's page never takes a's frame.
  SegmentReader ra = readerOf(a);
  SegmentReader rb = readerOf(b);
  return ra.count == rb.count && (ra.count == 0 || std::memcmp(ra.words, rb.words, ra.count * sizeof(int32_t)) == 0);
}

VlHandle vlCopyList(VlHandle h) {
  begin();
  if (h == 0) return 0;
  copyWordsToScratch(h);
  return listFromScratch(store.scratch.size());
}

uint32_t vlInsertSorted(int32_t value, VlListHeader* list, uint32_t cursor) {
  int32_t* e = list->elements;
  uint32_t& n = list->NumElements;
  auto open = [&](uint32_t at) {  // one more word at `at`
    std::memmove(e + at + 1, e + at, (n - at) * sizeof(int32_t));
    ++n;
  };
  auto close = [&](uint32_t at, uint32_t words) {
    std::memmove(e + at, e + at + words, (n - at - words) * sizeof(int32_t));
    n -= words;
  };
  // The range ending at e[i + 1] has just grown to `top`: join what follows.
  auto joinNext = [&](uint32_t i, int64_t top) {
    if (i + 2 >= n) return;
    int32_t next = e[i + 2];
    if (next > 0 && next == top + 1) {
      e[i + 1] = -next;
      close(i + 2, 1);
    } else if (next < 0 && -int64_t(next) == top + 1) {
      e[i + 1] = e[i + 3];
      close(i + 2, 2);
    }
  };
  // A single x is the segment x..x in one word; a range a..b takes two.
  int64_t v = value;
  uint32_t i = cursor;
  while (i < n) {
    bool range = e[i] < 0;
    int64_t lo = range ? -int64_t(e[i]) : e[i];
    int64_t hi = range ? -int64_t(e[i + 1]) : lo;
    if (v >= lo && v <= hi) return i;
    if (v < lo - 1) {
      open(i);
      e[i] = value;
      return i;
    }
    if (v == lo - 1) {
      if (!range) {
        open(i + 1);
        e[i + 1] = -int32_t(hi);
      }
      e[i] = -value;
      return i;
    }
    if (v == hi + 1) {
      if (!range) {
        open(i + 1);
        e[i] = -int32_t(lo);
      }
      e[i + 1] = -value;
      joinNext(i, v);
      return i;
    }
    i += range ? 2 : 1;
  }
  e[n++] = value;
  return n - 1;
}

namespace {

// Inserts into a copy of the list's words laid out as a list with one word of
// room; the scratch then holds the result.
void insertIntoScratchCopy(int32_t value, VlHandle h) {
  uint32_t words = wordsOf(h);
  std::vector<int32_t> buffer(size_t(words) + 3);
  VlListHeader* tmp = reinterpret_cast<VlListHeader*>(buffer.data());
  tmp->NumElements = words;
  tmp->AllocElements = words + 1;
  if (words) {
    VlListHeader* list = vlDeref(h, false);
    std::copy(list->elements, list->elements + words, tmp->elements);
  }
  vlInsertSorted(value, tmp, lastSegmentStart(tmp, value));
  store.scratch.assign(tmp->elements, tmp->elements + tmp->NumElements);
}

}  // namespace

VlHandle vlInsertCopy(int32_t value, VlHandle h) {
  begin();
  insertIntoScratchCopy(value, h);
  return listFromScratch(uint64_t(wordsOf(h)) + 1);
}

VlHandle vlInsertInPlace(int32_t value, VlHandle h) {
  begin();
  if (h == 0) {
    store.scratch.assign(1, value);
    return listFromScratch(1);
  }
  VlListHeader* list = vlDeref(h, true);
  uint32_t n = list->NumElements;
  uint32_t capacity = list->AllocElements;
  // Appending a value above the last one plus one, the common case, adds one
  // word at the end.
  int32_t last = n ? list->elements[n - 1] : 0;
  bool plainAppend = int64_t(value) > (last < 0 ? -int64_t(last) : int64_t(last)) + 1;
  if (n < capacity) {
    if (plainAppend) {
      list->elements[n] = value;
      list->NumElements = n + 1;
    } else {
      vlInsertSorted(value, list, lastSegmentStart(list, value));
    }
    return h;
  }
  if (plainAppend && n < kVlMaxElements) {
    // Twice the room, so that a list built by appends is copied amortised once.
    VlHandle moved = vlAlloc(std::max(n + 1, std::min(2 * capacity, kVlMaxElements)), n + 1);
    if (store.status != VlStatus::Ok) return 0;
    VlListHeader* to = vlDeref(moved, true);
    VlListHeader* from = vlDeref(h, true);  // still in its frame: it was used just before
    std::memcpy(to->elements, from->elements, size_t(n) * sizeof(int32_t));
    to->elements[n] = value;
    store.live.erase(h);
    freeList(h);
    return moved;
  }
  // Full: find out how many words the result needs before anything moves.
  insertIntoScratchCopy(value, h);
  const std::vector<int32_t>& result = store.scratch;
  if (result.size() <= capacity) {
    list = vlDeref(h, true);
    list->NumElements = uint32_t(result.size());
    std::copy(result.begin(), result.end(), list->elements);
    return h;
  }
  if (result.size() > kVlMaxElements) {
    store.status = VlStatus::TooLarge;
    return 0;
  }
  VlHandle moved = listFromScratch(std::min<uint64_t>(uint64_t(capacity) * 2, kVlMaxElements));
  if (store.status != VlStatus::Ok) return 0;
  store.live.erase(h);
  freeList(h);
  return moved;
}

VlHandle vlAppendInPlace(VlHandle h, int32_t value) {
  // The common case first: the list's page is the one in front, the list has
  // room and the value lies above its last value plus one.
  VlPage* f = h ? store.pageTable[h >> 16] : nullptr;
  if (f && f == store.mru) {
    VlListHeader* list = headerAt(f, h);
    uint32_t n = list->NumElements;
    int32_t last = n ? list->elements[n - 1] : 0;
    if (n < list->AllocElements && int64_t(value) > (last < 0 ? -int64_t(last) : int64_t(last)) + 1) {
      list->elements[n] = value;
      list->NumElements = n + 1;
      f->dirty = 1;
      store.status = VlStatus::Ok;
      return h;
    }
  }
  return vlInsertInPlace(value, h);
}

VlHandle vlAddInPlace(int32_t value, VlHandle h) {
  if (h != 0 && vlHas(value, h)) return h;
  return vlInsertInPlace(value, h);
}

namespace {

// One pass of a set operation: both operands segment by segment (a and b hold
// the current segments while ha and hb say there is one), and the writer of
// the result. Both headers stay valid: bringing in b's page never takes the
// frame of a, which was used just before.
struct SetPass {
  SegmentReader ra, rb;
  SegmentWriter w{store.scratch};
  Segment a{0, 0}, b{0, 0};
  bool ha, hb;
  SetPass(VlHandle x, VlHandle y) : ra(readerOf(x)), rb(readerOf(y)) {
    ha = ra.next(a);
    hb = rb.next(b);
  }
  void nextA() { ha = ra.next(a); }
  void nextB() { hb = rb.next(b); }
  // count(a) + count(b) in element words: the capacity the operations ask for.
  uint64_t words() const { return uint64_t(ra.count) + rb.count; }
};

// The result of a set operation that may be empty: an empty result gives its
// list straight back and answers 0.
VlHandle listOrNull(uint64_t capacity) {
  VlHandle h = listFromScratch(capacity);
  if (h && store.scratch.empty()) {
    vlFree(h);
    return 0;
  }
  return h;
}

}  // namespace

VlHandle vlMerge(VlHandle a, VlHandle b) {
  begin();
  if (a == 0) return vlCopyList(b);
  if (b == 0) return vlCopyList(a);
  SetPass p(a, b);
  while (p.ha || p.hb) {
    if (p.hb && (!p.ha || p.b.lo < p.a.lo)) {
      p.w.add(p.b.lo, p.b.hi);
      p.nextB();
    } else {
      p.w.add(p.a.lo, p.a.hi);
      p.nextA();
    }
  }
  p.w.flush();
  return listFromScratch(p.words());
}

VlHandle vlUnionOf(VlHandle a, VlHandle b) { return vlMerge(a, b); }

VlHandle vlIntersectOf(VlHandle a, VlHandle b) {
  begin();
  if (a == 0 || b == 0) return 0;
  SetPass p(a, b);
  while (p.ha && p.hb) {
    int64_t lo = std::max(p.a.lo, p.b.lo), hi = std::min(p.a.hi, p.b.hi);
    if (lo <= hi) p.w.add(lo, hi);
    if (p.a.hi < p.b.hi)
      p.nextA();
    else
      p.nextB();
  }
  p.w.flush();
  return listOrNull(p.words());
}

// The extra count(b) words are room for the ranges of a that b splits.
VlHandle vlSubtractOf(VlHandle a, VlHandle b) {
  begin();
  if (a == 0) return 0;
  if (b == 0) return vlCopyList(a);
  SetPass p(a, b);
  for (; p.ha; p.nextA()) {
    int64_t from = p.a.lo;
    while (p.hb && p.b.hi < from) p.nextB();
    while (p.hb && p.b.lo <= p.a.hi) {
      if (p.b.lo > from) p.w.add(from, p.b.lo - 1);
      from = std::max(from, p.b.hi + 1);
      if (p.b.hi > p.a.hi) break;
      p.nextB();
    }
    if (from <= p.a.hi) p.w.add(from, p.a.hi);
  }
  p.w.flush();
  return listOrNull(p.words() + p.rb.count);
}

int32_t* vlExpand(VlHandle h) {
  begin();
  if (h == 0) return nullptr;
  uint64_t count = vlCount(h);
  if (count > kVlMaxElements) return nullptr;
  int32_t* values = static_cast<int32_t*>(MkAlloc((count + 1) * sizeof(int32_t)));
  values[0] = int32_t(count);
  int32_t* out = values + 1;
  SegmentReader r = readerOf(h);
  for (Segment s; r.next(s);)
    for (int64_t v = s.lo; v <= s.hi; ++v) *out++ = int32_t(v);
  return values;
}

const char* vlDumpHeader(VlHandle h) {
  static char text[120];
  if (h == 0) return "0";
  VlListHeader* list = vlDeref(h, false);
  std::snprintf(text, sizeof text, "%x: NumElements=%d, AllocElements=%d, [0]=%d, [1]=%d", h, int(list->NumElements),
                int(list->AllocElements), list->elements[0], list->elements[1]);
  return text;
}
