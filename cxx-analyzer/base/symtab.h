// The C/C++ symbol table: definitions, types, scopes and expression descriptors.
//
// Every name one compilation knows is a definition record (`defn`) of a
// definition kind (`DefKind`); the types built from them are type records
// (`typedecl`); the scopes that hold definitions are `scope` records with
// C++ base-class lists. All of them live in the compilation pool and vanish
// with it; `st_init` rebuilds an empty table for each compilation.
//
// Names are interned: `enter` gives every record of one spelling the same
// name pointer, so lookups compare names by pointer after the one string
// comparison of `find`. Definitions hang in a hash table of ST_HASH_SIZE
// chains, newest first; a definition entered as global is also listed in the
// hash-globals table, which lets the long-chain lookup (`lookupA`) visit only
// the global definitions of one hash value.
//
// Record forms: a definition or type record is allocated only up to the
// last field its kind uses (st_defn_size / st_typedecl_size); fields past a
// kind's form do not exist for it and must not be touched. The accessors
// below test the kind before reading a field.
//
// This header compiles in strict ISO mode only: `typeof` is a field name
// here and a keyword in the GNU dialects.
#pragma once

#include <cstdint>

#include "defn_flags.h"
#include "macro_body.h"
#include "pool.h"
#include "token.h"

struct filedef;
struct defn;
struct typedecl;
struct scope;
struct expdesc;

#if defined(__GNUC__) && !defined(__STRICT_ANSI__)
#error "symtab.h needs strict ISO C++ (-std=c++17): `typeof` is a field name"
#endif

// ---------------------------------------------------------------------------
// Definition kinds. The number is stored in every record and printed by the
// dump, so the order is fixed.
enum DefKind : uint8_t {
  DK_UNDEF = 0,
  DK_FILE = 1,
  DK_SCOPE = 2,
  DK_MACRO = 3,
  DK_KEYWORD = 4,
  DK_FUNCTION = 5,
  DK_FUNCDECL = 6,
  DK_VARDECL = 7,
  DK_VARIABLE = 8,
  DK_PARAMETER = 9,
  DK_STRUCTMEMB = 10,
  DK_ENUMMEMB = 11,
  DK_TYPEDEF = 12,
  DK_TAG = 13,
  DK_INCOMPLETE = 14,  // first type kind
  DK_VOID = 15,
  DK_BOOL = 16,
  DK_CHAR = 17,
  DK_SCHAR = 18,
  DK_UCHAR = 19,
  DK_WCHAR_T = 20,
  DK_SHORT = 21,
  DK_USHORT = 22,
  DK_INT = 23,
  DK_UINT = 24,
  DK_LONG = 25,
  DK_ULONG = 26,
  DK_LLONG = 27,
  DK_ULLONG = 28,
  DK_FLOAT = 29,
  DK_DOUBLE = 30,
  DK_LDOUBLE = 31,
  DK_LLDOUBLE = 32,
  DK_RENAME = 33,
  DK_POINTER = 34,
  DK_ENUM = 35,
  DK_ARRAY = 36,
  DK_FUNCTYPE = 37,
  DK_REFERENCE = 38,
  DK_STRUCT = 39,  // first aggregate kind
  DK_UNION = 40,
  DK_CLASS = 41,
  DK_TEMPLTYPE = 42,
  DK_NAMESPACE = 43,
  DK_COUNT = 44,
};

// The name traces and the dump print for a kind ("undef" ... "namespace");
// "?" for a number outside the table.
const char* st_kind_name(int kind);

inline bool st_is_defn_kind(int kind) { return kind >= DK_MACRO && kind <= DK_TAG; }
inline bool st_is_type_kind(int kind) { return kind >= DK_INCOMPLETE && kind < DK_COUNT; }

// The first word shared by definitions and type records. Functions that take
// "a definition or a type" take a symrec and dispatch on its kind.
struct symrec {
  DefKind kind;
  uint8_t flags;                        // DF_*, FN_*, VAR_*, TAG_*, TYPE_* of defn_flags.h
  uint8_t stcl;                         // storage-class code (definitions only)
  signed char qual : 4;                 // qualifier: 1 const, 2 volatile, 3 both, ...
  unsigned char c_linkage : 1;          // function with C linkage: no C++ path name
  unsigned char signature_written : 1;  // the writer has written its signature
};

// One save record of a macro's #pragma push_macro stack.
struct MacroSave {
  MacroSave* link;   // the record pushed before it
  MacroBody body;    // copy of the body
  uint8_t has_body;  // the macro had a body (an empty text may be null)
  char* text;        // the macro's `text` word, null when it had none
};

// A definition (kinds macro to tag). The fields are in their stored order; a
// record of a kind has them up to the last field that kind uses:
//   keyword: up to `dialects`; macro, function, funcdecl, enummemb: `declin`;
//   vardecl, variable, parameter: `init`; structmemb: `bitfield`;
//   typedef, tag: `typeof`.
struct defn : symrec {
  uint32_t chain_pos;  // records its hash chain held before it (fills the gap before `name`)
  const char* name;    // interned name
  defn* hashnext;    // next record of the same hash chain (older)
  union {
    char* text;     // kind-specific text: signature, path or written name
    int32_t token;  // keyword: its token code
  };
  scope* defin;  // the scope that holds it; null for macros and keywords
  union {
    SourcePos pos;      // where it was declared
    uint32_t dialects;  // keyword: dialect mask (0: every dialect)
  };
  defn* scopenext;  // next definition of the same scope (newer)
  union {
    typedecl* typeof;  // its type
    MacroBody* body;   // macro: its body, null while undefined
  };
  union {
    defn* declin;      // declaration link: a function's earlier declaration or
                       // owning class, a variable's qualifying class;
                       // enumerator: the next enumerator
    MacroSave* saved;  // macro: top of its push_macro stack
  };
  expdesc* init;     // vardecl, variable, parameter, structmemb: initializer
  int32_t bitfield;  // structmemb: bit-field width
};

// A type record (kinds incomplete to namespace). Basic kinds stop after
// `pos`; rename, pointer and reference after the first union; array,
// functype and the aggregates after the second; enum has all fields.
struct typedecl : symrec {
  SourcePos pos;
  union {
    symrec* typeof;  // rename: the renamed definition; pointer, reference:
                     // the target type; array: element; functype: result;
                     // enum: its tag
    scope* defof;    // struct, union, class, templtype, namespace: members
  };
  union {
    int32_t size;   // array, struct, union, class, templtype, namespace:
                    // bytes, -1 until known
    scope* params;  // functype: the parameter scope
    defn* first;    // enum: first enumerator
  };
  defn* last;  // enum: last enumerator
};

// A scope: its definitions in creation order, its children, its base classes.
struct scope {
  const char* name;
  scope* parent;
  scope* firstchild;
  scope* lastchild;
  scope* nextsibling;
  defn* firstdefn;
  defn* lastdefn;
  PoolList* derived;  // scopes of all base classes, bases of bases included
  defn* container;    // the class, namespace or function that owns it
  int32_t ndefn;      // definitions in its list
  struct ScopeIndex* index;  // its records by name, once the list is long (symtab_scope_index.cpp)
};

// ---------------------------------------------------------------------------
// Expression descriptors, built by the parser's actions and read by the
// database writer. `kind` tells which member of the last union is valid.
enum ExprKind : int32_t {
  ED_NAME = 0,         // use of a name: `def`; `ed1` the object of a member selection
  ED_ADDRESS = 1,      // address of `ed1` (or of `def`)
  ED_DEREF = 2,        // dereference
  ED_CONST_INDEX = 3,  // constant index: `index` (only as `ed2` of a subscript)
  ED_SUBSCRIPT = 4,    // `ed1` the operand, `ed2` the index
  ED_MODIFY = 5,       // increment, decrement, braced assignment, member initializer
  ED_CALL = 6,         // `ed1` the callee, `ed2` the arguments; `callno` once written
  ED_ARG = 7,          // `ed1` one argument, `ed2` the rest
  ED_SEQUENCE = 8,     // binary operators, comma, new, initializer lists
  ED_CONDITIONAL = 9,  // `cond` the condition, `ed2` the branches
};

struct ConstIndex {
  int32_t is_const;
  int32_t value;
};

struct expdesc {
  int32_t kind;  // ExprKind
  SourcePos pos;
  expdesc* ed1;
  expdesc* ed2;
  union {
    defn* def;         // the definition named (most kinds)
    uint32_t callno;   // ED_CALL: the call number the writer printed
    expdesc* cond;     // ED_CONDITIONAL: the condition
    ConstIndex index;  // ED_CONST_INDEX
  };
};

// ---------------------------------------------------------------------------
// Process-wide state of the table.
enum : int32_t {
  ST_HASH_SIZE = 100019,    // definition chains
  ST_CHAIN_LONG = 100,      // a chain counted above this uses lookupA
  ST_LOOKUP_STEPS = 10001,  // chain steps after which lookup gives up
  ST_SCAN_STEPS = 100001,   // chain steps of st_get_flagged_defn / st_get_macro
};

// One node of a hash-globals chain: the definitions entered as global.
struct GlobalNode {
  GlobalNode* next;
  defn* def;
};

// One node of a chain's macro list: the macro records of one hash chain,
// newest first. Every identifier the scanner meets inside an expansion asks
// for a macro of its name; walking the hash chain for it cost a step for each
// record of the name, so a name declared tens of thousands of times (the
// parameters of many prototypes) made every mention of it that slow.
struct MacroNode {
  MacroNode* next;
  defn* macro;
};

// The tables of ST_HASH_SIZE slots live in the compilation pool, so
// that each compilation starts from zeroed memory nobody clears and the
// pages of slots no name hashes to are never touched; before the first
// st_init they are empty tables of the program's own.
struct SymbolTable {
  defn** chains;         // newest first through `hashnext`
  uint8_t* chain_count;  // records entered per chain, saturating at 101
  GlobalNode** globals;  // newest first
  MacroNode** macros;    // per chain, its macro records, newest first
  uint32_t* entered;     // per chain, the records entered (not saturating)
  scope* current;                     // the current scope
  scope* global;                      // "$GLOBAL$"
  int32_t alt_lookups;                // lookupA calls; never reset
};

extern SymbolTable st_table;

// 64-bit sizes: long, ulong, pointer, functype and reference are 8 bytes
// (the -m64 option). Not reset between invocations.
extern int glbM64;

inline scope* st_current_scope() { return st_table.current; }
inline scope* st_global_scope() { return st_table.global; }

// ---------------------------------------------------------------------------
// Hashing: djb2 over the bytes as signed characters, as the file table's
// st_hash_index, over ST_HASH_SIZE chains.
int st_hash(const char* name);  // 0 .. ST_HASH_SIZE-1

// Set-up.
void st_init();  // empties the hash tables, makes the global scope

// Records.
size_t st_defn_size(int kind);      // bytes of a definition of the kind
size_t st_typedecl_size(int kind);  // bytes of a type record of the kind
defn* st_alloc_defn(DefKind kind);
defn* enter(const char* name, DefKind kind, int global);
defn* st_add_defn(DefKind kind, const char* name);
defn* st_add_defn_in_scope(DefKind kind, const char* name, scope* sc);
defn* st_add_macro(const char* name);
typedecl* st_add_typedecl(DefKind kind);

// Scopes.
scope* st_add_scope(const char* name);
void st_close_scope();
void st_reopen_scope(scope* sc);
void st_adopt_scope(scope* sc);
PoolList* st_get_derived(scope* sc);
void st_add_derivedfrom(scope* derived, scope* base);
void st_set_defin(defn* d, scope* sc);
// A record entered in the global scope that has left it for good: its node
// leaves the hash-globals chain, where it could no longer answer but every
// long-chain lookup of its name would still pass it.
void st_drop_global_node(const defn* d);
defn* st_get_first_defn(scope* sc);

// Lookup. `flags` bit 0: also the base-class scopes; bit 1: the enclosing
// scopes. `kind` 0 is any ordinary name, 4 keyword mode (keywords and
// enabled macros first).
enum : int { ST_BASES = 1, ST_ENCLOSING = 2 };
defn* find(defn* chain, const char* name);
defn* lookup(const char* name, int kind, scope* sc, int flags);
defn* lookup_match(scope* sc, int alternative, int kind, defn* rec, defn** fallback, int flags);
defn* lookupA(scope* sc, int kind, const char* iname, int flags, GlobalNode* globals);
defn* st_get_defn(const char* name, int kind);
defn* st_get_defn_in_scope(const char* name, scope* sc, int kind, int bases);
defn* st_get_next_defn(defn* d);
defn* st_get_flagged_defn(const char* name);
defn* st_get_macro(const char* name, int any);

// One name's place in the table, found once: the scanner asks about an
// identifier twice (its definition, then whether it is a macro met again
// inside its own expansion), and hashing the name and walking its chain
// were a good part of each question. Valid until the next record enters.
struct StName {
  const char* text;
  int hash;     // st_hash(text)
  defn* first;  // the name's newest record (find), or null
};
StName st_find_name(const char* name);
// The same, for a reader that hashed the name as it read it: `step_hash` is
// the djb2 value before its reduction (st_hash_step, file_chains.h).
StName st_find_name_hashed(const char* name, uint32_t step_hash);
defn* st_get_defn_of(const StName& name, int kind);  // st_get_defn
defn* st_get_macro_of(const StName& name, int any);  // st_get_macro
// st_get_macro_of(st_find_name_hashed(name, step_hash), any), without the
// walk of a chain that holds no macro.
defn* st_get_macro_hashed(const char* name, uint32_t step_hash, int any);

// Keywords (keywords.cpp).
defn* st_add_keyword(const char* name, int token, uint32_t dialects);
void init_keywords();

// Macro save stack of #pragma push_macro / pop_macro.
void st_push_macro(defn* macro);
void st_pop_macro(defn* macro);

// Accessors. A null record reads as nothing.
SourcePos* st_get_pos(SourcePos* out, const symrec* rec);
void st_set_pos(symrec* rec, filedef* file, int32_t line, int32_t column);
int32_t st_get_size(const typedecl* t);
void st_set_size(typedecl* t, int32_t size);
symrec* st_get_typeof(const symrec* rec);
void st_add_typeof(symrec* rec, symrec* type);
scope* st_get_defof(const symrec* rec);
void st_add_defof(defn* container, typedecl* t, scope* sc);
defn* st_get_members(const typedecl* e);
void st_add_members(typedecl* e, defn* enumerator);
int st_kind_in_list(int kind, const DefKind* list);  // list ends with DK_UNDEF
int st_has_typeof(int kind);
int st_has_defof(int kind);

// Checked views of a record of either form: null when the kind does not fit.
inline defn* st_as_defn(symrec* r) {
  return r && st_is_defn_kind(r->kind) ? static_cast<defn*>(r) : nullptr;
}
inline typedecl* st_as_typedecl(symrec* r) {
  return r && st_is_type_kind(r->kind) ? static_cast<typedecl*>(r) : nullptr;
}

// Expression descriptors: apply "&" (1) or "*" (2) to a descriptor.
enum : int { ST_ADDRESS = 1, ST_DEREF = 2 };
expdesc* st_mkexpr_refderef_(expdesc* ed, int modifier);

// Dump and statistics.
void st_final(const char* filename);
void st_dump();
void st_dump_scope(scope* sc, int indent, int depth_limit);
void st_dump_defn(const symrec* rec, int indent);
void st_trace_defn(const symrec* rec);
