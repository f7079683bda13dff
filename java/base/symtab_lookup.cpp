// Lookup in the Java symbol table (see symtab.h).
//
// A lookup asks the name index for the interned name N of its text and the
// first record F of the hash chain that carries it (the newest record of
// the name); after that only pointers are compared. From the start scope it
// takes the scope's
// records of N from the name index (symtab_index.cpp), newest first, as the
// chain would meet them, and tests each by the requested kind (nine rules,
// each named in its trace line by a number: a class lookup takes only
// classes and aliases, a method lookup only methods, any other the first
// record), then optionally the base scopes
// of the scope and its enclosing scopes. Files, macros and fields answer
// from any scope: for them the chain is walked from F once. Every record
// examined counts a step (the "searched" of the traces): past 10,000,000
// steps the lookup gives up and finds nothing, which bounds a lookup however
// long a chain or a scope graph grows.

#include "symtab.h"
#include "symtab_internal.h"
#include "trace_bits.h"

namespace jv {

namespace {

struct Walk {
  const char* name;
  int kind;
  int steps = 0;

  // Counts one step; false once the limit is passed.
  bool step() {
    if (steps > ST_LOOKUP_STEPS) {
      if (tr(TR_GENERAL)) trace_line("lookup(x):%s(%lx) exceeding limits", name, hx(name));
      return false;
    }
    steps++;
    return true;
  }

  // `k` steps at once, as `k` calls of step() would count them.
  bool step_over(int k) {
    if (k > 0 && steps + k - 1 > ST_LOOKUP_STEPS) {
      if (steps <= ST_LOOKUP_STEPS) steps = ST_LOOKUP_STEPS + 1;
      if (tr(TR_GENERAL)) trace_line("lookup(x):%s(%lx) exceeding limits", name, hx(name));
      return false;
    }
    steps += k;
    return true;
  }

  void note() const {
    if (steps > st_table.max_steps) st_table.max_steps = steps;
  }

  defn* found(int rule, const defn* r, const scope* sc) const {
    note();
    if (tr(TR_GENERAL))
      trace_line("lookup(%d):%s,%s,scope=%lx,searched=%d -> %lx", rule, name, st_kind_name(r->kind), hx(sc), steps,
                 hx(r));
    return const_cast<defn*>(r);
  }
};

// The records a lookup examines, newest first: those of an index list (all
// of them, or only those of one scope), or those of the hash chain from a
// record on (a test of the name is the caller's).
class Records {
 public:
  Records(NameRecords list, const scope* only) : list_(list), k_(list.count), only_(only), filter_(only != nullptr) {}
  explicit Records(defn* chain) : chain_(chain) {}
  defn* next() {
    if (chain_ != nullptr) {
      defn* d = chain_;
      chain_ = d->next;
      return d;
    }
    while (k_ > 0) {
      defn* d = list_.items[--k_];
      if (!filter_ || d->defin == only_) return d;
    }
    return nullptr;
  }

 private:
  NameRecords list_{nullptr, 0};
  uint32_t k_ = 0;
  const scope* only_ = nullptr;
  bool filter_ = false;
  defn* chain_ = nullptr;
};

// Whether a record of a base scope answers the requested kind.
bool base_kind_fits(int kind, const defn* r) {
  return kind == DK_UNDEF || kind == DK_KEYWORD || r->kind == kind || (kind == DK_TAG && r->kind == DK_TYPEDEF) ||
         (kind == DK_FUNCTION && r->kind == DK_FUNCDECL);
}

}  // namespace

defn* lookup(const char* name, int kind, scope* start, int mode) {
  st_table.searches++;
  NameInfo info;
  if (!st_index_name(name, &info)) return nullptr;
  defn* first = info.newest;
  const char* n = info.name;
  Walk w{name, kind};

  // A name of few records: all of them, tested by scope (they stay in the
  // cache from scope to scope); else the index's records of each scope.
  const NameRecords all = info.all;
  const bool few = all.items != nullptr;
  auto records_in = [&](const scope* sc) {
    return few ? Records{all, sc} : Records{st_index_records(sc, n), nullptr};
  };

  // Files, macros and fields are found in any scope: the newest record of
  // the kind answers from the first scope on, and when there is none no
  // later scope has one either.
  const bool any_scope = kind == DK_FILE || kind == DK_MACRO || kind == DK_STRUCTMEMB;
  bool any_scope_searched = false;
  // The steps the keywords and macros of the name took (-1: not examined).
  int loose_steps = -1;

  for (scope* s = start; s != nullptr;) {
    defn* candidate = nullptr;
    if (any_scope) {
      if (!any_scope_searched) {
        any_scope_searched = true;
        // Fields are listed by name; files and macros are rare.
        Records r = few ? Records{all, nullptr}
                        : kind == DK_STRUCTMEMB ? Records{st_index_fields(n), nullptr} : Records{first};
        for (defn* d = r.next(); d != nullptr; d = r.next()) {
          if (d->name == n && d->kind == kind && (kind != DK_MACRO || d->body != nullptr))
            return w.found(kind == DK_STRUCTMEMB ? 8 : 4, d, s);
          if (!w.step()) {
            w.note();
            return nullptr;
          }
        }
      }
    } else {
      if (kind == DK_KEYWORD) {
        // Keywords and macros belong to no scope; the newest of them wins.
        // Every scope asks again, with the same answer: the records are
        // examined at the first scope only, and later scopes count the
        // steps that examination took.
        if (loose_steps < 0) {
          loose_steps = 0;
          Records loose = few ? Records{all, nullptr} : Records{st_index_records(nullptr, n), nullptr};
          for (defn* r = loose.next(); r != nullptr; r = loose.next()) {
            if (r->kind == DK_KEYWORD) return w.found(5, r, s);
            if (r->kind == DK_MACRO && r->body != nullptr && !(r->flags & DF_EXPANDING)) return w.found(1, r, s);
            if (!w.step()) {
              w.note();
              return nullptr;
            }
            loose_steps++;
          }
        } else if (!w.step_over(loose_steps)) {
          w.note();
          return nullptr;
        }
      }
      Records own = records_in(s);
      for (defn* r = own.next(); r != nullptr; r = own.next()) {
        if (kind == DK_KEYWORD) {
          candidate = r;
          break;
        }
        if (kind != DK_TAG && kind != DK_FUNCTION) return w.found(2, r, s);
        if (kind == DK_TAG && (r->kind == DK_TAG || r->kind == DK_TYPEDEF)) return w.found(7, r, s);
        if (kind == DK_FUNCTION && (r->kind == DK_FUNCTION || r->kind == DK_FUNCDECL)) return w.found(9, r, s);
        if (!w.step()) {
          w.note();
          return nullptr;
        }
      }
    }
    if (candidate != nullptr) return w.found(6, candidate, s);

    if ((mode & ST_BASES) && s->derivedfrom != nullptr) {
      for (const PoolNode* b = s->derivedfrom->first; b != nullptr; b = b->next) {
        scope* base = b->value.as<scope>();
        if (base == nullptr) continue;
        if (tr(TR_GENERAL)) trace_line("lookup:%s checking base scope %lx", name, hx(base));
        Records inherited = records_in(base);
        for (defn* r = inherited.next(); r != nullptr; r = inherited.next()) {
          if (base_kind_fits(kind, r)) {
            w.note();
            if (tr(TR_GENERAL))
              trace_line("lookup(3):%s,%s,scope=%lx,drvscope=%lx,searched=%d -> %lx", name, st_kind_name(r->kind),
                         hx(s), hx(base), w.steps, hx(r));
            return r;
          }
          if (!w.step()) {
            w.note();
            return nullptr;
          }
        }
      }
    }
    if (!(mode & ST_ENCLOSING)) break;
    if (tr(TR_GENERAL)) trace_line("lookup:%s(%lx) changing scope to %lx", name, hx(s), hx(s->parent));
    s = s->parent;
  }
  w.note();
  if (tr(TR_GENERAL))
    trace_line("lookup:%s,%s,startscope=%lx,searched=%d : not found", name, st_kind_name(kind), hx(start), w.steps);
  return nullptr;
}

defn* st_get_defn(const char* name, int kind) { return lookup(name, kind, st_table.current, ST_BASES | ST_ENCLOSING); }

defn* st_get_defn_in_scope(const char* name, scope* sc, int kind, int with_bases) {
  if (tr(TR_GENERAL)) trace_line("st_get_defn_in_scope %s scope=%lx", name, hx(sc));
  return lookup(name, kind, sc, with_bases ? ST_BASES : 0);
}

defn* st_get_macro(const char* name) { return lookup(name, DK_MACRO, st_table.global, 0); }

defn* st_get_next_defn(defn* d, int derived) {
  if (d == nullptr) return nullptr;
  const scope* sc = d->defin;
  auto fits = [&](const defn* r) {
    return r->defin == sc || derived == 2 ||
           (derived != 0 && sc != nullptr && r->defin != nullptr && lst_member(r->defin, sc->derivedfrom));
  };
  auto found = [&](defn* r) {
    if (tr(TR_SYMTAB)) trace_line("st_get_next_defn:%s derived=%d -> %lx", d->name, derived, hx(r));
    return r;
  };
  // A name of many records has them listed: read from the list, the records
  // come without a wait for each one's link.
  const NameRecords older = st_index_older(d);
  if (older.items != nullptr) {
    for (uint32_t k = older.count; k > 0;)
      if (defn* r = older.items[--k]; fits(r)) return found(r);
  } else {
    for (defn* r = d->next; r != nullptr; r = r->next)
      if (r->name == d->name && fits(r)) return found(r);
  }
  if (tr(TR_SYMTAB)) trace_line("st_get_next_defn:%s not found", d->name);
  return nullptr;
}

int st_is_defn_in_scope(const defn* d, const scope* sc) {
  int steps = 0;
  // Every scope in a list of bases is the base of some scope, and so has a
  // list of the scopes derived from it: a scope without one is reached only
  // as itself, and no list of bases needs reading.
  const bool may_be_base = d->defin != nullptr && d->defin->derivedto != nullptr;
  for (const scope* s = sc; s != nullptr; s = s->parent) {
    if (++steps > ST_LOOKUP_STEPS) {
      if (tr(TR_GENERAL))
        trace_line("st_is_defn_in_scope:%s(%lx) exceeding limits at scope %lx", d->name, hx(d), hx(s));
      return 0;
    }
    if (s == d->defin || (may_be_base && lst_member(d->defin, s->derivedfrom))) {
      if (tr(TR_GENERAL)) trace_line("st_is_defn_in_scope:%s(%lx) in scope %lx", d->name, hx(d), hx(s));
      return 1;
    }
  }
  if (tr(TR_GENERAL)) trace_line("st_is_defn_in_scope:%s(%lx) not in scope", d->name, hx(d));
  return 0;
}

}  // namespace jv
