// The paged integer-list store: sorted sets of positive integers for the
// scripts, kept outside the repository's heaps.
//
// A list is named by a 32-bit handle: bits 16 to 31 are its virtual page, bits
// 0 to 15 its offset in the page in units of 16 bytes. At the handle's position
// lies a VlListHeader followed by the list's element words: ascending, a
// positive word v the single value v, a pair of negative words -a, -b the range
// a..b. Ranges are maximal and never touch a neighbour, so every set has exactly
// one spelling and two lists hold the same set only when their words agree.
//
// Pages of 1 MiB move between a fixed set of frames and paging files in a
// private directory that vlStoreReset makes; the frames form one list by recent
// use and a page is evicted with a preference for clean frames. The handle 0 is
// the empty list: the first allocation after a reset takes that position for
// itself, so no list ever gets it.
//
// The store keeps the set of live handles (made and not freed since the last
// reset); the script layer refuses any other handle, so a forged, freed or
// stale handle is never followed.
#pragma once

#include <cstddef>
#include <cstdint>

using VlHandle = uint32_t;

struct VlListHeader {
  uint32_t NumElements;    // element words in use
  uint32_t AllocElements;  // capacity in element words
  int32_t elements[1];     // AllocElements words follow the header
};

constexpr uint32_t kVlPageBytes = 1048576;
constexpr uint32_t kVlMaxElements = 262142;  // element words that fit a page after the header
constexpr uint32_t kVlSizeClasses = 603;
constexpr uint32_t kVlMaxPages = 65536;
constexpr uint32_t kVlPagesPerFile = 1024;
constexpr uint32_t kVlMaxFiles = 64;
constexpr int32_t kVlMaxValue = 2147483647;

// The capacity that a request for n element words gets.
uint32_t VlAllocElements(uint32_t n);
uint32_t VlSizeClass(uint32_t capacity);

// How the last store operation ended. Operations that fail answer 0 (or leave
// their operands as they were) and say why here; the script layer turns the
// reason into its command's error.
enum class VlStatus { Ok, NotReset, TooLarge, StoreFull };
VlStatus vlLastStatus();

// Serious errors (Abort, Retry, Ignore) go to the platform layer's box
// (vtiSeriousErrorBox: Abort takes the fatal-error path), and the one fatal
// error, "Cannot create analysis file %s", to its fatal box.

// ---- the page transfers, replaceable by tests to make them fail ----
struct VlIoHooks {
  long (*read)(int fd, void* buffer, size_t bytes);
  long (*write)(int fd, const void* buffer, size_t bytes);
};
extern VlIoHooks vlIo;

// Resets the store with paging files in a new private directory under
// `directory` and, on the first call, max(8, megabytes/4) frames. 1 on success;
// 0 when the frames or the private directory and its first paging file cannot
// be made (the store is then as it was).
int vlStoreReset(const char* directory, uint32_t megabytes);
// Removes the paging files and their private directory with
// async-signal-safe calls only: for the crash handler and the fatal-error
// path, which end the process without running its exit handlers.
void vlRemovePagingDirectoryAtCrash();
bool vlStoreReady();
uint32_t vlFrameCount();
// The private directory of the paging files, empty before the first reset.
const char* vlPagingDirectory();
// Pages ever touched since the last reset.
uint32_t vlPagesInUse();

bool vlIsLive(VlHandle h);

VlHandle vlAlloc(uint32_t n, uint32_t count);
void vlFree(VlHandle h);
VlHandle vlNullList();
int vlIsNull(VlHandle h);
uint64_t vlCount(VlHandle h);
int32_t vlGetNth(VlHandle h, int64_t n);
int vlHas(int64_t value, VlHandle h);
int vlSame(VlHandle a, VlHandle b);
VlHandle vlCopyList(VlHandle h);
VlHandle vlInsertCopy(int32_t value, VlHandle h);
VlHandle vlInsertInPlace(int32_t value, VlHandle h);
VlHandle vlAppendInPlace(VlHandle h, int32_t value);
VlHandle vlAddInPlace(int32_t value, VlHandle h);
VlHandle vlMerge(VlHandle a, VlHandle b);
VlHandle vlUnionOf(VlHandle a, VlHandle b);
VlHandle vlIntersectOf(VlHandle a, VlHandle b);
VlHandle vlSubtractOf(VlHandle a, VlHandle b);
// MkAlloc'ed array: word 0 the count, then the values; NULL for 0 or more
// than kVlMaxElements values.
int32_t* vlExpand(VlHandle h);
const char* vlDumpHeader(VlHandle h);
VlListHeader* vlDeref(VlHandle h, bool dirty);
// Inserts value into the list at or after element position `cursor`; the
// caller guarantees room for one more word. Returns the value's position.
uint32_t vlInsertSorted(int32_t value, VlListHeader* list, uint32_t cursor);
