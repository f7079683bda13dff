// The steps of the grammar's declaration actions (see decl_actions.h).
#include "decl_actions.h"

#include <cstring>

#include "classes.h"
#include "decl_state.h"
#include "diag.h"
#include "file_track.h"
#include "memory.h"
#include "run_state.h"
#include "symtab.h"
#include "token.h"
#include "token_codes.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

namespace {

// TEMPORARY until the name resolution joins: a name resolves to the
// definition that the token layer found for its last component.
defn* resolve_name(defn* /*prefix*/, SourcePos /*prefix_pos*/, defn* token_def, const char* /*name*/,
                   SourcePos /*name_pos*/, int /*maybe_class*/) {
  return token_def;
}

expdesc* new_expr(int32_t kind, expdesc* ed1, defn* def, expdesc* ed2, SourcePos pos) {
  auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc), TAG_EXPR));
  e->kind = kind;
  e->ed1 = ed1;
  ed_set_def(e, def);
  e->ed2 = ed2;
  e->pos = pos;
  return e;
}

bool is_variable_kind(const defn* d) { return d != nullptr && d->kind >= 13 && d->kind <= 25; }

// The parameter scope of a method, or null.
scope* parameter_scope(const defn* method) {
  const auto* type = static_cast<const typedecl*>(method->typeof);
  return type != nullptr && type->kind == DK_FUNCTYPE ? type->params : nullptr;
}

}  // namespace

void yy_zero(YYSTYPE_JAVA* value) { *value = YYSTYPE_JAVA{}; }

void yy_qual_first(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* name) {
  defn* token_def = glbNameContext == IMPORT ? nullptr : name->def();
  int maybe_class = glbFirstProcessing != 0 && glbNameContext != PACKAGE ? 1 : 0;
  defn* def = resolve_name(nullptr, SourcePos{}, token_def, name->text(), name->pos(), maybe_class);
  PoolList* names = lst_append(nullptr, name->text());
  *value = YYSTYPE_JAVA{};
  value->set_qual(def, name->pos(), names, nullptr);
}

void yy_qual_next(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* prefix, const YYSTYPE_JAVA* name) {
  defn* prefix_def = prefix->qual_def();
  expdesc* object = is_variable_kind(prefix_def) ? new_expr(ED_DEREF, prefix->qual_object(), prefix_def, nullptr, prefix->qual_pos())
                                                 : nullptr;
  defn* def = resolve_name(prefix_def, prefix->qual_pos(), name->def(), name->text(), name->pos(),
                           glbFirstProcessing != 0 ? 1 : 0);
  PoolList* names = lst_append(prefix->qual_names(), name->text());
  *value = YYSTYPE_JAVA{};
  value->set_qual(def, name->pos(), names, object);
}

void yy_type_arguments_closed() {
  if (lx_open_generics > 0) lx_open_generics--;
}

void yy_brackets(YYSTYPE_JAVA* value, int32_t count) {
  *value = YYSTYPE_JAVA{};
  value->set_word_int(2, count);
}

void yy_basic_type(YYSTYPE_JAVA* value, int kind) {
  typedecl* type = st_add_typedecl(kind);
  SourcePos at = value->pos();
  st_set_pos(type, at.file, at.line, at.column);
  value->set_word_ptr(1, nullptr);
  value->set_word_ptr(5, nullptr);
  value->set_type(type);
}

void yy_annotation_type(const YYSTYPE_JAVA* type) { gen_typeref(type->qual_def(), type->qual_pos()); }

void yy_pass_chain(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list) {
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, list.word_ptr<void>(1));
}

void yy_type_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name) {
  nameSeq* rest = list != nullptr ? list->word_ptr<nameSeq>(1) : nullptr;
  SourcePos at = name.pos();
  nameSeq* chain = st_mk_nameseq_alt(name.text(), at.file, at.line, at.column, rest);
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, chain);
}

void yy_throws_refs(const YYSTYPE_JAVA& list) {
  for (const auto* e = list.word_ptr<ClassSeq>(1); e != nullptr; e = e->next)
    gen_typeref(e->def, SourcePos{e->file, e->line, e->column});
}

void yy_count_statement() { st_inc_stmtcnt(lx_token.pos.file); }

void yy_modifier(YYSTYPE_JAVA* value, uint32_t bits) { value->w[6] = bits; }

void yy_modifiers(YYSTYPE_JAVA* value, uint32_t bits) {
  value->w[6] = bits;
  glbModifiers = bits;
}

void yy_modifiers_none(YYSTYPE_JAVA* value) {
  *value = YYSTYPE_JAVA{};
  glbModifiers = 0;
  value->set_word_pos(2, lx_token.pos);
}

// TEMPORARY until the class search joins: no import stops the parse.
bool yy_import_on_demand(const YYSTYPE_JAVA* /*name*/) { return false; }

void yy_delayed_method_start(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token) {
  defn* method = token.def();
  glbOpenClass = nullptr;
  scope* params = method != nullptr && method->kind == DK_FUNCTION ? parameter_scope(method) : nullptr;
  if (params == nullptr) {
    // A body whose token carries no method is parsed in a scope of its own.
    st_add_scope("- error -");
    method = st_add_defn(DK_FUNCDECL, "-error-");
  } else {
    if (tr(TR_CAPTURE | TR_GENERAL)) trace_line("Reprocessing delayed function %s", method->name);
    st_reopen_scope(params);
    gen_def(method, nullptr, "");
  }
  *value = YYSTYPE_JAVA{};
  glbOpenDef = method;
  lx_open_generics = 0;
}

void yy_delayed_method_end(YYSTYPE_JAVA* value) {
  yy_waiting(value);
  st_close_scope();
  gen_endfunc(glbOpenDef, lx_token.pos.line, lx_stmt_lines);
  glbOpenDef = nullptr;
  lx_open_generics = 0;
}

void yy_delayed_initializer(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& list) {
  // The field or enum constant the initializer belongs to.
  defn* variable = token.def();
  auto* e = list.word_ptr<expdesc>(1);
  if (variable != nullptr) {
    SourcePos at{};
    st_get_pos(&at, variable);
    e = new_expr(ED_ASSIGN, new_expr(ED_NAME, nullptr, variable, nullptr, at), nullptr, e, at);
  }
  gen_exprsetsreads(e);
  gen_addinitexpr(e);
  gen_endblock();
  yy_zero(value);
}

void yy_delayed_error() {
  if (glbOpenDef != nullptr) {
    gen_endblock();
    st_close_scope();
    glbOpenDef = nullptr;
  }
  lx_open_generics = 0;
}

}  // namespace jv
