// Base clauses, namespaces, namespace aliases, using declarations and using
// directives.
#include "class_actions.h"

#include "decl_actions.h"
#include "declarations.h"
#include "diag.h"
#include "grammar_support.h"
#include "pool.h"
#include "type_queries.h"
#include "writer.h"

namespace {

void set_pos(symrec* r, SourcePos pos) { st_set_pos(r, pos.file, pos.line, pos.column); }

const char* text_or(const char* text, const char* fallback) { return text && *text ? text : fallback; }

// The scope of the innermost named namespace being read.
scope* open_namespace = nullptr;

bool typedef_visible(const char* name) { return name && st_get_defn(name, DK_TYPEDEF) != nullptr; }

// The member scope of a namespace tag, or of what a namespace alias renames.
scope* namespace_scope_of(defn* d) {
  if (!d) return nullptr;
  if (d->kind == DK_TAG) return st_get_defof(st_get_typeof(d));
  if (d->kind == DK_TYPEDEF) return st_get_defof(skip_renames(st_as_typedecl(st_get_typeof(d))));
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Base classes

void yy_base_specifier(YYSTYPE* out, const YYSTYPE& name) {
  TokValue base = name.tok;
  yy_fresh(out);
  out->tok = base;
  if (!base.def) return;
  gen_declref(sem_cur_class, sem_naming_defn_of_type(base.def), base.pos);
  st_add_derivedfrom(st_current_scope(), st_get_defof(sem_typeof(base.def)));
}

void yy_base_list(YYSTYPE* out, const YYSTYPE* list, const YYSTYPE& base) {
  PoolList* bases = list ? list->bases.bases : nullptr;
  defn* def = base.tok.def;
  yy_fresh(out);
  out->bases.bases = def ? lst_append(bases, ListValue(def)) : bases;
}

void yy_base_name_identifier(const YYSTYPE& id) {
  if (!typedef_visible(id.tok.text)) msg_information("unknown base class %s", text_or(id.tok.text, ""));
}

void yy_base_name_template(const YYSTYPE& id) {
  defn* t = id.tok.text ? st_get_defn(id.tok.text, DK_TYPEDEF) : nullptr;
  if (t)
    gen_typeref(t, nullptr, id.tok.pos);
  else
    msg_information("unknown base class %s", text_or(id.tok.text, ""));
}

void yy_base_name_unknown(const YYSTYPE& id) { msg_information("unknown base class %s", text_or(id.tok.text, "")); }

void yy_inject_base_names(const YYSTYPE& bases) {
  PoolList* list = bases.bases.bases;
  for (PoolNode* n = list ? list->first : nullptr; n; n = n->next) {
    defn* b = n->value.as<defn>();
    if (!b || sem_lookup_here(b)) continue;
    defn* t = sem_insert_typedef(0, text_or(b->name, "???"), b, SourcePos{}, SourcePos{});
    if (t) t->text = b->text;
  }
}

// ---------------------------------------------------------------------------
// Namespaces

void yy_namespace_head(YYSTYPE* out, YYSTYPE* name) {
  TokValue& id = name->tok;
  NamespaceValue v{};
  v.kind = DK_NAMESPACE;
  v.saved_nspath = nspath;
  v.saved_scope = st_current_scope();
  v.saved_open_namespace = open_namespace;
  defn* d = id.def;
  if (d && d->kind == DK_TAG && d->defin == st_current_scope() && namespace_scope_of(d)) {
    // Opened again: the namespace continues its scope.
    st_reopen_scope(namespace_scope_of(d));
  } else {
    typedecl* t = st_add_typedecl(DK_NAMESPACE);
    d = st_add_defn(DK_TAG, text_or(id.text, "???"));
    id.def = d;
    scope* sc = st_add_scope("#namespace");
    st_add_defof(d, t, sc);
    st_add_typeof(d, t);
  }
  open_namespace = st_current_scope();
  set_pos(d, id.pos);
  gen_namespace(d, nspath, 1);
  nspath = cpath = d->text ? d->text : "";
  sem_import_namespace_renames(d, v.saved_scope, v.saved_nspath, id.pos);
  lx_lookup_typename = 1;
  yy_fresh(out);
  out->ns = v;
}

void yy_namespace_head_unnamed(YYSTYPE* out) {
  yy_fresh(out);
  out->ns.kind = DK_UNION;  // 40: nothing is opened
  out->ns.saved_nspath = nspath;
  out->ns.saved_scope = st_current_scope();
  out->ns.saved_open_namespace = open_namespace;
  lx_lookup_typename = 1;
}

void yy_namespace_definition(const YYSTYPE& head, int is_inline) {
  NamespaceValue v = head.ns;
  if (v.kind != DK_NAMESPACE) return;
  // Lookups from the enclosing scope reach an inline namespace's members.
  if (is_inline) st_add_derivedfrom(v.saved_scope, st_current_scope());
  yy_reopen(v.saved_scope);
  nspath = cpath = v.saved_nspath ? v.saved_nspath : "";
  open_namespace = v.saved_open_namespace;
}

scope* yy_open_namespace_scope() { return open_namespace; }

void yy_namespace_reset() { open_namespace = nullptr; }

void yy_namespace_alias(const YYSTYPE& alias, const YYSTYPE& target) {
  defn* t = sem_insert_typedef(0, text_or(alias.tok.text, "???"), target.tok.def, alias.tok.pos, target.tok.pos);
  gen_def(t, cur_function, cpath);
}

// ---------------------------------------------------------------------------
// Using declarations and directives

void yy_using_declaration(const YYSTYPE& name) { sem_using_decl(name.tok.def, name.tok.text, name.tok.pos); }

void yy_using_typedef(const YYSTYPE& name, int mode) {
  sem_insert_typedef(mode, name.tok.text, name.tok.def, name.tok.pos, name.tok.pos);
}

void yy_using_directive(const YYSTYPE& name) {
  defn* d = name.tok.def;
  if (scope* s = namespace_scope_of(d)) st_add_derivedfrom(st_current_scope(), s);
  gen_typeref(d, cur_function, name.tok.pos);
}
