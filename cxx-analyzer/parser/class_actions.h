// The steps of the base-clause, namespace and using rules' actions. Each
// takes the values of its rule's symbols; classes.y and namespaces.y call
// them.
#pragma once

#include "parser_value.h"

// ---- base classes ----
// base_specifier: `out` becomes the base name's value; the inheritance is
// recorded (the declared-by link, the base's scope in the current scope's
// base list).
void yy_base_specifier(YYSTYPE* out, const YYSTYPE& name);
// base_spec: the list so far (null for the first base) and the next base.
void yy_base_list(YYSTYPE* out, const YYSTYPE* list, const YYSTYPE& base);
// base_spec_name -> identifier, identifier '<', identifier '.' any_identifier.
void yy_base_name_identifier(const YYSTYPE& id);
void yy_base_name_template(const YYSTYPE& id);
void yy_base_name_unknown(const YYSTYPE& id);
// The head with a base clause is complete: the bases not visible by name
// are declared in the class scope as types.
void yy_inject_base_names(const YYSTYPE& bases);

// ---- namespaces ----
// The scope of the innermost namespace whose body is being read, or null:
// where recovery from a syntax error at file level goes back to.
scope* yy_open_namespace_scope();
// A new file: no namespace is open.
void yy_namespace_reset();
void yy_namespace_head(YYSTYPE* out, YYSTYPE* name);
void yy_namespace_head_unnamed(YYSTYPE* out);
void yy_namespace_definition(const YYSTYPE& head, int is_inline);
void yy_namespace_alias(const YYSTYPE& alias, const YYSTYPE& target);

// ---- using declarations and directives ----
void yy_using_declaration(const YYSTYPE& name);
// `using typename [::] name;` (mode 0) and `using ::name;` (mode 2).
void yy_using_typedef(const YYSTYPE& name, int mode);
void yy_using_directive(const YYSTYPE& name);
