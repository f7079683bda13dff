// Laying out relationship lists for traversal (see list_layout.h).
//
// The layout is a permutation of cells of one size among their own places.
// One pass gathers, entity by entity, the cells to move in the order they
// should end up in (a list's header, then its members in list order; the
// members of a list already in good order stay where they are); the
// places those cells occupy, in address order, are where they go: the n-th
// cell of the new order takes the n-th lowest place. Relationship cells are
// most of the list heap, so neighbouring places lie close together and a
// list's cells end up side by side, or a cell of the other size apart.
//
// Two-word and three-word cells cannot trade places, so there are two
// passes: first the three-word members of lists whose type has attributes,
// each followed by the pairs of its relationship attributes (their headers,
// which stay put in that pass, are pointed at the members' new places), then
// every header together with the two-word members, whose attribute cells
// learn the headers' new places.
//
// The layout runs right after a large load, at its peak of memory, so its
// bookkeeping is kept small. A bit per word of the list heap marks the
// places (in address order, the n-th set bit is the n-th place), with the
// place of every 64th rank noted to find the n-th bit quickly. While a pass
// gathers its cells, each cell carries its own index in the new order in
// the top 16 bits of its first two words: those bits are free, since the
// words hold addresses, which on Linux's 64-bit systems never reach them (a
// cell with one of them set is not laid out). A sweep of the places in
// address order then reads which cell sits at each, and the attribute cells
// and headers that must learn a new place read it from the cell they name.
// Cells are moved along the cycles of the permutation, one cell in hand at a
// time; a moved cell's `next` (and a member's link to its pairs) is
// rewritten to the new place of the cell it names, and its index bits are
// cleared. About 5 bytes per moved cell (the index of the cell at each place
// and a byte of links) and a bit per word of the list heap, for one pass at
// a time.
#include "list_layout.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core.h"
#include "fatal.h"
#include "globals.h"
#include "heaps.h"

bool (*vdsListIsPinned)(Elist list) = nullptr;
bool vdsListsNeedLayout = false;

namespace {

constexpr uint32_t kNoCell = UINT32_MAX;
constexpr size_t kMaxStep = 127;
constexpr size_t kWord = sizeof(uint64_t);

// The list heap's blocks in address order, and the word numbers of cells.
struct CellMap {
  std::vector<uintptr_t> starts;
  uint64_t blockWords = 0;
  uintptr_t current = 0;      // the block being carved
  uintptr_t carvedFrom = 0;   // its lowest word handed out

  bool build() {
    const HeapDescriptor& h = vdsListHeap;
    blockWords = h.blockSize / kWord;
    for (uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) starts.push_back(reinterpret_cast<uintptr_t>(b));
    std::sort(starts.begin(), starts.end());
    current = reinterpret_cast<uintptr_t>(h.currentBlock);
    carvedFrom = current + kWord * h.wordsLeft;
    return uint64_t(starts.size()) * blockWords < kNoCell;
  }

  // The word number of a cell of `words` words at p, or kNoCell when p is not
  // a place in the list heap that a cell of that size can have.
  uint32_t cellOf(const void* p, size_t words) const {
    auto a = reinterpret_cast<uintptr_t>(p);
    if (a % kWord != 0) return kNoCell;
    auto it = std::upper_bound(starts.begin(), starts.end(), a);
    if (it == starts.begin()) return kNoCell;
    uintptr_t start = *(it - 1);
    // Word 0 links the chain; in the current block only the carved part holds cells.
    uintptr_t low = start == current ? carvedFrom : start + kWord;
    if (a < low || a + words * kWord > start + blockWords * kWord) return kNoCell;
    return uint32_t(uint64_t(it - 1 - starts.begin()) * blockWords + (a - start) / kWord);
  }

  uint64_t* at(uint32_t cell) const {
    return reinterpret_cast<uint64_t*>(starts[cell / blockWords]) + cell % blockWords;
  }
};

// A fixed-capacity array in memory of its own, on huge pages where the
// system has them: the permutation reads it at random, and with 4 KB pages
// nearly every read would also miss the address translation cache. Only the
// part filled takes memory.
template <typename T>
class WideArray {
 public:
  explicit WideArray(size_t capacity) : bytes_(std::max<size_t>(capacity, 1) * sizeof(T)) {
    void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) vtiFatalBox(kFatalCaption, "Memory overflow (1)");
    madvise(p, bytes_, MADV_HUGEPAGE);
    items_ = static_cast<T*>(p);
  }
  ~WideArray() { munmap(items_, bytes_); }
  WideArray(const WideArray&) = delete;
  WideArray& operator=(const WideArray&) = delete;

  void push_back(T v) { items_[count_++] = v; }
  size_t size() const { return count_; }
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }

 private:
  size_t bytes_;
  T* items_ = nullptr;
  size_t count_ = 0;
};

// A cell's index in the new order, plus one, split over the top 16 bits of
// its first two words; zero when the cell is not in a plan (or is settled).
constexpr int kIndexShift = 48;
constexpr uint64_t kAddressBits = (uint64_t(1) << kIndexShift) - 1;

uint32_t indexBits(const uint64_t* w) { return uint32_t((w[0] >> kIndexShift) << 16 | (w[1] >> kIndexShift)); }
void setIndexBits(uint64_t* w, uint32_t v) {
  w[0] |= uint64_t(v >> 16) << kIndexShift;
  w[1] |= uint64_t(v & 0xffff) << kIndexShift;
}
void clearIndexBits(uint64_t* w) {
  w[0] &= kAddressBits;
  w[1] &= kAddressBits;
}
bool inPlan(const void* cell) { return indexBits(static_cast<const uint64_t*>(cell)) != 0; }
uint32_t planIndex(const void* cell) { return indexBits(static_cast<const uint64_t*>(cell)) - 1; }

// The cell a cell's `next` names, read past index bits: a list reached twice
// is walked again after its cells joined a plan.
template <typename Cell>
Cell* nextOf(const Cell* c) {
  return reinterpret_cast<Cell*>(reinterpret_cast<uintptr_t>(c->next) & kAddressBits);
}

// Set bits of a word. The portable build has no population-count
// instruction, and the library call it would make instead costs more than this.
size_t bitCount(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return size_t((x * 0x0101010101010101u) >> 56);
}

// The cells of one size in their new order: the places they occupy as bits
// of a map of the list heap's words, and for each cell (by index in the new
// order) which of its words name other cells of the plan. The map and the
// links are reserved for as many cells as the list heap could hold: only
// what is filled takes memory.
struct Plan {
  static constexpr uint8_t kValueNext = 0x80;  // in link: the third word is the (i+1)-th cell
  static constexpr uint8_t kStep = 0x7f;       // in link: next is the (i+step)-th cell; 0: kept
  static constexpr size_t kSampleRanks = 64;   // a place is sampled every this many ranks

  const CellMap& m;
  size_t words;
  WideArray<uint64_t> placed;  // bit w: a cell of the plan starts at word w
  WideArray<uint8_t> link;
  WideArray<uint32_t> sitters;    // by rank: the index of the cell at that place, kSettled once moved
  std::vector<uint32_t> samples;  // the place of ranks 0, 64, 128, ...
  bool permuted = false;

  static constexpr uint32_t kSettled = UINT32_MAX;

  Plan(const CellMap& map, size_t w)
      : m(map), words(w), placed(mapWords(map) / 64 + 1), link(mostCells(w)), sitters(mostCells(w)) {}
  // A pass given up leaves no index bits behind.
  ~Plan() {
    if (!permuted) forEachPlace([&](uint32_t place) { clearIndexBits(m.at(place)); });
  }

  static uint64_t mapWords(const CellMap& map) { return uint64_t(map.starts.size()) * map.blockWords; }
  static size_t mostCells(size_t w) { return vdsListHeap.blocks * (vdsListHeap.blockSize / kWord) / w; }

  bool taken(uint64_t place) const { return placed[place / 64] >> (place % 64) & 1; }

  // False when the cell is not where a cell can be, overlaps a cell already
  // in the plan (a cell reached twice), or has a word whose index bits are
  // in use.
  bool add(const void* cell, bool toFollower) {
    uint32_t c = m.cellOf(cell, words);
    if (c == kNoCell || size() >= mostCells(words)) return false;
    for (uint64_t p = c < words ? 0 : c - words + 1; p < uint64_t(c) + words; ++p)
      if (taken(p)) return false;
    uint64_t* w = m.at(c);
    if ((w[0] | w[1]) >> kIndexShift) return false;
    placed[c / 64] |= uint64_t(1) << (c % 64);
    setIndexBits(w, uint32_t(size() + 1));
    link.push_back(toFollower ? 1 : 0);
    return true;
  }

  size_t size() const { return link.size(); }

  template <typename F>
  void forEachPlace(F&& f) const {
    uint64_t mapped = mapWords(m) / 64 + 1;
    for (uint64_t k = 0; k < mapped; ++k)
      for (uint64_t bits = placed[k]; bits; bits &= bits - 1) f(uint32_t(k * 64 + uint64_t(__builtin_ctzll(bits))));
  }

  // Once every cell is in: samples the places, and notes which cell sits at
  // each, in a sweep of the cells in address order.
  void settle() {
    samples.reserve(size() / kSampleRanks + 1);
    size_t rank = 0;
    forEachPlace([&](uint32_t place) {
      if (rank++ % kSampleRanks == 0) samples.push_back(place);
      sitters.push_back(planIndex(m.at(place)));
    });
  }

  // The k-th place (from 0) among the set bits of `bits`, taken from word
  // `word` of the map, and those of the words after it.
  uint32_t nthPlace(uint64_t word, uint64_t bits, size_t k) const {
    for (size_t n; k >= (n = bitCount(bits)); bits = placed[++word]) k -= n;
    for (; k > 0; --k) bits &= bits - 1;
    return uint32_t(word * 64 + uint64_t(__builtin_ctzll(bits)));
  }
  // The place of the cell of rank `rank` in address order.
  uint32_t place(size_t rank) const {
    uint64_t from = samples[rank / kSampleRanks];
    return nthPlace(from / 64, placed[from / 64] & (~uint64_t(0) << (from % 64)), rank % kSampleRanks);
  }
  // The place `step` ranks above the place `from` (step > 0): a list's next
  // cell in the new order lies a few bits further on.
  uint32_t placeAbove(uint32_t from, size_t step) const {
    uint64_t above = from % 64 == 63 ? 0 : placed[from / 64] & (~uint64_t(0) << (from % 64 + 1));
    return nthPlace(from / 64, above, step - 1);
  }
  ElistNode* newPlace(size_t i) const { return reinterpret_cast<ElistNode*>(m.at(place(i))); }

  void permute();
};

// The cell of index i moves to place(i); the cell found there, of index
// sitters[i], moves on to the place of its own index, until the cycle comes
// back to where it began. The walk of a cycle waits only for the sitters'
// entries; the cells it moves and the places it computes hang off that
// chain, so their cache misses overlap.
void Plan::permute() {
  permuted = true;
  uint64_t hand[3] = {}, next[3] = {};
  // Cells are two or three words; copying three words of a two-word cell
  // would touch its neighbour.
  auto copy = [&](uint64_t* dst, const uint64_t* src) {
    dst[0] = src[0];
    dst[1] = src[1];
    if (words == 3) dst[2] = src[2];
  };
  auto store = [&](size_t i, uint64_t* src, uint32_t to) {
    clearIndexBits(src);
    if (uint8_t step = link[i] & kStep) {
      uint64_t* follower = m.at(placeAbove(to, step));
      std::memcpy(&src[0], &follower, kWord);
    }
    if (link[i] & kValueNext) {
      uint64_t* pairs = m.at(placeAbove(to, 1));
      std::memcpy(&src[2], &pairs, kWord);
    }
    copy(m.at(to), src);
  };
  size_t rank = 0;
  forEachPlace([&](uint32_t start) {
    size_t first = rank++;
    if (sitters[first] == kSettled) return;  // moved by an earlier cycle
    copy(hand, m.at(start));
    size_t i = sitters[first];  // the cell in hand, bound for place(i)
    sitters[first] = kSettled;
    while (i != first) {
      // Asked for first, so that its cache miss is on its way while the
      // place is computed.
      size_t after = sitters[i];
      sitters[i] = kSettled;
      uint32_t to = place(i);
      copy(next, m.at(to));
      store(i, hand, to);
      std::memcpy(hand, next, sizeof hand);
      i = after;
    }
    store(i, hand, start);
  });
}

bool isRelshipType(const EntityRecord* R) { return vdsIsRecord(R) && R->type == vdsSchema.RelshipType; }

bool hasAttributes(const EntityRecord* R) {
  const RelshipInfoRow* row = vdsRelshipRow(R);
  return row && row->hasAttr != 0;
}

bool isCellWord(uintptr_t w) { return w >= 4096 && w % alignof(PairNode) == 0; }

// Calls f(attribute cell, header, three-word members) for every relationship
// list of every entity that may be laid out; false as soon as f does.
template <typename F>
bool forEachList(F&& f) {
  for (ElistNode* m = vdsFirstCell(vdsAllList()); m; m = m->next) {
    EntityRecord* e = m->entity;
    if (!vdsIsRecord(e) || entIsAlias(e)) continue;
    for (uintptr_t w = e->attributes; w && isCellWord(w); w = reinterpret_cast<uintptr_t>(pairListFirst(w)->next)) {
      PairNode* p = pairListFirst(w);
      Elist list = avList(p->value);
      if (!list || !isRelshipType(p->entity)) continue;
      if (vdsListIsPinned && vdsListIsPinned(list)) continue;
      if (!f(p, list, hasAttributes(p->entity))) return false;
    }
  }
  return true;
}

// True when a list's members already follow one another upwards within a
// few cache lines, with at most one jump in eight steps: the lists the loader
// makes from one source's records in a row (a function's calls, some made
// while reading and the rest when resolving), whose cells it carved one
// after another. Moving them would gain next to nothing.
bool isJump(const ElistNode* here, const ElistNode* there) {
  constexpr uintptr_t kNear = 256;
  auto h = reinterpret_cast<uintptr_t>(here);
  auto t = reinterpret_cast<uintptr_t>(there);
  return t <= h || t - h > kNear;
}

bool inGoodOrder(const CellMap& m, const ElistNode* first) {
  uint64_t limit = uint64_t(m.starts.size()) * m.blockWords;
  uint64_t steps = 0, jumps = 0;
  for (const ElistNode* c = first; c && nextOf(c); c = nextOf(c)) {
    jumps += isJump(c, nextOf(c));
    if (++steps > limit) return false;
  }
  return 8 * jumps <= steps;
}

// The pairs of a relationship-attribute list, or 0 when it is empty, longer
// than a step can span (cycles included) or reaches a word that is no cell.
size_t pairCount(uintptr_t first) {
  size_t n = 0;
  for (uintptr_t w = first; w; w = reinterpret_cast<uintptr_t>(nextOf(pairListFirst(w))))
    if (!isCellWord(w) || ++n >= kMaxStep) return 0;
  return n;
}

// A three-word member followed by the pairs of its relationship attributes,
// which are read with it; false when a cell is not where a cell can be.
bool addMemberWithPairs(Plan& plan, PairNode* member) {
  size_t at = plan.size();
  if (!plan.add(member, false)) return false;
  size_t pairs = pairCount(member->value);
  uintptr_t w = member->value;
  for (size_t k = 0; k < pairs; ++k, w = reinterpret_cast<uintptr_t>(nextOf(pairListFirst(w))))
    if (!plan.add(pairListFirst(w), k + 1 < pairs)) return false;
  plan.link[at] = uint8_t((pairs > 0 ? Plan::kValueNext : 0) | (nextOf(member) ? 1 + pairs : 0));
  return true;
}

// Three-word members; their headers are pointed at the new places.
bool layOutPairMembers(const CellMap& m, ListLayoutResult& r) {
  Plan plan(m, 3);
  uint64_t limit = uint64_t(m.starts.size()) * m.blockWords;
  bool ok = forEachList([&](PairNode*, Elist list, bool pairs) {
    ElistNode* header = reinterpret_cast<ElistNode*>(list);
    if (!pairs || !nextOf(header) || inGoodOrder(m, nextOf(header))) return true;
    for (ElistNode* c = nextOf(header); c; c = nextOf(c))
      if (limit-- == 0 || !addMemberWithPairs(plan, static_cast<PairNode*>(c))) return false;
    return true;
  });
  if (!ok) return false;
  plan.settle();
  // The same walk again: a list whose first member is in the plan was laid
  // out, and that member's index names its new place.
  forEachList([&](PairNode*, Elist list, bool pairs) {
    ElistNode* header = reinterpret_cast<ElistNode*>(list);
    ElistNode* first = pairs ? nextOf(header) : nullptr;
    if (first && inPlan(first)) header->next = plan.newPlace(planIndex(first));
    return true;
  });
  plan.permute();
  r.cells += plan.size();
  return true;
}

// The same test over a list's cells gathered in order.
bool inGoodOrder(const std::vector<const ElistNode*>& cells) {
  uint64_t jumps = 0;
  for (size_t k = 1; k < cells.size(); ++k) jumps += isJump(cells[k - 1], cells[k]);
  return cells.size() < 2 || 8 * jumps <= cells.size() - 1;
}

// The lists of the second pass, taken a batch at a time: the members of a
// list lie anywhere in the heap, and following one list's links costs a
// cache miss per cell, one after another. Following the links of a batch of
// lists in turn lets those misses overlap.
struct ListBatch {
  static constexpr size_t kLists = 16;
  struct Entry {
    PairNode* holder;
    ElistNode* header;
    bool walk;  // two-word members to gather
    std::vector<const ElistNode*> cells;
  };
  Entry entries[kLists];
  size_t count = 0;

  // The members of every entry to walk, in list order; false when a list
  // runs longer than the heap could hold (a cycle).
  bool gather(uint64_t limit) {
    const ElistNode* cursor[kLists];
    size_t active = 0;
    for (size_t i = 0; i < count; ++i) {
      entries[i].cells.clear();
      cursor[i] = entries[i].walk ? nextOf(entries[i].header) : nullptr;
      active += cursor[i] != nullptr;
    }
    while (active) {
      for (size_t i = 0; i < count; ++i) {
        const ElistNode* c = cursor[i];
        if (!c) continue;
        if (entries[i].cells.size() >= limit) return false;
        entries[i].cells.push_back(c);
        cursor[i] = nextOf(c);
        active -= cursor[i] == nullptr;
      }
    }
    return true;
  }
};

// Headers and two-word members; the attribute cells get the headers' new places.
bool layOutHeadersAndMembers(const CellMap& m, ListLayoutResult& r) {
  Plan plan(m, 2);
  uint64_t limit = uint64_t(m.starts.size()) * m.blockWords;
  ListBatch batch;
  auto flush = [&]() {
    if (!batch.gather(limit)) return false;
    for (size_t i = 0; i < batch.count; ++i) {
      ListBatch::Entry& e = batch.entries[i];
      bool members = e.walk && !inGoodOrder(e.cells);
      if (!plan.add(e.header, members)) return false;
      if (!members) continue;
      for (size_t k = 0; k < e.cells.size(); ++k)
        if (!plan.add(e.cells[k], k + 1 < e.cells.size())) return false;
    }
    batch.count = 0;
    return true;
  };
  bool ok = forEachList([&](PairNode* holder, Elist list, bool pairs) {
    ListBatch::Entry& e = batch.entries[batch.count++];
    e.holder = holder;
    e.header = reinterpret_cast<ElistNode*>(list);
    e.walk = !pairs && nextOf(e.header);
    return batch.count < ListBatch::kLists || flush();
  });
  if (!ok || !flush()) return false;
  plan.settle();
  // The same walk again: every header is in the plan, and its index names
  // its new place. The attribute cells are three-word cells, which this pass
  // does not move.
  forEachList([&](PairNode* holder, Elist list, bool) {
    auto* header = reinterpret_cast<ElistNode*>(list);
    if (inPlan(header)) {
      holder->value = avFromPtr(plan.newPlace(planIndex(header)));
      ++r.lists;
    }
    return true;
  });
  plan.permute();
  r.cells += plan.size();
  return true;
}

}  // namespace

ListLayoutResult vdsLayOutLists() {
  ListLayoutResult r{0, 0, false};
  if (vdsListMark.set) return r;
  CellMap m;
  if (!m.build()) return r;
  // Lists in the mark slots are named by their headers' addresses.
  vdsClearMarks();
  // Each pass checks all its cells before it moves one, and leaves whole
  // lists behind it, so giving up in the second pass keeps the first.
  if (!layOutPairMembers(m, r) || !layOutHeadersAndMembers(m, r)) return r;
  r.done = true;
  vdsListsNeedLayout = false;
  return r;
}

void vdsLayOutListsIfNeeded() {
  if (vdsListsNeedLayout) vdsLayOutLists();
}
