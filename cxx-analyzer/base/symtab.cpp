// Symbol-table records: hashing, set-up, and the making of definitions.
//
// `enter` is the only way a named record comes into being: it interns the
// name (one pointer per spelling, taken from the first record of the chain
// with the same text), puts the record in front of its hash chain and, for
// a global definition, in front of the hash-globals chain of the same index.
// Each chain counts the records entered into it; once a chain has seen more
// than ST_CHAIN_LONG records, lookups of its names switch to `lookupA`.
#include "symtab.h"

#include <cstring>

#include "file_table.h"
#include "pool.h"
#include "symtab_internal.h"

namespace {
defn* initial_chains[ST_HASH_SIZE];
uint8_t initial_chain_count[ST_HASH_SIZE];
GlobalNode* initial_globals[ST_HASH_SIZE];
MacroNode* initial_macros[ST_HASH_SIZE];
uint32_t initial_entered[ST_HASH_SIZE];
}  // namespace

SymbolTable st_table{initial_chains, initial_chain_count, initial_globals, initial_macros, initial_entered,
                     nullptr,        nullptr,             0};
int glbM64 = 0;

namespace {

const char* const kind_names[DK_COUNT] = {
    "undef",      "file",      "scope",     "macro",      "keyword",  "function", "funcdecl",
    "vardecl",    "variable",  "parameter", "structmemb", "enummemb", "typedef",  "tag",
    "incomplete", "void",      "bool",      "char",       "schar",    "uchar",    "wchar_t",
    "short",      "ushort",    "int",       "uint",       "long",     "ulong",    "llong",
    "ullong",     "float",     "double",    "ldouble",    "lldouble", "rename",   "pointer",
    "enum",       "array",     "functype",  "reference",  "struct",   "union",    "class",
    "templtype",  "namespace",
};

// Bytes from the start of a record to the end of one of its fields. The
// records are not standard-layout (they share symrec as a base), so the
// offsets are measured on a probe object rather than with offsetof.
template <typename R, typename F>
size_t end_of(const R& probe, const F& field) {
  return static_cast<size_t>(reinterpret_cast<const char*>(&field) -
                             reinterpret_cast<const char*>(&probe)) +
         sizeof field;
}

const defn defn_probe{};
const typedecl type_probe{};

}  // namespace

const char* st_kind_name(int kind) { return kind >= 0 && kind < DK_COUNT ? kind_names[kind] : "?"; }

// The file table's djb2 (signed characters, magnitude taken in 64 bits so
// that h = -2^31 stays inside the table) over this table's size.
int st_hash(const char* name) { return static_cast<int>(st_hash_index(name, ST_HASH_SIZE)); }

void st_init() {
  st_table.chains = static_cast<defn**>(pool_alloc(sizeof(defn*) * ST_HASH_SIZE));
  st_table.chain_count = static_cast<uint8_t*>(pool_alloc(sizeof(uint8_t) * ST_HASH_SIZE));
  st_table.globals = static_cast<GlobalNode**>(pool_alloc(sizeof(GlobalNode*) * ST_HASH_SIZE));
  st_table.macros = static_cast<MacroNode**>(pool_alloc(sizeof(MacroNode*) * ST_HASH_SIZE));
  st_table.entered = static_cast<uint32_t*>(pool_alloc(sizeof(uint32_t) * ST_HASH_SIZE));
  st_table.current = nullptr;
  st_table.global = nullptr;
  st_table.global = st_add_scope("$GLOBAL$");
}

size_t st_defn_size(int kind) {
  const defn& p = defn_probe;
  switch (kind) {
    case DK_KEYWORD:
      return end_of(p, p.dialects);
    case DK_MACRO:
    case DK_FUNCTION:
    case DK_FUNCDECL:
    case DK_ENUMMEMB:
      return end_of(p, p.declin);
    case DK_VARDECL:
    case DK_VARIABLE:
    case DK_PARAMETER:
      return end_of(p, p.init);
    case DK_STRUCTMEMB:
      return end_of(p, p.bitfield);
    case DK_TYPEDEF:
    case DK_TAG:
      return end_of(p, p.typeof);
    default:
      return sizeof(defn);
  }
}

size_t st_typedecl_size(int kind) {
  const typedecl& p = type_probe;
  switch (kind) {
    case DK_RENAME:
    case DK_POINTER:
    case DK_REFERENCE:
      return end_of(p, p.typeof);
    case DK_FUNCTYPE:
      // The parameter scope shares its word with the int-sized `size`: a
      // record cut after `size` would keep half of the pointer.
      return end_of(p, p.params);
    case DK_ARRAY:
    case DK_STRUCT:
    case DK_UNION:
    case DK_CLASS:
    case DK_TEMPLTYPE:
    case DK_NAMESPACE:
      return end_of(p, p.size);
    case DK_ENUM:
      return sizeof(typedecl);
    default:
      return end_of(p, p.pos);  // incomplete and the basic kinds
  }
}

defn* st_alloc_defn(DefKind kind) {
  auto* d = static_cast<defn*>(pool_alloc(st_defn_size(kind)));
  d->kind = kind;
  return d;
}

defn* enter(const char* name, DefKind kind, int global) {
  int i = st_hash(name);
  if (st_table.chain_count[i] <= ST_CHAIN_LONG) st_table.chain_count[i]++;

  defn* same = find(st_table.chains[i], name);
  defn* d = st_alloc_defn(kind);
  d->name = same ? same->name : name;
  d->chain_pos = st_table.entered[i]++;
  d->hashnext = st_table.chains[i];
  st_table.chains[i] = d;
  if (kind == DK_MACRO) {
    auto* node = static_cast<MacroNode*>(pool_alloc(sizeof(MacroNode)));
    node->macro = d;
    node->next = st_table.macros[i];
    st_table.macros[i] = node;
  }

  // The hash-globals slots are bare first-node words, so they get their
  // own push rather than the list operations that also keep a last node.
  if (global) {
    auto* node = static_cast<GlobalNode*>(pool_alloc(sizeof(GlobalNode)));
    node->def = d;
    node->next = st_table.globals[i];
    st_table.globals[i] = node;
  }

  if (st_tracing(ST_TRACE_INTERNAL)) {
    trace_line("st:enter:%d '%s' isglobal=%d", i, name, global);
    st_trace_defn(d);
  }
  return d;
}

void st_drop_global_node(const defn* d) {
  if (!d || !d->name) return;
  for (GlobalNode** link = &st_table.globals[st_hash(d->name)]; *link; link = &(*link)->next) {
    if ((*link)->def == d) {
      *link = (*link)->next;
      return;
    }
  }
}

// The one place a record joins the end of a scope's list: the list, its
// count and its index change together.
void st_append_to_scope(defn* d, scope* sc) {
  d->defin = sc;
  d->scopenext = nullptr;
  if (sc->lastdefn)
    sc->lastdefn->scopenext = d;
  else
    sc->firstdefn = d;
  sc->lastdefn = d;
  sc->ndefn++;
  st_scope_index_append(sc, d);
}

defn* st_add_defn_in_scope(DefKind kind, const char* name, scope* sc) {
  defn* d = enter(name, kind, sc != nullptr && sc == st_table.global);
  if (sc) st_append_to_scope(d, sc);
  return d;
}

defn* st_add_defn(DefKind kind, const char* name) {
  return st_add_defn_in_scope(kind, name, st_table.current);
}

defn* st_add_macro(const char* name) { return enter(name, DK_MACRO, 1); }

typedecl* st_add_typedecl(DefKind kind) {
  auto* t = static_cast<typedecl*>(pool_alloc(st_typedecl_size(kind)));
  t->kind = kind;
  switch (kind) {
    case DK_ARRAY:
    case DK_STRUCT:
    case DK_UNION:
    case DK_CLASS:
    case DK_TEMPLTYPE:
    case DK_NAMESPACE:
      t->size = -1;
      break;
    default:
      break;
  }
  return t;
}
