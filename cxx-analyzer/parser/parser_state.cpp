// The words the grammar actions share with the token layer and the
// semantic routines, the per-file start state, and the action steps that
// only steer the token layer or move between scopes.
#include <cstdio>
#include <cstring>

#include "grammar_support.h"
#include "file_track.h"
#include "pool.h"

int32_t lx_lookup_typename = 1;
int32_t member_access = 0;
int32_t named_template = 0;
int32_t in_param_list = 0;
int32_t template_depth = 0;
int32_t in_base_clause = 0;
int32_t breakable_code = ';';
int lx_previous = 0;
int lx_preprevious = 0;
const char* lx_last_name = "";
scope* sem_template_scope = nullptr;
int32_t sem_scope_created = 0;
defn* sem_cur_class = nullptr;
defn* sem_outer_class = nullptr;
scope* sem_cur_class_scope = nullptr;
int32_t sem_cur_access = 6;
defn* cur_function = nullptr;
defn* prev_function = nullptr;
int32_t exp_op_count = 0;
int32_t exp_call_count = 0;
int32_t noreturn_call = 0;
const char* cpath = "";
const char* nspath = "";

typedecl* type_int = nullptr;
typedecl* type_int_fn = nullptr;
typedecl* type_char = nullptr;
typedecl* type_char_ptr = nullptr;
typedecl* type_const_char_ptr = nullptr;
typedecl* type_float = nullptr;
typedecl* type_bool = nullptr;
typedecl* type_void = nullptr;
defn* this_defn = nullptr;
YYSTYPE int_operand;

int16_t* const* yy_state_top = nullptr;
int16_t* const* yy_state_bottom = nullptr;
YYSTYPE* const* yy_value_top = nullptr;

void yy_publish_stacks(int16_t** bottom, int16_t** top, YYSTYPE** values) {
  yy_state_bottom = bottom;
  yy_state_top = top;
  yy_value_top = values;
}

namespace {

// Class and template context at file level: none.
void clear_class_context() {
  sem_scope_created = 0;
  sem_template_scope = nullptr;
  sem_cur_class = nullptr;
  sem_outer_class = nullptr;
  sem_cur_class_scope = nullptr;
  sem_cur_access = 6;
}

typedecl* new_type(DefKind kind) { return st_add_typedecl(kind); }

// The literal types of the file by kind, made as they are first asked for:
// [0] any value, [1] the value 0.
typedecl* literal_types[2][DK_LLDOUBLE + 1];
typedecl* nullptr_type = nullptr;

// The words of one external definition: none is open after it.
void clear_definition_words() {
  prev_function = nullptr;
  cur_function = nullptr;
  in_param_list = 0;
  template_depth = 0;
  exp_op_count = 0;
  exp_call_count = 0;
}

}  // namespace

void sem_parse_init() {
  clear_definition_words();
  in_base_clause = 0;
  member_access = 0;
  named_template = 0;
  noreturn_call = 0;
  clear_class_context();
  std::memset(static_cast<void*>(&yy_error_record), 0, sizeof yy_error_record);
  breakable_code = ';';
  cpath = "";
  nspath = "";
  yy_namespace_reset();

  type_int = new_type(DK_INT);
  type_int_fn = new_type(DK_FUNCTYPE);
  st_add_typeof(type_int_fn, new_type(DK_INT));
  type_char = new_type(DK_CHAR);
  type_char_ptr = new_type(DK_POINTER);
  st_add_typeof(type_char_ptr, type_char);
  typedecl* const_char = new_type(DK_CHAR);
  const_char->qual = 1;
  type_const_char_ptr = new_type(DK_POINTER);
  st_add_typeof(type_const_char_ptr, const_char);
  type_float = new_type(DK_FLOAT);
  type_bool = new_type(DK_BOOL);
  type_void = new_type(DK_VOID);
  std::memset(literal_types, 0, sizeof literal_types);
  literal_types[0][DK_INT] = type_int;
  literal_types[0][DK_FLOAT] = type_float;
  nullptr_type = new_type(DK_INT);
  nullptr_type->flags |= TYPE_NULLPTR;
  this_defn = st_alloc_defn(DK_VARIABLE);
  this_defn->name = pool_strdup("this");

  sem_declarations_init();

  yy_fresh(&int_operand);
  int_operand.expr.type = type_int;
  int_operand.expr.conditions = 1;
  int_operand.expr.op = tok::INT_CONSTANT;
  int_operand.expr.pos = lx_pos;
}

typedecl* sem_literal_type(int kind, bool zero) {
  if (kind < DK_BOOL || kind > DK_LLDOUBLE) kind = DK_INT;
  typedecl*& t = literal_types[zero ? 1 : 0][kind];
  if (!t) t = new_type(static_cast<DefKind>(kind));
  return t;
}

typedecl* sem_nullptr_type() { return nullptr_type; }

bool sem_is_nullptr_type(const typedecl* type) { return type && type->kind == DK_INT && (type->flags & TYPE_NULLPTR); }

bool sem_is_null_constant(const typedecl* type) {
  return type && type->kind <= DK_LLDOUBLE && (literal_types[1][type->kind] == type || sem_is_nullptr_type(type));
}

bool sem_is_literal_type(const typedecl* type) {
  return type && type->kind <= DK_LLDOUBLE &&
         (literal_types[0][type->kind] == type || literal_types[1][type->kind] == type || type == nullptr_type);
}

void yy_open_parameter_scope(YYSTYPE* value) {
  DeclValue& d = value->decl;
  d.outer_scope = st_current_scope();
  // A qualified name: the parameters and the body see the members of the
  // class or namespace that qualifies it.
  if (d.qual) {
    sem_adjust_scope(d.qual);
    if (sem_template_scope) st_adopt_scope(sem_template_scope);
  }
  st_add_scope(d.name ? d.name : "");
  d.tmpl_scope = sem_template_scope;
  sem_template_scope = nullptr;
  ++in_param_list;
  lx_lookup_typename = 1;
}

void yy_close_parameter_scope(const YYSTYPE* value) {
  --in_param_list;
  yy_reopen(value->decl.outer_scope);
}

void yy_name_declarator(YYSTYPE* value, const TokValue& name) {
  yy_fresh(value);
  DeclValue& d = value->decl;
  d.name = name.text ? name.text : pool_strdup("");
  d.is_conversion = name.flag;
  d.pos = name.pos;
  d.qual = name.cls;
  d.ctor_type = name.type;
  d.expansion = name.expansion;
  lx_lookup_typename = 2;
}

void yy_open_template_scope(YYSTYPE* value) {
  yy_fresh(value);
  value->head.outer_scope = st_current_scope();
  sem_template_scope = st_add_scope("- template -");
  sem_scope_created = 1;
}

void yy_finish_template_head(const YYSTYPE* head) {
  yy_reopen(head->head.outer_scope);
  --template_depth;
}

namespace {

// The writer's open record block and the class, linkage block and block
// contexts are left for `sc`, the scope the definitions after them go to.
void leave_open_constructs(scope* sc) {
  gen_error_close();
  st_reopen_scope(sc);
  in_base_clause = 0;
  lx_lookup_typename = 1;
  clear_class_context();
  sem_linkage_clear();
  sem_class_body_clear();
  sem_block_depth = 0;
  sem_enum_depth = 0;
}

}  // namespace

void yy_file_level_recovery() {
  yy_skipped_token();
  // Inside a namespace the definitions after the broken one still belong
  // to the namespace.
  scope* ns = yy_open_namespace_scope();
  leave_open_constructs(ns ? ns : st_global_scope());
}

void yy_leave_open_constructs() {
  // The next parse starts at file level: no namespace is open there.
  yy_namespace_reset();
  leave_open_constructs(st_global_scope());
  cpath = "";
  nspath = "";
  clear_definition_words();
}

void yy_leave_block() {
  if (sem_block_depth > 0) --sem_block_depth;
}

void yy_end_external_definition() {
  gen_complete_frefs(nullptr, 1, nullptr);
  sem_block_depth = 0;
  clear_definition_words();
  fct_linecount = -1;
  qcm_halstead_init();
}

expdesc* st_mkexpr(int kind, SourcePos pos, expdesc* ed1, expdesc* ed2, defn* def) {
  auto* ed = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
  ed->kind = kind;
  ed->pos = pos;
  ed->ed1 = ed1;
  ed->ed2 = ed2;
  ed->def = def;
  if (maint_bit(5)) {
    trace_line("st_mkexpr ED=%lx KIND=%d ED1=%lx ED2=%lx DEF=%lx POS.line=%d",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ed)), kind,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ed1)),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ed2)),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(def)), pos.line);
    std::fflush(glbTraceFile);
  }
  return ed;
}
