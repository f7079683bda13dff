// Overload resolution, operators and conversions.
//
// A call is resolved by scoring every candidate of the overloaded name
// argument by argument with match_types (3 exact, 2 standard conversion, 1
// user-defined or derived-to-base, -7777 no match) and taking the best.
// Between equal scores the candidate whose arguments take more promotions
// (char to int, float to double) wins, as compilers rank a promotion above
// other conversions; remaining ties go to the candidate gathered last,
// which is the one declared first in the source, since a scope's overload
// chain runs from the newest definition. A parameter's own qualifiers are
// no part of what it takes; of the integers only a null pointer constant
// converts to a pointer, and nullptr converts to no integer; a pointer
// converts to no pointer to another arithmetic type; no arithmetic value
// converts to an enumeration. A non-const lvalue reference takes neither a
// temporary (which the caller marks: a literal, a call's value, arithmetic,
// a cast) nor a value that must be converted first. A pointer to a derived
// class converts to a pointer to its base as a standard conversion; between
// equal scores and promotions the nearer conversion wins: to a nearer base,
// to any base before void*, and a class to its base before a constructor or
// a conversion function makes another class of it.
// Resolution never fails outright: when nothing fits, an "FncMatch"
// quality-check record is written and the definition the name found is
// answered, so that the call is still recorded against it.
//
// The built-in operators follow the analyzer's own simplified arithmetic
// (no promotion to int: char + char is char), and doubtful implicit
// conversions are reported as "ExpConvert" records with a subcode telling
// what is doubtful. The operator, signedness and rank tables below are data.
#include "overload.h"

#include <cstdint>
#include <cstring>

#include "diag.h"
#include "option_words.h"
#include "parser.h"
#include "pool.h"
#include "streams.h"
#include "type_queries.h"
#include "type_services.h"
#include "writer.h"

int32_t sem_template_match = 0;

namespace {

// Trace bits: 2 the semantic routines, 12 overload resolution.
enum : int { kTraceSemantic = 2, kTraceResolve = 12 };

bool trace_resolve() { return maint_bit(kTraceResolve) || maint_bit(kTraceSemantic); }
unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }
bool cplusplus() { return (LanguageFlags & LF_ANY_CPP) != 0; }

// A walk down pointer levels stops here: type chains of faulty code may be
// long, and every level costs a frame.
constexpr int kMaxLevels = 99;

// ---- tables ----

struct OperatorEntry {
  const char* text;
  int op_class;
};

// The class of an operator is its position here.
constexpr OperatorEntry kOperators[] = {
    {"+", 0},   {"-", 1},   {"*", 2},   {"/", 3},   {"<=", 4},  {"<", 5},   {">", 6},
    {">=", 7},  {"==", 8},  {"!=", 9},  {">>", 10}, {"=", 11},  {"+=", 12}, {"-=", 13},
    {"*=", 14}, {"/=", 15}, {"%=", 16}, {"&=", 17}, {"|=", 18}, {"^=", 19}, {"->*", 20},
};

enum OperatorClass : int {
  OC_PLUS = 0,
  OC_MINUS = 1,
  OC_TIMES = 2,
  OC_DIVIDE = 3,
  OC_LE = 4,
  OC_GE = 7,
  OC_EQ = 8,
  OC_NE = 9,
  OC_SHIFT_RIGHT = 10,
  OC_ASSIGN = 11,
  OC_PLUS_ASSIGN = 12,
  OC_MINUS_ASSIGN = 13,
  OC_TIMES_ASSIGN = 14,
  OC_XOR_ASSIGN = 19,
  OC_MEMBER_POINTER = 20,
};

// `char` is in both lists: its signedness is the compiler's choice.
constexpr DefKind kSignedKinds[] = {DK_CHAR, DK_SCHAR, DK_SHORT, DK_INT, DK_LONG, DK_LLONG, DK_UNDEF};
constexpr DefKind kUnsignedKinds[] = {DK_BOOL,   DK_CHAR, DK_UCHAR, DK_WCHAR_T, DK_USHORT,
                                      DK_UINT,   DK_ULONG, DK_ULLONG, DK_UNDEF};

struct RankEntry {
  DefKind kind;
  int rank;
};

constexpr RankEntry kRanks[] = {
    {DK_VOID, 0},     {DK_BOOL, 1},      {DK_CHAR, 1},     {DK_SCHAR, 1},    {DK_UCHAR, 1},
    {DK_WCHAR_T, 2},  {DK_SHORT, 2},     {DK_USHORT, 2},   {DK_INT, 4},      {DK_UINT, 4},
    {DK_LONG, 8},     {DK_ULONG, 8},     {DK_LLONG, 12},   {DK_ULLONG, 12},  {DK_FLOAT, 3},
    {DK_DOUBLE, 7},   {DK_LDOUBLE, 11},  {DK_LLDOUBLE, 15}, {DK_POINTER, 4},  {DK_ENUM, 4},
    {DK_REFERENCE, 4}, {DK_ARRAY, 20},   {DK_RENAME, 0},   {DK_FUNCTYPE, 0}, {DK_STRUCT, 24},
    {DK_UNION, 28},   {DK_CLASS, 32},    {DK_TEMPLTYPE, 36}, {DK_NAMESPACE, 40},
};

// ---- kind groups ----

int kind_of(const typedecl* t) { return t ? t->kind : 0; }
bool is_integral(int k) { return k >= DK_BOOL && k <= DK_ULLONG; }
bool is_floating(int k) { return k >= DK_FLOAT && k <= DK_LLDOUBLE; }
bool is_arithmetic(int k) { return k >= DK_BOOL && k <= DK_LLDOUBLE; }
bool is_basic(int k) { return k >= DK_VOID && k <= DK_LLDOUBLE; }
bool is_aggregate(int k) { return k >= DK_STRUCT; }
bool is_arith_or_enum(int k) { return is_arithmetic(k) || k == DK_ENUM; }
bool is_integral_or_enum(int k) { return is_integral(k) || k == DK_ENUM; }
bool is_pointer_or_array(int k) { return k == DK_POINTER || k == DK_ARRAY; }
bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

typedecl* referred(const typedecl* t) {
  if (!t) return nullptr;
  switch (t->kind) {
    case DK_POINTER:
    case DK_REFERENCE:
    case DK_ARRAY:
    case DK_FUNCTYPE:
      return st_as_typedecl(t->typeof);
    default:
      return nullptr;
  }
}

// The member scope of an aggregate type, renames skipped.
scope* members_of(typedecl* type) {
  typedecl* t = skip_renames(type);
  return t && is_aggregate(t->kind) ? t->defof : nullptr;
}

// The qualifier of a type as written: a const typedef name carries it on
// the rename, a const int on the record itself.
int qual_of(const typedecl* written, const typedecl* skipped) {
  return (written ? written->qual : 0) | (skipped ? skipped->qual : 0);
}

typedecl* function_type(const defn* fn) {
  if (!is_function(fn)) return nullptr;
  typedecl* t = sem_skip_renames_no_ref(st_as_typedecl(fn->typeof));
  return t && t->kind == DK_FUNCTYPE ? t : nullptr;
}

typedecl* result_type(const defn* fn) {
  typedecl* f = function_type(fn);
  return f ? st_as_typedecl(f->typeof) : nullptr;
}

bool is_ellipsis(const defn* p) { return p && p->name && p->name[0] == '.'; }

const char* signature_text(const defn* d) { return d ? d->text : nullptr; }

int line_of(const defn* d) { return d ? d->pos.line : 0; }

SourcePos column_moved(SourcePos pos, int by) {
  pos.column += by;
  if (pos.column < 0) pos.column = 0;
  return pos;
}

void fnc_match(SourcePos start, SourcePos end) { qcm_info1("FncMatch", start, end, nullptr); }

// ---- the candidate array of one resolution ----

class Candidates {
 public:
  Candidates(OverloadCandidate* cands, int* last) : cands_(cands), last_(last) {}
  int count() const { return *last_ + 1; }
  bool full() const { return count() >= kMaxCandidates; }
  // Whether a held candidate has the same signature text; definitions
  // without one are never duplicates.
  bool holds_signature(const defn* d) const {
    const char* text = signature_text(d);
    if (!text) return false;
    for (int i = 0; i < count(); ++i) {
      const char* other = signature_text(cands_[i].def);
      if (other && std::strcmp(other, text) == 0) return true;
    }
    return false;
  }
  void add(defn* d, int score, const char* why) {
    if (full()) return;
    if (trace_resolve())
      trace_line("sem_resolve: considering %s (%lx) from line %d%s", d->name ? d->name : "", hex(d), line_of(d),
                 why);
    ++*last_;
    cands_[*last_] = OverloadCandidate{d, score, 0, 0};
  }
  // The overload chain from `first`: functions that admit `n` arguments
  // and differ from every held one.
  void gather_chain(defn* first, int n, bool functions_only) {
    int steps = 0;
    for (defn* d = first; d && !full() && steps < ST_LOOKUP_STEPS; d = st_get_next_defn(d), ++steps) {
      if (functions_only && !is_function(d)) continue;
      if (!sem_counts_admit(sem_param_counts(d), n) || holds_signature(d)) continue;
      add(d, 0, "");
    }
  }

 private:
  OverloadCandidate* cands_;
  int* last_;
};

typedecl* nth_type(PoolList* list, int n) {
  int i = 1;
  for (PoolNode* node = list ? list->first : nullptr; node; node = node->next, ++i)
    if (i == n) return node->value.as<typedecl>();
  return nullptr;
}

// ---- match_types ----

bool is_undeclared_result(const typedecl* t) { return type_int_fn && t == st_as_typedecl(type_int_fn->typeof); }

int match_level(typedecl* a, typedecl* p, int nested, int level, bool top, bool void_converts);

// Steps 8 to 11: conversions that are not between built-in kinds.
int match_other(typedecl* a, typedecl* p, int ka, int kp, int nested, bool from_step9) {
  if (!from_step9) {
    if (kp == DK_VOID) return MATCH_STANDARD;
    if (ka == DK_TEMPLTYPE || kp == DK_TEMPLTYPE) {
      sem_template_match = 1;
      return MATCH_STANDARD;
    }
    if (is_aggregate(ka) && is_aggregate(kp) && sem_is_base_of(a->defof, p->defof)) return MATCH_USER;
    // Of the integers only a null pointer constant (0, nullptr) converts to
    // a pointer, and the int that a function nothing declares answers: it
    // says nothing about the value (a member that lookup missed, in a
    // template more often than not).
    if (is_integral(ka) && kp == DK_POINTER && (sem_is_null_constant(a) || is_undeclared_result(a)))
      return MATCH_STANDARD;
  }
  if (nested) return MATCH_NONE;
  if (is_aggregate(ka) && get_conversion_func(a->defof, p, 0)) return MATCH_USER;
  if (is_aggregate(kp) && sem_has_converting_ctor(p, a)) return MATCH_USER;
  if (is_integral(ka) && kp == DK_CLASS) {
    if (maint_bit(kTraceResolve) || maint_bit(kTraceSemantic))
      trace_line("sem_match_types: param_type %lx, def_of %lx", hex(p), hex(p->defof));
    return p->defof ? MATCH_NONE : MATCH_STANDARD;
  }
  return MATCH_NONE;
}

// Whether the pointer (or array) `a` points to another arithmetic type than
// the pointer `p`: an int* converts to no char*, as any object pointer does
// to void*. A string literal's characters are left out: L"" and u"" share
// the record of "" (a pointer to char).
bool points_to_other_arithmetic(typedecl* a, typedecl* p) {
  if (a == type_char_ptr || a == type_const_char_ptr) return false;
  const int ka = kind_of(skip_renames(referred(a)));
  const int kp = kind_of(skip_renames(referred(p)));
  return is_arithmetic(ka) && is_arithmetic(kp) && ka != kp;
}

// Whether the pointer `a` points to void and the pointer `p` to another
// type: C++ converts a void* to no other pointer (to a const void* only),
// where C converts it to any. Only a void written as such counts: one that
// a chain of typedefs ends in may be a class template's member read from
// its specialization for void (a string's `reference` is allocator<void>'s
// value_type&, so &s[0] would be a void*). A template's type parameter may
// be void; a type not known says nothing.
bool void_pointer_to_other(typedecl* a, typedecl* p) {
  if (kind_of(referred(a)) != DK_VOID) return false;
  const int kp = kind_of(skip_renames(referred(p)));
  return kp != 0 && kp != DK_VOID && kp != DK_TEMPLTYPE;
}

// Whether a reference takes only lvalues of the type it refers to: a `&`
// to anything but a const (and not volatile) type. A `&&` and a `const&`
// bind temporaries; a `T&` of a template type may be a const one.
bool binds_lvalues_only(typedecl* ref) {
  if (!cplusplus() || !ref || ref->kind != DK_REFERENCE || (ref->flags & TYPE_RVALUE_REF)) return false;
  typedecl* target = referred(ref);
  typedecl* skipped = skip_renames(target);
  if (!skipped || skipped->kind == DK_TEMPLTYPE) return false;
  return (qual_of(target, skipped) & 3) != 1;
}

// Whether the value `a` binds a reference to `target` as it is, without a
// temporary that a conversion makes: it has the same type (pointers level by
// level), at most less qualified, or its class derives from the target's. A
// template type, an unknown one and the int that an undeclared function
// answers say nothing about it.
bool binds_directly(typedecl* a, typedecl* target, int level = 0) {
  typedecl* sa = skip_renames(a);
  typedecl* st = skip_renames(target);
  if (!sa || !st || is_undeclared_result(sa) || level > kMaxLevels) return true;
  const int ka = sa->kind;
  const int kt = st->kind;
  if (ka == DK_TEMPLTYPE || kt == DK_TEMPLTYPE) return true;
  const bool less_qualified = (qual_of(a, sa) & ~qual_of(target, st)) == 0;
  if (sa == st || (ka == kt && is_basic(ka))) return less_qualified;
  if (ka == DK_POINTER && kt == DK_POINTER)
    return less_qualified && binds_directly(referred(sa), referred(st), level + 1);
  return level == 0 && is_aggregate(ka) && is_aggregate(kt) && sem_is_base_of(sa->defof, st->defof);
}

// How far the class of `base` lies above the class of `derived`: 1, and 1
// more for each base of `derived` that derives from it in turn, so that a
// nearer base (which each of those derives from as well) is always less
// far; 0 when it is no base of it.
int base_distance(typedecl* derived, typedecl* base) {
  typedecl* d = skip_renames(derived);
  typedecl* b = skip_renames(base);
  if (!d || !b || !is_aggregate(d->kind) || !is_aggregate(b->kind)) return 0;
  scope* below = d->defof;
  scope* above = b->defof;
  if (!sem_is_base_of(below, above)) return 0;
  int distance = 1;
  int steps = 0;
  for (PoolNode* n = below->derived->first; n && steps < ST_LOOKUP_STEPS; n = n->next, ++steps) {
    scope* via = n->value.as<scope>();
    if (via != above && sem_is_base_of(via, above)) ++distance;
  }
  return distance;
}

// `top`: `a` is the value passed and `p` the parameter that takes a copy of
// it, so the qualifiers of either at this level do not count (a `char*`
// argument fits `char* const` exactly); below the top level, and where a
// reference parameter binds to the argument, they do. `void_converts`: a
// pointer to void converts to a pointer to anything, as in C.
int match_level(typedecl* a, typedecl* p, int nested, int level, bool top, bool void_converts) {
  if (level > kMaxLevels) return MATCH_NONE;
  const bool trace = maint_bit(kTraceSemantic);
  if (trace) trace_line("match_types: arg=%lx (%d), param=%lx (%d)", hex(a), kind_of(a), hex(p), kind_of(p));
  // A reference matches as what it refers to when that fits.
  typedecl* ar = sem_skip_renames_no_ref(a);
  if (ar && ar->kind == DK_REFERENCE) {
    int r = match_level(referred(ar), p, 1, level + 1, top, void_converts);
    if (r > 0) return r;
  }
  typedecl* pr = sem_skip_renames_no_ref(p);
  if (pr && pr->kind == DK_REFERENCE) {
    int r = match_level(a, referred(pr), 1, level + 1, false, void_converts);
    // A non-const lvalue reference takes no temporary, so no conversion.
    if (r > 0 && r != MATCH_EXACT && binds_lvalues_only(pr) && !binds_directly(a, referred(pr))) return MATCH_NONE;
    if (r > 0) return r;
  }
  typedecl* sa = skip_renames(a);
  typedecl* sp = skip_renames(p);
  int ka = kind_of(sa);
  int kp = kind_of(sp);
  if (trace) trace_line("match_types(2): arg=%lx (%d), param=%lx (%d)", hex(sa), ka, hex(sp), kp);
  // nullptr is an int record to the arithmetic, but it converts to any
  // pointer (below) and to bool, never to another arithmetic type; to bool
  // it ranks below a pointer, which a compiler takes as only a direct
  // initialisation may make a bool of it. The int that a function nothing
  // declares answers still meets it: it says nothing about the type (a
  // converting constructor from nullptr_t is asked about such a value).
  if (sem_is_nullptr_type(sa) && !sem_is_nullptr_type(sp) && !is_undeclared_result(sp)) {
    if (kp == DK_BOOL) return MATCH_USER;
    if (is_arith_or_enum(kp)) return MATCH_NONE;
  }
  const bool same_qual = top || qual_of(a, sa) == qual_of(p, sp);
  if ((sa && sa == sp) || (ka == kp && is_basic(ka))) return same_qual ? MATCH_EXACT : MATCH_STANDARD;
  if (is_pointer_or_array(ka) && is_pointer_or_array(kp) && points_to_other_arithmetic(sa, sp)) return MATCH_NONE;
  if (!void_converts && ka == DK_POINTER && kp == DK_POINTER && void_pointer_to_other(sa, sp)) return MATCH_NONE;
  if ((ka == DK_POINTER || ka == DK_REFERENCE) && (kp == DK_POINTER || kp == DK_REFERENCE)) {
    int r = match_level(referred(sa), referred(sp), 1, level + 1, false, void_converts);
    // A pointer to a derived class converts to a pointer to its base by a
    // standard conversion, as any object pointer does to void* (which the
    // distance ranks below it).
    if (r == MATCH_USER && top && ka == DK_POINTER && kp == DK_POINTER && base_distance(referred(sa), referred(sp)) > 0)
      r = MATCH_STANDARD;
    return same_qual ? r : r - 1;
  }
  if (is_pointer_or_array(ka) && is_pointer_or_array(kp))
    return match_level(referred(sa), referred(sp), 1, level + 1, false, void_converts);
  if (ka == DK_FUNCTYPE) {
    if (kp == DK_FUNCTYPE) return MATCH_EXACT;
    if (kp == DK_POINTER) {
      if (kind_of(skip_renames(referred(sp))) == DK_FUNCTYPE) return MATCH_EXACT;
      return match_other(sa, sp, ka, kp, nested, true);
    }
    return match_other(sa, sp, ka, kp, nested, false);
  }
  // In C++ no arithmetic value converts to an enumeration (an enumeration
  // converts to an integer, a promotion, and to bool); the int that an
  // undeclared function answers says nothing about the value.
  if (kp == DK_ENUM && is_arithmetic(ka) && cplusplus() && !is_undeclared_result(sa)) return MATCH_NONE;
  if ((is_arith_or_enum(ka) && is_arith_or_enum(kp)) || ka == DK_VOID) return MATCH_STANDARD;
  return match_other(sa, sp, ka, kp, nested, false);
}

// Integral promotions (to int from the kinds below it and from an enum) and
// the floating one (float to double).
bool is_promotion(int from, int to) {
  if (to == DK_INT) return (from >= DK_BOOL && from <= DK_USHORT) || from == DK_ENUM;
  return from == DK_FLOAT && to == DK_DOUBLE;
}

// A type with renames skipped, and a reference counted as what it refers to.
typedecl* unreferenced(typedecl* t) {
  typedecl* s = sem_skip_renames_no_ref(t);
  if (s && s->kind == DK_REFERENCE) s = referred(s);
  return skip_renames(s);
}

// Whether an argument that scored a standard conversion against its
// parameter takes a promotion: between two equal scores a promotion is the
// better match (a char goes to int before double).
bool takes_promotion(typedecl* arg, typedecl* param) {
  return is_promotion(kind_of(unreferenced(arg)), kind_of(unreferenced(param)));
}

// A pointer converted to void* counts farther than any base.
constexpr int kVoidPointerDistance = 1 << 16;
// A class converted by a constructor or a conversion function, where another
// candidate converts the same argument to a base, counts farther still: a
// user-defined conversion ranks below a standard one, and both score 1. A
// thousand arguments of it still fit the sum.
constexpr int kUserConversionDistance = 1 << 20;

// How far an argument that fits its parameter is converted among classes:
// the distance of the base its class, or the class it points to, converts
// to; kVoidPointerDistance for an object pointer converted to void*; 0 for
// anything else. Between equal scores the nearer conversion is the better
// one (a Derived* goes to Base* before void*, and to its direct base before
// that base's base).
int conversion_distance(typedecl* arg, typedecl* param) {
  typedecl* a = unreferenced(arg);
  typedecl* p = unreferenced(param);
  if (!a || !p) return 0;
  if (is_pointer_or_array(a->kind) && p->kind == DK_POINTER) {
    typedecl* to = skip_renames(referred(a));
    const int kt = kind_of(to);
    if (kind_of(skip_renames(referred(p))) == DK_VOID && to && kt != DK_VOID && kt != DK_FUNCTYPE)
      return kVoidPointerDistance;
    return base_distance(to, referred(p));
  }
  return base_distance(a, p);
}

// Whether an argument that scored a user-defined conversion against its
// parameter is a class converted to another class that is no base of it, or
// a value a constructor makes a class of, or a class a conversion function
// makes a value of.
bool converts_by_user(typedecl* arg, typedecl* param) {
  typedecl* a = unreferenced(arg);
  typedecl* p = unreferenced(param);
  if (!a || !p || !(is_aggregate(a->kind) || is_aggregate(p->kind))) return false;
  return base_distance(a, p) == 0 && !(a->defof && a->defof == p->defof);
}

// Whether candidate `c` ranks at least as high as `other` of the same
// score: more promotions, then the nearer conversions.
bool ranks_at_least(const OverloadCandidate& c, const OverloadCandidate& other) {
  if (c.promotions != other.promotions) return c.promotions > other.promotions;
  return c.distance <= other.distance;
}

// The class of a kind for comparing conversions of equal rank.
int conversion_class(int k) {
  if (is_integral(k)) return -1;
  if (is_floating(k)) return -2;
  return k;
}

// ExpConvert's final check: what the kinds count as.
int counted_source_kind(int k) { return is_arith_or_enum(k) ? DK_INT : k; }
int counted_target_kind(int k) {
  if (is_arith_or_enum(k)) return DK_INT;
  if (is_pointer_or_array(k)) return DK_POINTER;
  return k;
}

// One resolution's scoring over n arguments.
struct Scoring {
  int previous_best = -99999;
  int leader = 0;
};

bool still_scored(const OverloadCandidate& c, int previous_best) { return c.score >= 0 || c.score >= previous_best; }

// The global operator function named `op` with the parameter counts
// `counts` that `score` rates highest above 0 (the first of equals).
template <class Score>
defn* best_global_operator(const char* op, int counts, int* best, Score score) {
  defn* kept = nullptr;
  *best = 0;
  int steps = 0;
  for (defn* d = op ? st_get_defn_in_scope(op, st_global_scope(), 0, 0) : nullptr; d && steps < ST_LOOKUP_STEPS;
       d = st_get_next_defn(d), ++steps) {
    if (!is_function(d) || sem_param_counts(d) != counts) continue;
    int s = score(d);
    if (s > *best) {
      *best = s;
      kept = d;
    }
  }
  return kept;
}

// A literal's type as the built-in arithmetic and the "ExpConvert" records
// count it: an integer one (true and false too) as int, a floating one as
// float, whatever its own type, as when every literal had one of those two.
// So the records stay those of the analyzer's simplified arithmetic: an int
// set to PAGE_SIZE (1UL << 12), to -1L or to (1L), a float to f * 0.5 or to
// c ? 1.5 : 2.5 is no doubtful conversion. Calls see the literal's own type.
typedecl* literal_stand_in(typedecl* t) {
  if (!sem_is_literal_type(t)) return t;
  if (is_integral(t->kind)) return type_int;
  if (is_floating(t->kind)) return type_float;
  return t;
}

// The member operator `op` of T's class that a unary use calls: the first
// one found that takes no argument. The same name also holds the postfix
// form (operator++(int)) and the binary one (operator-(const A&)), and a
// scope's overload chain runs from the newest declaration, so the first
// found is often the wrong one (++*this in an iterator that declares the
// postfix form last). A class that declares only forms taking an argument
// keeps the first found.
defn* unary_member_operator(const char* op, typedecl* t) {
  defn* first = nullptr;
  int steps = 0;
  for (defn* d = sem_lookup_aggr(op, t); d && steps < ST_LOOKUP_STEPS; d = st_get_next_defn(d), ++steps) {
    if (!is_function(d)) continue;
    if (sem_counts_admit(sem_param_counts(d), 0)) return d;
    if (!first) first = d;
  }
  return first;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables.

// The first two characters of `a` and `b` are equal (strncmp(a, b, 2) == 0,
// without the call: every binary operator asks about a dozen entries).
static bool same_two_chars(const char* a, const char* b) { return a[0] == b[0] && (a[0] == 0 || a[1] == b[1]); }

int sem_operator_class(const char* op) {
  if (!op) return -1;
  for (const OperatorEntry& e : kOperators)
    if (same_two_chars(op, e.text)) return e.op_class;
  return -1;
}

int sem_kind_rank(int kind) {
  for (const RankEntry& e : kRanks)
    if (e.kind == kind) return e.rank;
  return 0;
}

bool sem_is_signed_kind(int kind) { return kind != DK_UNDEF && st_kind_in_list(kind, kSignedKinds); }
bool sem_is_unsigned_kind(int kind) { return kind != DK_UNDEF && st_kind_in_list(kind, kUnsignedKinds); }

// ---------------------------------------------------------------------------
// Matching.

int match_types(typedecl* arg, typedecl* param, int nested) {
  return match_level(arg, param, nested, 0, nested == 0, !cplusplus());
}

int sem_param_counts(defn* fn) {
  typedecl* f = function_type(fn);
  scope* params = f ? f->params : nullptr;
  if (!params) return 0;
  int required = 0;
  int total = 0;
  for (defn* p = params->firstdefn; p; p = p->scopenext) {
    if (p->kind != DK_PARAMETER) continue;
    if (is_ellipsis(p)) {
      total = 999;
      break;
    }
    ++total;
    if (!(p->flags & DF_HAS_INIT)) ++required;
  }
  return 1000 * required + total;
}

defn* sem_nth_param(defn* fn, int n) {
  typedecl* f = function_type(fn);
  scope* params = f ? f->params : nullptr;
  if (!params || n < 1) return nullptr;
  int i = 0;
  for (defn* p = params->firstdefn; p; p = p->scopenext) {
    if (p->kind != DK_PARAMETER) continue;
    if (is_ellipsis(p)) return p;
    if (++i == n) return p;
  }
  return nullptr;
}

PoolList* sem_param_type_list(typedecl* functype, int* ellipsis) {
  if (ellipsis) *ellipsis = 0;
  typedecl* f = sem_skip_renames_no_ref(functype);
  if (!f || f->kind != DK_FUNCTYPE || !f->params) return nullptr;
  PoolList* list = nullptr;
  for (defn* p = f->params->firstdefn; p; p = p->scopenext) {
    if (p->kind != DK_PARAMETER) continue;
    if (is_ellipsis(p)) {
      if (ellipsis) *ellipsis = 1;
      break;
    }
    list = lst_append(list, ListValue(st_as_typedecl(p->typeof)));
  }
  return list;
}

namespace {
// The score of an argument against a parameter of type `pt`: 0 when the
// parameter has no type, exact when the argument's type is unknown.
int match_param_type(typedecl* pt, typedecl* arg) {
  if (!pt) return 0;
  if (!arg) return MATCH_EXACT;
  return match_types(arg, pt, 0);
}
}  // namespace

int sem_match_nth_arg(defn* fn, int n, typedecl* arg) {
  defn* p = sem_nth_param(fn, n);
  return match_param_type(p ? st_as_typedecl(p->typeof) : nullptr, arg);
}

// ---------------------------------------------------------------------------
// Resolution.

void sem_collect_candidates(typedecl* arg, const char* name, int n, OverloadCandidate* cands, int* last) {
  if (!name || !cands || !last) return;
  defn* named = sem_first_named_type(arg);
  scope* owner = named ? named->defin : nullptr;
  defn* ns = owner ? owner->container : nullptr;
  if (!ns || ns->kind != DK_TAG || kind_of(st_as_typedecl(ns->typeof)) != DK_NAMESPACE) return;
  Candidates held(cands, last);
  held.gather_chain(st_get_defn_in_scope(name, owner, 0, 0), n, false);
}

defn* sem_resolve(const char* name, defn* fn, PoolList* args, SourcePos start, SourcePos end, int report,
                  uint64_t temporaries) {
  const int n = lst_count(args);
  const bool trace = trace_resolve();
  // Each resolution keeps its candidates in its own frame.
  OverloadCandidate cands[kMaxCandidates];
  int last = -1;
  Candidates held(cands, &last);

  bool gathered = false;
  if (cplusplus() && name && args && (!fn || !fn->declin)) {
    for (PoolNode* node = args->first; node; node = node->next)
      sem_collect_candidates(node->value.as<typedecl>(), name, n, cands, &last);
    gathered = held.count() > 0;
  }
  if (!gathered) {
    if (!fn) {
      fnc_match(start, end);
      return nullptr;
    }
    if (fn->typeof == type_int_fn) {
      fnc_match(start, end);
      return fn;
    }
    if (!is_function(fn)) return fn;
    if (!cplusplus()) {
      if (!sem_counts_admit(sem_param_counts(fn), n)) fnc_match(start, end);
      return fn;
    }
    if (!name) name = fn->name;
  }
  held.gather_chain(fn, n, true);

  // A class that converts to the constructed one competes with its
  // constructors.
  if (n == 1 && name && name[0] == '@') {
    typedecl* a = skip_renames(nth_type(args, 1));
    if (a && is_aggregate(a->kind) && a->defof) {
      defn* conv = st_get_defn_in_scope(name, a->defof, 0, 0);
      if (is_function(conv) && sem_param_counts(conv) == 0 && !held.full()) held.add(conv, 3, " because it is conversion op");
    }
  }

  if (held.count() == 0) {
    if (trace) trace_line("sem_resolve: no param length match found");
    if (!report) return nullptr;
    if (trace) trace_line("sem_resolve: no matching function found for %s at line %d", name ? name : "", start.line);
    fnc_match(start, end);
    return fn;
  }

  sem_template_match = 0;
  Scoring s;
  // The candidates that take the argument being scored by a user-defined
  // conversion.
  bool by_user[kMaxCandidates] = {};
  for (int i = 1; i <= n; ++i) {
    typedecl* at = nth_type(args, i);
    // A temporary of a known type; the int of an undeclared function may be
    // anything.
    const bool temporary =
        at && !is_undeclared_result(at) && i <= 64 && ((temporaries >> (i - 1)) & 1u) != 0;
    int running = s.previous_best;
    bool to_base = false;  // a candidate takes argument i by a conversion to a base
    for (int c = 0; c < held.count(); ++c) {
      OverloadCandidate& cand = cands[c];
      if (!still_scored(cand, s.previous_best)) continue;
      defn* p = sem_nth_param(cand.def, i);
      typedecl* pt = p ? st_as_typedecl(p->typeof) : nullptr;
      int m = match_param_type(pt, at);
      if (m > 0 && temporary && binds_lvalues_only(sem_skip_renames_no_ref(pt))) m = MATCH_NONE;
      cand.score += m;
      if (m == MATCH_STANDARD && takes_promotion(at, pt)) ++cand.promotions;
      if (m > 0) {
        const int distance = conversion_distance(at, pt);
        cand.distance += distance;
        if (distance > 0 && distance < kVoidPointerDistance) to_base = true;
        by_user[c] = m == MATCH_USER && converts_by_user(at, pt);
      }
      if (trace) {
        trace_line("sem_resolve: after arg %d for function %lx new score is %d, arg type %lx, param type %lx", i,
                   hex(cand.def), cand.score, hex(at), hex(p ? p->typeof : nullptr));
      }
      if (cand.score > running) {
        s.leader = c;
        running = cand.score;
      }
    }
    // A user-defined conversion of the argument ranks below its conversion
    // to a base, which scores as low. Where no candidate converts it to a
    // base it stays level with the other conversions of its score (a
    // template's type parameter takes any argument, whether or not it would
    // deduce), and the order of declaration decides between them.
    for (int c = 0; c < held.count(); ++c) {
      if (by_user[c] && to_base) cands[c].distance += kUserConversionDistance;
      by_user[c] = false;
    }
    s.previous_best = running;
  }

  // The implicit object argument of a member function's body.
  if (cur_function && cur_function->declin) {
    for (int c = 0; c < held.count(); ++c) {
      OverloadCandidate& cand = cands[c];
      if (!still_scored(cand, s.previous_best)) continue;
      if (cand.def->qual == cur_function->qual) cand.score += 3;
      if (cand.score > s.previous_best) {
        s.leader = c;
        s.previous_best = cand.score;
      }
    }
  }

  int chosen = -1;
  if (held.count() == 1) {
    chosen = 0;
  } else {
    int highest = cands[0].score;
    for (int c = 1; c < held.count(); ++c)
      if (cands[c].score > highest) highest = cands[c].score;
    // Of equal scores the one with the most promotions, then the nearest
    // conversions, and of those the last.
    if (highest >= 0)
      for (int c = 0; c < held.count(); ++c)
        if (cands[c].score == highest && (chosen < 0 || ranks_at_least(cands[c], cands[chosen]))) chosen = c;
  }
  if (chosen >= 0) {
    defn* f = cands[chosen].def;
    if (trace) trace_line("sem_resolve %s score %d func %lx", name ? name : "", cands[chosen].score, hex(f));
    if (cands[chosen].score < 0) {
      fnc_match(start, end);
      return f;
    }
    for (int i = 1; i <= n; ++i) {
      defn* p = sem_nth_param(f, i);
      sem_conversion_call(p ? st_as_typedecl(p->typeof) : nullptr, nth_type(args, i), start);
    }
    return f;
  }
  const OverloadCandidate& lead = cands[s.leader];
  if (trace) trace_line("sem_resolve %s score %d func %lx", name ? name : "", lead.score, hex(lead.def));
  bool unique = true;
  for (int c = 0; c < held.count(); ++c)
    if (c != s.leader && cands[c].score >= lead.score) unique = false;
  if (unique) {
    if (trace) trace_line("sem_resolve: syntax/warning - unique function but with mismatch");
    return lead.def;
  }
  if (!sem_template_match) {
    msg_information("matching function not unique", 0);
    fnc_match(start, end);
  }
  return lead.def;
}

defn* semResolveFunctionToFptr(typedecl* fptr_type, defn* fn, SourcePos pos) {
  if (!cplusplus()) return fn;
  typedecl* f = sem_fptr_functype(fptr_type);
  if (!f || !is_function(fn)) return fn;
  int ellipsis = 0;
  PoolList* types = sem_param_type_list(f, &ellipsis);
  if (ellipsis) return fn;
  defn* r = sem_resolve(fn->name, fn, types, pos, pos, 0);
  if (maint_bit(kTraceSemantic))
    trace_line("semResolveFunctionToFptr fptr=%lx func=%lx func2=%lx pos.line=%d", hex(fptr_type), hex(fn), hex(r),
               pos.line);
  return r ? r : fn;
}

// ---------------------------------------------------------------------------
// Conversions.

defn* get_conversion_func(scope* sc, typedecl* target, int inherited) {
  if (!sc || !target) return nullptr;
  if (maint_bit(kTraceResolve) || maint_bit(kTraceSemantic))
    trace_line("get_conversion_func: scope=%lx, target=%lx", hex(sc), hex(target));
  for (defn* m = sc->firstdefn; m; m = m->scopenext) {
    if (!is_function(m) || !(m->flags & FN_CONVERSION)) continue;
    typedecl* r = skip_renames(result_type(m));
    typedecl* t = target;
    if (!r) continue;
    if (r == t) return m;
    for (int level = 0; r && t && r->kind == t->kind && level < kMaxLevels; ++level) {
      if (r->kind != DK_POINTER && r->kind != DK_REFERENCE && r->kind != DK_ARRAY) break;
      r = skip_renames(referred(r));
      t = skip_renames(referred(t));
    }
    if (!r || !t) continue;
    if (r == t) return m;
    if (r->kind == t->kind && (is_arith_or_enum(r->kind)) && r->qual == t->qual) return m;
  }
  if (inherited) return nullptr;
  for (PoolNode* node = sc->derived ? sc->derived->first : nullptr; node; node = node->next)
    if (defn* m = get_conversion_func(node->value.as<scope>(), target, 1)) return m;
  return nullptr;
}

int sem_conversion_call(typedecl* target, typedecl* source, SourcePos pos) {
  if (!cplusplus()) return 0;
  scope* sc = members_of(source);
  if (!sc) return 0;
  defn* conv = get_conversion_func(sc, skip_renames(target), 0);
  if (!conv) return 0;
  gen_call(conv, cur_function, 0, pos);
  return 1;
}

int sem_has_converting_ctor(typedecl* cls, typedecl* arg) {
  scope* sc = members_of(cls);
  if (!sc) return 0;
  for (defn* m = sc->firstdefn; m; m = m->scopenext) {
    if (!is_function(m) || !m->name || m->name[0] != '@') continue;
    defn* first = sem_nth_param(m, 1);
    if (!first || is_ellipsis(first)) continue;
    // The parameter's type is matched against the argument's, the other way
    // round: a void* parameter there stands for one that takes any object
    // pointer.
    if (match_level(st_as_typedecl(first->typeof), arg, 1, 0, false, true) <= 0) continue;
    defn* second = sem_nth_param(m, 2);
    if (!second || (second->flags & DF_HAS_INIT)) return 1;
  }
  return 0;
}

int sem_is_base_of(scope* derived, scope* base) {
  if (!derived || !base) return 0;
  return lst_member(ListValue(base), derived->derived) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Operators.

typedecl* sem_binaryop(const char* op, ExprValue* left, ExprValue* right, SourcePos pos) {
  typedecl* lt = left ? left->type : nullptr;
  typedecl* rt = right ? right->type : nullptr;
  const int right_op = right ? right->op : 0;
  if (!cplusplus()) return sem_arith_result_type(op, literal_stand_in(lt), literal_stand_in(rt), pos, right_op);
  typedecl* l = skip_renames(lt);
  typedecl* r = skip_renames(rt);
  if (!l) l = r;
  if (!r) r = l;
  int kl = kind_of(l);
  int kr = kind_of(r);
  // Operator functions are chosen by the operands' own types; the built-in
  // arithmetic sees literals as it always did.
  typedecl* al = literal_stand_in(l);
  typedecl* ar = literal_stand_in(r);
  if (kl < DK_STRUCT && kr < DK_STRUCT && kl != DK_ENUM && kr != DK_ENUM)
    return sem_arith_result_type(op, al, ar, pos, right_op);

  const bool trace = maint_bit(kTraceSemantic);
  int best = 0;
  defn* kept = best_global_operator(op, 2002, &best, [&](defn* d) {
    int s1 = sem_match_nth_arg(d, 1, l);
    if (trace) {
      defn* p = sem_nth_param(d, 1);
      trace_line("sem_binaryop: operator%s %lx from line %d, score is %d for arg1 type %lx, param1 type %lx", op,
                 hex(d), line_of(d), s1, hex(l), hex(p ? p->typeof : nullptr));
    }
    if (s1 <= 0) return 0;
    int s2 = sem_match_nth_arg(d, 2, r);
    if (trace) {
      defn* p = sem_nth_param(d, 2);
      trace_line("sem_binaryop: operator %lx score is %d for arg2 type %lx, param2 type %lx", hex(d), s2, hex(r),
                 hex(p ? p->typeof : nullptr));
    }
    return s1 + s2;
  });
  if (best < 6) {
    if (is_aggregate(kl)) {
      int steps = 0;
      for (defn* d = sem_lookup_aggr(op, l); d && steps < ST_LOOKUP_STEPS; d = st_get_next_defn(d), ++steps) {
        if (!is_function(d)) continue;
        int s = sem_match_nth_arg(d, 1, r) + 3;
        if (trace) {
          defn* p = sem_nth_param(d, 1);
          trace_line("sem_binaryop: same class operator %lx score is %d, arg type %lx, param type %lx", hex(d), s,
                     hex(r), hex(p ? p->typeof : nullptr));
        }
        if (s > best) {
          best = s;
          kept = d;
        }
      }
    } else {
      if (is_arith_or_enum(kl) && is_arith_or_enum(kr)) return al;
      if (op && op[0] == '+' && kl == DK_POINTER && is_arith_or_enum(kr)) return l;
      if (op && op[0] == '-' && kl == DK_POINTER && (kr == DK_POINTER || is_arith_or_enum(kr))) return l;
      if (op && (std::strcmp(op, "==") == 0 || std::strcmp(op, "!=") == 0) && match_types(l, r, 1) != 0)
        return type_int;
    }
  }
  if (kept) {
    if (trace) trace_line("sem_binaryop results in operator %lx", hex(kept));
    gen_call(kept, cur_function, 0, pos);
    return result_type(kept);
  }
  return sem_arith_result_type(op, al, ar, pos, right_op);
}

typedecl* sem_unaryop(const char* op, typedecl* type, SourcePos pos) {
  if (!cplusplus()) return type;
  typedecl* t = skip_renames(type);
  int k = kind_of(t);
  const bool address = op && std::strcmp(op, "&") == 0;
  if (!address && is_arith_or_enum(k)) return type;
  if (op && std::strcmp(op, "*") == 0 && k == DK_POINTER) return st_as_typedecl(t->typeof);
  if (!t) return nullptr;

  const bool trace = maint_bit(kTraceSemantic);
  int best = 0;
  defn* kept = best_global_operator(op, 1001, &best, [&](defn* d) {
    int s = sem_match_nth_arg(d, 1, t);
    if (trace) {
      defn* p = sem_nth_param(d, 1);
      trace_line("sem_unaryop: operator%s %lx from line %d, score is %d for arg1 type %lx, param1 type %lx", op,
                 hex(d), line_of(d), s, hex(t), hex(p ? p->typeof : nullptr));
    }
    return s;
  });
  if (best != MATCH_EXACT && is_aggregate(k)) {
    if (defn* d = unary_member_operator(op, t)) {
      if (trace) trace_line("sem_unaryop: same class operator %lx from line %d is best", hex(d), line_of(d));
      kept = d;
    }
  }
  if (kept) {
    gen_call(kept, cur_function, 0, pos);
    return result_type(kept);
  }
  if (address) {
    typedecl* p = st_add_typedecl(DK_POINTER);
    st_add_typeof(p, type);
    return p;
  }
  return nullptr;
}

typedecl* sem_arith_result_type(const char* op, typedecl* left, typedecl* right, SourcePos pos, int right_op) {
  // A type that is not known says nothing about the conversion: the other
  // side stands for it, and nothing is reported.
  if (!left) return right;
  if (!right) return left;
  typedecl* l = skip_renames(left);
  typedecl* r = skip_renames(right);
  const int kl = kind_of(l);
  const int kr = kind_of(r);
  SourcePos start = pos;
  start.column = pos.column < 2 ? 0 : pos.column - 2;
  SourcePos end = column_moved(pos, 3);
  const int cls = sem_operator_class(op);
  switch (cls) {
    case OC_EQ:
    case OC_NE:
      if ((is_floating(kl) && is_integral(kr)) || (is_integral(kl) && is_floating(kr))) {
        qcm_info1("ExpUnclear", start, end, nullptr);
        return type_int;
      }
      return left;
    case OC_SHIFT_RIGHT:
      if (sem_is_signed_kind(kl)) qcm_info3("ExpConvert", start, end, 7);
      return left;
    case OC_ASSIGN:
    case OC_TIMES_ASSIGN:
    case 15:
    case 16:
    case 17:
    case 18:
    case OC_XOR_ASSIGN:
      if (sem_conversion_call(left, right, pos)) return left;
      ExpConvert(right, left, start, end, right_op);
      return left;
    case OC_MEMBER_POINTER:
      return right;
    case OC_PLUS:
    case OC_MINUS:
    case OC_TIMES:
    case OC_DIVIDE:
    case OC_PLUS_ASSIGN:
    case OC_MINUS_ASSIGN: {
      if (is_floating(kl) && is_integral_or_enum(kr)) return left;
      if (is_integral_or_enum(kl) && is_floating(kr)) return right;
      if (is_integral_or_enum(kl) && is_integral_or_enum(kr)) {
        int nl = kl == DK_ENUM ? DK_INT : kl;
        int nr = kr == DK_ENUM ? DK_INT : kr;
        return nr > nl ? right : left;
      }
      if (kl == DK_POINTER) {
        const bool minus = cls == OC_MINUS || cls == OC_MINUS_ASSIGN;
        if (is_integral_or_enum(kr) && (minus || cls == OC_PLUS || cls == OC_PLUS_ASSIGN)) return left;
        if (kr == DK_POINTER && minus) return type_int;
      }
      if (is_floating(kl) && is_floating(kr)) return kr > kl ? right : left;
      qcm_info3("ExpConvert", start, end, 8);
      return left;
    }
    default:
      return left;
  }
}

void ExpConvert(typedecl* source, typedecl* target, SourcePos start, SourcePos end, int source_op) {
  // An unknown type on either side gives nothing to compare.
  typedecl* s = literal_stand_in(skip_renames(source));
  typedecl* t = skip_renames(target);
  if (!s || !t) return;
  for (int level = 0; level <= kMaxLevels; ++level) {
    const bool top = level == 0;
    const int ks = kind_of(s);
    const int kt = kind_of(t);
    if (s == t || kt == DK_VOID || (ks == DK_VOID && !top) || (ks == kt && is_basic(ks))) return;
    if ((is_arith_or_enum(kt) || kt == DK_POINTER) && source_op == kLiteralOp) return;
    int subcode = 0;
    if ((sem_is_signed_kind(ks) && sem_is_unsigned_kind(kt)) || (sem_is_unsigned_kind(ks) && sem_is_signed_kind(kt))) {
      subcode = 1;
    } else if (is_pointer_or_array(ks) != is_pointer_or_array(kt)) {
      subcode = 2;
    } else if (!is_pointer_or_array(ks)) {
      const int rs = sem_kind_rank(ks);
      const int rt = sem_kind_rank(kt);
      if (rs > rt) {
        subcode = 3;
      } else if (!top) {
        if (rs < rt) subcode = 4;
        else if (conversion_class(ks) != conversion_class(kt)) subcode = 5;
      }
      if (!subcode && counted_source_kind(ks) != counted_target_kind(kt)) subcode = 6;
    } else {
      s = sem_typeof(s);
      t = sem_typeof(t);
      if (!s || !t) return;
      continue;
    }
    if (subcode) qcm_info3("ExpConvert", start, end, subcode);
    return;
  }
}
