/* Statements and control-flow nodes. */
statement: declaration { yy_stmt_declaration(&$$); }
  | labeled statement { yy_stmt_labeled(&$$, $1, $2); }
  | compound_statement
  | expression_statement
  | selection_statement { sem_count_statement(); }
  | iteration_statement { sem_count_statement(); }
  | jump_statement { sem_count_statement(); }
  | asm_statement { yy_consume_asm_semicolon(); sem_count_statement(); }
  | try_block { sem_count_statement(); }
  | costate_statement { sem_count_statement(); }
  | subfunc_statement { sem_count_statement(); }
  | segchain_statement { sem_count_statement(); }
  | exists_clause '{' statement_list '}' { yy_exists_statement(&$$, $1, $3, $4); }
  | function_definition { yy_stmt_local_function(&$$); }
  ;
labeled: any_identifier ':' { yy_label(&$$, $1, $2); }
  | CASE expression ':' { yy_case_label(&$$, $1, $3, 0); }
  | CASE expression ELIPSIS expression ':' { yy_case_label(&$$, $1, $5, 0); }
  | DEFAULT ':' { yy_case_label(&$$, $1, $2, 1); }
  ;
cs_start: '{' { yy_open_block_scope(); ++sem_block_depth; } ;
compound_statement: cs_start statement_list '}' { yy_compound(&$$, $1, $2, nullptr, $3); }
  | cs_start statement_list labeled '}' { yy_compound(&$$, $1, $2, &$3, $4); }
  ;
/* The symbol before an empty list is the block's opening brace. */
statement_list: %empty { yy_stmt_list_empty(&$$, $0); }
  | statement_list statement { yy_stmt_list_add(&$$, $1, $2); }
  ;
expression_statement: ';' { yy_empty_statement(&$$, $1); }
  | expression ';' { yy_expression_statement(&$$, $1, $2); }
  ;
selection_statement: if_then_branch { yy_if(&$$, $1); }
  | if_then_branch ELSE statement { yy_if_else(&$$, $1, $2, $3); }
  | SWITCH '(' condition ')' statement { yy_switch_while(&$$, "Switch", $1, $3, $4, $5); }
  ;
if_then_branch: IF '(' condition ')' statement { yy_if_then(&$$, $1, $3, $4, $5); } ;
iteration_statement: WHILE '(' condition ')' statement { yy_switch_while(&$$, "While", $1, $3, $4, $5); }
  /* The WHILE of a do statement opened a condition scope too. */
  | DO statement WHILE '(' condition ')' ';' { yy_do(&$$, $1, $2, $5, $6, $7); }
  | FOR '(' opt_expr ';' opt_condition ';' opt_expr ')' statement { yy_for(&$$, $1, $3, $4, $5, $6, $7, $8, $9); }
  | FOR '(' declaration opt_condition ';' opt_expr ')' statement {
      yy_for_declaration(&$$, $1, $3, $4, $5, $6, $7, $8);
    }
  | FOR '(' for_range_declaration ')' statement { yy_for_range(&$$, $1, $3, $4, $5); }
  | FOR IDENTIFIER '(' type_name identifier IDENTIFIER expression ')' statement {
      yy_for_each(&$$, $1, $7, $8, $9);
    }
  ;
for_range_declaration: declaration_specifiers declarator ':' expression {
      yy_condition_declaration(&$$, &$1, &$2, $4, 0, 0);
    }
  | declaration_specifiers declarator ':' braced_init_list { yy_condition_declaration(&$$, &$1, &$2, $4, 1, 0); }
  ;
condition: expression { yy_condition_expression(&$$); }
  | declaration_specifiers declarator '=' expr_top { yy_condition_declaration(&$$, &$1, &$2, $4, 0, 1); }
  | declaration_specifiers declarator braced_init_list2 { yy_condition_declaration(&$$, &$1, &$2, $3, 1, 0); }
  ;
opt_condition: condition | %empty { yy_no_expression(&$$); } ;
opt_expr: expression | %empty { yy_no_expression(&$$); } ;
