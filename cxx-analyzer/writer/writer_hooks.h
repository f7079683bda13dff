// Seams between the file and section writer and the stages it consults but
// that are built later: the parser's state (the open function, the block
// depth, the class whose body is being parsed), the input layer's replay of
// delayed function bodies, the control-flow and metrics files, and the
// per-compilation lists of the definition and reference writers.
//
// Each stage fills its entries when it joins the program. An empty entry
// answers 0 and does nothing, which is exactly the behaviour of a program
// without that stage: no function is ever open, no body is replayed, no flow
// or metrics file is written.
#pragma once

#include <cstdint>

struct filedef;
struct defn;
struct symrec;
struct typedecl;
struct expdesc;

struct WriterHooks {
  // ---- parser state ----
  int (*function_open)();            // 1 while a function body is parsed
  int (*block_depth)();              // 0 outside every block
  int (*enum_body_open)();           // 1 while an enumerator list is parsed
  int (*definition_context_open)();  // 1 while a class body is parsed
  void (*clear_function)();          // forget the open function (after a syntax error)
  void (*clear_definition_context)();
  // What the definition records name: the function whose body is parsed and
  // the one it interrupts, the class whose body is parsed and the class
  // that encloses it, the current access (5 private, 6 public, 7
  // protected), the path texts of the enclosing namespace and of the
  // enclosing class or namespace ("" outside), and whether the aggregate
  // just declared was defined inside the declaration.
  defn* (*current_function)();
  defn* (*previous_function)();
  defn* (*definition_context)();
  defn* (*outer_class)();
  int (*current_access)();
  const char* (*namespace_path)();
  void (*set_namespace_path)(const char* path);
  const char* (*scope_path)();
  int (*inline_aggregate)();

  // ---- type queries of the semantic routines ----
  // The type of a definition or type, references left out.
  typedecl* (*typeof_no_ref)(symrec* rec);
  // The tag of an aggregate type; null for none.
  defn* (*aggr_tag_of_type)(typedecl* type);
  // The name the semantic routines give a tag name (or an unnamed tag,
  // for a null name) when `force` is 1.
  const char* (*tag_name)(const char* name, int force);
  int (*is_fptr_type)(typedecl* type);
  int (*is_fptr_defn)(defn* def);
  // The definition when it is a function, a function declaration or a
  // function pointer; null otherwise.
  defn* (*callable_defn)(defn* def);
  // 1 when a call descriptor calls a constructor.
  int (*is_constructor_call)(expdesc* expr);
  // The n-th parameter (from 1) of a function's type; "..." answers every
  // later n; null for none.
  defn* (*nth_param)(defn* function, int n);
  // The overload of a function that matches a function-pointer type.
  defn* (*resolve_function_to_fptr)(symrec* pointer_type, defn* function, filedef* file, int line, int column);
  // The predefined variable "this" and the predefined function type of the
  // source file; null when there are none.
  defn* (*this_variable)();
  typedecl* (*predefined_function_type)();

  // ---- input layer ----
  int (*replaying)();  // 1 while delayed function bodies are replayed
  // The macro whose expansion holds the one being expanded; null for none.
  defn* (*enclosing_macro)();

  // ---- control-flow file: mode 0 a new section, 1 a reopened one, 2 a
  // return from an included file ----
  void (*flow_file)(filedef* file, int mode);
  void (*flow_endfile)(int final_mark);

  // ---- metrics file: mode 0 the first time a file is written, else 1 ----
  void (*metrics_file)(filedef* file, int mode);
  void (*metrics_close)();
  void (*metrics_final)();  // the end of a compilation: every metrics file closed
  void (*metrics_omitted)(filedef* file);
  void (*metrics_endofrun)();

  // ---- the lexer's count of every token code it delivered (the Halstead
  // counts of the metrics file) ----
  int32_t (*token_count)(int code);
  void (*clear_token_counts)();

  // ---- per-compilation state of the other record writers ----
  // Empties the use table, the pending type uses, the forward references and
  // the initializer expressions.
  void (*reset_compilation_lists)();
  // Replaces the input layer's reset of a file record's per-compilation
  // marks (reset_file_marks of directives.h), which runs when it is empty.
  void (*reset_file_marks)(filedef* file);
};

extern WriterHooks gen_hooks;

inline int gen_in_function() { return gen_hooks.function_open ? gen_hooks.function_open() : 0; }
inline int gen_block_depth() { return gen_hooks.block_depth ? gen_hooks.block_depth() : 0; }
inline int gen_in_enum_body() { return gen_hooks.enum_body_open ? gen_hooks.enum_body_open() : 0; }
inline int gen_in_definition_context() {
  return gen_hooks.definition_context_open ? gen_hooks.definition_context_open() : 0;
}
inline defn* gen_current_function() {
  return gen_hooks.current_function ? gen_hooks.current_function() : nullptr;
}
inline defn* gen_previous_function() {
  return gen_hooks.previous_function ? gen_hooks.previous_function() : nullptr;
}
inline defn* gen_definition_context() {
  return gen_hooks.definition_context ? gen_hooks.definition_context() : nullptr;
}
inline defn* gen_outer_class() { return gen_hooks.outer_class ? gen_hooks.outer_class() : nullptr; }
inline int gen_current_access() { return gen_hooks.current_access ? gen_hooks.current_access() : 6; }
inline const char* gen_namespace_path() {
  const char* p = gen_hooks.namespace_path ? gen_hooks.namespace_path() : nullptr;
  return p ? p : "";
}
inline const char* gen_scope_path() {
  const char* p = gen_hooks.scope_path ? gen_hooks.scope_path() : nullptr;
  return p ? p : "";
}
inline int gen_inline_aggregate() { return gen_hooks.inline_aggregate ? gen_hooks.inline_aggregate() : 0; }
inline int gen_replaying() { return gen_hooks.replaying ? gen_hooks.replaying() : 0; }

inline void gen_flow_file(filedef* file, int mode) {
  if (gen_hooks.flow_file) gen_hooks.flow_file(file, mode);
}
inline void gen_flow_end(int final_mark) {
  if (gen_hooks.flow_endfile) gen_hooks.flow_endfile(final_mark);
}
inline void gen_metrics_file(filedef* file, int mode) {
  if (gen_hooks.metrics_file) gen_hooks.metrics_file(file, mode);
}
inline void gen_metrics_close() {
  if (gen_hooks.metrics_close) gen_hooks.metrics_close();
}
inline void gen_metrics_final() {
  if (gen_hooks.metrics_final)
    gen_hooks.metrics_final();
  else
    gen_metrics_close();
}
