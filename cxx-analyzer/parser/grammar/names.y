/* Names and primary expressions. */
identifier: IDENTIFIER ;
identifier_mbr: IDENTIFIER_MBR ;
typedef_name: TYPE_NAME ;
class_name: CLASS_NAME ;
class_or_type_name: class_name | typedef_name ;
any_identifier: identifier | typedef_name | class_name | identifier_mbr ;
operator_function_name: OPERATOR operator
  | OPERATOR operator '<' { ScanTemplateArgs(22, 2, nullptr); }
  | OPERATOR STRING_LITERAL any_identifier
  ;
conversion_function_name: OPERATOR conversion_type_name | conversion_function_name pointer ;
conversion_type_specifier: simple_type_name { lx_lookup_typename = 2; }
  | type_qualifier
  | Aggregate any_identifier { yy_fresh(&$$); lx_lookup_typename = 2; }
  ;
conversion_type_name: conversion_type_specifier | conversion_type_name conversion_type_specifier ;
Name: identifier_or_operator ;
complete_class_name: qualified_class_name | template_name ;
template_name: class_name '<' template_arg_list '>' ;
qualified_class_name: class_name ;
identifier_or_operator: identifier | operator_function_name | conversion_function_name ;
AnyName: identifier | operator_function_name | conversion_function_name | class_name | typedef_name ;
capture: '&' | '=' | any_identifier | '&' any_identifier | TKN_THIS ;
primary_expr: Name { yy_fresh(&$$); }
  | INT_CONSTANT { yy_fresh(&$$); }
  | FLOAT_CONSTANT { yy_fresh(&$$); }
  | STRING_LITERAL { yy_fresh(&$$); }
  | CHAR_LITERAL { yy_fresh(&$$); }
  | NULLPTR { yy_fresh(&$$); }
  | TKN_THIS { yy_fresh(&$$); }
  | '(' nested_expr ')' { yy_fresh(&$$); }
  | lambda_expression { yy_fresh(&$$); }
  ;
