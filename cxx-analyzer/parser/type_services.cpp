// Type services: typedef chains, specifier merging, tags, derived types,
// function-pointer and aggregate tests, sizeof and offsetof.
#include "type_services.h"

#include "type_queries.h"

#include <cstring>

#include "diag.h"
#include "option_words.h"
#include "parser.h"
#include "pool.h"
#include "streams.h"
#include "token.h"
#include "token_codes.h"
#include "writer.h"

namespace {

// Chains longer than this are cut: they are short in real code, and a
// malformed one must not hang the parser.
constexpr int kChainSteps = 99;
// Nesting limit of the recursion in ComputeSizeof; a type nested deeper than this counts as size
// 0.
constexpr int kSizeDepth = 20;
constexpr int kAlignSteps = 11;

bool tracing() { return maint_bit(2); }

unsigned long addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

bool is_aggregate_kind(int kind) { return kind == DK_STRUCT || kind == DK_UNION || kind == DK_CLASS; }

// The type with renames (and, unless `keep_refs`, references) stepped
// through; a chain that comes back to a record it passed stops there.
typedecl* walk_renames(typedecl* type, bool keep_refs, const char* who) {
  if (!type) return nullptr;
  if (tracing()) trace_line(">%s: starting type=%lx", who, addr(type));
  // At most one entry is added per step, so the array cannot overflow. The starting type is not
  // stored in it, which is why the repeat test below compares against `type` separately.
  const void* seen[kChainSteps + 1];
  int nseen = 0;
  typedecl* t = type;
  for (int step = 0; t && step < kChainSteps; ++step) {
    typedecl* next = nullptr;
    if (t->kind == DK_RENAME) {
      defn* d = st_as_defn(t->typeof);
      if (!d) break;
      // A tag that was only declared forward is swapped for the complete one, so that the walk
      // ends at the record that has the members.
      if (defn* full = sem_find_complete_tag(d)) d = full;
      next = st_as_typedecl(d->typeof);
    } else if (t->kind == DK_REFERENCE && !keep_refs) {
      next = st_as_typedecl(t->typeof);
    } else {
      break;
    }
    // With nothing further to follow, the walk answers the last record it reached, so a rename
    // that leads nowhere answers itself and not null.
    if (!next) break;
    bool repeated = false;
    for (int i = 0; i < nseen; ++i) repeated = repeated || seen[i] == next;
    if (repeated || next == type) break;
    seen[nseen++] = next;
    t = next;
    if (tracing()) trace_line("  %d %s: adjusted type=%lx", step, who, addr(t));
  }
  return t;
}

// The referred type of a function type, pointer, array or reference.
typedecl* referred(typedecl* t) {
  if (!t) return nullptr;
  switch (t->kind) {
    case DK_POINTER:
    case DK_ARRAY:
    case DK_FUNCTYPE:
    case DK_REFERENCE:
      return st_as_typedecl(t->typeof);
    default:
      return nullptr;
  }
}

struct MergeRow {
  DefKind k1, k2, result;
};

// Matched in either order, first match wins. The last two rows let the
// specifiers of `long long unsigned`, `long unsigned long` and `int long
// long` reach the same type as the other orders do (the merge runs from the
// last specifier to the first).
const MergeRow kMergeTable[] = {
    {DK_CHAR, DK_INT, DK_SCHAR},      {DK_CHAR, DK_UINT, DK_UCHAR},   {DK_SHORT, DK_INT, DK_SHORT},
    {DK_SHORT, DK_UINT, DK_USHORT},   {DK_INT, DK_INT, DK_INT},       {DK_INT, DK_UINT, DK_UINT},
    {DK_LONG, DK_INT, DK_LONG},       {DK_LONG, DK_UINT, DK_ULONG},   {DK_LONG, DK_DOUBLE, DK_LDOUBLE},
    {DK_LONG, DK_LONG, DK_LLONG},     {DK_UINT, DK_LLONG, DK_ULLONG}, {DK_LONG, DK_LDOUBLE, DK_LLDOUBLE},
    {DK_LONG, DK_FLOAT, DK_DOUBLE},   {DK_CHAR, DK_ENUM, DK_ENUM},    {DK_SHORT, DK_ENUM, DK_ENUM},
    {DK_LONG, DK_ENUM, DK_ENUM},      {DK_LONG, DK_ULONG, DK_ULLONG}, {DK_INT, DK_LLONG, DK_LLONG},
};

const MergeRow* merge_row(int k1, int k2) {
  for (const MergeRow& row : kMergeTable)
    if ((row.k1 == k1 && row.k2 == k2) || (row.k1 == k2 && row.k2 == k1)) return &row;
  return nullptr;
}

// The file part of a path after its last '/'.
const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

typedecl* sem_skip_renames_no_ref(typedecl* type) {
  return walk_renames(type, true, "sem_skip_renames_no_ref");
}

// A definition answers its own type, a type answers what it refers to: for a variable declared
// `int *p` the result is the pointer, and for that pointer record it is `int`. A type that refers
// to nothing gives null, which is what ends the loops of the function-pointer tests below.
typedecl* sem_typeof_no_ref(symrec* x) {
  if (!x) return nullptr;
  typedecl* t = nullptr;
  if (defn* d = st_as_defn(x)) {
    t = sem_skip_renames_no_ref(st_as_typedecl(d->typeof));
    // A function's type is its function type; what it refers to is the result.
    if ((d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL) && t && t->kind == DK_FUNCTYPE)
      t = st_as_typedecl(t->typeof);
  } else {
    t = referred(sem_skip_renames_no_ref(st_as_typedecl(x)));
  }
  return sem_skip_renames_no_ref(t);
}

// Renames are not skipped here, since the first name met is the answer: for `T *a[3]` the walk
// passes the array and the pointer and stops at the rename of T. A chain that ends in a basic type
// gives null.
defn* sem_first_named_type(typedecl* type) {
  typedecl* t = type;
  for (int step = 0; t && step < kChainSteps; ++step) {
    if (t->kind == DK_RENAME || t->kind == DK_ENUM) {
      defn* d = st_as_defn(t->typeof);
      if (d && (d->kind == DK_TYPEDEF || d->kind == DK_TAG)) return d;
      return nullptr;
    }
    t = referred(t);
  }
  return nullptr;
}

// Equal modes, or one mode with 0, keep that mode; 1 with 2 falls through to 3. An `a` outside 0
// to 3 gives 0 whatever `b` is.
int sem_merge_mode(int a, int b) {
  if (a > 3 || a < 0) return 0;
  if (a == 0) return b;
  if (a == 1 && (b == 0 || b == 1)) return 1;
  if (a == 2 && (b == 0 || b == 2)) return 2;
  return 3;
}

// Called once per specifier, from the last to the first. For `long long unsigned` the inner call
// merges DK_LONG with DK_UINT to DK_ULONG, and the outer one merges DK_LONG with that to
// DK_ULLONG. The kinds are compared with renames skipped, but an operand is handed back as it was
// passed, so its typedef name survives.
typedecl* sem_merge_type(typedecl* t1, typedecl* t2) {
  if (!t1) return t2;
  if (!t2) return t1;
  typedecl* r1 = skip_renames(t1);
  typedecl* r2 = skip_renames(t2);
  if (!r1) return t2;
  if (!r2) return t1;
  if (const MergeRow* row = merge_row(r1->kind, r2->kind)) {
    // The operand itself is answered, because a record made from the kind alone would have no link
    // to the enumeration's tag.
    if (row->result == DK_ENUM) return t2;
    if (tracing()) trace_line("sem_merge_type k1=%d k2=%d -> %d", r1->kind, r2->kind, row->result);
    typedecl* made = st_add_typedecl(row->result);
    made->pos = t1->pos;
    return made;
  }
  // Kinds below DK_STRUCT that no row combines, such as char with double, keep the first specifier
  // and drop the second without a warning.
  if (r1->kind < DK_STRUCT) return t1;
  if (r2->kind >= DK_VOID && r2->kind <= DK_LLDOUBLE) {
    // When the current token is already the semicolon, none is missing and the message would
    // mislead.
    if (lx_token.code != ';')
      msg_syntax("warning", "struct specifier followed by type specifier - semicolon missing?", nullptr);
  } else if (r2->kind >= DK_STRUCT) {
    msg_syntax("warning", "multiple struct specifiers", nullptr);
  }
  return t1;
}

// The chain runs from the outermost derived type inwards, and the base goes on the first record
// that refers to nothing yet. For `int *a[3]` that is array, then pointer, and `int` is put on the
// pointer. The head of the chain is answered, so the caller keeps the outermost type.
typedecl* sem_attach_base_type(typedecl* chain, typedecl* base) {
  if (!chain) return base;
  int qual = base ? base->qual : 0;
  typedecl* t = chain;
  for (int step = 0; t && step < 100000; ++step) {
    // An array without a cv mode of its own takes over that of the base type.
    if (t->kind == DK_ARRAY && t->qual == 0) t->qual = static_cast<signed char>(qual);
    // Other kinds cannot take a base, so the chain is left as it is.
    if (t->kind != DK_POINTER && t->kind != DK_ARRAY && t->kind != DK_FUNCTYPE &&
        t->kind != DK_REFERENCE)
      break;
    typedecl* next = st_as_typedecl(t->typeof);
    if (!next) {
      st_add_typeof(t, base);
      break;
    }
    t = next;
  }
  return chain;
}

// An empty name counts as unnamed, just like null. The '#' cannot occur in an identifier, so in C
// a tag `node`, stored as "#node", does not collide with a variable or typedef `node`.
char* sem_tag_name(const char* name, int force) {
  if (name && *name) {
    if ((LanguageFlags & LF_ANY_CPP) && !force) return pool_strdup(name);
    return pool_strcat2("#", name);
  }
  const char* file = lx_pos.file ? lx_file_name(lx_pos.file) : "";
  const char* base = file && *file ? base_name(file) : "";
  // Reached when no file is known at the current position, or when its path ends in a slash.
  if (!*base) return pool_strdup("#unnamed");
  char* unique = gen_uniquename("#", base, lx_pos);
  return unique ? unique : pool_strcat2("#", base);
}

defn* sem_make_tag(const char* name, DefKind kind) {
  defn* tag = st_add_defn(DK_TAG, sem_tag_name(name, 0));
  st_add_typeof(tag, st_add_typedecl(kind));
  return tag;
}

// Typedef names and references are followed but pointers are not, so for a member reached through
// a pointer the caller has to pass the pointed-to type.
defn* sem_lookup_aggr(const char* name, typedecl* type) {
  defn* found = nullptr;
  typedecl* t = skip_renames(type);
  if (name && t && t->kind >= DK_STRUCT)
    if (scope* members = st_get_defof(t)) found = st_get_defn_in_scope(name, members, 0, 1);
  if (tracing()) {
    if (found)
      trace_line("sem_lookup_aggr: name=%s, type=%lx -> result=%lx", name ? name : "", addr(type), addr(found));
    else
      trace_line("sem_lookup_aggr: name=%s, type=%lx -> null", name ? name : "", addr(type));
  }
  return found;
}

// Each step strips one level together with the typedef names around it. For `void (*tab[4])(int)`
// it goes from array to pointer to function type. A plain function type answers itself, so a
// result does not prove that a pointer was involved.
typedecl* sem_fptr_functype(typedecl* type) {
  typedecl* t = sem_skip_renames_no_ref(type);
  for (int step = 0; t && step < kChainSteps; ++step) {
    if (t->kind == DK_FUNCTYPE) return t;
    if (t->kind != DK_POINTER && t->kind != DK_ARRAY && t->kind != DK_REFERENCE) return nullptr;
    t = sem_typeof_no_ref(t);
  }
  return nullptr;
}

// With opt_voidfptr set, a chain that ends in void counts as well, at any pointer depth and also
// for void itself.
int sem_is_fptr_type(typedecl* type) {
  if (sem_fptr_functype(type)) return 1;
  if (!opt_voidfptr) return 0;
  typedecl* t = sem_skip_renames_no_ref(type);
  for (int step = 0; t && step < kChainSteps; ++step) {
    if (t->kind == DK_VOID) return 1;
    if (t->kind != DK_POINTER && t->kind != DK_ARRAY && t->kind != DK_REFERENCE) return 0;
    t = sem_typeof_no_ref(t);
  }
  return 0;
}

// Without opt_voidfptr the answer rests on the VAR_FPTR flag alone and the type is not looked at,
// so the flag must have been set before this is asked.
int sem_is_fptr_defn(defn* def) {
  if (!def) return 0;
  if (def->flags & VAR_FPTR) {
    if (def->kind == DK_VARIABLE || def->kind == DK_VARDECL || def->kind == DK_PARAMETER ||
        def->kind == DK_STRUCTMEMB)
      return 1;
  }
  if (opt_voidfptr && st_has_typeof(def->kind)) return sem_is_fptr_type(st_as_typedecl(def->typeof));
  return 0;
}

defn* sem_callable_defn(defn* def) {
  if (!def) return nullptr;
  if (def->kind == DK_FUNCTION || def->kind == DK_FUNCDECL) return def;
  return sem_is_fptr_defn(def) ? def : nullptr;
}

int sem_is_aggr_type(typedecl* type) {
  typedecl* t = skip_renames(type);
  return t && t->kind >= DK_STRUCT ? 1 : 0;
}

// Alignment is derived from the size: 2 bytes give 0 (no alignment), 4 give 4, and 12 give 8. An
// array of at least 4 bytes takes the alignment of its element type.
int sem_member_align(typedecl* type) {
  typedecl* t = skip_renames(type);
  for (int step = 0; t && step <= kAlignSteps; ++step) {
    int size = st_get_size(t);
    if (size < 4) return 0;
    if (t->kind != DK_ARRAY) return size >= 8 ? 8 : 4;
    t = skip_renames(st_as_typedecl(t->typeof));
  }
  return 0;
}

// For a struct of char, 4-byte int and char, the total goes 1, up to 4 for alignment, 8, then 9;
// it is not rounded up to 12 at the end. An aggregate's result is stored in its type record, so
// its members are walked once.
int ComputeSizeof(typedecl* type, int depth, typedecl* outer) {
  if (depth > kSizeDepth) return 0;
  typedecl* t = skip_renames(type);
  if (!t) return 0;
  int size = st_get_size(t);
  if (tracing())
    trace_line("ComputeSizeof type=%lx kind=%d cnt=%d size=%d", addr(t), t->kind,
               t->kind == DK_ARRAY ? t->size : 0, size);
  if (t->kind == DK_ARRAY) {
    // An array without a known bound counts as 0.
    if (t->size < 1) return 0;
    // Multiplied in 64 bits so that a huge array is capped at INT32_MAX instead of overflowing.
    long long total = static_cast<long long>(t->size) *
                      ComputeSizeof(st_as_typedecl(t->typeof), depth + 1, outer);
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
  }
  // A size of -1 marks an aggregate not sized yet. Any other value, including the 0 stored below
  // while sizing is under way, skips the member walk; this ends the recursion for self-referring
  // types.
  if (!is_aggregate_kind(t->kind) || t->size != -1) return size;

  // Stored as 0 first: a member of the aggregate's own type counts nothing.
  t->size = 0;
  long long total = 0;
  int bits = 0;
  bool is_union = t->kind == DK_UNION;
  scope* members = st_get_defof(t);
  int visited = 0;
  for (defn* m = members ? members->firstdefn : nullptr; m && visited < 1000000; m = m->scopenext, ++visited) {
    // A conversion function: the class is not sized.
    if ((m->kind == DK_FUNCTION || m->kind == DK_FUNCDECL) && (m->flags & FN_CONVERSION)) return 0;
    if (m->kind != DK_STRUCTMEMB || m->stcl == 2 || m->stcl == 10) continue;
    // Bit fields are only summed here; their bytes are added when an ordinary member or the end of
    // the aggregate closes the run.
    if (m->bitfield > 0) {
      bits += m->bitfield;
      if (tracing())
        trace_line("ComputeSizeof member def=%lx/%s adding bits bitseq=%d", addr(m), m->name, bits);
      continue;
    }
    if (bits) {
      // Rounded up to whole bytes: fields of 3 and 6 bits make 9 bits and take 2 bytes.
      total += (bits + 7) / 8;
      bits = 0;
      if (tracing())
        trace_line("ComputeSizeof member bitfields before def=%lx/%s bitseq=%d size=%d", addr(m), m->name,
                   bits, static_cast<int>(total));
    }
    typedecl* mtype = st_as_typedecl(m->typeof);
    int msize = ComputeSizeof(mtype, depth + 1, t);
    if (is_union) {
      if (msize > total) total = msize;
    } else {
      int align = sem_member_align(mtype);
      // Rounds up to the next multiple: a total of 5 with alignment 4 becomes 8.
      if (align > 0) total = (total + align - 1) / align * align;
      total += msize;
    }
    // Capping after each member keeps the running sum far from overflow, however many members
    // follow.
    if (total > INT32_MAX) total = INT32_MAX;
    if (tracing())
      trace_line("ComputeSizeof member def=%lx/%s msize=%d size=%d typeof=%lx", addr(m), m->name, msize,
                 static_cast<int>(total), addr(mtype));
  }
  if (bits) {
    total += (bits + 7) / 8;
    if (tracing()) trace_line("ComputeSizeof member bitfields at end bitseq=%d size=%d", bits, static_cast<int>(total));
  }
  if (total > INT32_MAX) total = INT32_MAX;
  // Replaces the placeholder 0. Members added to the type after this are no longer counted.
  t->size = static_cast<int32_t>(total);
  return t->size;
}

// The result is marked constant even when the size is unknown and comes out as 0.
ConstValue sem_sizeof_value(typedecl* type) { return ConstValue{1, ComputeSizeof(type, 1, nullptr)}; }

ConstValue sem_compute_offsetof(typedecl* type, const char* member) {
  typedecl* t = skip_renames(type);
  if (!t || !is_aggregate_kind(t->kind)) {
    msg_warning("unexpected type in offsetof", 0);
    return ConstValue{1, 0};
  }
  // Answered before the member is looked up, so an unknown name in a union gives 0 without a
  // warning.
  if (t->kind == DK_UNION) return ConstValue{1, 0};
  long long offset = 0;
  scope* members = st_get_defof(t);
  int visited = 0;
  for (defn* m = members ? members->firstdefn : nullptr; m && visited < 1000000; m = m->scopenext, ++visited) {
    // Functions, nested tags and other definitions in the member scope take no part, neither as a
    // match nor in the offset.
    if (m->kind != DK_VARDECL && m->kind != DK_VARIABLE && m->kind != DK_PARAMETER &&
        m->kind != DK_STRUCTMEMB && m->kind != DK_ENUMMEMB)
      continue;
    typedecl* mtype = st_as_typedecl(m->typeof);
    // Compared before the member's own size is added, so the offset covers just the members in
    // front of it.
    if (member && m->name && std::strcmp(m->name, member) == 0) {
      if (tracing())
        trace_line("sem_compute_offsetof def=%lx/%s offset=%d typeof=%lx", addr(m), m->name,
                   static_cast<int>(offset), addr(mtype));
      return ConstValue{1, static_cast<int32_t>(offset)};
    }
    int msize = ComputeSizeof(mtype, 1, nullptr);
    if (msize >= 0) offset += msize;
    if (offset > INT32_MAX) offset = INT32_MAX;
  }
  // Also reached when the aggregate has no member scope. The constant 0 lets the enclosing
  // expression still be evaluated.
  msg_warning("unknown member in offsetof %s", member ? member : "");
  return ConstValue{1, 0};
}
