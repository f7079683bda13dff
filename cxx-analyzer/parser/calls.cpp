// Constructor and destructor calls, and the construction step of
// initializers.
//
// A constructor call is a call descriptor whose callee is a use of the
// chosen constructor applied to the object being built: a use of the
// declared variable, a use of a member on the enclosing object, or the
// dereferenced placement of a new-expression. A class that declares no
// constructor is built by building its members (in declaration order) and
// then its bases (in base-list order); a sequence descriptor joins those
// calls. Constructors and destructors are looked up in the class's own
// member scope only: an inherited one constructs the base, not this class.
#include "calls.h"

#include <cstring>
#include <string>

#include "declarations.h"
#include "expr_actions.h"
#include "option_words.h"
#include "overload.h"
#include "parser.h"
#include "pool.h"
#include "streams.h"
#include "type_queries.h"
#include "type_services.h"
#include "writer.h"

namespace {

bool cplusplus() { return (LanguageFlags & LF_ANY_CPP) != 0; }
bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }
bool is_tag(const defn* d) { return d && d->kind == DK_TAG; }


// A special member of the class: "@" + name for its constructors, "~" +
// name for its destructor.
defn* special_member(const defn* tag, char prefix) {
  scope* members = sem_tag_members(tag);
  if (!members || !tag->name) return nullptr;
  std::string name(1, prefix);
  name += tag->name;
  return st_get_defn_in_scope(name.c_str(), members, 0, 0);
}

bool is_reference_type(const defn* param) { return param && param->typeof && param->typeof->kind == DK_REFERENCE; }

// 1-based position of `value` in the list; 0 when it is not there.
int list_position(const PoolList* list, const void* value) {
  int p = 1;
  for (const PoolNode* node = list ? list->first : nullptr; node; node = node->next, ++p)
    if (node->value.pointer() == value) return p;
  return 0;
}

// Whether the member-initializer list names base `base` through one of its
// constructors.
bool base_listed(const PoolList* list, const defn* base) {
  for (const PoolNode* node = list ? list->first : nullptr; node; node = node->next) {
    const defn* d = node->value.as<defn>();
    if (is_function(d) && d->name && d->name[0] && base->name && std::strcmp(d->name + 1, base->name) == 0)
      return true;
  }
  return false;
}

}  // namespace

scope* sem_tag_members(const defn* tag) { return is_tag(tag) ? st_get_defof(tag->typeof) : nullptr; }

defn* sem_class_of_special(const defn* fn) {
  if (!fn) return nullptr;
  defn* owner = nullptr;
  if (fn->defin)
    owner = fn->defin->container;
  else if (fn->name && fn->name[0])
    owner = st_get_defn(fn->name + 1, 0);
  return is_tag(owner) ? owner : nullptr;
}

expdesc* sem_build_call_expr(defn* tag, PoolList* types, expdesc* args, expdesc* object, SourcePos pos, int report,
                             int depth) {
  if (!is_tag(tag) || depth - 1 < 0) return nullptr;
  const int d = depth - 1;
  defn* ctor = special_member(tag, '@');
  if (!ctor && !report) return sem_build_ctor_expr(cur_function, tag, object, nullptr, pos, pos, d);
  defn* chosen = sem_resolve(nullptr, ctor, types, pos, lx_pos, report);
  if (!chosen) return nullptr;
  gen_call(chosen, cur_function, 0, pos);
  expdesc* callee = st_mkexpr(ED_NAME, pos, object, nullptr, chosen);
  args = sem_bind_ref_args(args, chosen);
  return st_mkexpr(ED_CALL, callee->pos, callee, args, nullptr);
}

expdesc* sem_build_ctor_expr(defn* fn, defn* cls, expdesc* object, PoolList* list, SourcePos start, SourcePos end,
                             int depth) {
  if (depth - 1 < 0) return nullptr;
  const int d = depth - 1;
  defn* owner = cls ? cls : sem_class_of_special(fn);
  if (!is_tag(owner)) return nullptr;
  scope* members = sem_tag_members(owner);
  if (!members) return nullptr;
  expdesc* result = nullptr;
  int listed = 0;
  for (defn* m = members->firstdefn; m; m = m->scopenext) {
    if (m->kind != DK_STRUCTMEMB) continue;
    if (int p = list_position(list, m)) {
      // A member initialized before one declared ahead of it: the list
      // does not run in the order the members are built.
      if (p > ++listed) qcm_info1("ClConstr", start, end, nullptr);
      continue;
    }
    typedecl* t = sem_typeof(m);
    if (!t || t->kind < DK_STRUCT) continue;
    expdesc* use = st_mkexpr(ED_NAME, start, object, nullptr, m);
    expdesc* c = sem_build_call_expr(sem_tag_of_type(m->typeof), nullptr, nullptr, use, start, 0, d);
    result = st_mkexpr_seq(result, c, __LINE__);
  }
  for (PoolNode* node = members->derived ? members->derived->first : nullptr; node; node = node->next) {
    scope* base_scope = node->value.as<scope>();
    if (!base_scope || !base_scope->container) break;
    defn* base = base_scope->container;
    if (base_listed(list, base)) continue;
    result = st_mkexpr_seq(result, sem_build_call_expr(base, nullptr, nullptr, object, start, 0, d), __LINE__);
  }
  return result;
}

expdesc* sem_build_member_call(typedecl* type, PoolList* types, SourcePos pos, expdesc* placement, expdesc* init) {
  defn* tag = sem_tag_of_type(type);
  if (is_tag(tag)) {
    if (expdesc* r = sem_build_call_expr(tag, types, init, nullptr, pos, 0, kConstructionDepth)) {
      if (placement) sem_deref_innermost(r, placement);
      return r;
    }
  }
  return st_mkexpr_seq(placement, init, __LINE__);
}

expdesc* sem_bind_ref_args(expdesc* args, defn* fn) {
  expdesc* head = args;
  expdesc* link = nullptr;  // the argument link whose `ed2` is `e`
  expdesc* e = args;
  for (int n = 1; e; ++n) {
    defn* p = sem_nth_param(fn, n);
    if (!p) break;
    if (e->kind == ED_ARG) {
      if (is_reference_type(p)) e->ed1 = st_mkexpr_refderef_(e->ed1, ST_ADDRESS);
      link = e;
      e = e->ed2;
      continue;
    }
    // The last argument: a wrapped one takes its place in the chain.
    if (is_reference_type(p)) {
      expdesc* bound = st_mkexpr_refderef_(e, ST_ADDRESS);
      if (link) link->ed2 = bound;
      else head = bound;
    }
    break;
  }
  return head;
}

expdesc* sem_assign_target(expdesc* e) {
  if (!e) return nullptr;
  if ((e->kind == ED_NAME && !e->ed1 && !e->ed2) || (e->kind == ED_ADDRESS && !e->ed1 && !e->ed2)) {
    gen_typeref(e->def, cur_function, e->pos);
    return nullptr;
  }
  if (e->kind == ED_SUBSCRIPT && e->ed1 && e->ed1->kind == ED_NAME && !e->ed1->ed1 && !e->ed1->ed2 && e->ed2 &&
      e->ed2->kind == ED_CONST_INDEX) {
    gen_typeref(e->ed1->def, cur_function, e->pos);
    return nullptr;
  }
  return st_mkexpr_refderef_(e, ST_ADDRESS);
}

void sem_call_destructor(defn* tag) {
  if (defn* dtor = special_member(tag, '~')) gen_call(dtor, cur_function, 0, lx_pos);
}

void sem_delete_expr(typedecl* type) {
  typedecl* t = skip_renames(type);
  if (t && t->kind == DK_POINTER) t = st_as_typedecl(t->typeof);
  sem_call_destructor(sem_tag_of_type(t));
}

int sem_initializer_construction(int context, DeclValue* d, defn* def, int storage, int is_typedef,
                                 typedecl* type) {
  if (!d || !def) return 0;
  const bool explicit_args = d->init_kind == 2;
  const bool implicit = d->init_kind == 0 && context == DC_DECLARATION && cplusplus() && storage != SC_EXTERN;
  if ((explicit_args || implicit) && !is_typedef && type && type->kind == DK_RENAME) {
    typedecl* t = sem_typeof(type);
    if (t && t->kind >= DK_STRUCT) {
      expdesc* object = st_mkexpr(ED_NAME, d->pos, nullptr, nullptr, def);
      expdesc* r = sem_build_call_expr(sem_tag_of_type(type), d->init_types, d->init_ed, object, d->pos,
                                       explicit_args ? 1 : 0, kConstructionDepth);
      if (!r) return 0;
      def->flags |= DF_HAS_INIT;
      def->init = r;
      return 1;
    }
  }
  if (d->init_kind == 0 || (context != DC_DECLARATION && context != DC_MEMBER)) return 0;
  if (!d->init_types || !d->init_types->first) return 0;
  const SourcePos at = d->init_ed ? d->init_ed->pos : d->pos;
  typedecl* s = skip_renames(d->init_types->first->value.as<typedecl>());
  if (sem_is_aggr_type(s)) {
    sem_conversion_call(type, s, at);
    return 0;
  }
  typedecl* t = skip_renames(type);
  if (t && t->kind == DK_ARRAY)
    ExpConvert(s, sem_typeof(t), d->pos, at, kLiteralOp);
  else
    ExpConvert(s, type, d->pos, at, kLiteralOp);
  return 0;
}
