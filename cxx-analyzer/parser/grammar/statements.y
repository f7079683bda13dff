/* Statements and control-flow nodes. */
statement: declaration
  | labeled statement
  | compound_statement
  | expression_statement
  | selection_statement
  | iteration_statement
  | jump_statement
  | asm_statement { yy_consume_asm_semicolon(); }
  | try_block
  | costate_statement
  | subfunc_statement
  | segchain_statement
  | exists_clause '{' statement_list '}' { yy_fresh(&$$); }
  | function_definition { yy_fresh(&$$); }
  ;
labeled: any_identifier ':' { yy_fresh(&$$); }
  | CASE expression ':' { yy_fresh(&$$); }
  | CASE expression ELIPSIS expression ':' { yy_fresh(&$$); }
  | DEFAULT ':' { yy_fresh(&$$); }
  ;
cs_start: '{' { yy_open_block_scope(); ++sem_block_depth; } ;
compound_statement: cs_start statement_list '}' { yy_fresh(&$$); st_close_scope(); yy_leave_block(); }
  | cs_start statement_list labeled '}' { yy_fresh(&$$); st_close_scope(); yy_leave_block(); }
  ;
statement_list: %empty { yy_fresh(&$$); } | statement_list statement ;
expression_statement: ';' { yy_fresh(&$$); } | expression ';' { yy_fresh(&$$); } ;
selection_statement: if_then_branch
  | if_then_branch ELSE statement
  | SWITCH '(' condition ')' statement {
      yy_fresh(&$$);
      yy_close_condition_scope();
      breakable_code = $1.tok.prev_code;
    }
  ;
if_then_branch: IF '(' condition ')' statement { yy_fresh(&$$); yy_close_condition_scope(); } ;
iteration_statement: WHILE '(' condition ')' statement {
      yy_fresh(&$$);
      yy_close_condition_scope();
      breakable_code = $1.tok.prev_code;
    }
  | DO statement WHILE '(' condition ')' ';' {
      /* The WHILE of a do statement opened a condition scope too. */
      yy_fresh(&$$);
      yy_close_condition_scope();
      breakable_code = $1.tok.prev_code;
    }
  | FOR '(' opt_expr ';' opt_condition ';' opt_expr ')' statement {
      yy_fresh(&$$);
      yy_close_condition_scope();
      breakable_code = $1.tok.prev_code;
    }
  | FOR '(' declaration opt_condition ';' opt_expr ')' statement {
      yy_fresh(&$$);
      yy_close_condition_scope();
      breakable_code = $1.tok.prev_code;
    }
  | FOR '(' for_range_declaration ')' statement {
      yy_fresh(&$$);
      yy_close_condition_scope();
      breakable_code = $1.tok.prev_code;
    }
  | FOR IDENTIFIER '(' type_name identifier IDENTIFIER expression ')' statement {
      yy_fresh(&$$);
      yy_close_condition_scope();
      breakable_code = $1.tok.prev_code;
    }
  ;
for_range_declaration: declaration_specifiers declarator ':' expression { yy_fresh(&$$); }
  | declaration_specifiers declarator ':' braced_init_list { yy_fresh(&$$); }
  ;
condition: expression
  | declaration_specifiers declarator '=' expr_top { yy_fresh(&$$); }
  | declaration_specifiers declarator braced_init_list2 { yy_fresh(&$$); }
  ;
opt_condition: condition | %empty { yy_fresh(&$$); } ;
opt_expr: expression | %empty { yy_fresh(&$$); } ;
