// The database writer asks the parser about its state through gen_hooks:
// whether the delayed member-function bodies are being replayed, the function
// and class being parsed and how deep the blocks are, the current access, the
// path texts of the enclosing namespace and class, the inline-aggregate flag;
// and the semantic routines' type queries. Compiled into velmor-nolk beside
// the parser, whose words it reads; the writer library itself knows only the
// entries of gen_hooks.
#include "declarations.h"
#include "macro_expand.h"
#include "overload.h"
#include "parser.h"
#include "scanner.h"
#include "type_queries.h"
#include "type_services.h"
#include "writer_hooks.h"

namespace {

int replaying() { return replay_delayed; }
int function_open() { return cur_function != nullptr; }
int block_depth() { return sem_block_depth; }
int enum_body_open() { return sem_enum_depth > 0; }
int definition_context_open() { return sem_cur_class != nullptr; }
void clear_function() {
  cur_function = nullptr;
  prev_function = nullptr;
}
void clear_definition_context() { sem_cur_class = nullptr; }
defn* current_function() { return cur_function; }
defn* previous_function() { return prev_function; }
defn* definition_context() { return sem_cur_class; }
defn* outer_class() { return sem_outer_class; }
int current_access() { return sem_cur_access; }
const char* namespace_path() { return nspath; }
void set_namespace_path(const char* path) { nspath = path ? path : ""; }
const char* scope_path() { return cpath; }
int inline_aggregate() { return inline_tag_flag; }
typedecl* typeof_no_ref(symrec* rec) { return sem_typeof_no_ref(rec); }
defn* aggr_tag_of_type(typedecl* type) { return sem_aggr_tag_of_type(type); }
const char* tag_name(const char* name, int force) { return sem_tag_name(name, force); }
int is_constructor_call(expdesc* e) { return sem_is_constructor_call(e, nullptr); }
// The writer passes the type of the pointer's definition (or of the member a
// path reached); the overload is chosen against the pointer type it names.
defn* resolve_function_to_fptr(symrec* pointer_type, defn* function, filedef* file, int line, int column) {
  return semResolveFunctionToFptr(st_as_typedecl(pointer_type), function, SourcePos{file, line, column});
}

struct JoinWriter {
  JoinWriter() {
    gen_hooks.replaying = replaying;
    gen_hooks.function_open = function_open;
    gen_hooks.block_depth = block_depth;
    gen_hooks.enum_body_open = enum_body_open;
    gen_hooks.definition_context_open = definition_context_open;
    gen_hooks.clear_function = clear_function;
    gen_hooks.clear_definition_context = clear_definition_context;
    gen_hooks.current_function = current_function;
    gen_hooks.previous_function = previous_function;
    gen_hooks.definition_context = definition_context;
    gen_hooks.outer_class = outer_class;
    gen_hooks.current_access = current_access;
    gen_hooks.namespace_path = namespace_path;
    gen_hooks.set_namespace_path = set_namespace_path;
    gen_hooks.scope_path = scope_path;
    gen_hooks.inline_aggregate = inline_aggregate;
    gen_hooks.typeof_no_ref = typeof_no_ref;
    gen_hooks.aggr_tag_of_type = aggr_tag_of_type;
    gen_hooks.tag_name = tag_name;
    gen_hooks.is_fptr_type = sem_is_fptr_type;
    gen_hooks.is_fptr_defn = sem_is_fptr_defn;
    gen_hooks.callable_defn = sem_callable_defn;
    gen_hooks.is_constructor_call = is_constructor_call;
    gen_hooks.nth_param = sem_nth_param;
    gen_hooks.this_variable = [] { return this_defn; };
    gen_hooks.predefined_function_type = [] { return type_int_fn; };
    gen_hooks.resolve_function_to_fptr = resolve_function_to_fptr;
    gen_hooks.enclosing_macro = enclosing_macro;
  }
} join_writer;

}  // namespace
