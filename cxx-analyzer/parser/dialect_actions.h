// The actions of the dialect extensions: existence blocks, the prefixed
// statements of the embedded dialect, and event and interrupt tasks, whose
// bodies become functions of their own. The property and function-block
// declarations are only recognised and have no actions here.
#pragma once

#include "parser_value.h"

// statement -> exists_clause '{' statement_list '}': the block is analysed as
// if its condition held, for IFEXISTS and IFNOTEXISTS alike.
void yy_exists_statement(YYSTYPE* out, const YYSTYPE& clause, const YYSTYPE& list, const YYSTYPE& close);

// when_clause_list -> when_clause_list when_clause: the names join with "_",
// the uses of both clauses are kept.
void yy_when_clause_join(YYSTYPE* out, const YYSTYPE& first, const YYSTYPE& second);
// task_header -> when_clause_list: the task's function, named by the clauses,
// becomes the current function; the names the clauses use are read.
void yy_task_header_when(YYSTYPE* out, const YYSTYPE& clauses);
// task_header -> INTERRUPT2: the parenthesised part is skipped, and an
// "Interrupt" function becomes the current function.
void yy_task_header_interrupt(YYSTYPE* out, const YYSTYPE& keyword);
// task_definition -> task_header '{' statement_list '}': the task's function
// ends like a function body and its scope closes.
void yy_task_definition(YYSTYPE* out, const YYSTYPE& brace, const YYSTYPE& body, const YYSTYPE& close);
