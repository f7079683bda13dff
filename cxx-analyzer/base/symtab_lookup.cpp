// Name lookup in the symbol table.
//
// `lookup` finds the definition of a name that answers a wanted kind, seen
// from a scope: first in the scope itself, then (flag ST_BASES) in its base
// classes, then (flag ST_ENCLOSING) in the enclosing scopes, one scope after
// another. Within one scope the hash chain is walked newest first and
// `lookup_match` decides record by record: ordinary names win over typedef
// and tag names, complete tags over incomplete ones, and among records of
// equal standing the newest. A record that answers only "if nothing better
// turns up" is kept in a fallback slot.
//
// A chain that has seen more than ST_CHAIN_LONG records (or trace bit 24)
// sends the name to `lookupA`, which walks the scope's own definition list,
// oldest first, and in the global scope only the global definitions of the
// name's hash value. Its answers differ where several ordinary records of
// one name share a scope: it finds the oldest. A long scope list is read
// through the scope's index (symtab_scope_index.cpp), in the same order.
#include <cstring>

#include "file_chains.h"
#include "pool.h"
#include "symtab.h"
#include "symtab_internal.h"

namespace {

// Steps walked by the lookup in progress; printed by the trace lines.
int lookup_steps = 0;

bool is_typedef_or_tag(const defn* d) { return d->kind == DK_TYPEDEF || d->kind == DK_TAG; }

bool has_member_scope(const typedecl* t) { return t->kind >= DK_STRUCT && t->defof != nullptr; }

void trace_match(int where, const defn* rec, int kind, const scope* sc) {
  if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP))
    trace_line("lookup(%d):%s,%s, %d itr, scope=%lx -> %lx", where, rec->name, st_kind_name(kind),
               lookup_steps, st_addr(sc), st_addr(rec));
}

}  // namespace

defn* find(defn* chain, const char* name) {
  for (defn* r = chain; r; r = r->hashnext) {
    if (!r->name) {
      if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP))
        trace_line("find:%s,%s : bad entry", name, st_kind_name(r->kind));
      continue;
    }
    if (std::strcmp(r->name, name) == 0) return r;
  }
  return nullptr;
}

defn* lookup_match(scope* sc, int alternative, int kind, defn* rec, defn** fallback, int flags) {
  switch (kind) {
    case DK_MACRO:
      if (rec->kind == DK_MACRO && (rec->body || flags == 4)) {
        trace_match(8, rec, kind, sc);
        return rec;
      }
      return nullptr;

    case DK_TYPEDEF:
      if (!is_typedef_or_tag(rec) || rec->defin != sc) return nullptr;
      if (!rec->typeof || rec->typeof->kind < DK_STRUCT || rec->typeof->defof) {
        trace_match(7, rec, kind, sc);
        return rec;
      }
      if (!*fallback) *fallback = rec;
      return nullptr;

    case DK_TAG:
      if (rec->kind != DK_TAG || rec->defin != sc) return nullptr;
      if (rec->typeof && (rec->typeof->kind == DK_ENUM || has_member_scope(rec->typeof))) {
        trace_match(7, rec, kind, sc);
        return rec;
      }
      if (!*fallback) *fallback = rec;
      return nullptr;

    case DK_KEYWORD:
      if (rec->kind == DK_KEYWORD) {
        trace_match(5, rec, kind, sc);
        return rec;
      }
      if (rec->kind == DK_MACRO) {
        if (rec->body && !(rec->body->flags & MB_DISABLED)) {
          trace_match(1, rec, kind, sc);
          return rec;
        }
        return nullptr;
      }
      break;  // any other record: the ordinary rule

    default:
      break;
  }

  // The ordinary rule: a record of this scope that is not a typedef or tag
  // answers; typedef and tag names only fill the fallback.
  if (rec->defin != sc) return nullptr;
  if (!is_typedef_or_tag(rec)) {
    trace_match(2, rec, kind, sc);
    return rec;
  }
  if (alternative == 0) {
    if (!*fallback) *fallback = rec;
  } else if (!*fallback || is_typedef_or_tag(*fallback)) {
    // lookupA walks oldest first, so the newest typedef or tag is the
    // one that stays.
    *fallback = rec;
  }
  return nullptr;
}

// A record found in a base-class scope: does it answer the wanted kind?
// Kind 0 takes a non-tag at once and remembers a tag.
static defn* base_match(defn* rec, int kind, defn** fallback) {
  if (kind == 0) {
    if (rec->kind != DK_TAG) return rec;
    if (!*fallback) *fallback = rec;
    return nullptr;
  }
  if (kind == DK_KEYWORD) return rec;
  if (rec->kind == kind || (kind == DK_TYPEDEF && rec->kind == DK_TAG)) return rec;
  return nullptr;
}

namespace {

// A record of the looked-up name: its place in the chain counted from the
// name's first record (the walk counts every record, of any name, as a
// step), and the level of the walk at which it can answer.
struct NameRecord {
  defn* rec;
  int place;
  int level;
};

// Whether `lookup_match` gives a record the same answer at every scope: a
// macro wanted as a macro, and a keyword or macro in keyword mode, answer by
// their own fields alone. Every other record answers only in its own scope.
bool answers_anywhere(int kind, const defn* r) {
  if (kind == DK_MACRO) return true;
  return kind == DK_KEYWORD && (r->kind == DK_KEYWORD || r->kind == DK_MACRO);
}

// The scopes the walk visits, innermost first, when they are few enough to
// list and none has base classes to search (ST_BASES); else false.
constexpr int kMaxLevels = 256;
bool list_levels(scope* sc, int flags, scope** levels, int& nlevels) {
  nlevels = 0;
  for (scope* s = sc; s; s = (flags & ST_ENCLOSING) ? s->parent : nullptr) {
    if (nlevels == kMaxLevels) return false;
    if ((flags & ST_BASES) && s->derived && s->derived->first) return false;
    levels[nlevels++] = s;
  }
  return true;
}

int level_of(const scope* defin, scope* const* levels, int nlevels) {
  for (int k = 0; k < nlevels; ++k)
    if (levels[k] == defin) return k;
  return -1;
}

}  // namespace

// The walk of `lookup`: for each scope from `sc` outwards, every record of
// the name from `first` to the end of the chain (the steps count records of
// other names too), then the records of the scope's base classes.
static defn* lookup_walk(defn* first, int kind, scope* sc, int flags) {
  const char* iname = first->name;
  scope* const start = sc;
  defn* fallback = nullptr;
  lookup_steps = 0;
  for (;;) {
    for (defn* r = first; r; r = r->hashnext) {
      if (++lookup_steps > ST_LOOKUP_STEPS) return nullptr;
      if (r->name != iname) continue;
      if (defn* m = lookup_match(sc, 0, kind, r, &fallback, flags)) return m;
    }
    if (fallback) return fallback;

    if (flags & ST_BASES) {
      for (PoolNode* n = sc->derived ? sc->derived->first : nullptr; n; n = n->next) {
        scope* base = n->value.as<scope>();
        for (defn* r = first; r; r = r->hashnext) {
          if (r->name != iname || r->defin != base) continue;
          if (defn* m = base_match(r, kind, &fallback)) return m;
        }
        if (fallback) return fallback;
      }
    }

    if ((flags & ST_ENCLOSING) && sc->parent) {
      sc = sc->parent;
      continue;
    }
    if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP))
      trace_line("lookup(10):%s,%s, %d itr, startscope=%lx : not found", iname, st_kind_name(kind),
                 lookup_steps, st_addr(start));
    return nullptr;
  }
}

// The same answer as `lookup_walk`, from the records that can give one. A
// chain may hold dozens of records of one name (parameters of other
// functions), and a scope may have dozens of enclosing scopes; walking the
// chain again for each of them was a third of a kernel compilation. Each
// record here is tried only at the level of its own scope (or at the first,
// when its answer does not depend on the scope), and the steps the walk
// would have counted are worked out from the places, so the step limit and
// the trace lines come out the same. Scopes with base classes take the walk.
static defn* lookup_levels(defn* first, int kind, scope* sc, int flags) {
  // The name's newest record comes first at the first level; when it answers
  // by its own fields (a keyword or a live macro, the scanner's question for
  // every name it reads), it is the answer after one step, and listing the
  // scopes and the chain's other records would change nothing.
  if (answers_anywhere(kind, first)) {
    lookup_steps = 1;
    defn* unused = nullptr;
    if (defn* m = lookup_match(sc, 0, kind, first, &unused, flags)) return m;
  }
  scope* levels[kMaxLevels];
  int nlevels = 0;
  if (!list_levels(sc, flags, levels, nlevels)) return lookup_walk(first, kind, sc, flags);

  const char* iname = first->name;
  // A chain walked here has had at most ST_CHAIN_LONG records entered.
  NameRecord records[ST_CHAIN_LONG];
  int nrecords = 0;
  int chain_steps = 0;  // records from `first` to the end of the chain
  for (defn* r = first; r; r = r->hashnext, ++chain_steps) {
    if (r->name != iname) continue;
    int level = answers_anywhere(kind, r) ? 0 : level_of(r->defin, levels, nlevels);
    if (level < 0) continue;
    if (nrecords == ST_CHAIN_LONG) return lookup_walk(first, kind, sc, flags);
    records[nrecords++] = NameRecord{r, chain_steps, level};
  }

  defn* fallback = nullptr;
  int level = 0;
  for (;;) {
    // The next level that holds a record; the levels between hold none.
    int next = nlevels;
    for (int k = 0; k < nrecords; ++k)
      if (records[k].level >= level && records[k].level < next) next = records[k].level;
    if (next == nlevels) break;
    level = next;
    const int before = level * chain_steps;
    if (before > ST_LOOKUP_STEPS) return nullptr;
    for (int k = 0; k < nrecords; ++k) {
      if (records[k].level != level) continue;
      lookup_steps = before + records[k].place + 1;
      if (lookup_steps > ST_LOOKUP_STEPS) return nullptr;
      if (defn* m = lookup_match(levels[level], 0, kind, records[k].rec, &fallback, flags)) return m;
    }
    lookup_steps = before + chain_steps;
    if (lookup_steps > ST_LOOKUP_STEPS) return nullptr;
    if (fallback) return fallback;
    ++level;
  }
  lookup_steps = nlevels * chain_steps;
  if (lookup_steps > ST_LOOKUP_STEPS) return nullptr;
  if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP))
    trace_line("lookup(10):%s,%s, %d itr, startscope=%lx : not found", iname, st_kind_name(kind), lookup_steps,
               st_addr(sc));
  return nullptr;
}

namespace {

defn* lookup_found(const StName& found, int kind, scope* sc, int flags) {
  const char* name = found.text;
  const int i = found.hash;
  defn* first = found.first;
  if (!first) {
    if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP))
      trace_line("lookup(9):%s,%s -> not found", name, st_kind_name(kind));
    return nullptr;
  }
  if (st_tracing(ST_TRACE_ALT) || st_table.chain_count[i] > ST_CHAIN_LONG)
    return lookupA(sc, kind, first->name, flags, st_table.globals[i]);
  if (!sc) return nullptr;
  return lookup_levels(first, kind, sc, flags);
}

}  // namespace

StName st_find_name(const char* name) {
  const int i = st_hash(name);
  return StName{name, i, find(st_table.chains[i], name)};
}

StName st_find_name_hashed(const char* name, uint32_t step_hash) {
  const int i = static_cast<int>(st_hash_reduce(step_hash, ST_HASH_SIZE));
  return StName{name, i, find(st_table.chains[i], name)};
}

defn* lookup(const char* name, int kind, scope* sc, int flags) {
  return lookup_found(st_find_name(name), kind, sc, flags);
}

// A long scope list is read through its index, which visits the records of
// the name only. The trace lines print the steps of the whole walk, so a
// traced run keeps walking the list.
static bool uses_scope_index(const scope* s) {
  return s->ndefn > ST_SCOPE_INDEX_MIN && !st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP);
}

defn* lookupA(scope* sc, int kind, const char* iname, int flags, GlobalNode* globals) {
  st_table.alt_lookups++;
  lookup_steps = 0;
  defn* result = nullptr;

  for (scope* s = sc; s;) {
    if (s == st_table.global) {
      for (GlobalNode* n = globals; n; n = n->next) {
        ++lookup_steps;
        if (n->def->name != iname) continue;
        if (defn* m = lookup_match(s, 0, kind, n->def, &result, flags)) return m;
      }
    } else {
      defn* scope_fallback = nullptr;
      if (uses_scope_index(s)) {
        ScopeIndexWalk walk = st_scope_index_walk(st_scope_index(s), iname);
        while (defn* r = walk.next()) {
          if (r->name != iname) continue;
          if (defn* m = lookup_match(s, 1, kind, r, &scope_fallback, flags)) return m;
        }
      } else {
        for (defn* r = s->firstdefn; r; r = r->scopenext) {
          ++lookup_steps;
          if (r->name != iname) continue;
          if (defn* m = lookup_match(s, 1, kind, r, &scope_fallback, flags)) return m;
        }
      }
      if (!result) result = scope_fallback;
    }

    // Base classes: for kind 0 and keyword mode a record found here is
    // only a candidate; an answering record of an enclosing scope wins.
    if (!result && (flags & ST_BASES) && kind != DK_MACRO) {
      for (PoolNode* n = s->derived ? s->derived->first : nullptr; n; n = n->next) {
        scope* base = n->value.as<scope>();
        for (defn* r = base ? base->firstdefn : nullptr; r; r = r->scopenext) {
          if (r->name != iname) continue;
          if (kind == 0 || kind == DK_KEYWORD) {
            if (!result) result = r;
          } else if (r->kind == kind || (kind == DK_TYPEDEF && r->kind == DK_TAG)) {
            return r;
          }
        }
      }
    }

    if (!(flags & ST_ENCLOSING)) break;
    if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP))
      trace_line("lookupA:%s changing scope to %lx", iname, st_addr(s->parent));
    s = s->parent;
  }

  if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP)) {
    if (result)
      trace_line("lookup(16):%s,%s, %d itr, scope=%lx -> %lx", iname, st_kind_name(kind),
                 lookup_steps, st_addr(sc), st_addr(result));
    else
      trace_line("lookup(19):%s,%s, %d itr: not found", iname, st_kind_name(kind), lookup_steps);
  }
  return result;
}

defn* st_get_defn(const char* name, int kind) {
  return lookup(name, kind, st_table.current, ST_BASES | ST_ENCLOSING);
}

defn* st_get_defn_of(const StName& name, int kind) {
  return lookup_found(name, kind, st_table.current, ST_BASES | ST_ENCLOSING);
}

defn* st_get_defn_in_scope(const char* name, scope* sc, int kind, int bases) {
  return lookup(name, kind, sc, bases ? ST_BASES : 0);
}

defn* st_get_next_defn(defn* d) {
  if (!d) return nullptr;
  for (defn* r = d->hashnext; r; r = r->hashnext)
    if (r->name == d->name && r->defin == d->defin) return r;
  return nullptr;
}

// The records of one name in its chain, newest first, at most
// ST_SCAN_STEPS chain steps; `accept` picks the answer.
template <typename Accept>
static defn* scan_name(defn* first, Accept accept) {
  if (!first) return nullptr;
  int steps = 0;
  for (defn* r = first; r && steps < ST_SCAN_STEPS; r = r->hashnext, ++steps)
    if (r->name == first->name && accept(r)) return r;
  return nullptr;
}

defn* st_get_flagged_defn(const char* name) {
  return scan_name(st_find_name(name).first, [](const defn* r) { return (r->flags & DF_TEMPLATE) != 0; });
}

// The answer of a walk of the chain from the name's first record, at most
// ST_SCAN_STEPS records long, taken from the chain's macro list: a record's
// place in the chain is known from `chain_pos`, as records only ever join a
// chain at its front.
defn* st_get_macro_of(const StName& name, int any) {
  const defn* first = name.first;
  if (!first) return nullptr;
  for (MacroNode* n = st_table.macros[name.hash]; n; n = n->next) {
    defn* r = n->macro;
    if (r->chain_pos > first->chain_pos) continue;  // in front of the walk's start
    if (first->chain_pos - r->chain_pos >= ST_SCAN_STEPS) break;
    if (r->name == first->name && (any || r->body)) return r;
  }
  return nullptr;
}

defn* st_get_macro(const char* name, int any) { return st_get_macro_of(st_find_name(name), any); }

// Most names read among a call's arguments are no macros, and most chains
// hold none: the answer of such a chain is known before the name's walk.
defn* st_get_macro_hashed(const char* name, uint32_t step_hash, int any) {
  const int i = static_cast<int>(st_hash_reduce(step_hash, ST_HASH_SIZE));
  if (!st_table.macros[i]) return nullptr;
  return st_get_macro_of(StName{name, i, find(st_table.chains[i], name)}, any);
}
