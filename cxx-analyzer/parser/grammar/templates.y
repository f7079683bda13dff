/* Template declarations and alias declarations. */
template_declaration_start: TEMPLATE '<' { yy_open_template_scope(&$$); } ;
template_declaration_head: template_declaration_start template_argument_list '>' attribute_specifier_seq { ++template_depth; }
  | TEMPLATE attribute_specifier_seq {
      yy_fresh(&$$);
      $$.head.outer_scope = st_current_scope();
      ++template_depth;
    }
  ;
template_declaration: template_declaration_head declaration {
      yy_finish_template_head(&$1);
      sem_scope_created = 0;
      sem_template_scope = nullptr;
    }
  | template_declaration_head declarator_part complete_params ';' {
      sem_scope_created = 0;
      yy_finish_template_head(&$1);
    }
  | template_declaration_head declarator_part complete_params '=' DEFAULT ';' {
      sem_scope_created = 0;
      yy_finish_template_head(&$1);
    }
  | template_declaration_head declarator_part complete_params '=' TKN_DELETE ';' {
      sem_scope_created = 0;
      yy_finish_template_head(&$1);
    }
  | template_declaration_head template_declaration { yy_finish_template_head(&$1); }
  | TKN_EXTERN TEMPLATE declaration_or_function { yy_fresh(&$$); }
  | TKN_EXTERN TEMPLATE declarator_part complete_params ';' { yy_fresh(&$$); }
  ;
template_function_definition: template_declaration_head function_definition {
      sem_scope_created = 0;
      yy_finish_template_head(&$1);
    }
  | template_declaration_head template_function_definition { yy_finish_template_head(&$1); }
  ;
template_function_definition_starter: template_declaration_head function_definition_starter {
      sem_scope_created = 0;
      yy_finish_template_head(&$1);
    }
  | template_declaration_head template_function_definition_starter { yy_finish_template_head(&$1); }
  ;
declaration_or_function: declaration | function_definition { yy_fresh(&$$); } | template_declaration { yy_fresh(&$$); } ;
template_arg_list: template_arg | template_arg ELIPSIS | template_arg_list ',' template_arg
  | template_arg_list ',' template_arg ELIPSIS ;
template_arg: expr_top | type_name ;
alias_declaration: TKN_USING any_identifier attribute_specifier_seq '=' type_name ';' { yy_fresh(&$$); }
  | TKN_USING any_identifier attribute_specifier_seq '=' identifier ';' { yy_fresh(&$$); }
  ;
