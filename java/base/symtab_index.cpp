// The name index of the Java symbol table (see symtab_internal.h).
//
// A lookup asks, scope by scope from the current one outwards, for the
// newest record of a name in that scope. The hash chain of a name holds
// every record of it from every file read so far, so walking the chain for
// each scope made a run grow with the square of its sources. The index maps
// a (scope, interned name) pair to the records of that name the scope holds,
// in the order of the hash chain: new records come first there, and so are
// appended last here, and a walk goes from the last entry back.
//
// Invariants: a record is in the index, under the pair of its `defin` scope
// (null for keywords, macros and records made outside any scope) and its
// name, from its creation on; a record that moves to another scope leaves
// its old pair, and one that moves out of every scope leaves the index until
// it moves into one again. Unless it is to be found first there, it takes
// its place in the new pair's list by the order of making (its `seq`), which
// is the hash chain's order reversed: a record older than some of the
// scope's own may move in (classes made visible in a package, adopted
// definitions, and the aliases of a file's single-type imports, which leave
// their scope after each file and would otherwise cost a walk of the whole
// chain each time). A list that a record found first broke out of that
// order is sorted again.
//
// Beside the scopes' lists, a name has the list of all its records while
// they are few (a lookup then tests them scope by scope, as the chain walk
// did, without a probe per scope) and the list of its records made as
// fields, which a lookup of a field in any scope takes instead of the chain.
//
// A lookup starts from the text of a name. The table of names answers, for
// a text, its interned name, its newest record (the first of the hash chain
// that carries it) and the list of all its records: one probe, where the
// chain walk compared the text with the records of every name of its chain
// first (and hashed it with the chain's slower hash).
//
// The tables and their lists live on the heap; a release of the pool (which
// holds the records) empties them before their next use, and so does
// st_init. The lists of one scope are read without that test: a lookup asks
// the table of names first, in the same call.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "memory.h"
#include "pool.h"
#include "symtab.h"
#include "symtab_internal.h"

namespace jv {

namespace {

struct Slot {
  const scope* sc;
  const char* name;  // interned; null for an empty slot
  uint32_t count;
  uint32_t capacity;  // 1: the record is `one`; more: `items`
  bool unsorted;      // not in the order of making: a record was put last
  union {
    defn* one;
    defn** items;  // oldest first
  };
  defn** entries() { return capacity > 1 ? items : &one; }
};

// The tables' slots take memory of their own (a table of a million slots is
// probed at random, from every lookup).
template <class T>
struct TableAllocator {
  using value_type = T;
  TableAllocator() = default;
  template <class U>
  TableAllocator(const TableAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(table_memory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { table_memory_free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TableAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const TableAllocator<U>&) const { return false; }
};
template <class Entry>
using Slots = std::vector<Entry, TableAllocator<Entry>>;

struct NameEntry;
void free_list(Slot& s) {
  if (s.capacity > 1) std::free(s.items);
}
void free_lists(Slot& s) { free_list(s); }
void free_lists(NameEntry& e);

// What the tables below share: open addressing over slots whose size is a
// power of two, each slot in use (a name not null) holding what the table
// keeps of the name, and the emptying after a release of the pool.
template <class Entry>
struct OpenTable {
  Slots<Entry> slots;
  size_t used = 0;
  uint64_t pool_seen = 0;

  uint64_t moves = 0;  // clearings and growths: entries found before are gone

  void clear() {
    for (Entry& e : slots)
      if (e.name != nullptr) free_lists(e);
    slots.clear();
    used = 0;
    moves++;
  }

  // Doubles the table (the first has `first_size` slots), each entry put
  // back where `place` finds room for it in the new slots.
  template <class Place>
  void grow(size_t first_size, const Entry& empty, Place place) {
    Slots<Entry> bigger(slots.empty() ? first_size : slots.size() * 2, empty);
    for (const Entry& e : slots)
      if (e.name != nullptr) *place(bigger, e) = e;
    slots.swap(bigger);
    moves++;
  }

  // Empties the table when the records it points to went with the pool.
  void check_pool() {
    if (pool_released_since(pool_seen)) clear();
  }
};

struct Table : OpenTable<Slot> {
  static size_t hash(const scope* sc, const char* name) {
    uint64_t v = reinterpret_cast<uintptr_t>(sc) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(name);
    v ^= v >> 29;
    v *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(v ^ (v >> 32));
  }

  Slot* probe(Slots<Slot>& in, const scope* sc, const char* name) {
    const size_t mask = in.size() - 1;
    for (size_t i = hash(sc, name) & mask;; i = (i + 1) & mask)
      if (in[i].name == nullptr || (in[i].name == name && in[i].sc == sc)) return &in[i];
  }

  Slot* find(const scope* sc, const char* name) {
    if (slots.empty()) return nullptr;
    Slot* s = probe(slots, sc, name);
    return s->name != nullptr ? s : nullptr;
  }

  Slot* find_or_add(const scope* sc, const char* name) {
    if ((used + 1) * 4 > slots.size() * 3) grow();
    Slot* s = probe(slots, sc, name);
    if (s->name == nullptr) {
      *s = Slot{sc, name, 0, 1, false, {nullptr}};
      used++;
    }
    return s;
  }

  void grow() {
    OpenTable::grow(1024, Slot{nullptr, nullptr, 0, 0, false, {nullptr}},
                    [this](Slots<Slot>& in, const Slot& s) { return probe(in, s.sc, s.name); });
  }
};

Table table;

// The records made as fields (kind 23) of a name, under a key no scope has.
const scope* const kFields = reinterpret_cast<const scope*>(2 * alignof(scope));
// Every record of a name is listed while there are at most this many.
constexpr uint32_t kFewRecords = 12;

struct NameEntry {
  const char* name;  // interned; null for an empty slot
  uint64_t hash;
  defn* newest;
  Slot all;  // every record, oldest first, up to kFewRecords + 1 of them
  // Once the name has more records than that: all of them in the order of
  // making (the hash chain's order, reversed), for st_index_older.
  struct Made* made;
};

// A name's records in the order of making, each marked SB_LISTED_NAME, and
// their `seq`s beside them: a record is found by its `seq` without reading
// the records on the way.
struct Made {
  std::vector<defn*> records;
  std::vector<uint32_t> seqs;
  void push(defn* d) {
    d->st_bits |= SB_LISTED_NAME;
    records.push_back(d);
    seqs.push_back(d->seq);
  }
};

uint64_t text_hash(const char* text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; p++)
    h = (h ^ *p) * 0x100000001b3ull;
  return h ^ (h >> 32);
}

void free_lists(NameEntry& e) {
  free_list(e.all);
  delete e.made;
}

struct Names : OpenTable<NameEntry> {
  static NameEntry* probe(Slots<NameEntry>& in, const char* text, uint64_t h) {
    const size_t mask = in.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      NameEntry& e = in[i];
      if (e.name == nullptr || (e.hash == h && (e.name == text || std::strcmp(e.name, text) == 0))) return &e;
    }
  }

  NameEntry* find(const char* text) {
    if (slots.empty()) return nullptr;
    NameEntry* e = probe(slots, text, text_hash(text));
    return e->name != nullptr ? e : nullptr;
  }

  // The entry of an interned name. The last one asked for is kept, with the
  // table it was found in: a walk over a name's records asks again and again.
  NameEntry* find_interned(const char* name) {
    check_pool();
    if (name == last_name && moves == last_moves) return last_entry;
    NameEntry* e = find(name);
    if (e != nullptr) {
      last_name = name;
      last_entry = e;
      last_moves = moves;
    }
    return e;
  }
  const char* last_name = nullptr;
  NameEntry* last_entry = nullptr;
  uint64_t last_moves = 0;

  // The entry of a record's (interned) name, made when it is the first.
  NameEntry* find_or_add(const char* interned) {
    if ((used + 1) * 2 > slots.size()) grow();
    uint64_t h = text_hash(interned);
    NameEntry* e = probe(slots, interned, h);
    if (e->name == nullptr) {
      *e = NameEntry{interned, h, nullptr, Slot{nullptr, interned, 0, 1, false, {nullptr}}, nullptr};
      used++;
    }
    return e;
  }

  void grow() {
    OpenTable::grow(4096, NameEntry{},
                    [](Slots<NameEntry>& in, const NameEntry& e) { return probe(in, e.name, e.hash); });
  }
};

Names names;

// By interned name, how many of its records are aliases (kind typedef) that
// stand in a scope. Asked for every candidate field of every name the
// replay finds no record of, so it is keyed by the name's pointer, which
// needs no hash of the text, in a table small enough to stay in the cache
// (a few thousand names have aliases; a name stays once it had one).
struct AliasCount {
  const char* name;  // interned; null for an empty slot
  uint32_t count;
};
void free_lists(AliasCount&) {}

struct AliasCounts : OpenTable<AliasCount> {
  static AliasCount* probe(Slots<AliasCount>& in, const char* name) {
    const size_t mask = in.size() - 1;
    for (size_t i = Table::hash(nullptr, name) & mask;; i = (i + 1) & mask)
      if (in[i].name == name || in[i].name == nullptr) return &in[i];
  }

  AliasCount* find(const char* name) {
    if (slots.empty()) return nullptr;
    AliasCount* e = probe(slots, name);
    return e->name != nullptr ? e : nullptr;
  }

  void add(const char* name, bool in) {
    check_pool();
    if (!in) {
      AliasCount* e = find(name);
      if (e != nullptr && e->count > 0) e->count--;
      return;
    }
    if ((used + 1) * 2 > slots.size()) grow();
    AliasCount* e = probe(slots, name);
    if (e->name == nullptr) {
      *e = AliasCount{name, 0};
      used++;
    }
    e->count++;
  }

  void grow() {
    OpenTable::grow(1024, AliasCount{nullptr, 0},
                    [](Slots<AliasCount>& in, const AliasCount& e) { return probe(in, e.name); });
  }
};

AliasCounts alias_counts;

// The next record's `seq`; past the last value the order of making is read
// from the hash chains again.
uint32_t next_seq = 0;
bool seq_wrapped = false;

// The records of an interned name on its hash chain that `keep` takes,
// oldest first (the chain runs newest first).
template <class Keep>
std::vector<defn*> chain_records_oldest_first(const char* name, Keep keep) {
  std::vector<defn*> found;
  for (defn* r = st_table.chains[st_hash(name)]; r != nullptr; r = r->next)
    if (r->name == name && keep(r)) found.push_back(r);
  std::reverse(found.begin(), found.end());
  return found;
}

void push(Slot* s, defn* d) {
  if (s->count == s->capacity) {
    uint32_t capacity = s->capacity * 2;
    auto* items = static_cast<defn**>(std::malloc(sizeof(defn*) * capacity));
    if (items == nullptr) out_of_memory(sizeof(defn*) * capacity);
    std::memcpy(items, s->entries(), sizeof(defn*) * s->count);
    if (s->capacity > 1) std::free(s->items);
    s->items = items;
    s->capacity = capacity;
  }
  defn** e = s->entries();
  if (s->count == 0)
    s->unsorted = false;
  else if (e[s->count - 1]->seq > d->seq)
    s->unsorted = true;
  e[s->count++] = d;
}

// The position of `d` in a list kept in the order of making: where it is or
// would go.
uint32_t place_of(Slot* s, const defn* d) {
  defn** e = s->entries();
  return static_cast<uint32_t>(
      std::lower_bound(e, e + s->count, d, [](const defn* a, const defn* b) { return a->seq < b->seq; }) - e);
}

void erase(const scope* sc, defn* d) {
  Slot* s = table.find(sc, d->name);
  if (s == nullptr) return;
  defn** e = s->entries();
  if (!s->unsorted && !seq_wrapped) {
    uint32_t k = place_of(s, d);
    if (k < s->count && e[k] == d) {
      std::memmove(e + k, e + k + 1, sizeof(defn*) * (s->count - k - 1));
      s->count--;
      return;
    }
  }
  for (uint32_t k = s->count; k-- > 0;) {
    if (e[k] != d) continue;
    std::memmove(e + k, e + k + 1, sizeof(defn*) * (s->count - k - 1));
    s->count--;
    return;
  }
}

}  // namespace

void st_index_clear() {
  table.clear();
  names.clear();
  alias_counts.clear();
}

void st_index_add(defn* d) {
  if (d->name == nullptr) return;
  table.check_pool();
  names.check_pool();
  d->seq = next_seq++;
  if (next_seq == 0) seq_wrapped = true;
  push(table.find_or_add(d->defin, d->name), d);
  NameEntry* e = names.find_or_add(d->name);
  e->newest = d;
  if (d->kind == DK_TYPEDEF && d->defin != nullptr) alias_counts.add(d->name, true);
  if (e->all.count <= kFewRecords) {
    push(&e->all, d);
  } else if (e->made != nullptr) {
    e->made->push(d);
  } else {
    // The name's records from its hash chain, d among them.
    e->made = new Made;
    for (defn* r : chain_records_oldest_first(d->name, [](const defn*) { return true; })) e->made->push(r);
  }
  // A field may become a class later, never the other way.
  if (d->kind == DK_STRUCTMEMB) push(table.find_or_add(kFields, d->name), d);
}

void st_index_moved(defn* d, const scope* old, bool newest) {
  if (d->name == nullptr) return;
  table.check_pool();
  erase(old, d);
  if (d->kind == DK_TYPEDEF && (old == nullptr) != (d->defin == nullptr)) alias_counts.add(d->name, d->defin != nullptr);
  // Out of every scope, a record is found by no lookup: it leaves the index
  // until it moves into a scope again. Kept under no scope, the aliases
  // each file's imports set aside would pile up among the keywords and
  // macros of their names, which every scanned identifier asks for.
  if (d->defin == nullptr) return;
  Slot* s = table.find_or_add(d->defin, d->name);
  if (newest) {
    // Found first, as a record just added is: in its scope's list and in
    // the name's short list of all its records.
    NameEntry* e = names.find(d->name);
    if (e != nullptr && e->all.count <= kFewRecords) {
      defn** all = e->all.entries();
      for (uint32_t k = 0; k < e->all.count; k++) {
        if (all[k] != d) continue;
        std::memmove(all + k, all + k + 1, sizeof(defn*) * (e->all.count - k - 1));
        all[e->all.count - 1] = d;
        break;
      }
    }
  }
  if (newest || s->count == 0) {
    push(s, d);
    return;
  }
  if (!seq_wrapped) {
    const bool in_order = !s->unsorted;
    push(s, d);
    defn** e = s->entries();
    if (!in_order) {
      std::sort(e, e + s->count, [](const defn* a, const defn* b) { return a->seq < b->seq; });
      s->unsorted = false;
    } else {
      uint32_t k = place_of(s, d);  // the list before d is in order
      std::memmove(e + k + 1, e + k, sizeof(defn*) * (s->count - 1 - k));
      e[k] = d;
      s->unsorted = false;
    }
    return;
  }
  s->count = 0;
  for (defn* r : chain_records_oldest_first(d->name, [d](const defn* r) { return r->defin == d->defin; })) push(s, r);
}

void st_index_kind_changed(const defn* d, int old_kind) {
  if (d->name == nullptr || d->defin == nullptr || (old_kind == DK_TYPEDEF) == (d->kind == DK_TYPEDEF)) return;
  alias_counts.add(d->name, d->kind == DK_TYPEDEF);
}

bool st_name_has_alias_in_scope(const char* name) {
  alias_counts.check_pool();
  const AliasCount* found = alias_counts.find(name);
  return found != nullptr && found->count > 0;
}

const char* st_index_interned(const char* text) {
  names.check_pool();
  const NameEntry* e = names.find(text);
  return e != nullptr ? e->name : nullptr;
}

bool st_index_name(const char* text, NameInfo* info) {
  // After a release of the pool the table of names is empty until a record
  // is added, and adding one brings the scopes' table up to date as well.
  names.check_pool();
  NameEntry* e = names.find(text);
  if (e == nullptr) return false;
  info->name = e->name;
  info->newest = e->newest;
  info->all = e->all.count <= kFewRecords ? NameRecords{e->all.entries(), e->all.count} : NameRecords{nullptr, 0};
  return true;
}

NameRecords st_index_fields(const char* name) { return st_index_records(kFields, name); }

NameRecords st_records_in_scope(const scope* sc, const char* name) {
  table.check_pool();
  return st_index_records(sc, name);
}

NameRecords st_index_older(const defn* d) {
  if (!(d->st_bits & SB_LISTED_NAME) || seq_wrapped || d->name == nullptr) return NameRecords{nullptr, 0};
  NameEntry* e = names.find_interned(d->name);
  if (e == nullptr || e->made == nullptr) return NameRecords{nullptr, 0};
  const Made& made = *e->made;
  auto at = std::lower_bound(made.seqs.begin(), made.seqs.end(), d->seq);
  const auto k = static_cast<size_t>(at - made.seqs.begin());
  if (at == made.seqs.end() || made.records[k] != d) return NameRecords{nullptr, 0};
  return NameRecords{made.records.data(), static_cast<uint32_t>(k)};
}

NameRecords st_index_records(const scope* sc, const char* name) {
  Slot* s = table.find(sc, name);
  if (s == nullptr || s->count == 0) return NameRecords{nullptr, 0};
  return NameRecords{s->entries(), s->count};
}

}  // namespace jv
