// The C/C++ parser: the table-driven automaton built from the grammar, its
// syntax-error reports, the look-back into its state stack that the token
// layer uses, and the words that the grammar actions share with the token
// layer.
#pragma once

#include <cstdint>

#include "parser_value.h"
#include "token.h"

struct defn;
struct typedecl;
struct scope;
struct expdesc;

// Parses until the input is accepted (0), aborted (1) or the stacks cannot
// grow (2).
int yyparse();
// The parse of one input, the driver's parse step: yyparse, and when the
// end of input cut the input off where the parser cannot take the delayed
// member-function bodies, one more yyparse of those bodies from file level.
// The result of the last yyparse.
int yy_parse_input();
// Closes what a parse that ended before its input was accepted left open
// (classes, namespaces, linkage blocks, the current definition) for a parse
// that starts at file level.
void yy_leave_open_constructs();
// The syntax-error reporter: the parser calls it with "syntax error" and
// "memory exhausted", the driver once more after the last parse of a file.
// A "syntax error" is reported one step late, when the next one is detected
// or at the flush, with the extent of input that recovery skipped.
void yyerror(const char* message);
// Extends the pending error's skipped region to the current token (the
// error rules call it).
void yy_skipped_token();
// Look-back into the state stack: with a name, 1 when a state between depth
// `back` and `back2` (0 is the top) was entered by the symbol of that name;
// without one, the token code of the symbol that entered the state `back`
// entries down. 0 when no parse is active.
int SymbolInStack(const char* name, int back, int back2);
// Whether the parser, in the state it waits for its next token in, would
// take a token of code `code` (0: the end of input) after the reductions it
// makes first. True when no parse is active (the token layer runs alone).
bool yy_parser_takes(int code);
// The name of the declarator whose '=' initializer is being read (the
// nearest such declarator on the stack); null when there is none.
const char* yy_initialized_declarator_name();
// Start state of the parser and its semantic routines for one source file.
void sem_parse_init();

// The token source of the parser and its value.
int yylex();
// At the end of the input: true when the delayed member-function bodies are
// read on (the first end of a parse), false when the parser gets the end.
bool lx_read_on_at_end();
// Before each token: true when the end of input was read and a delayed body
// would start next where the parser cannot take it; the parser gets the end
// of input instead, and the bodies a parse of their own (yy_parse_input).
bool lx_end_before_body();
extern YYSTYPE yylval;

// ---- words shared by the grammar actions and the token layer ----
extern int32_t lx_lookup_typename;  // how the next identifier is classified
extern int32_t member_access;       // 1 after x.name, 2 after x->name
extern int32_t named_template;      // 1 when yylex's last name followed A::template
extern int32_t in_param_list;       // depth of open parameter lists
extern int32_t template_depth;      // template heads not yet finished
extern int32_t in_base_clause;      // 1 from a base clause's ':' to the class body
extern int32_t breakable_code;      // innermost switch or loop keyword; ';' for none
extern int lx_previous;             // the code yylex returned last
extern int lx_preprevious;          // ... and the one before it
extern const char* lx_last_name;    // text of the last name yylex returned
extern scope* sem_template_scope;   // a pending template-parameter scope
extern int32_t sem_scope_created;   // 1 while a template head is pending
extern defn* sem_cur_class;
extern defn* sem_outer_class;
extern scope* sem_cur_class_scope;
extern int32_t sem_cur_access;      // 5 private, 6 public, 7 protected
extern defn* cur_function;
extern defn* prev_function;
extern int32_t exp_op_count;
extern int32_t exp_call_count;
extern int32_t noreturn_call;
extern const char* cpath;           // path text of the enclosing class or namespace
extern const char* nspath;

// The well-known types and values, made per file by sem_parse_init.
extern typedecl* type_int;
extern typedecl* type_int_fn;
extern typedecl* type_char;
extern typedecl* type_char_ptr;
// A string literal's type in C++: a pointer to const char, as its array of
// characters is const (in C it is type_char_ptr).
extern typedecl* type_const_char_ptr;
extern typedecl* type_float;
// What a comparison gives a call to choose its overload by (the built-in
// arithmetic keeps its own result type for it).
extern typedecl* type_bool;
extern typedecl* type_void;
extern defn* this_defn;
extern YYSTYPE int_operand;
// The type of a literal of kind `kind` (a DefKind up to DK_LLDOUBLE; others
// give int), one record per kind and file. A literal whose value is 0 gets
// a record of its own: a null pointer constant, which alone converts to a
// pointer (sem_is_null_constant).
typedecl* sem_literal_type(int kind, bool zero);
// The type of nullptr: an int record marked TYPE_NULLPTR, one per file, so
// that the arithmetic counts it as the literal 0 while overload matching
// converts it to a pointer or bool and never to an integer. Copies of it
// (decltype(nullptr), std::nullptr_t) keep the mark.
typedecl* sem_nullptr_type();
bool sem_is_nullptr_type(const typedecl* type);
// A null pointer constant: the literal 0 or a nullptr_t value.
bool sem_is_null_constant(const typedecl* type);
// Whether `type` is one of the records sem_literal_type or
// sem_nullptr_type answers.
bool sem_is_literal_type(const typedecl* type);

// The pending syntax error of yyerror.
struct SyntaxErrorRecord {
  const char* start_name;  // file of the token where it was detected; null: none pending
  SourcePos start;
  SourcePos end;           // last token that recovery skipped
  TokenRecord token;       // the token where it was detected
};
extern SyntaxErrorRecord yy_error_record;

// The parse stacks, published while a parse runs (null otherwise): the
// address of the state-stack top pointer and of the value-stack top pointer.
extern int16_t* const* yy_state_top;
extern YYSTYPE* const* yy_value_top;
// The address of the state-stack bottom pointer (it moves when the stack grows).
extern int16_t* const* yy_state_bottom;

// Builds an expression descriptor from the compilation pool (trace bit 5).
expdesc* st_mkexpr(int kind, SourcePos pos, expdesc* ed1, expdesc* ed2, defn* def);

// Name of a grammar symbol by token code: "$end" for 0, "error" for 256,
// "$undefined" for 257 and unknown codes, "'('" for single characters.
const char* yy_token_symbol_name(int code);
