// Finishing template heads and declaring alias names.
#include "template_actions.h"

#include "decl_actions.h"
#include "declarations.h"
#include "file_track.h"
#include "grammar_support.h"
#include "option_words.h"
#include "parser.h"
#include "symtab.h"
#include "token_layer.h"
#include "token_queue.h"
#include "writer.h"

namespace {

bool is_variable_kind(int kind) {
  return kind == DK_VARDECL || kind == DK_VARIABLE || kind == DK_PARAMETER || kind == DK_STRUCTMEMB ||
         kind == DK_ENUMMEMB;
}

// The function state that a function head opened ends with its records,
// unless the head stands in a class body, whose own end closes them.
void close_function_head() {
  if (sem_cur_class) return;
  gen_endfunc(cur_function, lx_pos.line, fct_linecount + 1, prev_function);
  cur_function = prev_function;
  prev_function = nullptr;
}

void set_pos(symrec* r, SourcePos pos) { st_set_pos(r, pos.file, pos.line, pos.column); }

// In a class body the token layer reads past "using name = type;" to the
// next member before the alias is declared: the uses of the name it read
// were no type names then.
void reclassify_alias_uses(const char* name) {
  if (name && *name) reclassify_queued_name(name);
}

}  // namespace

void yy_template_declaration(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& declaration) {
  defn* d = declaration.stmt.last_def;
  yy_reopen(head.head.outer_scope);
  if (d) {
    if (sem_scope_created) {
      // A variable stays in the parameter scope except in C++11, where a
      // variable template is a name of its enclosing scope.
      if (!is_variable_kind(d->kind))
        st_set_defin(d, st_current_scope());
      else if ((LanguageFlags & LF_C11) && d->defin == sem_template_scope)
        st_set_defin(d, st_current_scope());
    }
    d->flags |= DF_TEMPLATE;
  }
  --template_depth;
  sem_scope_created = 0;
  sem_template_scope = nullptr;
  yy_fresh(out);
}

void yy_template_function_declaration(YYSTYPE* out, const YYSTYPE& head) {
  sem_scope_created = 0;
  yy_reopen(head.head.outer_scope);
  close_function_head();
  sem_count_statement();
  --template_depth;
  yy_fresh(out);
}

void yy_explicit_instantiation(YYSTYPE* out, const YYSTYPE& what) {
  if (defn* d = what.stmt.last_def) d->flags |= DF_TEMPLATE;
  sem_count_statement();
  yy_fresh(out);
}

void yy_explicit_function_instantiation(YYSTYPE* out) {
  if (cur_function) {
    cur_function->flags |= DF_TEMPLATE;
    close_function_head();
  }
  sem_count_statement();
  yy_fresh(out);
}

void yy_template_function_definition(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& function) {
  defn* f = function.tok.def;
  sem_scope_created = 0;
  yy_reopen(head.head.outer_scope);
  if (f) {
    // A member defined outside its class with its own head keeps the scope
    // of the declaration it completes.
    defn* earlier = f->declin;
    if (!earlier || sem_cur_class) st_set_defin(f, st_current_scope());
    if (!earlier || !(earlier->flags & DF_TEMPLATE)) f->flags |= DF_TEMPLATE;
  }
  --template_depth;
  yy_fresh(out);
  out->tok.def = f;
}

void yy_template_function_starter(YYSTYPE* out, const YYSTYPE& head) {
  sem_scope_created = 0;
  yy_reopen(head.head.outer_scope);
  if (cur_function) {
    st_set_defin(cur_function, st_current_scope());
    cur_function->flags |= DF_TEMPLATE;
    gen_complete_frefs(cur_function, 1, nullptr);
    cur_function = prev_function;
    prev_function = nullptr;
  }
  --template_depth;
  yy_fresh(out);
}

void yy_declaration_or_function(YYSTYPE* out, defn* made) {
  yy_fresh(out);
  out->stmt.last_def = made;
}

DeclSpec yy_specifiers_of_type_name(const YYSTYPE& type_name) {
  DeclSpec ds{};
  ds.typedecl = type_name.tok.type;
  // The type name's qualifiers were folded into its record.
  if (ds.typedecl) ds.cv = ds.typedecl->qual;
  ds.expansion = type_name.tok.expansion;
  return ds;
}

void yy_alias_of_type(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& type_name, const YYSTYPE& semicolon) {
  TokValue n = name.tok;
  DeclSpec ds = yy_specifiers_of_type_name(type_name);
  ds.is_typedef = 1;
  if (!ds.typedecl) ds.typedecl = type_int;
  YYSTYPE declarator;
  yy_fresh(&declarator);
  declarator.decl.name = n.text ? n.text : pool_strdup("");
  declarator.decl.pos = n.pos;
  declarator.decl.pos2 = semicolon.tok.pos;
  defn* d = sem_build_defn(&ds, &declarator.decl, DC_DECLARATION);
  reclassify_alias_uses(n.text);
  yy_fresh(out);
  out->tok.def = d;
  out->tok.expansion = yy_merge_expansion(n.expansion, ds.expansion);
  gen_def(d, cur_function, cpath);
}

void yy_alias_of_identifier(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& identifier) {
  TokValue n = name.tok;
  TokValue r = identifier.tok;
  defn* d = st_add_defn(DK_TYPEDEF, n.text ? n.text : "");
  // Only a typedef or a tag stands for a type: the alias renames it. A
  // qualified name (using t = g::at<N>;) was found by the token layer in its
  // qualifier's scope, which the plain lookup here does not reach.
  defn* t = r.cls ? r.def : nullptr;
  if (!t || (t->kind != DK_TYPEDEF && t->kind != DK_TAG)) t = st_get_defn(r.text ? r.text : "", 0);
  if (!t || (t->kind != DK_TYPEDEF && t->kind != DK_TAG)) t = st_get_defn(r.text ? r.text : "", DK_TAG);
  if (t && (t->kind == DK_TYPEDEF || t->kind == DK_TAG)) {
    typedecl* rename = st_add_typedecl(DK_RENAME);
    st_add_typeof(rename, t);
    rename->pos = r.pos;
    st_add_typeof(d, rename);
  } else {
    st_add_typeof(d, type_int);
  }
  set_pos(d, n.pos);
  qcm_addop(d);
  reclassify_alias_uses(n.text);
  yy_fresh(out);
  out->tok.def = d;
  out->tok.expansion = yy_merge_expansion(n.expansion, r.expansion);
  gen_def(d, cur_function, cpath);
}
