// The actions of the declaration rules.
#include "decl_actions.h"

#include <cstring>

#include "declarations.h"
#include "diag.h"
#include "expr_actions.h"
#include "file_track.h"
#include "grammar_support.h"
#include "pool.h"
#include "token_layer.h"
#include "token_queue.h"
#include "type_services.h"

namespace {

bool cplusplus() { return (LanguageFlags & LF_ANY_CPP) != 0; }

const PoolNode* const kAnyExpansion = reinterpret_cast<const PoolNode*>(1);

typedecl* new_type(DefKind kind, const SourcePos* pos) {
  typedecl* t = st_add_typedecl(kind);
  if (pos) t->pos = *pos;
  return t;
}

typedecl* rename_of(defn* d, SourcePos pos) {
  typedecl* r = st_add_typedecl(DK_RENAME);
  st_add_typeof(r, d);
  r->pos = pos;
  return r;
}

void set_pos(symrec* r, SourcePos pos) { st_set_pos(r, pos.file, pos.line, pos.column); }

const char* text_or(const char* text, const char* fallback) { return text && *text ? text : fallback; }

// The type record of an enumeration whose enumerators are being read, and
// the tag of a scoped one.
typedecl* cur_enum_type = nullptr;
defn* cur_enum_tag = nullptr;

void static_assert_check(const YYSTYPE& condition) {
  if (condition.expr.is_const && condition.expr.value == 0) msg_syntax("warning", "static_assert violation", "");
}

}  // namespace

const PoolNode* yy_merge_expansion(const PoolNode* a, const PoolNode* b) {
  if (a == b) return a;
  if (a == kAnyExpansion) return b;
  if (b == kAnyExpansion) return a;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Specifiers.

void yy_storage_class(YYSTYPE* v, int storage, int is_typedef) {
  const PoolNode* expansion = v->tok.expansion;
  yy_fresh(v);
  v->ds.storage = storage;
  v->ds.is_typedef = static_cast<uint8_t>(is_typedef);
  v->ds.expansion = expansion;
}

void yy_spec_from_storage(YYSTYPE* v) {
  DeclSpec ds = v->ds;
  yy_fresh(v);
  v->ds.storage = ds.storage;
  v->ds.is_typedef = ds.is_typedef;
  v->ds.expansion = ds.expansion;
}

void yy_spec_from_type(YYSTYPE* v) {
  TokValue t = v->tok;
  yy_fresh(v);
  v->ds.typedecl = t.type;
  v->ds.storage = t.code == tok::AUTO_C11 ? SC_AUTO : SC_NONE;
  v->ds.expansion = t.expansion;
}

void yy_spec_from_qualifier(YYSTYPE* v) {
  TokValue t = v->tok;
  yy_fresh(v);
  v->ds.cv = t.cv;
  v->ds.expansion = t.expansion;
}

void yy_spec_from_modifier(YYSTYPE* v) {
  DeclSpec ds = v->ds;
  yy_fresh(v);
  v->ds.dllspec = ds.dllspec;
  v->ds.prop_get = ds.prop_get;
  v->ds.prop_put = ds.prop_put;
  v->ds.prop_get_pos = ds.prop_get_pos;
  v->ds.prop_put_pos = ds.prop_put_pos;
  v->ds.expansion = ds.expansion;
}

void yy_spec_empty(YYSTYPE* v, const PoolNode* expansion) {
  yy_fresh(v);
  v->ds.expansion = expansion;
}

void yy_merge_specifiers(YYSTYPE* out, const YYSTYPE& first, const YYSTYPE& rest) {
  DeclSpec a = first.ds;
  const DeclSpec& b = rest.ds;
  if (a.storage == 0) a.storage = b.storage;
  a.is_typedef = static_cast<uint8_t>(a.is_typedef | b.is_typedef);
  a.cv = sem_merge_mode(a.cv, b.cv);
  a.typedecl = sem_merge_type(a.typedecl, b.typedecl);
  if (a.dllspec == 0) a.dllspec = b.dllspec;
  out->ds = a;
}

void yy_keyword_type(YYSTYPE* v, DefKind kind) {
  v->tok.type = new_type(kind, &v->tok.pos);
  lx_lookup_typename = -1;
}

void yy_named_type(YYSTYPE* v) {
  v->tok.type = rename_of(v->tok.def, v->tok.pos);
  lx_lookup_typename = -1;
}

void yy_auto_type(YYSTYPE* v) {
  // A copy of the well-known int: the declaration's qualifiers must not
  // reach the record every int literal shares.
  typedecl* t = st_add_typedecl(DK_INT);
  t->pos = v->tok.pos;
  v->tok.type = t;
  lx_lookup_typename = -1;
}

namespace {
typedecl* unshared_copy(typedecl* model, SourcePos pos) {
  typedecl* t = sem_copy_type(model);
  t->pos = pos;
  return t;
}
}  // namespace

void yy_decltype_expr(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& expr) {
  SourcePos pos = kw.tok.pos;
  typedecl* t = expr.expr.type ? unshared_copy(expr.expr.type, pos) : new_type(DK_INT, &pos);
  gen_expr_typerefs(expr.expr.ed);
  yy_fresh(out);
  out->tok.code = tok::DECLTYPE;
  out->tok.pos = pos;
  out->tok.type = t;
  out->tok.expansion = kw.tok.expansion;
  lx_lookup_typename = -1;
}

void yy_decltype_type(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& type_name) {
  SourcePos pos = kw.tok.pos;
  typedecl* t = type_name.tok.type ? unshared_copy(type_name.tok.type, pos) : new_type(DK_INT, &pos);
  yy_fresh(out);
  out->tok.code = tok::DECLTYPE;
  out->tok.pos = pos;
  out->tok.type = t;
  out->tok.expansion = kw.tok.expansion;
  lx_lookup_typename = -1;
}

void yy_qualifier(YYSTYPE* v, int cv) { v->tok.cv = static_cast<uint8_t>(cv); }

void yy_typename_type(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE* name, int form) {
  typedecl* t = nullptr;
  if (form == 1) {
    t = name && name->tok.def ? rename_of(name->tok.def, SourcePos{}) : st_add_typedecl(DK_CLASS);
  } else if (form == 2 && name && name->expr.type) {
    t = unshared_copy(name->expr.type, kw.tok.pos);
  } else {
    t = new_type(DK_CLASS, &kw.tok.pos);
  }
  const PoolNode* expansion = kw.tok.expansion;
  yy_fresh(out);
  out->tok.type = t;
  out->tok.expansion = expansion;
  lx_lookup_typename = -1;
}

// ---------------------------------------------------------------------------
// Declarations.

void yy_declaration_without_declarators(YYSTYPE* out, DeclSpec* ds) {
  typedecl* t = ds->typedecl;
  yy_fresh(out);
  out->stmt.pos = lx_pos;
  // The class a declaration without declarators names: under a template
  // head or in an explicit instantiation it is the entity marked.
  if (t && t->kind == DK_RENAME && t->typeof && t->typeof->kind == DK_TAG)
    out->stmt.last_def = static_cast<defn*>(t->typeof);
  gen_complete_frefs(nullptr, 1, nullptr);
  sem_hoist_anon_members(t);
  sem_count_statement();
  lx_lookup_typename = 1;
}

void yy_declaration(YYSTYPE* out, DeclSpec* ds, const YYSTYPE& list) {
  DeclaratorNode* first = list.list.first;
  yy_fresh(out);
  out->stmt.pos = first ? first->d.pos : lx_pos;
  out->stmt.last_def =
      sem_build_declaration(ds, first, in_param_list ? DC_KR_PARAMETER : DC_DECLARATION, &out->stmt.pending);
  out->stmt.expansion = ds->expansion;
  for (DeclaratorNode* n = first; n; n = n->next) out->stmt.flow = lst_concat(out->stmt.flow, n->d.init_flow);
  gen_complete_frefs(nullptr, 1, nullptr);
  sem_count_statement();
  lx_lookup_typename = 1;
}

void yy_file_declaration(DeclSpec* ds, const YYSTYPE* list) {
  DeclSpec empty{};
  sem_build_declaration(ds ? ds : &empty, list->list.first, 2, nullptr);
  sem_count_statement();
  lx_lookup_typename = 1;
}

void yy_file_specifiers_only(DeclSpec* ds) {
  sem_hoist_anon_members(ds->typedecl);
  sem_count_statement();
  lx_lookup_typename = 1;
}

namespace {
DeclaratorNode* node_of(YYSTYPE* declarator) {
  declarator->decl.pos2 = lx_pos;
  auto* node = static_cast<DeclaratorNode*>(pool_alloc(sizeof(DeclaratorNode)));
  node->d = declarator->decl;
  node->next = nullptr;
  return node;
}
}  // namespace

void yy_decl_list_start(YYSTYPE* out, YYSTYPE* declarator) {
  DeclaratorNode* node = node_of(declarator);
  yy_fresh(out);
  out->list.first = out->list.last = node;
}

void yy_decl_list_add(YYSTYPE* out, YYSTYPE* declarator) {
  DeclaratorNode* node = node_of(declarator);
  if (out->list.last)
    out->list.last->next = node;
  else
    out->list.first = node;
  out->list.last = node;
}

void yy_declarator_initializer(YYSTYPE* d, const YYSTYPE& init) {
  d->decl.init_kind = static_cast<uint8_t>(init.init.kind);
  d->decl.init_ed = init.init.ed;
  d->decl.init_types = init.init.types;
  d->decl.frefs = gen_drop_frefs();
  d->decl.init_flow = init.init.flow;
  lx_lookup_typename = 0;
}

void yy_static_assert(const YYSTYPE& condition) {
  static_assert_check(condition);
  sem_count_statement();
  lx_lookup_typename = 1;
}

// ---------------------------------------------------------------------------
// Declarators.

void yy_pack_declarator(YYSTYPE* out, const TokValue& ellipsis) {
  yy_name_declarator(out, ellipsis);
  out->decl.name = pool_strdup("...");
}

void yy_pointer_declarator(YYSTYPE* out, const YYSTYPE& pointer, const YYSTYPE& inner) {
  TokValue p = pointer.tok;
  out->decl = inner.decl;
  out->decl.dtype = sem_attach_base_type(inner.decl.dtype, p.type);
  out->decl.expansion = p.expansion;
  if (p.flag) out->decl.qual = nullptr;
  lx_lookup_typename = 1;
}

void yy_array_declarator(YYSTYPE* out, const YYSTYPE& dim) {
  typedecl* a = st_add_typedecl(DK_ARRAY);
  if (dim.dim.is_const) st_set_size(a, dim.dim.value);
  out->decl.dtype = sem_attach_base_type(out->decl.dtype, a);
  out->decl.tmpl_scope = nullptr;
  lx_lookup_typename = dim.dim.prev_code;
}

void yy_function_declarator(YYSTYPE* out, const YYSTYPE* modifiers) {
  typedecl* f = st_add_typedecl(DK_FUNCTYPE);
  out->decl.dtype = sem_attach_base_type(out->decl.dtype, f);
  if (modifiers) out->decl.cv = modifiers->tok.cv;
  st_add_defof(nullptr, f, st_current_scope());
  yy_close_parameter_scope(out);
}

void yy_pointer(YYSTYPE* out, DefKind kind, const YYSTYPE& quals, int member) {
  TokValue t = out->tok;  // the pointer token
  typedecl* p = st_add_typedecl(kind);
  if (!member) p->pos = t.pos;
  p->qual = static_cast<signed char>(quals.tok.cv);
  if (kind == DK_REFERENCE && t.code == tok::AND_OP) p->flags |= TYPE_RVALUE_REF;
  yy_fresh(out);
  out->tok.code = t.code;
  out->tok.pos = t.pos;
  out->tok.type = p;
  out->tok.flag = static_cast<uint8_t>(member);
  out->tok.expansion = t.expansion;
}

void yy_dimension(YYSTYPE* out, const YYSTYPE& start, const YYSTYPE* expr) {
  int16_t prev = start.dim.prev_code;
  yy_fresh(out);
  out->dim.prev_code = prev;
  if (expr) {
    out->dim.is_const = expr->expr.is_const;
    out->dim.value = expr->expr.value;
  }
  lx_lookup_typename = prev;
}

void yy_declspec_item(YYSTYPE* out, const YYSTYPE& id, const YYSTYPE* k1, const YYSTYPE* v1, const YYSTYPE* k2,
                      const YYSTYPE* v2) {
  const char* name = id.tok.text ? id.tok.text : "";
  yy_fresh(out);
  if (!k1) {
    if (std::strcmp(name, "dllexport") == 0) out->ds.dllspec = 1;
    if (std::strcmp(name, "dllimport") == 0) out->ds.dllspec = 2;
    return;
  }
  if (std::strcmp(name, "property") != 0) return;
  auto assign = [out](const YYSTYPE* key, const YYSTYPE* value, const char* wanted) {
    const char* k = key->tok.text ? key->tok.text : "";
    if (std::strcmp(k, wanted) != 0) return;
    if (wanted[0] == 'g') {
      out->ds.prop_get = value->tok.text;
      out->ds.prop_get_pos = value->tok.pos;
    } else {
      out->ds.prop_put = value->tok.text;
      out->ds.prop_put_pos = value->tok.pos;
    }
  };
  if (!k2) {
    assign(k1, v1, "get");
    assign(k1, v1, "put");
  } else {
    assign(k1, v1, "get");
    assign(k2, v2, "put");
  }
}

void yy_declspec_items_add(YYSTYPE* out, const YYSTYPE& item) {
  if (!out->ds.prop_get && !out->ds.prop_put) {
    out->ds.prop_get = item.ds.prop_get;
    out->ds.prop_put = item.ds.prop_put;
    out->ds.prop_get_pos = item.ds.prop_get_pos;
    out->ds.prop_put_pos = item.ds.prop_put_pos;
  }
  if (item.ds.dllspec) out->ds.dllspec = item.ds.dllspec;
}

void yy_declspec_seq_add(YYSTYPE* out, const YYSTYPE& later) {
  out->ds.expansion = later.ds.expansion;
  if (later.ds.dllspec) out->ds.dllspec = later.ds.dllspec;
}

// ---------------------------------------------------------------------------
// Parameters and type names.

void yy_ellipsis_parameter(SourcePos pos) {
  defn* d = st_add_defn(DK_PARAMETER, "...");
  set_pos(d, pos);
  st_add_typeof(d, type_void);
}

void yy_identifier_parameter(const YYSTYPE& id) {
  defn* d = st_add_defn(DK_PARAMETER, id.tok.text ? id.tok.text : "");
  st_add_typeof(d, type_int);
  set_pos(d, id.tok.pos);
  qcm_addop(d);
}

namespace {
void set_default(DeclValue* d, const YYSTYPE* init_expr) {
  if (!init_expr) return;
  d->init_kind = 1;
  d->init_ed = init_expr->expr.ed;
  d->frefs = gen_drop_frefs();
}
}  // namespace

void yy_parameter(DeclSpec* ds, YYSTYPE* declarator, const YYSTYPE* init_expr, int template_param) {
  set_default(&declarator->decl, init_expr);
  if (!template_param) yy_lambda_parameter_scope();
  defn* d = sem_build_defn(ds, &declarator->decl, template_param ? DC_MEMBER : DC_PARAMETER);
  // A template parameter with a declarator (not an abstract one) is marked.
  if (template_param == 1 && d) d->flags |= VAR_TEMPLATE_PARAM;
  lx_lookup_typename = 1;
}

void yy_parameter_no_declarator(DeclSpec* ds, const YYSTYPE* eq, const YYSTYPE* init_expr, int template_param) {
  YYSTYPE v;
  yy_fresh(&v);
  v.decl.name = pool_strdup("");
  if (template_param) {
    v.decl.pos = lx_pos;
  } else {
    typedecl* t = ds->typedecl;
    if (!init_expr) {
      typedecl* r = sem_skip_renames_no_ref(t);
      if (r && r->kind == DK_VOID) {
        lx_lookup_typename = 1;
        return;  // (void): no parameter
      }
    }
    v.decl.pos = t && t->pos.line ? t->pos : (eq ? eq->tok.pos : lx_pos);
  }
  set_default(&v.decl, init_expr);
  if (!template_param) yy_lambda_parameter_scope();
  defn* d = sem_build_defn(ds, &v.decl, template_param ? DC_MEMBER : DC_PARAMETER);
  if (template_param && d) d->flags |= VAR_TEMPLATE_PARAM;
  lx_lookup_typename = 1;
}

void yy_type_name(YYSTYPE* out, const YYSTYPE& specs, const YYSTYPE* abstract) {
  DeclSpec ds = specs.ds;
  if (ds.typedecl) ds.typedecl->qual = static_cast<signed char>(ds.cv);
  typedecl* t = abstract ? sem_attach_base_type(abstract->decl.dtype, ds.typedecl) : ds.typedecl;
  yy_fresh(out);
  out->tok.type = t;
  out->tok.expansion = ds.expansion;
  lx_lookup_typename = 1;
}

void yy_abstract_empty(YYSTYPE* out, typedecl* dtype, SourcePos pos) {
  yy_fresh(out);
  out->decl.name = pool_strdup("");
  out->decl.pos = pos;
  out->decl.dtype = dtype;
}

void yy_abstract_attach(YYSTYPE* out, const YYSTYPE& inner, typedecl* record) {
  DeclValue d = inner.decl;
  yy_fresh(out);
  out->decl = d;
  out->decl.dtype = sem_attach_base_type(d.dtype, record);
}

typedecl* yy_abstract_function(int with_params) {
  typedecl* f = st_add_typedecl(DK_FUNCTYPE);
  if (with_params) {
    st_add_defof(nullptr, f, st_current_scope());
    st_close_scope();
  }
  return f;
}

// ---------------------------------------------------------------------------
// Initializers.

namespace {
void report_counts(SourcePos start) {
  if (exp_op_count > 1) qcm_info3("ExpOpCnt", start, lx_pos, exp_op_count);
  if (exp_call_count > 1) qcm_info3("ExpCallCnt", start, lx_pos, exp_call_count);
  exp_op_count = 0;
  exp_call_count = 0;
}
}  // namespace

void yy_initializer_expr(YYSTYPE* out, const YYSTYPE& expr, int kind) {
  SourcePos eq = out->tok.pos;  // the '='
  ExprValue e = expr.expr;
  if (e.fref) gen_fref(e.fref, cur_function, e.refpos, nullptr);
  yy_fresh(out);
  out->init.kind = kind;
  out->init.ed = e.ed;
  out->init.types = lst_append(nullptr, ListValue(e.type));
  out->init.flow = e.flow;
  out->init.expansion = e.expansion;
  report_counts(eq);
}

void yy_initializer_paren(YYSTYPE* out, const YYSTYPE& args) {
  SourcePos paren = out->tok.pos;
  ArgsValue a = args.args;  // argument_expr_list's own layout, not an expression's
  yy_fresh(out);
  out->init.kind = 2;
  out->init.types = a.types;
  out->init.ed = a.ed;
  out->init.flow = a.flow;
  report_counts(paren);
}

void yy_initializer_special(YYSTYPE* out) {
  yy_fresh(out);
  out->init.kind = 3;
  exp_op_count = 0;
  exp_call_count = 0;
}

void yy_init_list_first(YYSTYPE* out, const YYSTYPE& elem, int ellipsis) {
  ExprValue e = elem.expr;
  yy_fresh(out);
  out->init.types = lst_append(nullptr, ListValue(e.type));
  out->init.ed = e.ed;
  out->init.flow = e.flow;
  out->init.all_zero = !ellipsis && e.is_const && e.value == 0 ? 1 : 0;
}

void yy_init_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& elem) {
  InitValue l = list.init;
  ExprValue e = elem.expr;
  out->init = l;
  out->init.types = lst_append(l.types, ListValue(e.type));
  if (e.ed && l.ed)
    out->init.ed = st_mkexpr(ED_SEQUENCE, e.ed->pos, e.ed, l.ed, nullptr);
  else if (e.ed)
    out->init.ed = e.ed;
  out->init.flow = lst_concat(l.flow, e.flow);
  out->init.all_zero = 0;
}

void yy_init_elem_list(YYSTYPE* out, const YYSTYPE& list) {
  expdesc* ed = list.init.ed;
  yy_fresh(out);
  out->expr.ed = ed;
}

void yy_braced_list(YYSTYPE* out, const YYSTYPE& list, int always_one) {
  InitValue l = list.init;
  yy_fresh(out);
  out->init.kind = !always_one && l.all_zero ? 3 : 1;
  out->init.ed = l.ed;
  out->init.types = l.types;
  out->init.flow = l.flow;
  exp_op_count = 0;
  exp_call_count = 0;
}

// ---------------------------------------------------------------------------
// Literals and names.

void yy_identifier(YYSTYPE* v) {
  if (lx_token.def && lx_token.def->name) {
    v->tok.text = const_cast<char*>(lx_token.def->name);
    v->tok.def = lx_token.def;
  } else {
    v->tok.def = nullptr;
  }
  v->tok.cls = lx_token.class_def;
  lx_token.class_def = nullptr;
  v->tok.flag = 0;
}

void yy_type_or_class_name(YYSTYPE* v) {
  v->tok.def = lx_token.def;
  v->tok.text = const_cast<char*>(lx_token.def && lx_token.def->name ? lx_token.def->name : "???");
  v->tok.cls = lx_token.class_def;
  lx_token.class_def = nullptr;
  v->tok.flag = 0;
  qcm_addop(v->tok.def);
}

void yy_literal(YYSTYPE* out, const YYSTYPE& token, typedecl* type, int known, int op) {
  const PoolNode* expansion = token.tok.expansion;
  yy_fresh(out);
  out->expr.type = type;
  out->expr.pos = lx_pos;
  out->expr.expansion = expansion;
  out->expr.op = static_cast<int16_t>(op);
  if (known == 1) {
    out->expr.is_const = lx_token.has_value;
    out->expr.value = lx_token.value;
  } else if (known == 2) {
    out->expr.is_const = 1;
    out->expr.value = 0;
  }
}

// true and false are bool; a number has the type its suffix and value give
// it, which the scanner found (0 for no number at all: int).
typedecl* yy_number_type() {
  if (lx_token.code == tok::INT_CONSTANT && lx_token.literal_kind == 0 &&
      (std::strcmp(lx_token.text, "true") == 0 || std::strcmp(lx_token.text, "false") == 0))
    return sem_literal_type(DK_BOOL, false);
  return sem_literal_type(lx_token.literal_kind, lx_token.literal_zero != 0);
}

typedecl* yy_string_type() { return cplusplus() ? type_const_char_ptr : type_char_ptr; }

// ---------------------------------------------------------------------------
// Classes.

void yy_class_key(YYSTYPE* out, const YYSTYPE& key, int kind, const YYSTYPE* declspec) {
  TokValue k = key.tok;
  int dll = declspec ? declspec->ds.dllspec : 0;
  const PoolNode* expansion = declspec ? yy_merge_expansion(k.expansion, declspec->ds.expansion) : k.expansion;
  yy_fresh(out);
  out->aggr.kind = kind;
  out->aggr.dllspec = dll;
  out->aggr.key_pos = lx_pos;
  out->aggr.pos = k.pos;
  out->aggr.expansion = expansion;
}

namespace {
void open_class_scope(defn* tag, const char* name) {
  scope* sc = st_add_scope(name);
  sc->container = tag;
  sem_class_body_push(sc);
}

// The path a class head is written under. A nested class defined outside
// its class (`struct A::Rep { ... };`) belongs to A as one defined inside
// does: its path is A's, not that of the namespace the definition stands in.
const char* enclosing_path(const defn* tag, const defn* qualifier) {
  const defn* owner = tag->defin ? tag->defin->container : nullptr;
  if (!qualifier || !owner || owner->kind != DK_TAG || owner == tag || !owner->text || owner->text[0] != '/')
    return cpath;
  return owner->text;
}
}  // namespace

void yy_class_head_named(YYSTYPE* out, YYSTYPE* name) {
  AggrValue a = out->aggr;
  TokValue& id = name->tok;
  char* tag_name = sem_tag_name(id.text, 0);
  a.outer_scope = st_current_scope();
  scope* save_scope = nullptr;
  if (sem_scope_created) {
    save_scope = st_current_scope();
    st_close_scope();
    sem_template_scope = nullptr;
  }
  if (maint_bit(8) || maint_bit(2))
    trace_line("aggr_head_identifier sem_scope_created=%d save_scope=%lx", sem_scope_created,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(save_scope)));
  a.outer_class = sem_cur_class;
  defn* d = id.def && id.def->kind == DK_TAG ? id.def : nullptr;
  if (!d) {
    d = st_get_defn(tag_name, DK_TAG);
    id.def = d;
  }
  scope* qualifier_scope = nullptr;
  if (id.cls) {
    typedecl* qt = sem_typeof_no_ref(id.cls);
    if (!qt) qt = st_as_typedecl(id.cls->typeof);
    qualifier_scope = st_get_defof(qt);
    if (qualifier_scope) st_reopen_scope(qualifier_scope);
  }
  defn* tag = nullptr;
  if (d && d->kind == DK_TAG && sem_is_scope_aggr_defn(d)) {
    tag = d;
    sem_scope_created = 1;
    save_scope = sem_move_defns(save_scope, st_get_defof(d->typeof));
  } else if (d && d->kind == DK_TAG && qualifier_scope && d->defin == qualifier_scope && sem_scope_created &&
             !st_get_defof(d->typeof)) {
    // `template <class K> struct L<K>::Node {`: the definition of the
    // member class L declared, under the head of L's template.
    tag = d;
  } else if (d && d->kind == DK_TAG && d->defin == st_current_scope() && !st_get_defof(d->typeof) &&
             (!sem_scope_created || (d->flags & TAG_TEMPLATE))) {
    tag = d;
    sem_scope_created = 0;
  } else if (in_param_list) {
    tag = st_add_defn_in_scope(DK_TAG, tag_name, st_global_scope());
  } else if (!cplusplus()) {
    scope* sc = sem_encl_nonstruct_scope(st_current_scope());
    if (!sc) sc = st_current_scope();
    if (d && d->kind == DK_TAG && d->defin == sc && !st_get_defof(d->typeof))
      tag = d;
    else
      tag = st_add_defn_in_scope(DK_TAG, tag_name, sc);
  } else {
    tag = st_add_defn(DK_TAG, tag_name);
  }
  sem_cur_class = tag;
  if (!a.outer_class) sem_outer_class = tag;
  if (a.dllspec == 1) tag->flags |= TAG_DLLEXPORT;
  if (a.dllspec == 2) tag->flags |= TAG_DLLIMPORT;
  set_pos(tag, id.pos);
  if (maint_bit(8) || maint_bit(2))
    trace_line("aggr_head_identifier sem_scope_created=%d save_scope=%lx sem_cur_class=%lx", sem_scope_created,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(save_scope)),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(tag)));
  if (sem_scope_created && save_scope) {
    // `template <class K> struct L<K>::Node { Node* f(); };`: the body sees
    // the members of L, as it would inside L, through the template's scope.
    // A member class defined so stays what it is inside L, a class of L's
    // template, not a template of its own.
    const bool member_of_template = id.cls && qualifier_scope;
    if (member_of_template)
      st_adopt_scope(save_scope);
    else
      st_reopen_scope(save_scope);
    sem_class_body_push(save_scope);
    if (!member_of_template) tag->flags |= TAG_TEMPLATE;
    sem_scope_created = 0;
  } else {
    sem_scope_created = 0;
    open_class_scope(tag, id.text ? id.text : "");
  }
  // The writer reads the enclosing path both as the argument and as the
  // current scope's path; the head's own path is restored at once (the
  // class body takes a.path, its end restores the outer path).
  const char* outer_path = cpath;
  cpath = enclosing_path(tag, id.cls);
  const char* path = gen_begin_aggr(tag, a.kind, cpath);
  cpath = outer_path;
  a.path = path ? path : "";
  if (tag->flags & TAG_TEMPLATE) gen_scope_members(tag, st_current_scope());
  a.expansion = yy_merge_expansion(a.expansion, id.expansion);
  a.class_def = tag;
  sem_cur_class_scope = st_current_scope();
  qcm_addop(tag);
  lx_lookup_typename = 1;
  out->aggr = a;
}

void yy_class_head_complete(YYSTYPE* out, const YYSTYPE& brace, int with_bases) {
  out->aggr.class_def = sem_cur_class;
  out->aggr.expansion = yy_merge_expansion(out->aggr.expansion, brace.tok.expansion);
  out->aggr.outer_path = cpath;
  cpath = out->aggr.path ? out->aggr.path : "";
  sem_cur_access = out->aggr.kind == DK_CLASS ? 5 : 6;
  if (with_bases) {
    defn* cls = sem_cur_class;
    if (cls) {
      defn* t = sem_insert_typedef(0, cls->name ? cls->name : "???", cls, SourcePos{}, SourcePos{});
      if (t) t->text = cls->text;
    }
    gen_flush_typeuses();
    in_base_clause = 0;
  }
  lx_lookup_typename = 5;
}

void yy_class_head_unnamed(YYSTYPE* out, const YYSTYPE& key, const YYSTYPE& next, int with_bases) {
  AggrValue a = key.aggr;
  a.outer_class = sem_cur_class;
  a.outer_path = cpath;
  a.outer_scope = st_current_scope();
  defn* tag = st_add_defn_in_scope(DK_TAG, sem_tag_name(nullptr, 0), nullptr);
  sem_cur_class = tag;
  if (!a.outer_class) sem_outer_class = tag;
  set_pos(tag, a.pos);
  tag->flags |= TAG_UNNAMED;
  a.class_def = tag;
  a.expansion = yy_merge_expansion(a.expansion, next.tok.expansion);
  const char* path = gen_begin_aggr(tag, a.kind, cpath);
  a.path = path ? path : "";
  cpath = a.path;
  open_class_scope(tag, text_or(tag->name, "???"));
  sem_cur_class_scope = st_current_scope();
  sem_cur_access = a.kind == DK_CLASS ? 5 : 6;
  if (with_bases) gen_flush_typeuses();
  lx_lookup_typename = 5;
  out->aggr = a;
}

void yy_class_body_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& brace) {
  AggrValue a = head.aggr;
  defn* tag = sem_cur_class;
  typedecl* t = st_add_typedecl(static_cast<DefKind>(a.kind ? a.kind : DK_STRUCT));
  st_add_defof(tag, t, st_current_scope());
  yy_reopen(a.outer_scope);
  sem_class_body_pop();
  yy_fresh(out);
  if (tag) {
    st_add_typeof(tag, t);
    SourcePos at;
    st_get_pos(&at, tag);
    out->tok.type = rename_of(tag, at);
    tag->flags &= static_cast<uint8_t>(~TAG_TEMPLATE_FORWARD);
  }
  out->tok.expansion = yy_merge_expansion(a.expansion, brace.tok.expansion);
  gen_flush_typeuses();
  gen_endaggr(tag, brace.tok.pos);
  sem_cur_class = a.outer_class;
  cpath = a.outer_path ? a.outer_path : "";
}

void yy_class_reference(YYSTYPE* out, const YYSTYPE& key, const YYSTYPE& name) {
  AggrValue a = key.aggr;
  TokValue id = name.tok;
  char* tag_name = sem_tag_name(id.text, 0);
  // A friend only when the specifier just below the class key is the
  // storage class `friend`: whatever else lies there is not a specifier.
  bool is_friend = SymbolInStack("declaration_specifier", 2, 2) && yy_value_top && (*yy_value_top)[-2].ds.storage == SC_FRIEND;
  scope* remembered = nullptr;
  bool template_pending = sem_scope_created != 0;
  if (template_pending) {
    remembered = st_current_scope();
    st_close_scope();
    sem_template_scope = nullptr;
  }
  defn* d = nullptr;
  if (id.cls && id.def && id.def->kind == DK_TAG) d = id.def;
  if (!d) {
    d = st_get_defn(tag_name, DK_TAG);
    if (d && (d->kind != DK_TAG || (d->typeof && d->typeof->kind == DK_NAMESPACE))) d = nullptr;
  }
  bool make_new = !d;
  if (d) {
    if (is_friend) {
      d->stcl = SC_FRIEND;
      if (template_pending) d->flags |= TAG_TEMPLATE;
      gen_declinst(d, id.pos);
    } else {
      int r = sem_scope_inside_class(d);
      if (r == 0) {
        make_new = !id.cls;
      } else {
        typedecl* dt = st_as_typedecl(d->typeof);
        if (template_pending && dt && dt->kind >= DK_STRUCT && !(d->flags & TAG_TEMPLATE)) {
          st_add_defof(d, dt, remembered);
          d->flags |= TAG_TEMPLATE;
        }
        if (r != 2) gen_declinst(d, id.pos);
      }
    }
  }
  if (make_new) {
    scope* sc = st_current_scope();
    if (in_param_list) {
      sc = st_global_scope();
    } else if ((!nspath || !*nspath) && (is_friend || (LanguageFlags & (LF_MSC | LF_GHS)))) {
      sc = st_global_scope();
    } else if (!cplusplus() || is_friend || (LanguageFlags & LF_GHS)) {
      scope* e = sem_encl_nonstruct_scope(st_current_scope());
      sc = e ? e : st_current_scope();
    }
    d = st_add_defn_in_scope(DK_TAG, tag_name, sc);
    set_pos(d, id.pos);
    if (is_friend) d->stcl = SC_FRIEND;
    typedecl* t = st_add_typedecl(static_cast<DefKind>(a.kind ? a.kind : DK_STRUCT));
    st_add_typeof(d, t);
    if (template_pending) d->flags |= TAG_TEMPLATE;
    gen_def(d, cur_function, lx_token.code == ';' ? cpath : "");
    if (template_pending) {
      d->flags |= TAG_TEMPLATE_FORWARD;
      st_add_defof(d, t, remembered);
    }
    // The token layer may have read past "class B;" into the next member
    // (B const &f() const;): the uses of B it read were no class names then.
    // In C a tag's name is no type name.
    if (cplusplus() && id.text && *id.text) reclassify_queued_name(id.text);
  }
  yy_fresh(out);
  out->tok.type = rename_of(d, id.pos);
  out->tok.expansion = yy_merge_expansion(a.expansion, id.expansion);
  sem_scope_created = 0;
  qcm_addop(d);
}

void yy_member_declaration(DeclSpec* ds, const YYSTYPE& list) {
  DeclSpec empty{};
  DeclSpec* specs = ds ? ds : &empty;
  DeclaratorNode* first = list.list.first;
  if (ds && first) sem_declare_specifier_tag(ds, first);
  defn* last = nullptr;
  for (DeclaratorNode* n = first; n; n = n->next) {
    last = sem_build_defn(specs, &n->d, DC_MEMBER);
    gen_def(last, cur_function, cpath);
    gen_complete_frefs(last, 0, n->d.frefs);
  }
  if (ds && last && (ds->prop_get || ds->prop_put))
    sem_declare_fn_pair(ds->prop_get, ds->prop_put, ds->prop_get_pos, ds->prop_put_pos, last);
  sem_count_statement();
  lx_lookup_typename = 5;
  // The token layer may have read past the ';' of a member typedef with a
  // qualified type (typedef std::size_t result_type;) into the next member:
  // the uses of the name it read there were no type names then.
  if (last && last->kind == DK_TYPEDEF)
    for (DeclaratorNode* n = first; n; n = n->next)
      if (n->d.name && *n->d.name) reclassify_queued_name(n->d.name);
}

void yy_member_specifiers_only(DeclSpec* ds) {
  sem_hoist_anon_members(ds->typedecl);
  sem_count_statement();
  lx_lookup_typename = 5;
}

void yy_member_error() {
  yy_skipped_token();
  in_base_clause = 0;
  // Back to the member scope of the class being declared: the error may
  // have been found inside a declarator that opened a scope of its own.
  yy_reopen(sem_class_body_top());
  lx_lookup_typename = 5;
}

void yy_bitfield_declarator(YYSTYPE* out, const YYSTYPE* name, const YYSTYPE& colon, const YYSTYPE& width) {
  ExprValue w = width.expr;
  TokValue n{};
  if (name) n = name->tok;
  SourcePos cpos = colon.tok.pos;
  yy_fresh(out);
  out->decl.name = name ? pool_strdup(n.text ? n.text : "") : pool_strdup("");
  out->decl.pos = name ? n.pos : cpos;
  out->decl.bit_width = w.is_const ? static_cast<uint8_t>(w.value & 0xff) : 0;
  lx_lookup_typename = 0;
}

// ---------------------------------------------------------------------------
// Enumerations.

void yy_enum_start(int scoped, const YYSTYPE* key, const YYSTYPE* name, int positioned, SourcePos enum_pos) {
  (void)key;
  ++sem_enum_depth;
  if (!scoped) {
    cur_enum_type = st_add_typedecl(DK_ENUM);
    if (positioned) cur_enum_type->pos = enum_pos;
    return;
  }
  cur_enum_type = st_add_typedecl(DK_CLASS);
  const char* text = name && name->tok.text ? name->tok.text : "";
  cur_enum_tag = st_add_defn(DK_TAG, sem_tag_name(text, 0));
  st_add_typeof(cur_enum_tag, cur_enum_type);
  if (name) set_pos(cur_enum_tag, name->tok.pos);
  scope* sc = st_add_scope(text);
  st_add_defof(cur_enum_tag, cur_enum_type, sc);
}

namespace {
defn* link_enum_tag(const char* name, SourcePos pos) {
  defn* tag = st_add_defn(DK_TAG, sem_tag_name(name, 0));
  st_add_typeof(tag, cur_enum_type);
  st_add_typeof(cur_enum_type, tag);
  set_pos(tag, pos);
  return tag;
}
}  // namespace

void yy_enum_end(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE* name, int form, const YYSTYPE* underlying,
                 const YYSTYPE* colon) {
  if (sem_enum_depth > 0) --sem_enum_depth;
  SourcePos enum_pos = kw.tok.pos;
  const PoolNode* expansion = kw.tok.expansion;
  defn* tag = nullptr;
  switch (form) {
    case 1: {
      TokenRecord* next = lx_peek_token();
      const char* after = next && next->code == tok::IDENTIFIER ? next->text : nullptr;
      tag = link_enum_tag(after, enum_pos);
      gen_def(tag, cur_function, cpath);
      break;
    }
    case 2:
    case 5:
      tag = link_enum_tag(name->tok.text, name->tok.pos);
      gen_def(tag, cur_function, cpath);
      if (form == 5 && underlying) gen_hasref(underlying->ds.typedecl, nullptr, colon->tok.pos);
      qcm_addop(tag);
      break;
    case 4:
      tag = link_enum_tag(nullptr, enum_pos);
      gen_def(tag, cur_function, cpath);
      break;
    default:  // 6 and 7: scoped
      st_close_scope();
      tag = cur_enum_tag;
      gen_def(tag, cur_function, cpath);
      gen_enum_hasrefs(tag);
      if (form == 7 && underlying) gen_hasref(underlying->ds.typedecl, nullptr, colon->tok.pos);
      qcm_addop(tag);
      break;
  }
  yy_fresh(out);
  out->tok.type = rename_of(tag, enum_pos);
  out->tok.expansion = expansion;
  sem_count_statement();
}

void yy_enum_reference(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& name) {
  TokValue id = name.tok;
  defn* tag = nullptr;
  if (cplusplus() && id.def && id.def->kind == DK_TAG)
    tag = id.def;
  else if (cplusplus() && !id.cls)
    tag = st_get_defn(id.text ? id.text : "", DK_TAG);
  else
    tag = sem_lookup_in_type(sem_tag_name(id.text, 0), id.cls);
  if (tag && tag->kind != DK_TAG) tag = nullptr;
  if (!tag) {
    tag = st_add_defn(DK_TAG, sem_tag_name(id.text, 0));
    set_pos(tag, id.pos);
    gen_def(tag, cur_function, cpath);
  }
  SourcePos enum_pos = kw.tok.pos;
  yy_fresh(out);
  out->tok.type = rename_of(tag, enum_pos);
  out->tok.expansion = yy_merge_expansion(kw.tok.expansion, id.expansion);
  qcm_addop(tag);
}

void yy_opaque_enum(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& name, const YYSTYPE& underlying,
                    const YYSTYPE& colon) {
  cur_enum_type = st_add_typedecl(DK_ENUM);
  defn* tag = link_enum_tag(name.tok.text, name.tok.pos);
  gen_def(tag, cur_function, cpath);
  gen_hasref(underlying.ds.typedecl, nullptr, colon.tok.pos);
  SourcePos enum_pos = kw.tok.pos;
  yy_fresh(out);
  out->tok.type = rename_of(tag, enum_pos);
  out->tok.expansion = kw.tok.expansion;
  qcm_addop(tag);
  sem_count_statement();
}

void yy_enumerator(const YYSTYPE& id) {
  defn* d = st_add_defn(DK_ENUMMEMB, id.tok.text ? id.tok.text : "");
  st_add_typeof(d, cur_enum_type);
  set_pos(d, id.tok.pos);
  if (cur_enum_type && cur_enum_type->kind == DK_ENUM) {
    st_add_members(cur_enum_type, d);
    gen_enumlit(d, nullptr, cpath);
  } else {
    gen_enumlit(d, cur_enum_tag && cur_enum_tag->name ? cur_enum_tag->name : "???", cpath);
  }
  qcm_addop(d);
}

// ---------------------------------------------------------------------------
// Function definitions and linkage.

void yy_function_head(YYSTYPE* out, DeclSpec* ds, YYSTYPE* declarator) {
  scope* outer = st_current_scope();
  if (ds) gen_typedef_use(ds->typedecl, declarator->decl.name);
  sem_function_head(ds, &declarator->decl);
  yy_fresh(out);
  out->head.outer_scope = outer;
}

void yy_member_head_with_body(YYSTYPE* out, DeclSpec* ds, YYSTYPE* declarator, const YYSTYPE& brace) {
  scope* outer = st_current_scope();
  sem_function_head_at(ds, &declarator->decl, brace.tok.pos);
  yy_reopen(outer);
  lx_scan_fctbody('{', cur_function);
  yy_fresh(out);
  lx_lookup_typename = 5;
}

void yy_complete_params() {
  in_param_list = 0;
  gen_params(cur_function);
}

void yy_function_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE* kr, SourcePos brace, int write_end) {
  yy_reopen(head.head.outer_scope);
  if (write_end) {
    gen_complete_frefs(nullptr, 1, nullptr);
    gen_endfunc(cur_function, lx_pos.line, fct_linecount + 1, prev_function);
    if (kr && kr->tok.pos.line && cur_function) {
      SourcePos at;
      st_get_pos(&at, cur_function);
      qcm_info1("FncKR", at, brace, nullptr);
    }
  }
  defn* f = cur_function;
  yy_fresh(out);
  out->tok.def = f;
  cur_function = prev_function;
  prev_function = nullptr;
  sem_count_statement();
  lx_lookup_typename = 1;
}

void yy_kr_list_add(YYSTYPE* out, const YYSTYPE& decl) {
  if (out->tok.pos.line == 0) out->tok.pos = decl.stmt.pos;
}

void yy_linkage_header() {
  sem_linkage_push(lx_token.value);
  lx_lookup_typename = 1;
}

void yy_linkage_end() { sem_linkage_pop(); }

// ---------------------------------------------------------------------------
// Template parameters.

void yy_template_type_param(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE* default_type) {
  const char* text = name.tok.text && *name.tok.text ? name.tok.text : "<empty>";
  SourcePos pos = name.tok.text ? name.tok.pos : lx_pos;
  sem_template_std_typedefs(text, pos);
  // The token layer may have read past the head already, deciding what
  // the name before a '(' is (template <class U> S(U);): the parameter's
  // uses it read were no type names then.
  if (name.tok.text && *name.tok.text) reclassify_queued_name(name.tok.text);
  sem_count_statement();
  if (default_type) gen_hasref(default_type->tok.type, cur_function, lx_pos);
  yy_fresh(out);
}

// ---------------------------------------------------------------------------
// Delayed member-function bodies.

void yy_delayed_function_head(YYSTYPE* out, const YYSTYPE& special) {
  defn* f = special.tok.def;
  scope* current = st_current_scope();
  cpath = "";
  nspath = "";
  if (f && f->kind == DK_FUNCTION) {
    if (maint_bit(12) || maint_bit(2)) trace_line("Reprocessing delayed function %s", f->name ? f->name : "");
    typedecl* t = st_as_typedecl(f->typeof);
    if (t && t->kind == DK_FUNCTYPE && t->params) st_reopen_scope(t->params);
    gen_def(f, nullptr, "");
  } else {
    st_add_scope("- error -");
    f = st_add_defn(DK_FUNCDECL, "-error-");
    st_add_typeof(f, type_int_fn);
  }
  prev_function = cur_function;
  cur_function = f;
  lx_lookup_typename = 1;
  // The end of the previous definition may have been reduced after this
  // token was read, and cleared the count the token brought.
  if (lx_token.code == tok::SPECIAL_TOKEN) fct_linecount = lx_token.saved_fct_linecount;
  yy_fresh(out);
  out->head.outer_scope = current;
  out->head.fct_linecount = fct_linecount;
}
