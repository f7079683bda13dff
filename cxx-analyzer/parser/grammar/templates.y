/* Template declarations and alias declarations. */
template_declaration_start: TEMPLATE '<' { yy_open_template_scope(&$$); } ;
template_declaration_head: template_declaration_start template_argument_list '>' attribute_specifier_seq { ++template_depth; }
  | TEMPLATE attribute_specifier_seq {
      yy_fresh(&$$);
      $$.head.outer_scope = st_current_scope();
      ++template_depth;
    }
  ;
template_declaration: template_declaration_head declaration { yy_template_declaration(&$$, $1, $2); }
  | template_declaration_head declarator_part complete_params ';' { yy_template_function_declaration(&$$, $1); }
  | template_declaration_head declarator_part complete_params '=' DEFAULT ';' {
      yy_template_function_declaration(&$$, $1);
    }
  | template_declaration_head declarator_part complete_params '=' TKN_DELETE ';' {
      yy_template_function_declaration(&$$, $1);
    }
  | template_declaration_head template_declaration { yy_finish_template_head(&$1); yy_fresh(&$$); }
  | TKN_EXTERN TEMPLATE declaration_or_function { yy_explicit_instantiation(&$$, $3); }
  | TKN_EXTERN TEMPLATE declarator_part complete_params ';' { yy_explicit_function_instantiation(&$$); }
  ;
template_function_definition: template_declaration_head function_definition {
      yy_template_function_definition(&$$, $1, $2);
    }
  | template_declaration_head template_function_definition { yy_finish_template_head(&$1); $$ = $2; }
  ;
template_function_definition_starter: template_declaration_head function_definition_starter {
      yy_template_function_starter(&$$, $1);
    }
  | template_declaration_head template_function_definition_starter { yy_finish_template_head(&$1); yy_fresh(&$$); }
  ;
declaration_or_function: declaration
  | function_definition { yy_declaration_or_function(&$$, $1.tok.def); }
  | template_declaration { yy_declaration_or_function(&$$, nullptr); }
  ;
template_arg_list: template_arg | template_arg ELIPSIS | template_arg_list ',' template_arg
  | template_arg_list ',' template_arg ELIPSIS ;
template_arg: expr_top | type_name ;
alias_declaration: TKN_USING any_identifier attribute_specifier_seq '=' type_name ';' {
      yy_alias_of_type(&$$, $2, $5, $6);
    }
  | TKN_USING any_identifier attribute_specifier_seq '=' identifier ';' { yy_alias_of_identifier(&$$, $2, $5); }
  ;
