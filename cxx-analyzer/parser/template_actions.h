// The actions that finish template heads (declarations, function templates
// with and without bodies, explicit instantiations) and the alias
// declarations. A template's definition is recorded once, marked with
// DF_TEMPLATE; nothing is instantiated.
#pragma once

#include "parser_value.h"

// head declaration: the declared entity leaves the parameter scope and is
// marked as a template.
void yy_template_declaration(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& declaration);
// head declarator_part complete_params ';' (also "= default" and "= delete"):
// a function template declared without body.
void yy_template_function_declaration(YYSTYPE* out, const YYSTYPE& head);
// extern template declaration_or_function: an explicit instantiation.
void yy_explicit_instantiation(YYSTYPE* out, const YYSTYPE& what);
// extern template declarator_part complete_params ';'.
void yy_explicit_function_instantiation(YYSTYPE* out);
// head function_definition.
void yy_template_function_definition(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& function);
// head function_definition_starter: a member function template whose body is
// set aside for replay.
void yy_template_function_starter(YYSTYPE* out, const YYSTYPE& head);
// declaration_or_function: the definition made (none for a nested template).
void yy_declaration_or_function(YYSTYPE* out, defn* made);

// The declaration specifiers that a type name stands for: its complete type
// in place of the specifiers' type, nothing else.
DeclSpec yy_specifiers_of_type_name(const YYSTYPE& type_name);
// using N = type-name;
void yy_alias_of_type(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& type_name, const YYSTYPE& semicolon);
// using N = identifier; (a name the token layer did not know as a type)
void yy_alias_of_identifier(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& identifier);
