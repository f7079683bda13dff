// What the symbol table's files share among themselves.
#pragma once

#include <cstdint>

#include "symtab.h"

namespace jv {

// Figures of a set of hash chains: records, chains in use, the longest chain
// and the name its first record carries.
struct ChainStats {
  int count = 0;
  int used = 0;
  int maxlen = 0;
  const char* example = "";
  int average() const { return used > 0 ? count / used : 0; }
  void add_chain(int length, const char* first_name) {
    if (length == 0) return;
    count += length;
    used++;
    if (length > maxlen) {
      maxlen = length;
      example = first_name != nullptr ? first_name : "";
    }
  }
};

ChainStats st_file_chain_stats();

// The name index (symtab_index.cpp): for a scope (null for records outside
// any) and an interned name, the scope's records of that name, oldest first,
// so that the last is the one the hash chain meets first.
void st_index_add(defn* d);                       // a new record, the newest of its name
void st_index_kind_changed(const defn* d, int old_kind);
// d->defin changed from `old`; `newest` when no record of the name is newer.
void st_index_moved(defn* d, const scope* old, bool newest);
// A text's interned name, its newest record (the first of its hash chain
// that carries the name) and every record of it, oldest first, while it has
// few (else `all.items` null); false when no record carries the text.
// Brings the index up to date with a release of the pool, which the two
// calls below, made after it in the same lookup, do not test.
struct NameInfo {
  const char* name;
  defn* newest;
  NameRecords all;
};
bool st_index_name(const char* text, NameInfo* info);
// The interned name of a text, null when no record carries it.
const char* st_index_interned(const char* text);
NameRecords st_index_records(const scope* sc, const char* name);
// The records of the name made as fields (kind 23), oldest first.
NameRecords st_index_fields(const char* name);
void st_index_clear();

}  // namespace jv
