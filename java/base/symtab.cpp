// The Java symbol table's records: kinds and extents, hashing and interning,
// scopes with their base and derived lists, accessors, the file table,
// expression descriptors and name sequences (see symtab.h).
#include "symtab.h"
#include "symtab_internal.h"

#include <cstring>

#include "diag.h"
#include "file_chains.h"
#include "memory.h"
#include "trace_bits.h"

namespace jv {

// Keeps the records of one symbol table: definitions chained by name hash, types, a tree of
// scopes, source files and expression nodes, all reached through the shared st_table. A new
// definition goes through enter_in, which links it into its hash chain, its scope and the name
// index; later moves and kind changes tell the index as well. Facts about a record's enclosing
// container are cached in the record and stamped with an era, so a change that could make them
// stale only has to advance the era. st_init must run before anything is entered, because it
// empties the chains and the index and opens the global scope.
SymbolTable st_table;
const SourcePos kZeroPos = {nullptr, 0, 0};

namespace {

// Stands apart from st_table: st_init leaves it alone and only st_init_once empties it, so file
// records outlast a restart of the symbol table.
FileChains<filedef, ST_FILE_HASH_SIZE> file_table;

// A record's type, as st_get_typeof reads it (without its trace).
symrec* typeof_of(const symrec* rec) {
  if (rec == nullptr) return nullptr;
  // Kinds 11 to 40 use the defn layout, from function to tag, and the type sits in another place
  // there than in a typedecl. The cast must follow the kind.
  if (rec->kind >= 11 && rec->kind <= 40) return static_cast<const defn*>(rec)->typeof;
  if (rec->kind == DK_RENAME || rec->kind == DK_POINTER || rec->kind == DK_ARRAY || rec->kind == DK_FUNCTYPE ||
      rec->kind == DK_REFERENCE)
    return static_cast<const typedecl*>(rec)->typeof;
  // Struct, union, class, enum, interface and plain value types have no further type and answer
  // null, as do macros and keywords.
  return nullptr;
}

// Whether a container's type is an interface: the holder fact it gives.
bool interface_typed(const symrec* container) {
  const symrec* type = typeof_of(container);
  return type != nullptr && type->kind == DK_TEMPLTYPE;
}

// Every change that could alter a record's holder facts starts a new era.
// Eras are 16 bits, in what was padding; when they run out, every record's
// facts are dropped and the count starts again (0 marks a record with none).
void forget_holder_facts() {
  // Facts count only while their stamp equals the current era, so one increment invalidates them
  // all without touching a record. After era 65535 the increment gives 0 and the slow path below
  // runs.
  if (++st_table.holder_facts_era != 0) return;
  // Without this sweep a record stamped long ago, say in era 5, would look current again once the
  // restarted count reached 5. Every definition is in one of these chains, because enter_in puts
  // it there.
  for (defn* chain : st_table.chains)
    for (defn* d = chain; d != nullptr; d = d->next) d->holder_facts_era = 0;
  st_table.holder_facts_era = 1;
}

// Applies `change` to d. Only a scope's container's type is a holder fact:
// when d is a container and the change turns its type into an interface or
// out of one, the facts kept in the records go.
template <class Change>
void changing_container_type(defn* d, Change change) {
  // Both answers have to be taken before `change` runs, since it overwrites the kind or the type
  // they are read from.
  const bool container = (d->st_bits & SB_CONTAINER) != 0;
  const bool was_interface = container && interface_typed(d);
  change();
  if (container && interface_typed(d) != was_interface) forget_holder_facts();
}

// The end of each numbered field of the two layouts, measured on a record:
// a kind's extent is the end of its last field.
template <class Record, class Field>
size_t end_of(const Record& record, const Field& field) {
  return static_cast<size_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record)) +
         sizeof(Field);
}

// Turns a field number of the kinds table into a byte count for the defn layout. `field` must be 0
// to 13 and is not checked; 13 stands for the whole record.
size_t defn_field_end(int field) {
  static const defn d{};
  const size_t ends[] = {0,
                         end_of(d, d.kind),
                         end_of(d, d.qual),
                         end_of(d, d.flags),
                         end_of(d, d.modifiers),
                         end_of(d, d.name),
                         end_of(d, d.next),
                         end_of(d, d.text),
                         end_of(d, d.defin),
                         end_of(d, d.pos),
                         end_of(d, d.scopenext),
                         end_of(d, d.typeof),
                         end_of(d, d.declin),
                         sizeof(defn)};
  return ends[field];
}

// Keywords need an end of their own because their language bits lie where other definitions keep
// their position, which is not one of the numbered ends.
size_t keyword_end() {
  static const defn d{};
  return end_of(d, d.language);
}

// The same measure for the typedecl layout, with `field` from 0 to 7. The numbers mean other
// fields than in defn_field_end: 6 ends after the type here, but after the chain link there.
size_t type_field_end(int field) {
  static const typedecl t{};
  const size_t ends[] = {0,
                         end_of(t, t.kind),
                         end_of(t, t.qual),
                         end_of(t, t.flags),
                         end_of(t, t.modifiers),
                         end_of(t, t.pos),
                         end_of(t, t.typeof),
                         sizeof(typedecl)};
  return ends[field];
}

struct KindInfo {
  const char* name;
  // Counts in the defn or the typedecl numbering, depending on the kind. For the keyword entry
  // only its being non-zero matters, as st_kind_extent measures keywords separately.
  int8_t last_field;  // 0: no record of this table
};

// Indexed by kind; unnamed numbers have no record.
constexpr KindInfo kinds[DK_COUNT] = {
    {"undef", 7}, {"file", 0}, {"scope", 0}, {"macro", 11}, {"keyword", 8},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    {"function", 12}, {"funcdecl", 12}, {"vardecl", 13},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    {"variable", 13}, {"parameter", 13}, {"structmemb", 13}, {"unionmemb", 13}, {"enummemb", 12},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    {"typedef", 11}, {"tag", 11},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    {"incomplete", 5}, {"void", 5}, {"bool", 5}, {"byte", 5}, {"char", 5},
    {"schar", 5}, {"uchar", 5}, {"short", 5}, {"ushort", 5}, {"int", 5}, {"uint", 5}, {"long", 5},
    {"ulong", 5}, {"llong", 5}, {"ullong", 5}, {"float", 5}, {"double", 5}, {"ldouble", 5}, {"lldouble", 5},
    {"rename", 6}, {"pointer", 6}, {"enum", 7}, {"array", 7}, {"functype", 7}, {"reference", 6},
    {"struct", 6}, {"union", 6}, {"class", 6}, {"templtype", 6}, {"namespace", 6},
};

// Both lists end with 0, so kind 0 can never be found in them.
constexpr uint8_t has_defof_list[] = {DK_STRUCT, DK_UNION, DK_CLASS, DK_FUNCTYPE, DK_TEMPLTYPE, DK_NAMESPACE, 0};
constexpr uint8_t has_typeof_list[] = {DK_VARIABLE, DK_PARAMETER, DK_STRUCTMEMB, DK_ENUMMEMB, DK_VARDECL,
                                       DK_FUNCTION, DK_FUNCDECL, DK_TAG, DK_TYPEDEF, DK_POINTER,
                                       DK_RENAME, DK_ARRAY, DK_REFERENCE, DK_FUNCTYPE, 0};

void* symtab_alloc(size_t size) { return pool_alloc(size, TAG_SYMTAB); }

// Appends `d` to the definition list of `sc`.
void append_to_scope(defn* d, scope* sc) {
  // Appending at the tail keeps a scope's definitions in the order they were entered. The old
  // scopenext is overwritten, so a record must be unlinked from its former scope first.
  d->defin = sc;
  d->scopenext = nullptr;
  if (sc->lastdefn != nullptr)
    sc->lastdefn->scopenext = d;
  else
    sc->firstdefn = d;
  sc->lastdefn = d;
}

// The const_cast is there only to build the value to compare with; the scope is not changed.
bool in_list(const PoolList* list, const scope* sc) {
  return lst_member(ListValue(const_cast<scope*>(sc)), list);
}

// Every entry of `entries` that `e` lacks goes into e's derivedfrom list; when
// it gained any, the scopes derived from `e` receive them too.
void st_propagate_derivedfrom(scope* e, const PoolList* entries) {
  // Recursion goes on only from a scope that gained an entry. That ends the walk even if scopes
  // derive from each other in a circle, since a second visit finds nothing left to add.
  bool gained = false;
  for (const PoolNode* n = entries != nullptr ? entries->first : nullptr; n != nullptr; n = n->next) {
    scope* x = n->value.as<scope>();
    // Skips the null entry at the start of a list, the scope itself, and scopes it already has.
    if (x == nullptr || x == e || in_list(e->derivedfrom, x)) continue;
    if (e->derivedfrom == nullptr) e->derivedfrom = lst_append(nullptr, nullptr);
    lst_append(e->derivedfrom, x);
    gained = true;
  }
  if (!gained || e->derivedto == nullptr) return;
  for (const PoolNode* n = e->derivedto->first; n != nullptr; n = n->next)
    if (scope* f = n->value.as<scope>()) st_propagate_derivedfrom(f, entries);
}

}  // namespace

// ---- hashing and kinds ----

int st_hash(const char* name) { return static_cast<int>(st_hash_index(name, ST_HASH_SIZE)); }
// Same hash as st_hash but reduced to the file table's size, so the slots of the two tables are
// not interchangeable.
int st_file_hash(const char* name) { return static_cast<int>(st_hash_index(name, ST_FILE_HASH_SIZE)); }

// A number outside the table gives "?", an unnamed number inside it gives an empty name.
const char* st_kind_name(int kind) { return kind >= 0 && kind < DK_COUNT ? kinds[kind].name : "?"; }

// The bytes a record of this kind occupies, 0 for a kind without a record. Records are cut off
// after their kind's last field, so code must not touch a later field of a shorter kind.
size_t st_kind_extent(int kind) {
  if (kind < 0 || kind >= DK_COUNT || kinds[kind].last_field == 0) return 0;
  if (kind == DK_KEYWORD) return keyword_end();
  int last = kinds[kind].last_field;
  size_t end = st_is_type_kind(kind) ? type_field_end(last) : defn_field_end(last);
  // Rounds up to a multiple of 8: an end of 41 gives 48, and 48 stays 48.
  return (end + 7) / 8 * 8;
}

int st_kind_in_list(int kind, const uint8_t* list) {
  for (; *list != 0; list++)
    if (*list == kind) return 1;
  return 0;
}
int st_has_defof(int kind) { return st_kind_in_list(kind, has_defof_list); }
int st_has_typeof(int kind) { return st_kind_in_list(kind, has_typeof_list); }

// ---- records ----

symrec* st_alloc_defn(int kind) {
  size_t extent = st_kind_extent(kind);
  // Falls back to the full definition size, so that a kind without an extent still gets a usable
  // record.
  if (extent == 0) extent = sizeof(defn);  // no code asks for the unnamed kinds
  auto* rec = static_cast<symrec*>(symtab_alloc(extent));
  rec->kind = static_cast<DefKind>(kind);
  rec->st_bits = 0;
  // Era 0 is never the current one, so the facts count as not yet worked out.
  rec->holder_facts_era = 0;
  return rec;
}

namespace {
// A new record of the name in `sc` (none: outside every scope), the newest
// of its name; the index learns of it once, in its scope.
defn* enter_in(const char* name, int kind, scope* sc) {
  int slot = st_hash(name);
  // Every record of a name carries the text of its first record.
  const char* interned = st_index_interned(name);
  // The first record of a name keeps the caller's pointer, not a copy, so that text must live as
  // long as the symbol table. Later records of the name share it.
  if (interned == nullptr) interned = name;
  auto* d = static_cast<defn*>(st_alloc_defn(kind));
  d->name = interned;
  // Pushing at the head makes a search of the chain meet the newest record of a name first.
  d->next = st_table.chains[slot];
  st_table.chains[slot] = d;
  // Must come before st_index_add, which would otherwise see the record without its scope.
  if (sc != nullptr) append_to_scope(d, sc);
  st_index_add(d);
  if (tr(TR_SYMTAB)) {
    trace_line("st:enter:%d '%s'", slot, name);
    st_trace_defn(d);
  }
  return d;
}
}  // namespace

// For names that belong to no scope, as st_add_macro and st_add_keyword use it.
defn* enter(const char* name, int kind) { return enter_in(name, kind, nullptr); }

defn* st_add_defn(int kind, const char* name) {
  defn* d = enter_in(name, kind, st_table.current);
  if (tr(TR_GENERAL))
    trace_line("st_add_defn:%s,%s -> %lx in scope %lx", name, st_kind_name(kind), hx(d), hx(st_table.current));
  return d;
}

defn* st_add_defn_in_scope(int kind, const char* name, scope* sc) {
  defn* d = enter_in(name, kind, sc);
  if (tr(TR_GENERAL))
    trace_line("st_add_defn_in_scope:%s,%s -> %lx in scope %lx", name, st_kind_name(kind), hx(d), hx(sc));
  return d;
}

defn* st_add_macro(const char* name) {
  if (tr(TR_SYMTAB)) trace_line("st_add_macro:%s", name);
  return enter(name, DK_MACRO);
}

defn* st_add_keyword(const char* name, int token, uint32_t language) {
  defn* d = enter(name, DK_KEYWORD);
  d->text = DefText{DefText::Kind::token, token, nullptr};
  d->language = language;
  return d;
}

// Types have no name and enter neither a chain nor a scope; they are reached only through the
// records that point to them.
typedecl* st_add_typedecl(int kind) {
  auto* t = static_cast<typedecl*>(st_alloc_defn(kind));
  if (tr(TR_SYMTAB)) trace_line("st_add_typedecl:%s -> %lx", st_kind_name(kind), hx(t));
  return t;
}

// ---- scopes ----

scope* st_add_scope(const char* name) {
  // Opens a scope as the last child of the current one and makes it current. With no current
  // scope, as in st_init, it becomes a root.
  auto* sc = static_cast<scope*>(symtab_alloc(sizeof(scope)));
  sc->name = name;
  scope* parent = st_table.current;
  sc->parent = parent;
  if (parent != nullptr) {
    if (parent->lastchild != nullptr)
      parent->lastchild->nextsibling = sc;
    else
      parent->firstchild = sc;
    parent->lastchild = sc;
  }
  // This list runs newest first, unlike the children of a parent, which stay in the order of
  // opening.
  sc->nextall = st_table.all_scopes;
  st_table.all_scopes = sc;
  st_table.current = sc;
  if (tr(TR_GENERAL))
    trace_line("st_add_scope:%s -> %lx (parent %lx/%s)", name, hx(sc), hx(parent),
               parent != nullptr && parent->name != nullptr ? parent->name : "???");
  return sc;
}

void st_close_scope() {
  scope* sc = st_table.current;
  if (tr(TR_SYMTAB)) trace_line("st_close_scope:%lx, parent=%lx", hx(sc), hx(sc != nullptr ? sc->parent : nullptr));
  // The global scope has no parent and therefore stays current, however often this is called.
  if (sc != nullptr && sc->parent != nullptr) st_table.current = sc->parent;
}

void st_reopen_scope(scope* sc) {
  if (tr(TR_GENERAL)) trace_line("st_reopen_scope %lx closing %lx", hx(sc), hx(st_table.current));
  // The scope that was current is not remembered. A later st_close_scope goes to the parent of
  // `sc`, so a caller that wants to return must save the current scope itself.
  if (sc != nullptr) st_table.current = sc;
}

scope* st_get_global_scope() { return st_table.global; }
scope* st_get_current_scope() { return st_table.current; }
scope* st_get_parent_scope(const scope* sc) { return sc != nullptr ? sc->parent : nullptr; }

void st_add_defof(defn* container, typedecl* t, scope* sc) {
  if (tr(TR_SYMTAB))
    trace_line("st_add_defof: container=%lx/%s typedecl=%lx scope=%lx", hx(container),
               container != nullptr && container->name != nullptr ? container->name : "", hx(t), hx(sc));
  if (t != nullptr) {
    if (t->kind == DK_FUNCTYPE)
      t->params = sc;
    else if (st_has_defof(t->kind))
      t->defof = sc;
  }
  // The container is attached to the current scope, not to `sc`, so it matters which scope is open
  // at the call.
  if (container != nullptr && st_table.current != nullptr) st_set_container(st_table.current, container);
}

// Makes `d` derive from `b`, taking over b's own bases and handing them on to the scopes already
// derived from `d`. Null arguments and a scope derived from itself are ignored.
void st_add_derivedfrom(scope* d, scope* b) {
  if (tr(TR_GENERAL)) {
    const PoolNode* first = b != nullptr && b->derivedfrom != nullptr ? b->derivedfrom->first : nullptr;
    trace_line("st_add_derivedfrom: base=%lx derived=%lx basebase=%lx", hx(b), hx(d),
               hx(first != nullptr ? first->value.pointer() : nullptr));
  }
  if (d == nullptr || b == nullptr || b == d) return;
  // The list starts with a null entry that every search skips.
  if (d->derivedfrom == nullptr) d->derivedfrom = lst_append(nullptr, nullptr);
  // Direct bases go to the front, inherited ones to the end. If `d` takes A, whose base is X, and
  // then B, its list reads B, A, null, X. The global scope is never listed.
  if (b != st_table.global && !in_list(d->derivedfrom, b)) lst_push_front(b, d->derivedfrom);
  if (b->derivedfrom != nullptr)
    for (const PoolNode* n = b->derivedfrom->first; n != nullptr; n = n->next) {
      scope* x = n->value.as<scope>();
      if (x == nullptr || x == st_table.global || x == d || in_list(d->derivedfrom, x)) continue;
      lst_append(d->derivedfrom, x);
    }
  // Scopes that derive from `d` were filled before this base was known, so they are brought up to
  // date here.
  if (d->derivedto != nullptr)
    for (const PoolNode* n = d->derivedto->first; n != nullptr; n = n->next)
      if (scope* e = n->value.as<scope>()) st_propagate_derivedfrom(e, d->derivedfrom);
  // The back link lets bases that `b` gains later reach `d`.
  b->derivedto = lst_append(b->derivedto, d);
}

// Gives the base `b` to the scopes derived from `x`, as if each had named it itself; `x` is left
// as it is.
void st_add_base_to_derived(scope* x, scope* b) {
  if (x == nullptr || x->derivedto == nullptr) return;
  for (const PoolNode* n = x->derivedto->first; n != nullptr; n = n->next)
    if (scope* e = n->value.as<scope>()) st_add_derivedfrom(e, b);
}

PoolList* st_get_derived(const scope* sc) { return sc != nullptr ? sc->derivedfrom : nullptr; }
defn* st_get_first_defn(const scope* sc) { return sc != nullptr ? sc->firstdefn : nullptr; }
defn* st_scope_entry_defn(defn* entry) { return entry; }
defn* st_get_next_scope_defn(const defn* d) { return d != nullptr ? d->scopenext : nullptr; }
scope* st_get_defin(const defn* d) { return d != nullptr ? d->defin : nullptr; }

// Moves `d` to the end of scope `sc`, or out of every scope when `sc` is null. `before` is an
// optional hint, the record just ahead of `d` in its old scope, and `newest` is passed on to the
// index.
void st_set_defin(defn* d, scope* sc, bool newest, defn* before) {
  scope* old = d->defin;
  if (tr(TR_GENERAL)) trace_line("st_set_defin def=%lx scope=%lx oldscope=%lx", hx(d), hx(sc), hx(old));
  // A move to the same scope changes nothing, not even the record's place in the list.
  if (sc == old) return;
  d->holder_facts_era = 0;  // its own facts only: no scope's container moves
  if (old != nullptr) {
    defn* previous = nullptr;
    defn* r = old->firstdefn;
    // The hint is used only when it really precedes `d` in the old scope; the walk below then
    // stops at once. In a list a, b, c with `d` = b and `before` = a, a is linked straight to c.
    if (before != nullptr && before->defin == old && before->scopenext == d) {
      previous = before;
      r = d;
    }
    while (r != nullptr && r != d) {
      previous = r;
      r = r->scopenext;
    }
    // The old scope does not hold the record: it is reported and the move given up, with `defin`
    // and the index unchanged.
    if (r == nullptr) {
      msg_syntax("warning", "internal error (st_set_defin)", nullptr);
      return;
    }
    if (previous != nullptr)
      previous->scopenext = d->scopenext;
    else
      old->firstdefn = d->scopenext;
    // When `d` was the only entry, `previous` is null and the scope is left properly empty, as
    // append_to_scope expects.
    if (old->lastdefn == d) old->lastdefn = previous;
  }
  if (sc == nullptr) {
    d->defin = nullptr;
    d->scopenext = nullptr;
    st_index_moved(d, old, false);
    return;
  }
  append_to_scope(d, sc);
  st_index_moved(d, old, newest);
  // The members of the definition's type now lie inside the new scope.
  symrec* type = d->typeof;
  if (type != nullptr && st_has_defof(type->kind)) {
    auto* t = static_cast<typedecl*>(type);
    // A function type keeps its scope in `params`, the other kinds in `defof`.
    scope* members = type->kind == DK_FUNCTYPE ? t->params : t->defof;
    if (members != nullptr) members->parent = sc;
  }
}

void st_set_kind(defn* d, int kind) {
  // Kept because the index needs the old kind after the record already has the new one. The record
  // is not reallocated and keeps the size it was created with.
  const int old = d->kind;
  // The type of a container is read by its kind.
  changing_container_type(d, [&] { d->kind = static_cast<DefKind>(kind); });
  st_index_kind_changed(d, old);
}

void st_set_type_kind(symrec* type, int kind) {
  const bool was_interface = type->kind == DK_TEMPLTYPE;
  type->kind = static_cast<DefKind>(kind);
  // A type does not know which containers use it, so a change into or out of DK_TEMPLTYPE drops
  // the facts of all records. A change from struct to class, for instance, drops none.
  if ((kind == DK_TEMPLTYPE) != was_interface) forget_holder_facts();
}

void st_set_container(scope* sc, defn* container) {
  // Set before the early return, so that the mark is there even if the scope already has this
  // container. Without it changing_container_type would ignore later changes of the container's
  // type.
  if (container != nullptr) container->st_bits |= SB_CONTAINER;
  if (sc->container == container) return;
  sc->container = container;
  // Only the facts of the scope's own records can change (a new scope has
  // none yet).
  if (sc->firstdefn != nullptr) forget_holder_facts();
}

// Works out the facts of `d` afresh and stamps them with the current era. A record outside every
// scope, or in a scope without a container, gets 0.
uint8_t st_holder_facts_anew(defn* d) {
  uint8_t facts = 0;
  const defn* container = d->defin != nullptr ? d->defin->container : nullptr;
  if (container != nullptr) {
    facts |= HF_CONTAINER;
    if (interface_typed(container)) facts |= HF_INTERFACE_CONTAINER;
  }
  // Replaces the fact bits only; other marks in the same byte, such as SB_CONTAINER, must survive.
  d->st_bits = static_cast<uint8_t>((d->st_bits & ~HF_ALL) | facts);
  d->holder_facts_era = st_table.holder_facts_era;
  return facts;
}

// ---- accessors ----

symrec* st_get_typeof(const symrec* rec) {
  symrec* result = typeof_of(rec);
  if (tr(TR_SYMTAB))
    trace_line("st_get_typeof: %lx (%s) -> %lx", hx(rec), rec != nullptr ? st_kind_name(rec->kind) : "", hx(result));
  return result;
}

void st_add_typeof(symrec* rec, symrec* type) {
  if (tr(TR_GENERAL)) trace_line("st_add_typeof (from=%lx,to=%lx)", hx(rec), hx(type));
  if (rec == nullptr) return;
  if (rec->kind >= 11 && rec->kind <= 40) {
    auto* d = static_cast<defn*>(rec);
    // If `d` is the container of a scope, a new type may turn that scope into an interface or
    // back, so the cached facts may have to go.
    changing_container_type(d, [&] { d->typeof = type; });
  } else if (rec->kind >= DK_RENAME && rec->kind < DK_COUNT)
    static_cast<typedecl*>(rec)->typeof = type;
}

scope* st_get_defof(const symrec* rec) {
  scope* result = nullptr;
  if (rec != nullptr) {
    if (rec->kind == DK_FUNCTYPE)
      result = static_cast<const typedecl*>(rec)->params;
    else if (rec->kind >= DK_STRUCT && rec->kind <= DK_NAMESPACE)
      result = static_cast<const typedecl*>(rec)->defof;
  }
  if (tr(TR_SYMTAB))
    trace_line("st_get_defof %lx (%s) -> %lx", hx(rec), rec != nullptr ? st_kind_name(rec->kind) : "", hx(result));
  return result;
}

SourcePos* st_get_pos(SourcePos* out, const symrec* rec) {
  // Kinds below DK_MACRO (undef, file, scope) have no position field in either layout.
  if (rec == nullptr || rec->kind < DK_MACRO)
    *out = kZeroPos;
  else if (st_is_type_kind(rec->kind))
    *out = static_cast<const typedecl*>(rec)->pos;
  else if (rec->kind == DK_KEYWORD)
    *out = kZeroPos;  // a keyword's place holds its language bits
  else
    *out = static_cast<const defn*>(rec)->pos;
  return out;
}

void st_set_pos(symrec* rec, filedef* file, int32_t line, int32_t column) {
  // Writing a position into a keyword would overwrite its language bits, so keywords are left out,
  // as are null and the kinds without a position.
  if (rec == nullptr || rec->kind < DK_MACRO || rec->kind == DK_KEYWORD) return;
  SourcePos pos{file, line, column};
  if (st_is_type_kind(rec->kind))
    static_cast<typedecl*>(rec)->pos = pos;
  else
    static_cast<defn*>(rec)->pos = pos;
}

// Answers 4 for null and for a type that is no array, so the result alone does not tell whether
// there was a dimension.
int32_t st_get_dimension(const typedecl* t) { return t != nullptr && t->kind == DK_ARRAY ? t->dimension : 4; }
defn* st_get_declin(const defn* d) { return d != nullptr ? d->declin : nullptr; }
void st_set_declin(defn* d, defn* declin) {
  if (d != nullptr) d->declin = declin;
}
expdesc* st_get_init(const defn* d) { return d != nullptr ? d->init : nullptr; }
void st_set_init(defn* d, expdesc* init) {
  if (d != nullptr) d->init = init;
}
int32_t st_get_file_blocks(const filedef* f) { return f != nullptr ? f->flow_blocks : 0; }
void st_set_file_blocks(filedef* f, int32_t n) {
  if (f != nullptr) f->flow_blocks = n;
}
int32_t st_get_stmtcnt(const filedef* f) { return f != nullptr ? f->stmtcnt : 0; }
void st_inc_stmtcnt(filedef* f) {
  if (f != nullptr) f->stmtcnt++;
}

// ---- files ----

filedef* st_add_file(const char* name) {
  auto added = file_table.add(name);
  if (tr(TR_GENERAL1 | TR_GENERAL)) trace_line("st_add_file:%s with hashcode %d", name, static_cast<int>(added.slot));
  return added.record;
}

filedef* st_find_file(const char* name) { return file_table.find(name); }

void st_walk_files(void (*visit)(filedef* file)) { file_table.walk(visit); }

ChainStats st_file_chain_stats() {
  ChainStats stats;
  for (const filedef* chain : file_table.chains) {
    int length = 0;
    for (const filedef* f = chain; f != nullptr; f = f->next) length++;
    // Empty chains are counted too, with length 0 and no name.
    stats.add_chain(length, chain != nullptr ? chain->name : nullptr);
  }
  return stats;
}

void st_print_combo_files(FILE* stream) {
  file_table.walk([stream](filedef* f) {
    // Compares the whole value, so a file with further flags set is not printed.
    if (f->flags == 1) std::fprintf(stream, " {%s}", f->name);
  });
}

// ---- expressions and names ----

namespace {
expdesc* new_expr() { return static_cast<expdesc*>(pool_alloc(sizeof(expdesc), TAG_EXPR)); }
}  // namespace

// Applies `m`, ED_REF or ED_DEREF, to `e`, mostly by changing the node in place. Callers must go
// on with the answer, since an assignment comes back wrapped in a new node. Kinds without a case
// here, ED_DEREF among them, are returned unchanged.
expdesc* st_mkexpr_refderef_(expdesc* e, int m) {
  if (e == nullptr) return nullptr;
  switch (e->kind) {
    case ED_NAME:
      e->kind = m;
      return e;
    case ED_REF:
      // Dereferencing a reference cancels out: the node becomes a plain name again if it has a
      // definition, else a sequence. A second ED_REF has no effect.
      if (m == ED_DEREF) e->kind = ed_def(e) != nullptr ? ED_NAME : ED_SEQUENCE;
      return e;
    case ED_SEQUENCE: {
      expdesc* op = e->ed1;
      if (op == nullptr) {
        e->kind = m;
      } else if (op->kind == ED_NAME) {
        // A sequence that only wraps a bare name is folded: it takes over the name's definition
        // and becomes the reference itself. Otherwise the mark goes on the first operand and the
        // sequence stays.
        if (ed_def(e) == nullptr && op->ed1 == nullptr) {
          e->kind = m;
          e->def = op->def;
          e->ed1 = nullptr;
        } else {
          op->kind = m;
        }
      } else if ((op->kind == ED_DEREF && m == ED_REF) || (op->kind == ED_REF && m == ED_DEREF)) {
        // Opposite operations on the first operand cancel, leaving the name; the same operation
        // twice leaves it as it was.
        op->kind = ED_NAME;
      }
      return e;
    }
    case ED_ASSIGN: {
      if (e->ed1 == nullptr) return e;
      // The operation belongs to the assigned value, not to the target inside the assignment, so
      // it is applied to a copy of the target node. Dereferencing p = q gives the sequence of p =
      // q and then the dereferenced p.
      expdesc* copy = new_expr();
      *copy = *e->ed1;
      expdesc* r = st_mkexpr_refderef_(copy, m);
      if (r == nullptr) return e;
      expdesc* seq = new_expr();
      seq->kind = ED_SEQUENCE;
      seq->ed1 = e;
      seq->ed2 = r;
      seq->pos = e->pos;
      return seq;
    }
    default:
      return e;
  }
}

// Puts a node in front of `next`, so a list is built from its tail: for a.b, the node b first,
// then a with b as `next`. The name is kept as a pointer.
nameSeq* st_mk_nameseq(const char* name, filedef* file, int32_t line, int32_t column, nameSeq* next) {
  auto* n = static_cast<nameSeq*>(pool_alloc(sizeof(nameSeq), TAG_NAMESEQ));
  *n = nameSeq{next, name, file, line, column};
  return n;
}

nameSeq* st_mk_nameseq_alt(const char* name, filedef* file, int32_t line, int32_t column, nameSeq* next) {
  return st_mk_nameseq(name, file, line, column, next);
}

// ---- life cycle ----

void st_init_once() {
  if (tr(TR_SYMTAB)) trace_line("st_init_once");
  file_table.clear();
}

void st_init() {
  if (tr(TR_SYMTAB)) trace_line("st_init");
  std::memset(st_table.chains, 0, sizeof st_table.chains);
  // No record is left to carry an older stamp, so the count can start again; 0 stays reserved for
  // records without facts.
  st_table.holder_facts_era = 1;
  st_index_clear();
  st_table.all_scopes = nullptr;
  // Must be null before st_add_scope runs, or the new global scope would become a child of a scope
  // from the previous table.
  st_table.current = nullptr;
  st_table.global = nullptr;
  st_table.global = st_add_scope("$GLOBAL$");
}

}  // namespace jv
