// Laying out relationship lists for traversal (see list_layout.h).
//
// The layout is a permutation of cells of one size among their own places.
// One pass gathers, entity by entity, the cells to move in the order they
// should end up in (a list's header, then its members in list order; the
// members of a list already in good order stay where they are); the
// places those cells occupy, sorted by address, are where they go: the n-th
// cell of the new order takes the n-th lowest place. Relationship cells are
// most of the list heap, so neighbouring places lie close together and a
// list's cells end up side by side, or a cell of the other size apart.
//
// Two-word and three-word cells cannot trade places, so there are two
// passes: first the three-word members of lists whose type has attributes,
// each followed by the pairs of its relationship attributes (their headers,
// which stay put in that pass, are pointed at the members' new places), then
// every header together with the two-word members. The attribute cell that
// holds a header is given the header's new place last.
//
// Cells are moved along the cycles of the permutation, one cell in hand at a
// time; a moved cell's `next` (and a member's link to its pairs) is
// rewritten to the new place of the cell it names. Cells are named by 32-bit
// word numbers within the list heap's blocks, so the bookkeeping costs about
// 9 bytes per moved cell, for one pass at a time.
#include "list_layout.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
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

// The cells of one size in their new order. Each cell is one word: its
// word number in the high half and its index in the new order in the low
// half; sorted, the k-th word names the k-th lowest place and the cell that
// sits there now. The arrays are reserved for as many cells as the list
// heap could hold: only what is filled takes memory, and a large load lays
// out millions of cells right after its peak of memory.
struct Plan {
  static constexpr uint8_t kValueNext = 0x80;  // in link: the third word is the (i+1)-th cell
  static constexpr uint8_t kStep = 0x7f;       // in link: next is the (i+step)-th cell; 0: kept

  size_t words;
  WideArray<uint64_t> cells;  // word number << 32 | index in the new order
  WideArray<uint8_t> link;

  explicit Plan(size_t w) : words(w), cells(mostCells(w)), link(mostCells(w)) {}

  static size_t mostCells(size_t w) { return vdsListHeap.blocks * (vdsListHeap.blockSize / kWord) / w; }

  bool add(const CellMap& m, const void* cell, bool toFollower) {
    uint32_t c = m.cellOf(cell, words);
    if (c == kNoCell || size() >= mostCells(words)) return false;
    cells.push_back(uint64_t(c) << 32 | link.size());
    link.push_back(toFollower ? 1 : 0);
    return true;
  }

  size_t size() const { return link.size(); }

  // Sorts the places; false when two cells overlap (a cell reached twice).
  bool settle() {
    std::sort(cells.begin(), cells.end());
    for (size_t k = 1; k < cells.size(); ++k)
      if (place(k) - place(k - 1) < words) return false;
    return true;
  }

  uint32_t place(size_t rank) const { return uint32_t(cells[rank] >> 32); }
  uint32_t sitter(size_t rank) const { return uint32_t(cells[rank]); }
  ElistNode* newPlace(const CellMap& m, size_t i) const { return reinterpret_cast<ElistNode*>(m.at(place(i))); }

  void permute(const CellMap& m) const;
};

// What outside the plan must learn a new place: a header's link to its first
// member (first pass), an attribute cell's link to its header (second pass),
// each with the index in the new order of the cell it names. A large load
// has a million lists: a growing vector of them held its old and new arrays
// at once, at the moment of the load's peak of memory, and the system
// allocator kept the old ones. Like the plan, these arrays take memory only
// as they fill; there is at most one per cell of the plan.
template <typename Holder>
struct NewPlaceNotes {
  WideArray<Holder*> holders;
  WideArray<uint32_t> indexes;

  explicit NewPlaceNotes(size_t capacity) : holders(capacity), indexes(capacity) {}
  void add(Holder* holder, size_t index) {
    holders.push_back(holder);
    indexes.push_back(uint32_t(index));
  }
  size_t size() const { return holders.size(); }
};

// The i-th cell moves to place(i); the cell now at place(i) is the j-th for
// j = sitter(i), and moves on to place(j), until the cycle comes back.
void Plan::permute(const CellMap& m) const {
  size_t n = size();
  std::vector<bool> settled(n);
  uint64_t hand[3] = {}, next[3] = {};
  // Cells are two or three words; copying three words of a two-word cell
  // would touch its neighbour.
  auto copy = [&](uint64_t* dst, const uint64_t* src) {
    dst[0] = src[0];
    dst[1] = src[1];
    if (words == 3) dst[2] = src[2];
  };
  auto load = [&](uint64_t* dst, size_t rank) { copy(dst, m.at(place(rank))); };
  auto store = [&](size_t i, uint64_t* src) {
    if (uint8_t step = link[i] & kStep) {
      ElistNode* follower = newPlace(m, i + step);
      std::memcpy(&src[0], &follower, kWord);
    }
    if (link[i] & kValueNext) {
      ElistNode* pairs = newPlace(m, i + 1);
      std::memcpy(&src[2], &pairs, kWord);
    }
    copy(m.at(place(i)), src);
  };
  for (size_t first = 0; first < n; ++first) {
    if (settled[first]) continue;
    load(hand, first);
    size_t rank = first;
    for (;;) {
      size_t i = sitter(rank);  // the cell in hand, bound for place(i)
      settled[i] = true;
      if (i == first) {
        store(i, hand);
        break;
      }
      load(next, i);
      store(i, hand);
      std::memcpy(hand, next, sizeof hand);
      rank = i;
    }
  }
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
  for (const ElistNode* c = first; c && c->next; c = c->next) {
    jumps += isJump(c, c->next);
    if (++steps > limit) return false;
  }
  return 8 * jumps <= steps;
}

// The pairs of a relationship-attribute list, or 0 when it is empty, longer
// than a step can span (cycles included) or reaches a word that is no cell.
size_t pairCount(uintptr_t first) {
  size_t n = 0;
  for (uintptr_t w = first; w; w = reinterpret_cast<uintptr_t>(pairListFirst(w)->next))
    if (!isCellWord(w) || ++n >= kMaxStep) return 0;
  return n;
}

// A three-word member followed by the pairs of its relationship attributes,
// which are read with it; false when a cell is not where a cell can be.
bool addMemberWithPairs(Plan& plan, const CellMap& m, PairNode* member) {
  size_t at = plan.size();
  if (!plan.add(m, member, false)) return false;
  size_t pairs = pairCount(member->value);
  uintptr_t w = member->value;
  for (size_t k = 0; k < pairs; ++k, w = reinterpret_cast<uintptr_t>(pairListFirst(w)->next))
    if (!plan.add(m, pairListFirst(w), k + 1 < pairs)) return false;
  plan.link[at] = uint8_t((pairs > 0 ? Plan::kValueNext : 0) | (member->next ? 1 + pairs : 0));
  return true;
}

// Three-word members; their headers are pointed at the new places.
bool layOutPairMembers(const CellMap& m, ListLayoutResult& r) {
  Plan plan(3);
  NewPlaceNotes<ElistNode> heads(Plan::mostCells(3));  // headers, and the index of each one's first member
  uint64_t limit = uint64_t(m.starts.size()) * m.blockWords;
  bool ok = forEachList([&](PairNode*, Elist list, bool pairs) {
    ElistNode* header = reinterpret_cast<ElistNode*>(list);
    if (!pairs || !header->next || inGoodOrder(m, header->next)) return true;
    size_t first = plan.size();
    for (ElistNode* c = header->next; c; c = c->next)
      if (limit-- == 0 || !addMemberWithPairs(plan, m, static_cast<PairNode*>(c))) return false;
    heads.add(header, first);
    return true;
  });
  if (!ok || !plan.settle()) return false;
  for (size_t k = 0; k < heads.size(); ++k) heads.holders[k]->next = plan.newPlace(m, heads.indexes[k]);
  plan.permute(m);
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
      cursor[i] = entries[i].walk ? entries[i].header->next : nullptr;
      active += cursor[i] != nullptr;
    }
    while (active) {
      for (size_t i = 0; i < count; ++i) {
        const ElistNode* c = cursor[i];
        if (!c) continue;
        if (entries[i].cells.size() >= limit) return false;
        entries[i].cells.push_back(c);
        cursor[i] = c->next;
        active -= cursor[i] == nullptr;
      }
    }
    return true;
  }
};

// Headers and two-word members; the attribute cells get the headers' new places.
bool layOutHeadersAndMembers(const CellMap& m, ListLayoutResult& r) {
  Plan plan(2);
  NewPlaceNotes<PairNode> holders(Plan::mostCells(2));  // attribute cells, and the index of each one's header
  uint64_t limit = uint64_t(m.starts.size()) * m.blockWords;
  ListBatch batch;
  auto flush = [&]() {
    if (!batch.gather(limit)) return false;
    for (size_t i = 0; i < batch.count; ++i) {
      ListBatch::Entry& e = batch.entries[i];
      bool members = e.walk && !inGoodOrder(e.cells);
      size_t at = plan.size();
      if (!plan.add(m, e.header, members)) return false;
      holders.add(e.holder, at);
      if (!members) continue;
      for (size_t k = 0; k < e.cells.size(); ++k)
        if (!plan.add(m, e.cells[k], k + 1 < e.cells.size())) return false;
    }
    batch.count = 0;
    return true;
  };
  bool ok = forEachList([&](PairNode* holder, Elist list, bool pairs) {
    ListBatch::Entry& e = batch.entries[batch.count++];
    e.holder = holder;
    e.header = reinterpret_cast<ElistNode*>(list);
    e.walk = !pairs && e.header->next;
    return batch.count < ListBatch::kLists || flush();
  });
  if (!ok || !flush() || !plan.settle()) return false;
  plan.permute(m);
  for (size_t k = 0; k < holders.size(); ++k)
    holders.holders[k]->value = avFromPtr(plan.newPlace(m, holders.indexes[k]));
  r.lists += holders.size();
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
