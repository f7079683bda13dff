// The steps of the grammar's statement actions: block scopes, the merge of
// a statement list that gathers runs of plain statements into "Block" flow
// nodes, every statement's flow node, catch parameters and the enhanced-for
// variable, the statement counts and the statement-level findings
// "StmtCmpnd", "StmtExpRet" and "AssignSusp". The values are the statement
// view of YYSTYPE_JAVA (java/base/yylex.h); each step is named for the rules
// it serves.
#pragma once

#include <cstdint>

#include "yylex.h"

namespace jv {

// The pending state of a statement value (w0).
enum : int32_t { STMT_NOTHING = 0, STMT_PENDING = 1, STMT_NODE = 2 };

// The kind marks of a statement value (w12) that are tested.
enum : int32_t { STMT_MARK_BLOCK = '{' };

// Flush: the pending plain statements of `value` become a "Block" node
// appended to its node list.
void yy_flush(YYSTYPE_JAVA* value);

// ---- blocks and statement lists (rules 169-172) ----
void yy_block_start();
void yy_block(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& statements, const YYSTYPE_JAVA& close);
void yy_statements_start(YYSTYPE_JAVA* value);
void yy_statements_next(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list, const YYSTYPE_JAVA& statement);

// ---- block statements (rules 173-181) ----
// A local declaration: `type` the Type, `declarators` the VariableDeclarators.
void yy_local_declaration(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& type, const YYSTYPE_JAVA& declarators);
// error ';', error '}'
void yy_statement_error(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& error);

// ---- statements (rules 183-202) ----
// ASSERT StmtExpr [':' StmtExpr] ';'
void yy_assert(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, const YYSTYPE_JAVA& semi);
void yy_if(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& branch);
void yy_if_else(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& branch, const YYSTYPE_JAVA& else_token,
                YYSTYPE_JAVA else_part);
void yy_for(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& init, const YYSTYPE_JAVA& semi1,
            const YYSTYPE_JAVA& cond, const YYSTYPE_JAVA& semi2, const YYSTYPE_JAVA& update,
            const YYSTYPE_JAVA& close, YYSTYPE_JAVA body);
void yy_foreach(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& expr,
                const YYSTYPE_JAVA& close, YYSTYPE_JAVA body);
void yy_while(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& cond, const YYSTYPE_JAVA& close,
              YYSTYPE_JAVA body);
void yy_do(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, YYSTYPE_JAVA body, const YYSTYPE_JAVA& cond,
           const YYSTYPE_JAVA& semi);
void yy_try(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, YYSTYPE_JAVA block, const YYSTYPE_JAVA& catches,
            const YYSTYPE_JAVA& finally_block);
void yy_switch(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, YYSTYPE_JAVA groups,
               const YYSTYPE_JAVA& close);
void yy_synchronized(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, YYSTYPE_JAVA block);
// RETURN ExpressionOpt ';', THROW StmtExpr ';' (`text` "Throw")
void yy_return(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& expr, const YYSTYPE_JAVA& semi,
               const char* text);
// BREAK and CONTINUE (`text` "Break" or "Continue"), with a label or without (null).
void yy_jump(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA* label, const YYSTYPE_JAVA& semi,
             const char* text, int32_t mark);
void yy_empty_statement(YYSTYPE_JAVA* value);
void yy_expression_statement(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& expr, const YYSTYPE_JAVA& semi);
void yy_labeled(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& label, const YYSTYPE_JAVA& colon,
                const YYSTYPE_JAVA& statement);

// ---- parts of statements (rules 203-229) ----
void yy_condition(const YYSTYPE_JAVA& expr);
void yy_if_branch(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& cond,
                  const YYSTYPE_JAVA& close, YYSTYPE_JAVA branch);
// Catches, SwitchBlockStatementGroups, SwitchBlockStatementGroup: the node
// lists joined, the end of the second.
void yy_node_lists(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& first, const YYSTYPE_JAVA& second);
void yy_catch(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& parameter, YYSTYPE_JAVA block);
void yy_exception_parameter(const YYSTYPE_JAVA& parameter);
void yy_finally(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& block);
void yy_case(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA* expr, const YYSTYPE_JAVA& colon);
// ForInitOpt and ForUpdateOpt: ExpressionList; ForInitOpt's local forms.
void yy_for_expressions(YYSTYPE_JAVA* value, bool init);
void yy_for_declarations(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& declarators);
void yy_foreach_variable(const YYSTYPE_JAVA& name);

}  // namespace jv
