// Accessors of symbol-table records.
//
// Callers often hold "a definition or a type" without knowing which; these
// functions take the shared first word (symrec), look at the kind, and read
// or write only the fields that the kind's record form has. Anything else
// reads as nothing and is not written.
#include "symtab.h"

namespace {

const DefKind kinds_with_type[] = {
    DK_VARDECL,  DK_VARIABLE, DK_PARAMETER, DK_STRUCTMEMB, DK_ENUMMEMB,
    DK_FUNCTION, DK_FUNCDECL, DK_TAG,       DK_TYPEDEF,    DK_POINTER,
    DK_RENAME,   DK_ARRAY,    DK_REFERENCE, DK_FUNCTYPE,   DK_UNDEF,
};

const DefKind kinds_with_members[] = {
    DK_STRUCT, DK_UNION, DK_CLASS, DK_FUNCTYPE, DK_TEMPLTYPE, DK_NAMESPACE, DK_UNDEF,
};

// Definitions that carry a type (kinds function to tag).
bool defn_has_type_field(int kind) { return kind >= DK_FUNCTION && kind <= DK_TAG; }

// Type records whose third field is a type rather than a member scope.
bool type_has_type_field(int kind) {
  switch (kind) {
    case DK_RENAME:
    case DK_POINTER:
    case DK_ENUM:
    case DK_ARRAY:
    case DK_FUNCTYPE:
    case DK_REFERENCE:
      return true;
    default:
      return false;
  }
}

bool is_aggregate_or_namespace(int kind) { return kind >= DK_STRUCT && kind <= DK_NAMESPACE; }

}  // namespace

SourcePos* st_get_pos(SourcePos* out, const symrec* rec) {
  *out = SourcePos{};
  if (!rec) return out;
  // A keyword has no SourcePos: its dialect mask sits where `pos` begins.
  if (st_is_defn_kind(rec->kind) && rec->kind != DK_KEYWORD)
    *out = static_cast<const defn*>(rec)->pos;
  else if (st_is_type_kind(rec->kind))
    *out = static_cast<const typedecl*>(rec)->pos;
  return out;
}

void st_set_pos(symrec* rec, filedef* file, int32_t line, int32_t column) {
  if (!rec) return;
  SourcePos p{file, line, column};
  if (st_is_defn_kind(rec->kind) && rec->kind != DK_KEYWORD)
    static_cast<defn*>(rec)->pos = p;
  else if (st_is_type_kind(rec->kind))
    static_cast<typedecl*>(rec)->pos = p;
}

int32_t st_get_size(const typedecl* t) {
  if (!t) return 0;
  switch (t->kind) {
    case DK_BOOL:
    case DK_INT:
    case DK_UINT:
    case DK_FLOAT:
    case DK_ENUM:
      return 4;
    case DK_CHAR:
    case DK_SCHAR:
    case DK_UCHAR:
      return 1;
    case DK_WCHAR_T:
    case DK_SHORT:
    case DK_USHORT:
      return 2;
    case DK_LONG:
    case DK_ULONG:
    case DK_POINTER:
    case DK_FUNCTYPE:
    case DK_REFERENCE:
      return glbM64 ? 8 : 4;
    case DK_LLONG:
    case DK_ULLONG:
    case DK_DOUBLE:
    case DK_LDOUBLE:
    case DK_LLDOUBLE:
      return 8;
    case DK_ARRAY:
    case DK_STRUCT:
    case DK_UNION:
    case DK_CLASS:
      return t->size;
    default:
      return 0;
  }
}

void st_set_size(typedecl* t, int32_t size) {
  if (t && (t->kind == DK_ARRAY || is_aggregate_or_namespace(t->kind))) t->size = size;
}

symrec* st_get_typeof(const symrec* rec) {
  if (!rec) return nullptr;
  if (defn_has_type_field(rec->kind)) return static_cast<const defn*>(rec)->typeof;
  if (type_has_type_field(rec->kind)) return static_cast<const typedecl*>(rec)->typeof;
  return nullptr;
}

// A definition's type is always a type record; a type record's type word may
// also name a definition (a rename names its typedef or tag). Records whose
// form has no type word (macros, keywords, basic types, aggregates) are left
// alone.
void st_add_typeof(symrec* rec, symrec* type) {
  if (!rec) return;
  if (defn_has_type_field(rec->kind))
    static_cast<defn*>(rec)->typeof = st_as_typedecl(type);
  else if (type_has_type_field(rec->kind))
    static_cast<typedecl*>(rec)->typeof = type;
}

scope* st_get_defof(const symrec* rec) {
  if (!rec) return nullptr;
  if (rec->kind == DK_FUNCTYPE) return static_cast<const typedecl*>(rec)->params;
  if (is_aggregate_or_namespace(rec->kind)) return static_cast<const typedecl*>(rec)->defof;
  return nullptr;
}

void st_add_defof(defn* container, typedecl* t, scope* sc) {
  if (!t) return;
  if (t->kind == DK_FUNCTYPE)
    t->params = sc;
  else if (is_aggregate_or_namespace(t->kind))
    t->defof = sc;
  else
    return;
  if (container && sc) sc->container = container;
}

defn* st_get_members(const typedecl* e) { return e && e->kind == DK_ENUM ? e->first : nullptr; }

// Enumerators are chained through their declaration links, in order.
void st_add_members(typedecl* e, defn* enumerator) {
  if (!e || e->kind != DK_ENUM || !enumerator || enumerator == e->last) return;
  enumerator->declin = nullptr;
  if (e->last)
    e->last->declin = enumerator;
  else
    e->first = enumerator;
  e->last = enumerator;
}

int st_kind_in_list(int kind, const DefKind* list) {
  for (; list && *list != DK_UNDEF; ++list)
    if (*list == kind) return 1;
  return 0;
}

int st_has_typeof(int kind) { return st_kind_in_list(kind, kinds_with_type); }
int st_has_defof(int kind) { return st_kind_in_list(kind, kinds_with_members); }
