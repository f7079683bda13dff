/* Jump statements, exception handlers and inline assembly. */
jump_statement: GOTO GOTOID ';' { yy_fresh(&$$); }
  | GOTO expression ';' { yy_fresh(&$$); }
  | CONTINUE ';' { yy_fresh(&$$); }
  | BREAK ';' { yy_fresh(&$$); }
  | RETURN opt_expr ';' { yy_fresh(&$$); }
  | RETURN braced_init_list ';' { yy_fresh(&$$); }
  ;
try_block: TRY compound_statement handler_list { yy_fresh(&$$); } ;
function_try_block: try_block | TRY ':' member_initializer_list compound_statement handler_list { yy_fresh(&$$); } ;
handler_list: handler | handler_list handler ;
handler: CATCH '(' exception_declaration ')' compound_statement { yy_fresh(&$$); lx_lookup_typename = 1; } ;
exception_declaration: declaration_specifiers declarator { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers abstract_declarator { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers { yy_fresh(&$$); lx_lookup_typename = 1; }
  | ELIPSIS { yy_fresh(&$$); }
  | identifier declarator
  | error
  ;
asm_statement: TKN_ASM { yy_read_asm_text(); yy_fresh(&$$); } ;
