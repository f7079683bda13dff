// The parser's state as the definition records read it: the function and
// class being parsed, the current access and the path texts of the
// enclosing namespace and class. Compiled into velmor-nolk beside the
// parser, whose words it reads; the writer library itself knows only the
// entries of gen_hooks.
#include "parser.h"
#include "writer_hooks.h"

namespace {

defn* current_function() { return cur_function; }
defn* previous_function() { return prev_function; }
defn* definition_context() { return sem_cur_class; }
defn* outer_class() { return sem_outer_class; }
int current_access() { return sem_cur_access; }
const char* namespace_path() { return nspath; }
void set_namespace_path(const char* path) { nspath = path ? path : ""; }
const char* scope_path() { return cpath; }

struct JoinParserView {
  JoinParserView() {
    gen_hooks.current_function = current_function;
    gen_hooks.previous_function = previous_function;
    gen_hooks.definition_context = definition_context;
    gen_hooks.outer_class = outer_class;
    gen_hooks.current_access = current_access;
    gen_hooks.namespace_path = namespace_path;
    gen_hooks.set_namespace_path = set_namespace_path;
    gen_hooks.scope_path = scope_path;
  }
} join_parser_view;

}  // namespace
