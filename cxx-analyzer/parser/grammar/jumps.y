/* Jump statements, exception handlers and inline assembly. */
jump_statement: GOTO GOTOID ';' { yy_goto(&$$, $1, $2.tok.text, $3); }
  | GOTO expression ';' { yy_goto(&$$, $1, "", $3); }
  | CONTINUE ';' { yy_continue_break(&$$, $1, $2, 0); }
  | BREAK ';' { yy_continue_break(&$$, $1, $2, 1); }
  | RETURN opt_expr ';' { yy_return(&$$, $1, $2, $3, 0); }
  | RETURN braced_init_list ';' { yy_return(&$$, $1, $2, $3, 1); }
  ;
try_block: TRY compound_statement handler_list { yy_try_block(&$$, $1, $2, $3); } ;
function_try_block: try_block
  | TRY ':' member_initializer_list compound_statement handler_list { yy_function_try_block(&$$, $1, $2, $3, $4, $5); }
  ;
handler_list: handler | handler_list handler { yy_handler_list_add(&$$, $1, $2); } ;
handler: CATCH '(' exception_declaration ')' compound_statement { yy_handler(&$$, $1, $5); } ;
exception_declaration: declaration_specifiers declarator { yy_exception_declaration(&$1, &$2); yy_fresh(&$$); }
  | declaration_specifiers abstract_declarator { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers { yy_fresh(&$$); lx_lookup_typename = 1; }
  | ELIPSIS { yy_catch_all($1); yy_fresh(&$$); }
  | identifier declarator
  | error
  ;
asm_statement: TKN_ASM { yy_read_asm_text(); yy_asm_statement(&$$, $1); } ;
