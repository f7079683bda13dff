// What the grammar's actions use: the parser's frame, the declaration,
// statement and expression actions, the token layer's capture calls, the
// syntax-error reporter and the writer. The generated parser lives in the global namespace; the
// analyzer's names are taken in whole (the generated token enumeration has
// its own prefix).
#pragma once

#include "decl_actions.h"
#include "decl_state.h"
#include "expr_actions.h"
#include "messages.h"
#include "parser.h"
#include "stmt_actions.h"
#include "token_codes.h"
#include "writer.h"
#include "yylex.h"

using namespace jv;
