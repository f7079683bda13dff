// Types, conversions and overload resolution (see types.h).
//
// The walks along renames and references all follow one rule: a rename
// leads to the definition it names and from there to that definition's
// type; a reference to the type it wraps. Each walk stops after 99 steps and
// where a step would reach the definition or the type it came from, so a
// cyclic chain of records ends the walk rather than the parse.
//
// sem_resolve weighs at most 999 candidates in a fixed table and allocates
// nothing: overloads are collected along the name's hash chain (the method's
// own scope and its bases, whose records made after the method's are taken
// from their scopes), counted by their parameter numbers and kept
// where the open class may call them, scored argument by argument with
// match_types (a variable-arity parameter's extra arguments against its
// element type) and, as javac's phases and its most specific method rule
// have it, one that fits without its variable arity comes first and of equal
// scores the most specific, else the last, is chosen.
#include "types.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "classes.h"
#include "decl_state.h"
#include "diag.h"
#include "memory.h"
#include "messages.h"
#include "seams.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

WellKnownTypes sem_types = {};
YYSTYPE_JAVA sem_implicit_one = {};
int32_t sem_templtype_match = 0;

namespace {

// ---- kind groups ----
bool is_integral(int k) { return k >= DK_BOOL && k <= DK_ULLONG; }
bool is_floating(int k) { return k >= DK_FLOAT && k <= DK_LLDOUBLE; }
bool is_basic(int k) { return k >= DK_BOOL && k <= DK_LLDOUBLE; }
bool is_basic_or_enum(int k) { return is_basic(k) || k == DK_ENUM; }
bool is_integral_or_enum(int k) { return is_integral(k) || k == DK_ENUM; }
bool is_class_kind(int k) { return k >= DK_STRUCT && k <= DK_NAMESPACE; }
bool is_indexed(int k) { return k == DK_POINTER || k == DK_ARRAY; }

// The kind lists of the conversion check; char stands in both.
const uint8_t kSignedKinds[] = {DK_BYTE, DK_CHAR, DK_SCHAR, DK_SHORT, DK_INT, DK_LONG, DK_LLONG, 0};
const uint8_t kUnsignedKinds[] = {DK_BOOL, DK_CHAR, DK_UCHAR, DK_USHORT, DK_UINT, DK_ULONG, DK_ULLONG, 0};

// The size values of the conversion check, by type kind (41-70).
const int8_t kSizeValues[DK_COUNT - DK_INCOMPLETE] = {
    0,  0,                                        // incomplete, void
    1,  1,  1,  1,  1,                            // bool, byte, char, schar, uchar
    2,  2,                                        // short, ushort
    4,  4,                                        // int, uint
    8,  8,                                        // long, ulong
    12, 12,                                       // llong, ullong
    3,  7,  11, 15,                               // float, double, ldouble, lldouble
    0,  4,  4,  20, 0, 4,                         // rename, pointer, enum, array, functype, reference
    24, 28, 32, 36, 40,                           // struct, union, class, templtype, namespace
};
int size_value(int k) { return st_is_type_kind(k) ? kSizeValues[k - DK_INCOMPLETE] : 0; }

symrec* typeof_of(symrec* rec) { return rec ? st_get_typeof(rec) : nullptr; }
scope* members_of(symrec* type) {
  typedecl* t = sem_as_type(type);
  return t && is_class_kind(t->kind) ? t->defof : nullptr;
}

symrec* object_class_type() {
  return jav_builtins.object_class ? jav_builtins.object_class->typeof : nullptr;
}

bool maint_resolve() { return tr(TR_CAPTURE | TR_GENERAL); }

}  // namespace

expdesc* sem_mkexpr(int32_t kind, expdesc* ed1, defn* def, expdesc* ed2, SourcePos pos) {
  auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc), TAG_EXPR));
  e->kind = kind;
  e->ed1 = ed1;
  ed_set_def(e, def);
  e->ed2 = ed2;
  e->pos = pos;
  return e;
}

// ---------------------------------------------------------------------------
// Following types

defn* sem_find_complete_tag(defn* tag) {
  if (!tag || tag->kind != DK_TAG || !tag->typeof) return nullptr;
  if (tag->typeof->kind == DK_TEMPLTYPE || st_get_defof(tag->typeof)) return nullptr;
  defn* found = tag->defin ? st_get_defn_in_scope(tag->name, tag->defin, 0, 0) : nullptr;
  if (!found || found == tag) found = st_get_defn(tag->name, 0);
  return found != tag ? found : nullptr;
}

symrec* skip_renames(symrec* type) {
  defn* previous = nullptr;
  for (int step = 0; type && step < kTypeWalkSteps; step++) {
    if (type->kind == DK_REFERENCE) {
      symrec* inner = static_cast<typedecl*>(type)->typeof;
      if (inner == type) break;
      type = inner;
      continue;
    }
    if (type->kind != DK_RENAME) break;
    symrec* named = static_cast<typedecl*>(type)->typeof;
    defn* d = sem_as_defn(named);
    if (d && (d == previous || d->typeof == type)) break;  // a cycle: stay at the rename
    previous = d;
    if (defn* complete = sem_find_complete_tag(d)) d = complete;
    type = d ? d->typeof : typeof_of(named);
    if (tr(TR_GENERAL)) trace_line("skip_renames: adjusted type=%lx", hx(type));
  }
  return type;
}

defn* sem_tag_of_type(symrec* type) {
  if (!type || (type->kind != DK_RENAME && type->kind != DK_REFERENCE)) return nullptr;
  defn* last = nullptr;
  for (int step = 0; type && step < kTypeWalkSteps; step++) {
    if (type->kind == DK_REFERENCE) {
      symrec* inner = static_cast<typedecl*>(type)->typeof;
      if (inner == type) break;
      type = inner;
      continue;
    }
    if (type->kind != DK_RENAME) break;
    defn* d = sem_as_defn(static_cast<typedecl*>(type)->typeof);
    if (!d || d == last || d->typeof == type) break;
    last = d;
    if (defn* complete = sem_find_complete_tag(d)) return complete;
    type = d->typeof;
  }
  return last;
}

defn* sem_rename_target(defn* def) {
  if (!def || !def->typeof) return nullptr;
  defn* last = def;
  symrec* type = def->typeof;
  for (int step = 0; type && type->kind == DK_RENAME && step < kTypeWalkSteps; step++) {
    defn* d = sem_as_defn(static_cast<typedecl*>(type)->typeof);
    if (!d || d == last || d->typeof == type) break;
    last = d;
    if (defn* complete = sem_find_complete_tag(d)) last = complete;
    type = last->typeof;
  }
  return last;
}

symrec* sem_typeof(symrec* rec) {
  symrec* held = skip_renames(rec);
  if (held && (held->kind == DK_FUNCTION || held->kind == DK_FUNCDECL) && static_cast<defn*>(held)->typeof)
    held = static_cast<defn*>(held)->typeof;
  if (symrec* inner = typeof_of(held)) held = inner;
  held = skip_renames(held);
  if (tr(TR_GENERAL)) trace_line("sem_typeof: start type=%lx, result type=%lx", hx(rec), hx(held));
  return held;
}

// ---------------------------------------------------------------------------
// Methods and members

namespace {
scope* param_scope(defn* method) {
  symrec* t = method ? method->typeof : nullptr;
  return t && t->kind == DK_FUNCTYPE ? static_cast<typedecl*>(t)->params : nullptr;
}
bool is_variadic(const defn* param) {
  return (param->flags & DF_VARIABLE_ARITY) || (param->name && param->name[0] == '.');
}
}  // namespace

void sem_mark_variable_arity(defn* method) {
  defn* last = nullptr;
  for (defn* d = st_get_first_defn(param_scope(method)); d; d = st_get_next_scope_defn(d))
    if (d->kind == DK_PARAMETER) last = d;
  if (last) last->flags |= DF_VARIABLE_ARITY;
}

defn* sem_nth_param(defn* method, int n) {
  int place = 0;
  for (defn* d = st_get_first_defn(param_scope(method)); d; d = st_get_next_scope_defn(d)) {
    if (d->kind != DK_PARAMETER) continue;
    ++place;
    if (place == n || (is_variadic(d) && place <= n)) return d;
  }
  return nullptr;
}

int32_t sem_param_counts(defn* method) {
  int32_t required = 0;
  int32_t total = 0;
  for (defn* d = st_get_first_defn(param_scope(method)); d; d = st_get_next_scope_defn(d)) {
    if (d->kind != DK_PARAMETER) continue;
    if (is_variadic(d)) return required * 1000 + 999;
    total++;
    if (!(d->flags & DF_HAS_INIT)) required++;
  }
  return required * 1000 + total;
}

defn* sem_lookup_aggr(const char* name, symrec* type) {
  if (tr(TR_GENERAL)) trace_line(">sem_lookup_aggr: name=%s, type=%lx", name ? name : "", hx(type));
  scope* members = members_of(skip_renames(type));
  return members && name ? st_get_defn_in_scope(name, members, 0, 1) : nullptr;
}

int sem_is_base_of(scope* sc, scope* base) {
  if (!sc || !base) return 0;
  for (PoolNode* n = sc->derivedfrom ? sc->derivedfrom->first : nullptr; n; n = n->next)
    if (n->value.as<scope>() == base) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Scores

namespace {

// Java's widening conversions of basic values: a basic argument fits a
// basic parameter of its own kind or of a kind it widens to, never by
// narrowing (a long does not pass as an int) and never to or from boolean.
struct Widening {
  uint8_t from;
  uint8_t to[6];
};
const Widening kWidenings[] = {
    {DK_BYTE, {DK_SHORT, DK_INT, DK_LONG, DK_FLOAT, DK_DOUBLE, 0}},
    {DK_SHORT, {DK_INT, DK_LONG, DK_FLOAT, DK_DOUBLE, 0}},
    {DK_CHAR, {DK_INT, DK_LONG, DK_FLOAT, DK_DOUBLE, 0}},
    {DK_INT, {DK_LONG, DK_FLOAT, DK_DOUBLE, 0}},
    {DK_LONG, {DK_FLOAT, DK_DOUBLE, 0}},
    {DK_FLOAT, {DK_DOUBLE, 0}},
};

bool widens_to(int from, int to) {
  for (const Widening& w : kWidenings)
    if (w.from == from) return st_kind_in_list(to, w.to);
  return false;
}

// The interfaces besides Object that every array implements.
bool is_array_interface(symrec* type) {
  scope* members = members_of(type);
  const char* name = members && members->container ? members->container->name : nullptr;
  return name && (std::strcmp(name, "Cloneable") == 0 || std::strcmp(name, "Serializable") == 0);
}

// Whether the argument's class derives from every base of `sp`.
bool derives_from_bases_of(scope* sa, scope* sp) {
  for (PoolNode* n = sp->derivedfrom ? sp->derivedfrom->first : nullptr; n; n = n->next) {
    scope* base = n->value.as<scope>();
    if (base && base != sa && !sem_is_base_of(sa, base)) return false;
  }
  return true;
}

// A class or interface argument against one: the class itself or one it
// derives from fits (the base list holds the bases' bases too). A parameter
// class without members of its own stands for a type variable (a type
// parameter is such a class, its bounds its bases) or a class not read: it
// takes, related, an argument that derives from all its bases. A class
// whose members are unknown is taken as related, silently.
int32_t match_classes(symrec* a, symrec* p) {
  scope* sa = members_of(a);
  scope* sp = members_of(p);
  if (!sa || !sp) return MATCH_RELATED;
  if (sem_is_base_of(sa, sp)) return MATCH_STANDARD;
  if (!st_get_first_defn(sp) && derives_from_bases_of(sa, sp)) return MATCH_RELATED;
  return MATCH_NONE;
}

// A lambda is a value of a functional interface: it fits an interface
// parameter (which of several, only its body could tell), never Object,
// another class, an array or a basic type. A class whose members are
// unknown may be an interface not read: related.
int32_t match_lambda(symrec* p) {
  int kp = sem_kind(p);
  if (kp == DK_TEMPLTYPE) return MATCH_EXACT;
  if (kp == DK_CLASS && p != object_class_type() && !st_get_first_defn(members_of(p))) return MATCH_RELATED;
  return MATCH_NONE;
}

// A basic argument against a basic parameter: by widening only.
int32_t match_basics(int ka, int kp, int nested) {
  if (nested) return MATCH_NONE;
  return widens_to(ka, kp) ? MATCH_STANDARD : MATCH_NONE;
}

}  // namespace

int32_t match_types(symrec* a, symrec* p, int nested) {
  for (;;) {
    if (tr(TR_GENERAL))
      trace_line("match_types: arg=%lx (%d), param=%lx (%d)", hx(a), sem_kind(a), hx(p), sem_kind(p));
    if (sem_kind(a) == DK_REFERENCE) {
      int32_t s = match_types(static_cast<typedecl*>(a)->typeof, p, 1);
      if (s > 0) return s;
    }
    if (sem_kind(p) == DK_REFERENCE) {
      int32_t s = match_types(a, static_cast<typedecl*>(p)->typeof, 1);
      if (s > 0) return s;
    }
    a = skip_renames(a);
    p = skip_renames(p);
    int ka = sem_kind(a);
    int kp = sem_kind(p);
    if (tr(TR_GENERAL)) trace_line("match_types(2): arg=%lx (%d), param=%lx (%d)", hx(a), ka, hx(p), kp);
    if (a && a == sem_types.lambda_type) return match_lambda(p);
    bool same_qual = (a ? a->qual : 0) == (p ? p->qual : 0);
    if (a == p || (ka == kp && is_basic_or_enum(ka))) return same_qual ? MATCH_EXACT : MATCH_STANDARD;
    if ((ka == DK_POINTER || ka == DK_REFERENCE) && (kp == DK_REFERENCE || kp == DK_POINTER))
      return match_types(static_cast<typedecl*>(a)->typeof, static_cast<typedecl*>(p)->typeof, 1) -
             (same_qual ? 0 : 1);
    if (is_indexed(ka) && is_indexed(kp)) {
      nested = 1;
      a = static_cast<typedecl*>(a)->typeof;
      p = static_cast<typedecl*>(p)->typeof;
      continue;
    }
    if (ka == DK_FUNCTYPE && kp == DK_FUNCTYPE) return MATCH_EXACT;
    if (ka != DK_FUNCTYPE) {
      // Elements of arrays convert by identity only: an int[] is no long[].
      if (is_basic(ka) && is_basic(kp)) return match_basics(ka, kp, nested);
      if (is_basic_or_enum(ka) && is_basic_or_enum(kp)) return MATCH_STANDARD;
      if (ka == DK_VOID) return MATCH_STANDARD;
    }
    if (kp == DK_VOID) return MATCH_STANDARD;
    symrec* object = object_class_type();
    if (object && p == object && !is_basic_or_enum(ka)) return MATCH_STANDARD;
    // The class files' erased signatures hand out Object where the source had
    // a type argument: an Object argument fits any other class, lowly.
    if (object && a == object && !is_basic_or_enum(kp)) return MATCH_RELATED;
    if (ka == DK_TEMPLTYPE || kp == DK_TEMPLTYPE) sem_templtype_match = 1;
    if (is_class_kind(ka) && is_class_kind(kp)) return match_classes(a, p);
    if (is_indexed(ka) && is_array_interface(p)) return MATCH_STANDARD;
    if (is_integral(ka) && kp == DK_POINTER) return MATCH_STANDARD;
    if (nested) return MATCH_NONE;
    if (is_integral(ka) && kp == DK_CLASS) {
      scope* members = static_cast<typedecl*>(p)->defof;
      if (tr(TR_CAPTURE | TR_GENERAL))
        trace_line("sem_match_types: param_type %lx, def_of %lx", hx(p), hx(members));
      return members ? MATCH_NONE : MATCH_STANDARD;
    }
    return MATCH_NONE;
  }
}

int32_t sem_match_nth_arg(int n, defn* method, symrec* arg_type) {
  defn* param = sem_nth_param(method, n);
  if (!param || !param->typeof) return 0;
  if (!arg_type) return MATCH_EXACT;
  return match_types(arg_type, param->typeof, 0);
}

// ---------------------------------------------------------------------------
// Overload resolution

namespace {

// `spread` marks a candidate that takes the arguments only through its
// variable arity (a variadic parameter given no argument, several, or one
// that is no array); `variadic` is the place of that parameter, 0 for none.
struct Candidate {
  defn* def;
  int32_t score;
  int variadic;
  bool spread;
};

void fnc_match(SourcePos start, SourcePos end) { qcm_info1("FncMatch", start, end, nullptr); }

bool is_method(const defn* d) { return d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL; }

// Two signatures are the same when their texts are equal, or when both
// name a class and are equal from their first ':' on (the same method
// inherited through two bases).
bool same_signature(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0) return true;
  const char* ca = std::strchr(a, ':');
  const char* cb = std::strchr(b, ':');
  return ca && cb && std::strcmp(ca, cb) == 0;
}

bool is_duplicate(const Candidate* held, int count, const defn* d) {
  const char* sign = sem_text(d);
  if (!sign) return false;
  for (int i = 0; i < count; i++) {
    const char* other = sem_text(held[i].def);
    if (tr(TR_CAPTURE | TR_GENERAL))
      trace_line("sem_resolve: avoid dupes sign1=%s sign2=%s", sign, other ? other : "");
    if (other && same_signature(sign, other)) return true;
  }
  return false;
}

// The outermost class around a class, or around a method or class declared
// inside one; null outside every class.
defn* top_level_class(defn* d) {
  defn* top = nullptr;
  for (int step = 0; d && step < kTypeWalkSteps; step++) {
    int k = sem_kind(d->typeof);
    if (d->kind == DK_TAG && k == DK_NAMESPACE) break;
    if (d->kind == DK_TAG && is_class_kind(k)) top = d;
    d = d->defin ? d->defin->container : nullptr;
  }
  return top;
}

// Whether the open class may call `d`: a private member only inside its own
// top-level class, a member without an access word (not of an interface,
// whose members are public) only inside its package. Protected members are
// taken as accessible.
bool is_accessible(const defn* d) {
  uint16_t access = d->modifiers & (MOD_PUBLIC | MOD_PROTECTED | MOD_PRIVATE);
  if (access == MOD_PUBLIC || access == MOD_PROTECTED) return true;
  defn* owner = d->defin ? d->defin->container : nullptr;
  if (!owner || (!access && sem_kind(owner->typeof) == DK_TEMPLTYPE)) return true;
  defn* caller_top = top_level_class(glbOpenClass ? glbOpenClass : st_get_declin(glbOpenDef));
  defn* owner_top = top_level_class(owner);
  if (!caller_top || !owner_top) return true;
  if (access & MOD_PRIVATE) return caller_top == owner_top;
  return caller_top->defin == owner_top->defin;
}

// Step 2: a class name used as a call stands for its constructor.
defn* constructor_of_class(defn* klass) {
  scope* members = klass->typeof ? st_get_defof(klass->typeof) : nullptr;
  if (!members) return nullptr;
  std::string name = std::string("@") + (klass->name ? klass->name : "");
  return st_get_defn_in_scope(name.c_str(), members, 0, 0);
}

// The overloads that take `nargs` arguments; with `accessible_only`, those
// the open class may call. The walk along the name's records goes from
// `method` to older ones; a base read from the class path after the class
// derived from it (Writer after BufferedWriter) holds newer ones, taken
// after it.
int collect(defn* method, int nargs, Candidate* table, bool accessible_only) {
  int count = 0;
  auto consider = [&](defn* d) {
    if (!is_method(d)) return;
    int32_t counts = sem_param_counts(d);
    int32_t required = counts / 1000;
    int32_t total = counts % 1000;
    if (maint_resolve())
      trace_line("sem_resolve: considering %s (%lx) from line %d (%s) with arglen=%d, paramlen=%d", d->name,
                 hx(d), d->pos.line, lx_file_name(d->pos.file), nargs, counts);
    if (required > nargs || nargs > total || is_duplicate(table, count, d)) return;
    if (accessible_only && !is_accessible(d)) return;
    int variadic = total == 999 ? required + 1 : 0;
    table[count++] = Candidate{d, 0, variadic, variadic && nargs < variadic};
  };
  for (defn* d = method; d && count < kResolveCandidates; d = st_get_next_defn(d, 1)) consider(d);
  const scope* own = method->defin;
  for (PoolNode* n = own && own->derivedfrom ? own->derivedfrom->first : nullptr; n; n = n->next) {
    NameRecords base = st_records_in_scope(n->value.as<scope>(), method->name);
    for (uint32_t k = 0; k < base.count && count < kResolveCandidates; k++)
      if (base.items[k]->seq > method->seq) consider(base.items[k]);
  }
  return count;
}

// The element type of a variadic parameter's array.
symrec* element_type(symrec* type) {
  symrec* t = skip_renames(type);
  return is_indexed(sem_kind(t)) ? static_cast<typedecl*>(t)->typeof : type;
}

// Argument k against a candidate. From the variadic parameter's place on,
// an argument fits the array itself only as the last of exactly as many
// arguments as parameters; otherwise it is scored against the element type
// and the candidate needs its variable arity.
int32_t score_arg(Candidate& c, int k, int nargs, symrec* arg_type) {
  if (!c.variadic || k < c.variadic) return sem_match_nth_arg(k, c.def, arg_type);
  defn* param = sem_nth_param(c.def, k);
  if (!param || !param->typeof) return 0;
  if (!arg_type) return MATCH_EXACT;
  if (nargs == c.variadic) {
    int32_t whole = match_types(arg_type, param->typeof, 0);
    if (whole > 0) return whole;
  }
  c.spread = true;
  return match_types(arg_type, element_type(param->typeof), 0);
}

// Whether every parameter of `a` fits the one of `b` at the same place, for
// the `nargs` arguments of the call: `a` is the more specific method.
bool more_specific(defn* a, defn* b, int nargs) {
  for (int k = 1; k <= nargs; k++) {
    defn* pa = sem_nth_param(a, k);
    defn* pb = sem_nth_param(b, k);
    if (!pa || !pb || match_types(pa->typeof, pb->typeof, 0) < MATCH_STANDARD) return false;
  }
  return true;
}

// Among the candidates that tie with `top`, the one more specific than it
// (and not the other way round), as often as one is found.
int most_specific(const Candidate* table, int count, int top, int nargs) {
  if (nargs == 0) return top;
  for (int i = count - 1; i >= 0; i--) {
    if (i == top || table[i].score != table[top].score || table[i].spread != table[top].spread) continue;
    if (more_specific(table[i].def, table[top].def, nargs) && !more_specific(table[top].def, table[i].def, nargs))
      top = i;
  }
  return top;
}

}  // namespace

defn* sem_resolve(defn* method, PoolList* args, SourcePos start, SourcePos end, int report) {
  if (!method) {
    fnc_match(start, end);
    return nullptr;
  }
  defn* passed = method;
  if (!method->typeof) {
    fnc_match(start, end);
    return method;
  }
  while (method->kind == DK_TAG) {
    method = constructor_of_class(method);
    if (!method) {
      fnc_match(start, end);
      return nullptr;
    }
    if (!method->typeof) {
      fnc_match(start, end);
      return method;
    }
  }
  if (!is_method(method)) return method;

  int nargs = lst_count(args);
  Candidate table[kResolveCandidates + 1];
  // Should access leave no overload, the source knows better than our view
  // of its modifiers: all are weighed again.
  int count = collect(method, nargs, table, true);
  if (count == 0) count = collect(method, nargs, table, false);

  // A constructor called with one object may stand for that object's class
  // converting itself. What the argument's class holds under the name must
  // be a constructor of the class called: a namesake class among its bases
  // (java.lang.reflect.Executable, a base of Method, for a nested class
  // Executable called with a Method) is another class.
  if (method->name && method->name[0] == '@' && nargs == 1) {
    symrec* arg = args->first->value.as<symrec>();
    if (is_class_kind(sem_kind(skip_renames(arg)))) {
      defn* conversion = sem_lookup_aggr(method->name, arg);
      if (conversion && conversion->defin == method->defin && sem_param_counts(conversion) == 0 &&
          count < kResolveCandidates) {
        if (maint_resolve())
          trace_line("sem_resolve: considering %s (%lx) from line %d because it is conversion op",
                     conversion->name, hx(conversion), conversion->pos.line);
        table[count++] = Candidate{conversion, MATCH_EXACT, 0, false};
      }
    }
  }

  if (count == 0) {
    if (maint_resolve()) trace_line("sem_resolve: no param length match found");
    if (!report) return nullptr;
    if (maint_resolve())
      trace_line("sem_resolve: no matching function found for %s at line %d", passed->name ? passed->name : "",
                 start.line);
    fnc_match(start, end);
    return passed;
  }

  // Scoring: a candidate that has fallen below both 0 and the best score is
  // not scored further.
  sem_templtype_match = 0;
  int32_t best_score = -99999;
  int best = 0;
  int k = 1;
  for (PoolNode* arg = args ? args->first : nullptr; arg; arg = arg->next, k++) {
    int32_t before = best_score;
    for (int i = 0; i < count; i++) {
      Candidate& c = table[i];
      if (c.score >= 0 || c.score >= before) {
        symrec* arg_type = arg->value.as<symrec>();
        c.score += score_arg(c, k, nargs, arg_type);
        if (maint_resolve()) {
          defn* param = sem_nth_param(c.def, k);
          trace_line("sem_resolve: after arg %d for function %lx new score is %d, arg type %lx, param type %lx", k,
                     hx(c.def), c.score, hx(arg_type), hx(param ? param->typeof : nullptr));
        }
      }
      if (c.score > best_score) {
        best = i;
        best_score = c.score;
      }
    }
  }

  // Inside a method's body, overloads of the open method's own qualifier
  // are preferred. Whether a candidate takes part is judged by the best score
  // before this step, so that of equal scores none misses out for its place.
  if (glbOpenDef && st_get_declin(glbOpenDef)) {
    int32_t before = best_score;
    for (int i = 0; i < count; i++) {
      Candidate& c = table[i];
      if (!(c.score >= 0 || c.score >= before)) continue;
      if (c.def->qual == glbOpenDef->qual) c.score += 3;
      if (c.score > best_score) {
        best = i;
        best_score = c.score;
      }
    }
  }

  // Choice: the last of the highest scores, unless every score is negative.
  // A candidate that takes every argument without its variable arity comes
  // before one that needs it; among those that tie, the most specific.
  table[count] = Candidate{table[0].def, 0, 0, false};  // the sentinel
  int chosen = -1;
  if (count == 1) {
    chosen = 0;
  } else {
    bool fixed_fits = false;
    for (int i = 0; i < count; i++)
      if (table[i].score >= 0 && !table[i].spread) fixed_fits = true;
    int top = -1;
    for (int i = 0; i < count; i++)
      if (!(fixed_fits && table[i].spread) && (top < 0 || table[i].score >= table[top].score)) top = i;
    if (table[top].score >= 0) chosen = most_specific(table, count, top, nargs);
  }
  if (maint_resolve()) {
    const Candidate& c = table[chosen >= 0 ? chosen : count];
    trace_line("sem_resolve %s score %d func %lx", c.def->name ? c.def->name : "", c.score, hx(c.def));
  }

  if (chosen < 0) {
    // Of the best mismatched candidates, one without variable arity.
    for (int i = 0; i < count && table[best].spread; i++)
      if (!table[i].spread && table[i].score >= table[best].score) best = i;
    bool unique = true;
    for (int i = 0; i < count; i++)
      if (i != best && table[i].score >= table[best].score) unique = false;
    if (unique) {
      if (maint_resolve()) trace_line("sem_resolve: syntax/warning - unique function but with mismatch");
      return table[best].def;
    }
    if (sem_templtype_match) return table[best].def;
    if (tr(0x1000000)) msg_syntax("warning", "matching function not unique", table[best].def->name);
    fnc_match(start, end);
    return table[best].def;
  }
  if (table[chosen].score < 0) fnc_match(start, end);
  return table[chosen].def;
}

// ---------------------------------------------------------------------------
// Operators

namespace {

// The operator classes, found by an operator's first two characters; a
// one-character entry matches a one-character operator only.
const char* const kOperatorClasses[] = {
    "+",  "-",  "*",  "/",  "<=", "<",  ">",  ">=", "==", "!=", ">>",
    "=",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "->*",
};
constexpr int kOperatorClassCount = sizeof kOperatorClasses / sizeof kOperatorClasses[0];

int operator_class(const char* op) {
  if (!op || !*op) return -1;
  bool one_char = op[1] == '\0';
  for (int i = 0; i < kOperatorClassCount; i++) {
    const char* entry = kOperatorClasses[i];
    if (entry[1] == '\0') {
      if (one_char && entry[0] == op[0]) return i;
    } else if (!one_char && entry[0] == op[0] && entry[1] == op[1]) {
      return i;
    }
  }
  return -1;
}

// A literal's type as the findings of arithmetic and conversions count it:
// a long literal as int, a double one as float, as when every literal was
// typed one of those two. So casting x * 1000L to int or a float to d * 0.5
// writes what it wrote before; calls and result types see the literal's own
// type.
symrec* literal_stand_in(symrec* type) {
  if (type == sem_types.long_literal) return sem_types.int_type;
  if (type == sem_types.double_literal) return sem_types.float_type;
  return type;
}

bool is_string_class_type(symrec* type) {
  return type && jav_builtins.string_type && skip_renames(type) == jav_builtins.string_type;
}

// Expressions typed as Java types them, counted by the findings as they were
// typed before: a comparison is a boolean that the findings count as its
// left operand (an equality as int), a conditional has the type of both its
// operands and is counted as its middle one. Such a type is a record of its
// own (a basic one of the same kind, else a reference around the type),
// one per pair of types, so that calls see the one and the findings the
// other. The records live as long as the invocation's symbol table.
struct StandIn {
  symrec* typed;
  symrec* counted;
};
std::map<const symrec*, StandIn> stand_ins;
std::map<std::pair<const symrec*, const symrec*>, typedecl*> stand_in_records;

// The type calls see.
symrec* call_type(symrec* type) {
  auto found = stand_ins.find(type);
  return found != stand_ins.end() ? found->second.typed : type;
}

// The type the findings count (a lambda as unknown).
symrec* counted_type(symrec* type) {
  if (type && type == sem_types.lambda_type) return nullptr;
  auto found = stand_ins.find(type);
  return found != stand_ins.end() ? found->second.counted : type;
}

// `typed` for calls, counted as `counted` is.
symrec* counted_as(symrec* typed, symrec* counted) {
  symrec* t = call_type(typed);
  symrec* c = counted_type(counted);
  if (!t || counted_type(typed) == c) return typed;
  if (t == c) return t;
  typedecl*& record = stand_in_records[{t, c}];
  if (!record) {
    record = st_add_typedecl(is_basic(t->kind) ? t->kind : DK_REFERENCE);
    if (record->kind == DK_REFERENCE) st_add_typeof(record, t);
    stand_ins[record] = StandIn{t, c};
  }
  return record;
}

// The basic kind of a basic type or of a boxed class of java.lang, else 0.
int unboxed_kind(symrec* type) {
  symrec* t = skip_renames(type);
  if (is_basic(sem_kind(t))) return t->kind;
  scope* members = members_of(t);
  defn* klass = members ? members->container : nullptr;
  scope* lang = glbJavaLangPackage ? st_get_defof(glbJavaLangPackage->typeof) : nullptr;
  if (!klass || !klass->name || !lang || klass->defin != lang) return 0;
  static const struct {
    const char* name;
    uint8_t kind;
  } kBoxes[] = {{"Boolean", DK_BOOL}, {"Byte", DK_BYTE},   {"Short", DK_SHORT}, {"Character", DK_CHAR},
                {"Integer", DK_INT},  {"Long", DK_LONG}, {"Float", DK_FLOAT}, {"Double", DK_DOUBLE}};
  for (const auto& box : kBoxes)
    if (std::strcmp(klass->name, box.name) == 0) return box.kind;
  return 0;
}

// Whether `v` is an int constant that a value of the narrower `kind` holds.
bool constant_fits(int kind, const YYSTYPE_JAVA& v) {
  if (!v.is_constant() || sem_kind(skip_renames(call_type(v.expr_type()))) != DK_INT) return false;
  int32_t x = v.constant();
  if (kind == DK_BYTE) return x >= -128 && x <= 127;
  if (kind == DK_SHORT) return x >= -32768 && x <= 32767;
  if (kind == DK_CHAR) return x >= 0 && x <= 0xffff;
  return false;
}

// The kind of a conditional of two numeric operands of the kinds `km`, `kl`.
int conditional_numeric_kind(int km, int kl, const YYSTYPE_JAVA& middle, const YYSTYPE_JAVA& last) {
  if (km == kl) return km;
  if ((km == DK_BYTE && kl == DK_SHORT) || (km == DK_SHORT && kl == DK_BYTE)) return DK_SHORT;
  if (constant_fits(km, last)) return km;
  if (constant_fits(kl, middle)) return kl;
  for (int k : {DK_DOUBLE, DK_FLOAT, DK_LONG})
    if (km == k || kl == k) return k;
  return DK_INT;
}

// A basic type of `kind`: the middle operand's or the last one's when it is
// one, else the well-known record.
symrec* basic_of_kind(int kind, symrec* middle, symrec* last) {
  if (sem_kind(skip_renames(call_type(middle))) == kind) return middle;
  if (sem_kind(skip_renames(call_type(last))) == kind) return last;
  typedecl* const known[] = {sem_types.bool_type,  sem_types.byte_type,  sem_types.short_type, sem_types.char_type,
                             sem_types.int_type,   sem_types.long_type,  sem_types.float_type, sem_types.double_type};
  for (typedecl* t : known)
    if (t && t->kind == kind) return t;
  return sem_types.int_type;
}

// Whether a type is a class without members of its own, or an array of
// one: a type variable that a generic call did not fill in, or a class not
// read. It tells little of the value.
bool vague_class(symrec* type) {
  symrec* t = skip_renames(type);
  for (int step = 0; is_indexed(sem_kind(t)) && step < kTypeWalkSteps; step++)
    t = skip_renames(static_cast<typedecl*>(t)->typeof);
  return is_class_kind(sem_kind(t)) && t != object_class_type() && !st_get_first_defn(members_of(t));
}

// Whether null's type (Object's) stands better for a conditional of null
// and `type`: a basic value is boxed, to a class this analyzer may not know;
// a vague class fits fewer parameters than Object.
bool null_stands_for(symrec* type) { return is_basic(sem_kind(skip_renames(type))) || vague_class(type); }

// The type calls see of `c ? middle : last`.
symrec* conditional_call_type(const YYSTYPE_JAVA& middle, const YYSTYPE_JAVA& last) {
  symrec* m = middle.expr_type();
  symrec* l = last.expr_type();
  symrec* cm = call_type(m);
  symrec* cl = call_type(l);
  if (cm == cl) return m;
  // An unknown operand or null takes the other operand's type, unless null's
  // stands better for it.
  symrec* null_type = jav_builtins.object_ref;
  if (!cl || cl == null_type) return null_stands_for(cm) ? l : m;
  if (!cm || cm == null_type) return null_stands_for(cl) ? m : l;
  // A lambda takes the type the other operand gives it.
  if (cm == sem_types.lambda_type) return l;
  if (cl == sem_types.lambda_type) return m;
  symrec* sm = skip_renames(cm);
  symrec* sl = skip_renames(cl);
  if (sm == sl) return m;
  int km = unboxed_kind(cm);
  int kl = unboxed_kind(cl);
  if (km == DK_BOOL && kl == DK_BOOL) return basic_of_kind(DK_BOOL, m, l);
  if (km && kl && km != DK_BOOL && kl != DK_BOOL)
    return basic_of_kind(conditional_numeric_kind(km, kl, middle, last), m, l);
  if (!is_basic(sem_kind(sm)) && !is_basic(sem_kind(sl))) {
    if (match_types(cm, cl, 0) >= MATCH_STANDARD) return l;
    if (match_types(cl, cm, 0) >= MATCH_STANDARD) return m;
    // Two vague classes (the type variables of a generic call's result and
    // of its argument, say) may well be the same.
    if (vague_class(cm) && vague_class(cl)) return m;
  }
  symrec* object = object_class_type();
  return object ? object : m;
}

}  // namespace

symrec* sem_conditional_type(const YYSTYPE_JAVA& middle, const YYSTYPE_JAVA& last) {
  return counted_as(conditional_call_type(middle, last), middle.expr_type());
}

// The operands' types the findings count decide which of the two operands'
// types is the result.
symrec* sem_arith_result_type(const char* op, symrec* left, symrec* right, filedef* file, int32_t line,
                              int32_t column, int32_t code) {
  symrec* counted_left = counted_type(left);
  symrec* counted_right = counted_type(right);
  int kl = sem_kind(counted_left);
  int kr = sem_kind(counted_right);
  SourcePos start{file, line, column > 2 ? column - 2 : 0};
  SourcePos end{file, line, column + 3};
  int cls = operator_class(op);
  if (cls < 0) return left;
  // A comparison is a boolean, which the findings count as its left operand.
  if (cls >= 4 && cls <= 7) return counted_as(sem_types.bool_type, left);
  if (cls == 20) return right;
  if (cls == 8 || cls == 9) {
    kl = sem_kind(literal_stand_in(counted_left));
    kr = sem_kind(literal_stand_in(counted_right));
    if ((is_floating(kl) && is_integral(kr)) || (is_integral(kl) && is_floating(kr)))
      qcm_info1("ExpUnclear", start, end, nullptr);
    // An equality is a boolean, which the findings count as an int.
    return counted_as(sem_types.bool_type, sem_types.int_type);
  }
  if (cls == 10) {
    if (st_kind_in_list(kl, kSignedKinds)) qcm_info3("ExpConvert", start, end, 7);
    return left;
  }
  if (cls == 11 || (cls >= 14 && cls <= 19)) {
    ExpConvert(right, left, start, end, code);
    return left;
  }
  // Arithmetic: "+", "-", "*", "/", "+=", "-=".
  if (is_floating(kl) && is_integral_or_enum(kr)) return left;
  if ((is_integral(kl) || kl == DK_ENUM) && is_floating(kr)) return right;
  if (is_integral_or_enum(kl) && is_integral_or_enum(kr)) {
    int rank_l = kl == DK_ENUM ? DK_INT : kl;
    int rank_r = kr == DK_ENUM ? DK_INT : kr;
    return rank_r > rank_l ? right : left;
  }
  bool additive = cls == 0 || cls == 1 || cls == 12 || cls == 13;
  if (kl == DK_POINTER) {
    if (is_integral_or_enum(kr) && additive) return left;
    if (kr == DK_POINTER && (cls == 1 || cls == 13)) return sem_types.int_type;
  } else if (is_floating(kl) && is_floating(kr)) {
    return kr > kl ? right : left;
  }
  if ((cls == 0 || cls == 12) && (is_string_class_type(counted_left) || is_string_class_type(counted_right)))
    return jav_builtins.string_ref;
  if (!counted_right) return left;
  if (!counted_left) return right;
  qcm_info3("ExpConvert", start, end, 8);
  return left;
}

symrec* sem_binaryop(const char* op, const YYSTYPE_JAVA* left, const YYSTYPE_JAVA* right, filedef* file,
                     int32_t line, int32_t column) {
  symrec* lt = left ? left->expr_type() : nullptr;
  symrec* rt = right ? right->expr_type() : nullptr;
  int32_t code = right ? right->code() : 0;
  return sem_arith_result_type(op, lt, rt, file, line, column, code);
}

symrec* sem_unaryop(const char*, symrec* type, filedef*, int32_t, int32_t) { return type; }

// ---------------------------------------------------------------------------
// The conversion check

namespace {

constexpr int32_t kLiteralCode = 0x103;

// Groups of the nested size comparison: integral, floating, each other kind.
int size_group(int k) { return is_integral(k) ? 1 : is_floating(k) ? 2 : 100 + k; }

void convert_problem(int reason, SourcePos start, SourcePos end, const char* text) {
  qcm_info3("ExpConvert", start, end, reason);
  if (tr(TR_GENERAL)) trace_line("ExpConvert(%d) %s", reason, text);
}

}  // namespace

void ExpConvert(symrec* expr_type, symrec* target, SourcePos start, SourcePos end, int32_t code) {
  symrec* e = skip_renames(literal_stand_in(counted_type(expr_type)));
  symrec* t = skip_renames(target);
  if (!e || !t) return;
  for (int pass = 1; pass <= kTypeWalkSteps; pass++) {
    bool nested = pass > 1;
    int ke = e->kind;
    int kt = t->kind;
    if (e == t || kt == DK_VOID || (nested && ke == DK_VOID)) return;
    if (ke == kt && (ke == DK_VOID || is_basic(ke))) return;
    if (code == kLiteralCode && is_basic_or_enum(kt)) return;
    if ((st_kind_in_list(ke, kSignedKinds) && st_kind_in_list(kt, kUnsignedKinds)) ||
        (st_kind_in_list(ke, kUnsignedKinds) && st_kind_in_list(kt, kSignedKinds))) {
      convert_problem(1, start, end, "signed vs. unsigned");
      return;
    }
    if (code == kLiteralCode && kt == DK_POINTER) return;
    if (is_indexed(ke) != is_indexed(kt)) {
      convert_problem(2, start, end, "indexed vs. not indexed");
      return;
    }
    if (!is_indexed(ke)) {
      int se = size_value(ke);
      int st = size_value(kt);
      if (se > st) {
        convert_problem(3, start, end, "incompatible size");
        return;
      }
      if (nested && se == st && size_group(ke) != size_group(kt)) {
        convert_problem(5, start, end, "component types are different");
        return;
      }
      if (nested && se < st) {
        convert_problem(4, start, end, "components of unequal size");
        return;
      }
      // The final comparison: basic kinds and enums are one group, pointers
      // and arrays another (on the target's side), every other kind its own.
      int group_e = is_basic_or_enum(ke) ? 1 : 100 + ke;
      int group_t = is_basic_or_enum(kt) ? 1 : is_indexed(kt) ? 2 : 100 + kt;
      if (group_e != group_t) {
        qcm_info3("ExpConvert", start, end, 6);
        if (tr(TR_GENERAL))
          trace_line("ExpConvert(6) different types iteration=%d exptype=%lx casttype=%lx ek=%d ck=%d", pass, hx(e),
                     hx(t), ke, kt);
      }
      return;
    }
    // Both indexed: compare the element types.
    e = sem_typeof(e);
    t = sem_typeof(t);
  }
}

// ---------------------------------------------------------------------------
// Names, initializers, the start of an invocation

const char* sem_tag_name(int kind, const char* name, int force) {
  if (name && *name) {
    if (!force) return name;
    const char* prefix = kind == DK_UNION ? "union-" : kind == DK_STRUCT ? "struct-" : "enum-";
    return pool_strcat2(prefix, name);
  }
  filedef* file = lx_token.pos.file;
  const char* base = "unnamed";
  if (file && file->name && *file->name) {
    const char* slash = std::strrchr(file->name, '/');
    base = slash ? slash + 1 : file->name;
  }
  return gen_uniquename("#", base, file, lx_token.pos.line);
}

void sem_attach_init(defn* variable, expdesc* value, filedef* file, int32_t line, int32_t column) {
  if (!variable) return;
  SourcePos pos{file, line, column};
  expdesc* target = sem_mkexpr(ED_NAME, nullptr, variable, nullptr, pos);
  st_set_init(variable, sem_mkexpr(ED_ASSIGN, target, nullptr, value, pos));
  variable->flags |= DF_HAS_INIT;
}

void sem_parse_init() {
  // The stand-ins of the last invocation went with its symbol table.
  stand_ins.clear();
  stand_in_records.clear();
  sem_types.int_type = st_add_typedecl(DK_INT);
  sem_types.char_type = st_add_typedecl(DK_CHAR);
  sem_types.float_type = st_add_typedecl(DK_FLOAT);
  sem_types.bool_type = st_add_typedecl(DK_BOOL);
  sem_types.void_type = st_add_typedecl(DK_VOID);
  sem_types.byte_type = st_add_typedecl(DK_BYTE);
  sem_types.double_type = st_add_typedecl(DK_DOUBLE);
  sem_types.long_type = st_add_typedecl(DK_LONG);
  sem_types.short_type = st_add_typedecl(DK_SHORT);
  sem_types.long_literal = st_add_typedecl(DK_LONG);
  sem_types.double_literal = st_add_typedecl(DK_DOUBLE);
  sem_types.lambda_type = st_add_typedecl(DK_FUNCTYPE);

  sem_implicit_one = YYSTYPE_JAVA{};
  sem_implicit_one.set_code(kLiteralCode);
  sem_implicit_one.set_byte2(0);
  sem_implicit_one.set_byte3(1);
  sem_implicit_one.set_expr_type(sem_types.int_type);
  sem_implicit_one.set_expr_pos(kZeroPos);

  glbOpenDef = nullptr;
  glbDeclType = nullptr;
  glbClassPath = "";
  glbPackagePath = "";
  glbOpenClass = nullptr;
  glbPackageScope = nullptr;
  glbNameContext = 0;
  glbExpOpCnt = 0;
  glbExpCallCnt = 0;
  lx_open_generics = 0;
  yy_clear_pending();
}

}  // namespace jv
