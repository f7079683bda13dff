// The per-scope index of a long definition list.
//
// The long-chain lookup (`lookupA`) answers from a scope's own definition
// list, oldest first. Walking the whole list for every lookup made a scope
// with thousands of definitions (a function body grown by nested macro
// calls) quadratic. An index maps an interned name pointer to that scope's
// records of the name, in list order, so the walk visits only those.
//
// Invariants: an entry is added wherever a record is appended to an indexed
// scope and removed wherever one is unlinked, so the index holds exactly the
// records of the list. List order is kept by a sequence number the scope
// hands out at each append: appends only ever go to the end and removals do
// not reorder, so the numbers rise along the list.
//
// A record entered without a name, or with an empty one, may be given a
// unique name later by the writer; such records sit in one separate list
// that every walk merges in, and the walker tests each record's current
// name. A record whose entry cannot be found (its name changed some other
// way) drops the whole index; the next lookup builds it again.
//
// Everything lives in the compilation pool; grown arrays leave their old
// copy behind, at most doubling the memory of an index.
#include <cstring>

#include "pool.h"
#include "symtab.h"
#include "symtab_internal.h"

struct ScopeIndexEntry {
  defn* rec;
  uint32_t seq;  // rises along the scope's list
};

namespace {

struct NameList {
  const char* key;  // interned name pointer; null for an empty slot
  ScopeIndexEntry* items;
  int32_t count;
  int32_t capacity;
};

}  // namespace

struct ScopeIndex {
  uint32_t next_seq;
  NameList* slots;  // open addressing over the name pointers
  uint32_t nslots;  // a power of two
  uint32_t used;
  NameList unnamed;  // records entered without a name or with an empty one
};

namespace {

uint32_t pointer_hash(const char* key) {
  uint64_t v = reinterpret_cast<uintptr_t>(key);
  v ^= v >> 29;
  v *= 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(v >> 32);
}

bool has_stable_name(const defn* d) { return d->name && *d->name; }

NameList* find_slot(NameList* slots, uint32_t nslots, const char* key) {
  for (uint32_t i = pointer_hash(key) & (nslots - 1);; i = (i + 1) & (nslots - 1))
    if (slots[i].key == key || !slots[i].key) return &slots[i];
}

void grow_slots(ScopeIndex* ix) {
  const uint32_t n = ix->nslots ? ix->nslots * 2 : 64;
  auto* slots = static_cast<NameList*>(pool_alloc(sizeof(NameList) * n));
  for (uint32_t i = 0; i < ix->nslots; ++i)
    if (ix->slots[i].key) *find_slot(slots, n, ix->slots[i].key) = ix->slots[i];
  ix->slots = slots;
  ix->nslots = n;
}

NameList* list_for(ScopeIndex* ix, const defn* d, bool create) {
  if (!has_stable_name(d)) return &ix->unnamed;
  if (create && (ix->used + 1) * 2 > ix->nslots) grow_slots(ix);
  NameList* l = find_slot(ix->slots, ix->nslots, d->name);
  if (!l->key) {
    if (!create) return nullptr;
    l->key = d->name;
    ++ix->used;
  }
  return l;
}

void push(NameList* l, defn* d, uint32_t seq) {
  if (l->count == l->capacity) {
    const int32_t cap = l->capacity ? l->capacity * 2 : 4;
    auto* items = static_cast<ScopeIndexEntry*>(pool_alloc(sizeof(ScopeIndexEntry) * cap));
    if (l->count) std::memcpy(items, l->items, sizeof(ScopeIndexEntry) * l->count);
    l->items = items;
    l->capacity = cap;
  }
  l->items[l->count++] = ScopeIndexEntry{d, seq};
}

bool erase(NameList* l, const defn* d) {
  if (!l) return false;
  for (int32_t k = 0; k < l->count; ++k) {
    if (l->items[k].rec != d) continue;
    std::memmove(l->items + k, l->items + k + 1, sizeof(ScopeIndexEntry) * (l->count - k - 1));
    --l->count;
    return true;
  }
  return false;
}

}  // namespace

ScopeIndex* st_scope_index(scope* sc) {
  if (sc->index) return sc->index;
  auto* ix = static_cast<ScopeIndex*>(pool_alloc(sizeof(ScopeIndex)));
  sc->index = ix;
  for (defn* d = sc->firstdefn; d; d = d->scopenext) st_scope_index_append(sc, d);
  return ix;
}

void st_scope_index_append(scope* sc, defn* d) {
  ScopeIndex* ix = sc->index;
  if (!ix) return;
  push(list_for(ix, d, true), d, ix->next_seq++);
}

void st_scope_index_remove(scope* sc, defn* d) {
  ScopeIndex* ix = sc->index;
  if (!ix) return;
  if (erase(list_for(ix, d, false), d)) return;
  if (has_stable_name(d) && erase(&ix->unnamed, d)) return;  // named after it was indexed
  sc->index = nullptr;  // renamed some other way: rebuilt on the next lookup
}

ScopeIndexWalk st_scope_index_walk(const ScopeIndex* ix, const char* iname) {
  ScopeIndexWalk w{nullptr, 0, ix->unnamed.items, ix->unnamed.count};
  if (iname && *iname && ix->nslots) {
    const NameList* l = find_slot(ix->slots, ix->nslots, iname);
    if (l->key) {
      w.named = l->items;
      w.named_count = l->count;
    }
  }
  return w;
}

// The next record of the two lists in list order, or null at the end.
defn* ScopeIndexWalk::next() {
  const bool take_named =
      named_count > 0 && (unnamed_count == 0 || named->seq < unnamed->seq);
  if (take_named) {
    --named_count;
    return (named++)->rec;
  }
  if (unnamed_count > 0) {
    --unnamed_count;
    return (unnamed++)->rec;
  }
  return nullptr;
}
