// The type queries of the token layer. Each walks one chain of type records:
// a rename leads to the typedef or tag it names and on to that definition's
// type, a reference to the referred type. The walks are bounded (99 steps)
// and remember what they passed, so a chain that comes back on itself (a
// typedef made from its own name by faulty code) ends instead of looping.
#include "type_queries.h"

#include <cstdint>

#include "diag.h"
#include "parser.h"
#include "streams.h"
#include "symtab.h"

namespace {

constexpr int kMaxSteps = 99;

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// The records a walk has passed; a record met twice ends the walk. Only
// the first `count_` slots are ever read, so the array is not cleared: the
// walks are many and short, and clearing it cost more than they did.
class Passed {
 public:
  bool seen(const void* record) {
    for (int i = 0; i < count_; ++i)
      if (records_[i] == record) return true;
    if (count_ < kMaxSteps * 2) records_[count_++] = record;
    return false;
  }

 private:
  const void* records_[kMaxSteps * 2];
  int count_ = 0;
};

bool is_typedef_or_tag(const defn* d) { return d && (d->kind == DK_TYPEDEF || d->kind == DK_TAG); }

bool is_aggregate(const typedecl* t) { return t && t->kind >= DK_STRUCT; }

// A tag whose aggregate has no body yet: a template type has none of its own.
bool is_incomplete_tag(const defn* tag) {
  if (!tag || tag->kind != DK_TAG || !tag->typeof) return false;
  const typedecl* t = tag->typeof;
  return t->kind >= DK_STRUCT && t->kind != DK_TEMPLTYPE && !t->defof;
}

bool is_complete_tag(const defn* d) { return d && d->kind == DK_TAG && d->typeof && !is_incomplete_tag(d); }

// The tag itself when it is complete, else its complete namesake, else null.
defn* complete_tag_for(defn* d) { return is_complete_tag(d) ? d : sem_find_complete_tag(d); }

// The tag a walk goes on with: an incomplete tag gives way to its complete
// namesake.
defn* completed(defn* d) {
  if (!is_incomplete_tag(d)) return d;
  defn* complete = sem_find_complete_tag(d);
  return complete ? complete : d;
}

// The definition a rename names, null for anything else.
defn* renamed_defn(const typedecl* t) {
  return t && t->kind == DK_RENAME ? st_as_defn(t->typeof) : nullptr;
}

typedecl* referred_type(const typedecl* t) {
  return t && (t->kind == DK_RENAME || t->kind == DK_REFERENCE) ? st_as_typedecl(t->typeof) : nullptr;
}

// One walk over renames (and, when asked, references) from a definition or a
// type, calling `on_defn` for every typedef or tag passed; it answers true
// to stop. The type where the walk ended is returned.
template <typename OnDefn>
typedecl* walk_renames(symrec* x, bool through_references, OnDefn on_defn) {
  Passed passed;
  typedecl* t = nullptr;
  if (defn* d = st_as_defn(x)) {
    if (d->kind < DK_FUNCTION) return nullptr;
    if (is_typedef_or_tag(d) && on_defn(d)) return d->typeof;
    passed.seen(d);
    t = completed(d)->typeof;
  } else {
    t = st_as_typedecl(x);
  }
  for (int step = 0; t && step < kMaxSteps && !passed.seen(t); ++step) {
    if (defn* d = renamed_defn(t)) {
      if (passed.seen(d)) break;
      if (is_typedef_or_tag(d) && on_defn(d)) return d->typeof;
      t = completed(d)->typeof;
    } else if (through_references && t->kind == DK_REFERENCE) {
      t = referred_type(t);
    } else {
      break;
    }
  }
  return t;
}

}  // namespace

defn* sem_find_complete_tag(defn* tag) {
  if (!is_incomplete_tag(tag)) return nullptr;
  if (defn* d = st_get_defn_in_scope(tag->name, tag->defin, DK_TAG, 0); d != tag && is_complete_tag(d)) return d;
  if (defn* d = st_get_defn(tag->name, DK_TAG); d != tag && is_complete_tag(d)) return d;
  // Any complete tag of the name, wherever it was declared.
  defn* first = find(st_table.chains[st_hash(tag->name)], tag->name);
  int steps = 0;
  for (defn* r = first; r && steps < ST_SCAN_STEPS; r = r->hashnext, ++steps)
    if (r != tag && r->name == first->name && is_complete_tag(r)) return r;
  return nullptr;
}

typedecl* skip_renames(typedecl* type) {
  const bool trace = maint_bit(2);
  if (trace) trace_line(">skip_renames: starting type=%lx", hex(type));
  Passed passed;
  typedecl* t = type;
  for (int step = 0; t && step < kMaxSteps; ++step) {
    typedecl* next = nullptr;
    if (defn* d = renamed_defn(t)) {
      if (passed.seen(d)) break;
      next = completed(d)->typeof;
    } else if (t->kind == DK_REFERENCE) {
      next = referred_type(t);
    }
    if (!next || passed.seen(next)) break;
    t = next;
    if (trace) trace_line("  %d skip_renames: adjusted type=%lx", step, hex(t));
  }
  return t;
}

typedecl* sem_typeof(symrec* x) {
  if (!x) return nullptr;
  symrec* r = x;
  if (typedecl* t = st_as_typedecl(x)) r = skip_renames(t);
  defn* d = st_as_defn(r);
  if (d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL) && d->typeof) r = d->typeof;
  symrec* referred = nullptr;
  if ((d = st_as_defn(r)) != nullptr) {
    referred = d->kind >= DK_FUNCTION ? d->typeof : nullptr;
  } else if (typedecl* t = st_as_typedecl(r)) {
    switch (t->kind) {
      case DK_FUNCTYPE:
      case DK_POINTER:
      case DK_ARRAY:
      case DK_REFERENCE:
        referred = st_as_typedecl(t->typeof);
        break;
      default:
        break;
    }
  }
  if (referred) r = referred;
  return skip_renames(st_as_typedecl(r));
}

defn* sem_tag_of_type(symrec* x) {
  defn* last = nullptr;
  defn* answer = nullptr;
  walk_renames(x, true, [&](defn* d) {
    answer = complete_tag_for(d);
    if (answer) return true;
    last = d;
    return false;
  });
  return answer ? answer : last;
}

defn* sem_aggr_tag_of_type(symrec* x) {
  defn* last = nullptr;
  typedecl* end = walk_renames(x, false, [&](defn* d) {
    last = completed(d);
    return false;
  });
  if (!last || last->kind != DK_TAG) return nullptr;
  if (end && end->kind != DK_INCOMPLETE && !is_aggregate(end)) return nullptr;
  return last;
}

defn* sem_naming_defn_of_type(defn* def) {
  defn* first = nullptr;
  defn* last = nullptr;
  defn* complete = nullptr;
  typedecl* end = walk_renames(def, false, [&](defn* d) {
    complete = complete_tag_for(d);
    if (complete) return true;
    if (!first) first = d;
    last = d;
    return false;
  });
  if (complete) return complete;
  return is_aggregate(end) ? last : first;
}

defn* sem_derived_lookup(const char* name, int kind) {
  scope* start = nullptr;
  if (sem_cur_class) start = st_current_scope();
  else if (cur_function) start = cur_function->defin;
  if (!start || !name) return nullptr;
  PoolList* bases = start->derived;
  const bool trace = maint_bit(2);
  if (trace) {
    typedecl* type = sem_cur_class ? sem_cur_class->typeof : nullptr;
    trace_line("sem_derived_lookup name=%s kind=%d sem_cur_class=%lx bases=%lx typeof=%lx defof=%lx", name, kind,
               hex(sem_cur_class), hex(bases), hex(type), hex(st_get_defof(type)));
  }
  for (PoolNode* n = bases ? bases->first : nullptr; n; n = n->next) {
    scope* base = n->value.as<scope>();
    if (!base) break;
    if (trace) trace_line("sem_derived_lookup scope=%lx", hex(base));
    if (!base->parent) continue;
    if (defn* d = st_get_defn_in_scope(name, base->parent, kind, 0)) return d;
  }
  return nullptr;
}
