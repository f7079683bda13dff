// The Java symbol table: definitions, type records, scopes, file records,
// expression descriptors and name sequences of velmor-java.
//
// One table serves the whole process: st_init builds it at the first
// invocation, and later invocations of a command file add to it. Records
// live in the pool (tag 11 definitions, type records and scopes, tag 1
// expression descriptors, tag 12 name sequences, tag 15 the scope lists) and
// are never freed one by one; file records live on the heap for the process.
//
// Names are interned: `enter` gives every record of one spelling the name
// pointer of the first record of that spelling on its hash chain, so the
// scope walk of `lookup` compares pointers. The kinds are numbered sparsely
// (0-70); a table indexed by kind gives each kind its name and the extent of
// its record, computed from the layouts below: a record holds the fields of
// its layout up to the last one its kind has, and no code touches a field past
// its kind's extent.
//
// This header compiles in strict ISO mode only: `typeof` is a field name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "pool.h"
#include "token.h"

struct UniqueName;  // the writer's per-line counters of unique names (shared/vdb)

namespace jv {

struct MacroBody;
struct JarArchive;

enum DefKind : uint8_t {
  DK_UNDEF = 0,
  DK_FILE = 1,
  DK_SCOPE = 2,
  DK_MACRO = 3,
  DK_KEYWORD = 4,
  DK_FUNCTION = 11,
  DK_FUNCDECL = 12,
  DK_VARDECL = 13,
  DK_VARIABLE = 21,
  DK_PARAMETER = 22,
  DK_STRUCTMEMB = 23,
  DK_UNIONMEMB = 24,
  DK_ENUMMEMB = 25,
  DK_TYPEDEF = 31,
  DK_TAG = 32,
  DK_INCOMPLETE = 41,  // first type kind
  DK_VOID = 42,
  DK_BOOL = 43,
  DK_BYTE = 44,
  DK_CHAR = 45,
  DK_SCHAR = 46,
  DK_UCHAR = 47,
  DK_SHORT = 48,
  DK_USHORT = 49,
  DK_INT = 50,
  DK_UINT = 51,
  DK_LONG = 52,
  DK_ULONG = 53,
  DK_LLONG = 54,
  DK_ULLONG = 55,
  DK_FLOAT = 56,
  DK_DOUBLE = 57,
  DK_LDOUBLE = 58,
  DK_LLDOUBLE = 59,
  DK_RENAME = 60,
  DK_POINTER = 61,
  DK_ENUM = 62,
  DK_ARRAY = 63,
  DK_FUNCTYPE = 64,
  DK_REFERENCE = 65,
  DK_STRUCT = 66,
  DK_UNION = 67,
  DK_CLASS = 68,
  DK_TEMPLTYPE = 69,
  DK_NAMESPACE = 70,
  DK_COUNT = 71,
};

inline bool st_is_defn_kind(int kind) { return kind >= DK_MACRO && kind <= 40; }
inline bool st_is_type_kind(int kind) { return kind >= DK_INCOMPLETE && kind < DK_COUNT; }

// Java modifier bits of `modifiers`.
enum : uint16_t {
  MOD_PUBLIC = 0x1, MOD_PROTECTED = 0x2, MOD_PRIVATE = 0x4, MOD_STATIC = 0x8, MOD_ABSTRACT = 0x10,
  MOD_FINAL = 0x20, MOD_NATIVE = 0x40, MOD_SYNCHRONIZED = 0x80, MOD_TRANSIENT = 0x100,
  MOD_VOLATILE = 0x200, MOD_STRICTFP = 0x400,
};

// `flags` bits: 1 the definition has an initializer; a macro being expanded
// has 2. Further bits are the parser's.
enum : uint8_t { DF_HAS_INIT = 0x1, DF_EXPANDING = 0x2 };

// The first words of definitions and type records.
struct symrec {
  DefKind kind;
  uint8_t qual;        // qualifier byte: 0 when made, compared by the semantics
  uint8_t flags;
  uint8_t st_bits;     // a definition's: the symbol table's HF_ and SB_ bits (in padding)
  uint16_t modifiers;  // MOD_*
  uint16_t holder_facts_era;  // the era of the HF_ bits; 0: none (in padding)
};
static_assert(sizeof(symrec) == 8, "the holder facts live in what was padding");

// A definition's text: a keyword's token code, or a text other code attaches.
struct DefText {
  enum class Kind : uint8_t { none, token, text };
  Kind kind;
  int32_t token;
  const char* text;
};

// A definition (kinds 3-40), fields in their stored order.
struct defn : symrec {
  const char* name;   // interned
  defn* next;         // next record of the same hash chain (older)
  DefText text;
  scope* defin;       // the scope that holds it; null for macros and keywords
  uint32_t language;  // keyword: its language bits
  uint32_t seq;       // the order of making among the records (the name index's)
  SourcePos pos;
  defn* scopenext;    // next definition of the same scope
  union {
    symrec* typeof;   // its type
    MacroBody* body;  // macro: its body
  };
  defn* declin;       // next member or declaration of a chain
  struct expdesc* init;  // initializer
};

// A type record (kinds 41-70).
struct typedecl : symrec {
  SourcePos pos;
  union {
    symrec* typeof;  // rename, pointer, array (element), functype (result), reference
    scope* defof;    // struct, union, class, templtype, namespace: the member scope
  };
  union {
    int32_t dimension;  // array: element count
    scope* params;      // functype: the parameter scope
    defn* first;        // enum: the first enumerator
  };
};

struct scope {
  const char* name;
  scope* parent;
  scope* firstchild;
  scope* lastchild;
  scope* nextsibling;
  defn* firstdefn;
  defn* lastdefn;
  PoolList* derivedfrom;  // base scopes, the bases' bases included; entry 1 null
  PoolList* derivedto;    // the scopes derived from this one
  defn* container;        // the class, interface or package that owns it
  scope* nextall;         // the list of all scopes, newest first
};

// A file record (heap, zeroed, for the whole process). `name` and `next`
// come first: the shared file chains keep the table.
struct filedef {
  char* name;
  filedef* next;
  int32_t flow_blocks;     // control-flow blocks written
  int32_t stmtcnt;         // statements and directives counted
  uint16_t flags;          // the writer's: 0x800 system file, 1 checked, 64 class file
  uint8_t state;           // the writer's: 4 done; above 1 the token layer skips the file
  uint8_t noreopen;        // the input layer: 0 none, 1 read once, 2 guarded, 3 opening failed
  const char* include_once;  // the include-guard macro's interned name
  int32_t guard_stmtcnt;   // stmtcnt when the guard was recorded
  // The writer's.
  char* db_name;
  int32_t dir_index;
  UniqueName* unique_names;
  // The class search's mark: a source found for an on-demand import was handed over.
  uint8_t inserted;
  // The jar reader's cached archive of a jar file.
  JarArchive* jar;
};

// An expression descriptor's definition word: the definition, or the call
// number the flow writer gives a call.
struct ExprDef {
  enum class Kind : uint8_t { none, definition, call_number };
  Kind kind;
  defn* def;
  uint32_t call_number;
};

// Kinds: 0 plain reference, 1 reference modifier, 2 dereference modifier, 6
// sequence; 3 assignment, 4 call and 5 argument-list cell are the parser's.
enum : int32_t { ED_NAME = 0, ED_REF = 1, ED_DEREF = 2, ED_ASSIGN = 3, ED_CALL = 4, ED_ARGS = 5, ED_SEQUENCE = 6 };

struct expdesc {
  int32_t kind;
  // How the writer's walk under way has taken this descriptor; 0 between
  // walks (java/writer/walk_marks.h).
  uint8_t walk_marks;
  expdesc* ed1;
  ExprDef def;
  expdesc* ed2;
  SourcePos pos;
};
inline defn* ed_def(const expdesc* e) { return e && e->def.kind == ExprDef::Kind::definition ? e->def.def : nullptr; }
inline void ed_set_def(expdesc* e, defn* d) {
  e->def = d ? ExprDef{ExprDef::Kind::definition, d, 0} : ExprDef{};
}

struct nameSeq {
  nameSeq* next;
  const char* name;
  filedef* file;
  int32_t line;
  int32_t column;
};

// ---------------------------------------------------------------------------
constexpr int32_t ST_HASH_SIZE = 100019;
constexpr int32_t ST_FILE_HASH_SIZE = 20011;
constexpr int32_t ST_LOOKUP_STEPS = 10000000;

// Lookup modes: bit 1 the base scopes of each scope visited, bit 2 the parents.
enum : int { ST_BASES = 1, ST_ENCLOSING = 2 };

struct SymbolTable {
  defn* chains[ST_HASH_SIZE];
  scope* global;
  scope* current;
  scope* all_scopes;
  int32_t searches;    // lookups
  int32_t max_steps;   // the most chain steps one lookup took
  int32_t entity_count;  // st_final's last count of definitions
  uint16_t holder_facts_era = 1;  // see st_holder_facts; never 0
};
extern SymbolTable st_table;

extern const SourcePos kZeroPos;

// Hashing.
int st_hash(const char* name);       // 0 .. 100,018
int st_file_hash(const char* name);  // 0 .. 20,010

// Kinds.
const char* st_kind_name(int kind);      // "" for an unnamed number, "?" outside 0-70
size_t st_kind_extent(int kind);         // bytes of a record of the kind; 0 for none
int st_kind_in_list(int kind, const uint8_t* list);  // list ends with 0
int st_has_defof(int kind);
int st_has_typeof(int kind);

// Records.
symrec* st_alloc_defn(int kind);
defn* enter(const char* name, int kind);
defn* st_add_defn(int kind, const char* name);
defn* st_add_defn_in_scope(int kind, const char* name, scope* sc);
defn* st_add_macro(const char* name);
defn* st_add_keyword(const char* name, int token, uint32_t language);
typedecl* st_add_typedecl(int kind);

// Lookup.
defn* lookup(const char* name, int kind, scope* start, int mode);
defn* st_get_defn(const char* name, int kind);
defn* st_get_defn_in_scope(const char* name, scope* sc, int kind, int with_bases);
defn* st_get_macro(const char* name);
defn* st_get_next_defn(defn* d, int derived);
// Records listed by the name index.
struct NameRecords {
  defn* const* items;
  uint32_t count;
};
// The records of d's name made before d, oldest first: the hash chain's
// records of the name after d, reversed. Listed for a name of many records
// only; {null, 0} for the others, whose chain is short.
NameRecords st_index_older(const defn* d);
// The records of an interned name that a scope holds, in the order of
// making (not always the scope's own order: records that moved in come by
// when they were made).
NameRecords st_records_in_scope(const scope* sc, const char* name);
// The next (older) record of d's name in any scope: st_get_next_defn(d, 2)
// without its trace, for walks over every record of a name.
inline defn* st_next_of_name(const defn* d) {
  for (defn* r = d->next; r != nullptr; r = r->next)
    if (r->name == d->name) return r;
  return nullptr;
}
int st_is_defn_in_scope(const defn* d, const scope* sc);
// Whether some record of the name (a record's name, as interned) is an
// alias (kind typedef) that stands in a scope now: only then can a lookup of
// the name answer an alias. The aliases of other files' imports, set aside
// while their file is not parsed, do not count.
bool st_name_has_alias_in_scope(const char* name);

// Scopes.
scope* st_add_scope(const char* name);
void st_close_scope();
void st_reopen_scope(scope* sc);
scope* st_get_global_scope();
scope* st_get_current_scope();
scope* st_get_parent_scope(const scope* sc);
void st_add_defof(defn* container, typedecl* t, scope* sc);
void st_add_derivedfrom(scope* derived, scope* base);
void st_add_base_to_derived(scope* sc, scope* base);
PoolList* st_get_derived(const scope* sc);
defn* st_get_first_defn(const scope* sc);
defn* st_scope_entry_defn(defn* entry);
defn* st_get_next_scope_defn(const defn* d);
// Moves a definition into another scope (none: out of every scope). With
// `newest`, lookups in the new scope find it before the others of its name
// there, as if it had just been declared. `before` may name the record
// believed to precede `d` in its present scope, which spares the walk of
// that scope's list when it still does (null: no belief, or d is first).
void st_set_defin(defn* d, scope* sc, bool newest = false, defn* before = nullptr);
scope* st_get_defin(const defn* d);
// Changes the kind of a definition made already (a placeholder that turns
// out an alias or a class, a parameter that is a caught exception).
void st_set_kind(defn* d, int kind);
// A type record's kind changes (a placeholder's class or package record
// becomes what its declaration says).
void st_set_type_kind(symrec* type, int kind);
// A scope gets the definition that owns it.
void st_set_container(scope* sc, defn* container);
// What the replay's walk over the records of a name asks of each record's
// holding scope: whether it has a container, and whether that container's
// type is an interface (kind 69). The answer is kept in the record until a
// record moves to another scope, a scope gets another container, a
// container gets another type, or a record or type record changes kind.
// Beside them a definition's st_bits hold two marks that stay: SB_CONTAINER,
// some scope has it as its container (only such a definition's type is a
// holder fact); SB_LISTED_NAME, its name's records are listed in the order
// of making (see st_index_older).
enum : uint8_t {
  HF_CONTAINER = 0x1,
  HF_INTERFACE_CONTAINER = 0x2,
  HF_ALL = HF_CONTAINER | HF_INTERFACE_CONTAINER,
  SB_LISTED_NAME = 0x40,
  SB_CONTAINER = 0x80,
};
uint8_t st_holder_facts_anew(defn* d);
inline uint8_t st_holder_facts(defn* d) {
  if (d->holder_facts_era == st_table.holder_facts_era) return d->st_bits & HF_ALL;
  return st_holder_facts_anew(d);
}

// Field accessors.
symrec* st_get_typeof(const symrec* rec);
void st_add_typeof(symrec* rec, symrec* type);
scope* st_get_defof(const symrec* rec);
SourcePos* st_get_pos(SourcePos* out, const symrec* rec);
void st_set_pos(symrec* rec, filedef* file, int32_t line, int32_t column);
int32_t st_get_dimension(const typedecl* t);
defn* st_get_declin(const defn* d);
void st_set_declin(defn* d, defn* declin);
expdesc* st_get_init(const defn* d);
void st_set_init(defn* d, expdesc* init);
int32_t st_get_file_blocks(const filedef* f);
void st_set_file_blocks(filedef* f, int32_t n);
int32_t st_get_stmtcnt(const filedef* f);
void st_inc_stmtcnt(filedef* f);

// Files.
filedef* st_add_file(const char* name);
filedef* st_find_file(const char* name);
void st_walk_files(void (*visit)(filedef* file));
void st_print_combo_files(FILE* stream);

// Expressions and names.
expdesc* st_mkexpr_refderef_(expdesc* e, int modifier);
nameSeq* st_mk_nameseq(const char* name, filedef* file, int32_t line, int32_t column, nameSeq* next);
nameSeq* st_mk_nameseq_alt(const char* name, filedef* file, int32_t line, int32_t column, nameSeq* next);

// Life cycle and reports.
void st_init_once();
void st_init();
void st_final();
void st_dump();
void st_dump_scope(const scope* sc, int indent, int depth_limit);
void st_dump_defn(const symrec* rec, int indent);
void st_trace_defn(const symrec* rec);

}  // namespace jv
