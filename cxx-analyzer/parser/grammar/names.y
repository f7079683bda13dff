/* Names and primary expressions. */
identifier: IDENTIFIER { yy_identifier(&$$); } ;
identifier_mbr: IDENTIFIER_MBR { yy_identifier(&$$); } ;
typedef_name: TYPE_NAME { yy_type_or_class_name(&$$); } ;
class_name: CLASS_NAME { yy_type_or_class_name(&$$); } ;
class_or_type_name: class_name | typedef_name ;
any_identifier: identifier | typedef_name | class_name | identifier_mbr ;
operator_function_name: OPERATOR operator { yy_operator_function_name(&$$, $1, $2); }
  | OPERATOR operator '<' { yy_operator_function_name(&$$, $1, $2); ScanTemplateArgs(22, 2, nullptr); }
  | OPERATOR STRING_LITERAL any_identifier { yy_literal_operator_name(&$$, $3); }
  ;
conversion_function_name: OPERATOR conversion_type_name { yy_conversion_function_name(&$$, $2); }
  | conversion_function_name pointer { yy_conversion_function_pointer(&$$, $1, $2); }
  ;
conversion_type_specifier: simple_type_name { yy_conversion_simple_type(&$$); }
  | type_qualifier { yy_conversion_qualifier(&$$); }
  | Aggregate any_identifier { yy_conversion_aggregate(&$$, $1, $2); }
  ;
conversion_type_name: conversion_type_specifier { yy_conversion_type_first(&$$); }
  | conversion_type_name conversion_type_specifier { yy_conversion_type_add(&$$, $1, $2); }
  ;
Name: identifier_or_operator ;
complete_class_name: qualified_class_name | template_name ;
template_name: class_name '<' template_arg_list '>' ;
qualified_class_name: class_name ;
identifier_or_operator: identifier | operator_function_name | conversion_function_name ;
AnyName: identifier | operator_function_name | conversion_function_name | class_name | typedef_name ;
capture: '&' | '=' | any_identifier | '&' any_identifier | TKN_THIS ;
primary_expr: Name { yy_named_primary(&$$, $1); }
  | INT_CONSTANT { yy_literal(&$$, $1, yy_number_type(), 1, tok::INT_CONSTANT); }
  | FLOAT_CONSTANT { yy_literal(&$$, $1, yy_number_type(), 0, tok::IDENTIFIER); }
  | STRING_LITERAL { yy_literal(&$$, $1, yy_string_type(), 0, tok::IDENTIFIER); }
  | CHAR_LITERAL { yy_literal(&$$, $1, type_int, 1, tok::INT_CONSTANT); }
  | NULLPTR { yy_literal(&$$, $1, sem_nullptr_type(), 2, tok::INT_CONSTANT); }
  | TKN_THIS { yy_this_primary(&$$, $1); }
  | '(' nested_expr ')' { yy_paren_primary(&$$, $1, $2, $3); }
  | lambda_expression { yy_lambda_primary(&$$, $1); }
  ;
