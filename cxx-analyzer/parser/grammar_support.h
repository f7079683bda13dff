// What the grammar actions use: the parser's interface and shared words, the
// symbol table, the writer, and the small steps that many rules share.
#pragma once

#include <cstdint>
#include <cstring>

#include "class_actions.h"
#include "decl_actions.h"
#include "declarations.h"
#include "dialect_actions.h"
#include "diag.h"
#include "expr_actions.h"
#include "lookahead.h"
#include "option_words.h"
#include "parser.h"
#include "stmt_actions.h"
#include "streams.h"
#include "symtab.h"
#include "template_actions.h"
#include "token.h"
#include "token_codes.h"
#include "token_queue.h"
#include "type_services.h"
#include "writer.h"

// Called by the driver's initial action: where the stacks of this parse are.
void yy_publish_stacks(int16_t** bottom, int16_t** top, YYSTYPE** values);

// Whether the compilation is C++ (the condition and block scopes of the
// token layer are opened only there).
inline bool yy_cplusplus() { return (LanguageFlags & LF_ANY_CPP) != 0; }

// The block scope of a compound statement, and of a condition in C++.
inline void yy_open_block_scope() { st_add_scope("#{}"); }
inline void yy_close_condition_scope() {
  if (yy_cplusplus()) st_close_scope();
}
inline void yy_reopen(scope* sc) {
  if (sc) st_reopen_scope(sc);
}

// declarator3: the parameter scope of a function declarator opens.
void yy_open_parameter_scope(YYSTYPE* value);
// declarator2 over declarator3: the parameter list is complete.
void yy_close_parameter_scope(const YYSTYPE* value);
// declarator2 -> Name (and the pack form): a declarator named by a name value.
void yy_name_declarator(YYSTYPE* value, const TokValue& name);
// The template head's parameter scope opens ("- template -").
void yy_open_template_scope(YYSTYPE* value);
// A rule finishes a template head: back to the scope before it.
void yy_finish_template_head(const YYSTYPE* head);
// Recovery from a syntax error at file level.
void yy_file_level_recovery();
// The end of one external definition (file level or inside a namespace).
void yy_end_external_definition();
// The end of a compound statement: one block depth less.
void yy_leave_block();
