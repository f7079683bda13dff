// The steps of the statement rules' actions: statements write the
// control-flow file bottom-up while they are reduced. Each branching or
// jumping construct writes its node when it is complete and keeps the node's
// number in its value's `flow` list; runs of simple statements wait in
// `pending` until a statement with nodes of its own follows or the enclosing
// construct flushes them into one "Block" node. Also the element path of
// braced initializer lists, the member-initializer lists of constructors and
// the control-flow steps of function definitions.
#pragma once

#include <string>

#include "parser_value.h"
#include "symtab.h"

// ---- statement codes (the token code of the statement's keyword) ----
enum : int32_t {
  STMT_DECLARATION = 294,
  STMT_COMPOUND = '{',
  STMT_LABEL = ':',
  STMT_CASE = 307,
  STMT_DEFAULT = 308,
  STMT_EMPTY = ';',
  STMT_EXPRESSION = '=',
  STMT_IF = 309,
  STMT_IF_ELSE = 310,
  STMT_SWITCH = 311,
  STMT_WHILE = 312,
  STMT_DO = 313,
  STMT_FOR = 314,
  STMT_GOTO = 315,
  STMT_CONTINUE = 316,
  STMT_BREAK = 317,
  STMT_RETURN = 318,
  STMT_TRY = 338,
  STMT_ASM = 369,
};

// ---- statements ----
// statement -> declaration (the value is the declaration's).
void yy_stmt_declaration(YYSTYPE* v);
// statement -> labeled statement.
void yy_stmt_labeled(YYSTYPE* out, const YYSTYPE& label, const YYSTYPE& stmt);
// statement -> a local function definition.
void yy_stmt_local_function(YYSTYPE* out);
void yy_label(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& colon);
void yy_case_label(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& colon, int is_default);
// statement_list -> (empty); `brace` is the symbol before the list (the
// block's opening brace).
void yy_stmt_list_empty(YYSTYPE* out, const YYSTYPE& brace);
void yy_stmt_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& stmt);
// compound_statement; `label` is the label right before the '}' or null.
void yy_compound(YYSTYPE* out, const YYSTYPE& start, const YYSTYPE& list, const YYSTYPE* label,
                 const YYSTYPE& close);
void yy_empty_statement(YYSTYPE* out, const YYSTYPE& semicolon);
void yy_expression_statement(YYSTYPE* out, const YYSTYPE& expr, const YYSTYPE& semicolon);
void yy_if_then(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& cond, const YYSTYPE& rparen,
                const YYSTYPE& body);
void yy_if(YYSTYPE* out, const YYSTYPE& branch);
void yy_if_else(YYSTYPE* out, const YYSTYPE& branch, const YYSTYPE& else_kw, const YYSTYPE& else_part);
// switch and while: `type` "Switch" or "While".
void yy_switch_while(YYSTYPE* out, const char* type, const YYSTYPE& keyword, const YYSTYPE& cond,
                     const YYSTYPE& rparen, const YYSTYPE& body);
void yy_do(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& body, const YYSTYPE& cond,
           const YYSTYPE& rparen, const YYSTYPE& semicolon);
// for ( init ; cond ; incr ) body
void yy_for(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& init, const YYSTYPE& semi1,
            const YYSTYPE& cond, const YYSTYPE& semi2, const YYSTYPE& incr, const YYSTYPE& rparen,
            const YYSTYPE& body);
// for ( declaration cond ; incr ) body
void yy_for_declaration(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& decl, const YYSTYPE& cond,
                        const YYSTYPE& semi, const YYSTYPE& incr, const YYSTYPE& rparen, const YYSTYPE& body);
// for ( range declaration ) body
void yy_for_range(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& range, const YYSTYPE& rparen,
                  const YYSTYPE& body);
// The "for each" loop: for WORD ( type name WORD collection ) body
void yy_for_each(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& collection, const YYSTYPE& rparen,
                 const YYSTYPE& body);
// The loop variable of a range-based for or of a condition declaration:
// `init` is the initializer's expression value (or a braced list's value
// when `braced`). The result is an expression value.
void yy_condition_declaration(YYSTYPE* out, YYSTYPE* specs, YYSTYPE* declarator, const YYSTYPE& init,
                              int braced, int classify_constant);
void yy_condition_expression(YYSTYPE* v);
// opt_condition and opt_expr -> (empty).
void yy_no_expression(YYSTYPE* out);

// ---- jumps, handlers, inline assembly ----
void yy_goto(YYSTYPE* out, const YYSTYPE& keyword, const char* label, const YYSTYPE& semicolon);
void yy_continue_break(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& semicolon, int is_break);
void yy_return(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& value, const YYSTYPE& semicolon,
               int braced);
void yy_try_block(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& body, const YYSTYPE& handlers);
void yy_function_try_block(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& colon, const YYSTYPE& inits,
                           const YYSTYPE& body, const YYSTYPE& handlers);
void yy_handler_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& handler);
void yy_handler(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& body);
void yy_exception_declaration(YYSTYPE* specs, YYSTYPE* declarator);
void yy_catch_all(const YYSTYPE& ellipsis);
void yy_asm_statement(YYSTYPE* out, const YYSTYPE& keyword);

// ---- function definitions ----
// The body forms: `open` is the body's '{' (or the ':' of a member-
// initializer list, with `inits` its list and `brace` the '{'), `body` the
// statement list, `close` the '}'. `kr` the old-style declaration list or
// null. `special` 0 for no constructor or destructor step and no scope
// destructors (the named-return-value form).
void yy_function_body_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE* kr, const YYSTYPE* colon,
                          const YYSTYPE* inits, const YYSTYPE& brace, const YYSTYPE& body, const YYSTYPE& close,
                          int special);
// A member function's body replayed at the end of the file: the same forms
// with the replay's head (the try form ends through yy_function_try_end).
void yy_delayed_body_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE* colon, const YYSTYPE* inits,
                         const YYSTYPE& brace, const YYSTYPE& body, const YYSTYPE& close, int special);
void yy_function_try_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& try_block);
// The last control-flow steps of a body of the current function (a task's):
// its pending run becomes a "Block", then the "Function" node from `open`
// to `close` holds the body's nodes.
void yy_body_flow_end(const StmtValue& body, SourcePos open, SourcePos close);
// A replayed member function with a function-try-block: the try form's end,
// written in the body's own file.
void yy_delayed_try_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& try_block);

// ---- member initializers ----
void yy_member_init_list_first(YYSTYPE* out, const YYSTYPE& init);
void yy_member_init_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& init);
// identifier ( args ) and identifier ( ): `args` null for none.
void yy_member_init_call(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE* args);
void yy_member_init_class(YYSTYPE* out, const YYSTYPE& name);
void yy_member_init_braced(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE* args);

// ---- the element path of braced initializer lists ----
// The path: "." and one decimal index per nesting level (".1.3").
extern std::string init_path;
void yy_init_path_open();
void yy_init_path_element(const YYSTYPE& elem);
// The end of a nested list: its level ends. (An outermost list keeps the
// path; the next declarator resets it.)
void yy_init_path_close_nested();
// A declarator starts afresh.
void yy_init_path_reset();

// ---- destructor calls ----
// The destructors of the class-typed variables of scope `s`.
void sem_scope_destructors(scope* s);
// The destructors of the class-typed members and of the bases of the class
// whose destructor `fn` is.
void sem_member_destructors(defn* fn);
