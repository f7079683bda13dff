// The steps of the expression rules' actions: names and primaries, postfix
// and unary operators, the binary operators with their folding, conditionals,
// assignments, comma lists and full expressions, lambdas and operator names.
// Each takes the values of its rule's symbols; the grammar fragments call
// them.
#pragma once

#include "parser_value.h"
#include "symtab.h"

// The sequence of two descriptors (either may be null). `line` tells the
// rules apart in the trace of a sequence that is its second part alone.
expdesc* st_mkexpr_seq(expdesc* a, expdesc* b, int line);

// A fresh expression value: everything that describes the expression is
// cleared; `refpos`, `pos`, `value` and `op` stay for the rule to set.
void yy_expr_fresh(ExprValue* v);

// ---- names ----
// An operator's text ("+", "new[]", "->*") into its token's value.
void yy_operator_text(YYSTYPE* v, const char* text);
void yy_operator_function_name(YYSTYPE* out, const YYSTYPE& keyword, const YYSTYPE& op);
void yy_literal_operator_name(YYSTYPE* out, const YYSTYPE& suffix);
void yy_conversion_simple_type(YYSTYPE* v);
void yy_conversion_qualifier(YYSTYPE* v);
void yy_conversion_aggregate(YYSTYPE* out, const YYSTYPE& aggregate, const YYSTYPE& id);
void yy_conversion_type_first(YYSTYPE* v);
void yy_conversion_type_add(YYSTYPE* out, const YYSTYPE& first, const YYSTYPE& next);
void yy_conversion_function_name(YYSTYPE* out, const YYSTYPE& type_name);
void yy_conversion_function_pointer(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE& pointer);

// ---- primary expressions ----
void yy_named_primary(YYSTYPE* out, const YYSTYPE& name);
void yy_this_primary(YYSTYPE* out, const YYSTYPE& kw);
void yy_paren_primary(YYSTYPE* out, const YYSTYPE& open, const YYSTYPE& inner, const YYSTYPE& close);
void yy_lambda_primary(YYSTYPE* out, const YYSTYPE& lambda);
// A lambda's parameters are declared in a scope of their own, opened at the
// first of them and closed when the lambda ends, so that its body sees them
// and they do not join the enclosing function's parameters or block.
void yy_lambda_parameter_scope();
void yy_lambda_end();

// ---- postfix expressions ----
void yy_subscript(YYSTYPE* out, const YYSTYPE& operand, const YYSTYPE& open, const YYSTYPE& index,
                  const YYSTYPE& close);
void yy_subscript_braced(YYSTYPE* out, const YYSTYPE& operand, const YYSTYPE& list, const YYSTYPE& close);
void yy_call(YYSTYPE* out, const YYSTYPE& callee, const YYSTYPE* args, const YYSTYPE& close);
enum MemberForm { MEMBER_DOT = 0, MEMBER_ARROW = 1, MEMBER_DOT_TYPE = 2, MEMBER_ARROW_TYPE = 3 };
void yy_member(YYSTYPE* out, const YYSTYPE& object, const YYSTYPE& selector, const YYSTYPE& name, int form);
void yy_numeric_selector(YYSTYPE* out, const YYSTYPE& object, const YYSTYPE& number);
void yy_postfix_step(YYSTYPE* out, const YYSTYPE& operand, const YYSTYPE& op, const char* text);
// Construction by type name; `form` is the row of the table: 0 T(), 1 T(args),
// 2 T{list}, 3 typename X(), 4 typename X(args), 5 typename X{list}.
void yy_type_construct(YYSTYPE* out, int form, const YYSTYPE& type, const YYSTYPE& second, const YYSTYPE* args,
                       const YYSTYPE& last);
void yy_keyword_cast(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& open, const YYSTYPE* type_name,
                     const YYSTYPE& operand, const YYSTYPE& close);
void yy_typeid(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& open, const YYSTYPE& operand, int is_type,
               const YYSTYPE& close);
void yy_offsetof(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& type_name, const YYSTYPE& member,
                 const YYSTYPE& close);

// ---- argument lists (built from the last argument) ----
void yy_arg_last(YYSTYPE* out, const YYSTYPE& arg);
void yy_arg_add(YYSTYPE* out, const YYSTYPE& arg, const YYSTYPE& after, const YYSTYPE& rest);
void yy_arg_braced(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE* rest);

// ---- unary expressions ----
void yy_prefix_step(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand, const char* text);
void yy_deref_or_address(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand, char which);
void yy_unary_fold(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand, char which);
// sizeof and alignof; `form`: 0 sizeof expr, 1 sizeof type-name word,
// 2 sizeof(type), 3 sizeof...(pack), 4 sizeof(type, expr), 5 alignof(type).
void yy_sizeof(YYSTYPE* out, int form, const YYSTYPE& kw, const YYSTYPE& operand, const YYSTYPE* comma,
               const YYSTYPE& last);
// The six new forms in the grammar's order (1-6).
void yy_new(YYSTYPE* out, int form, const YYSTYPE& first, typedecl* allocated, const YYSTYPE* placement,
            const YYSTYPE* bound, const YYSTYPE& init);
void yy_new_placement(YYSTYPE* out, const YYSTYPE* args);
void yy_new_bound(YYSTYPE* out, const YYSTYPE* bound);
void yy_new_initializer(YYSTYPE* out, const YYSTYPE* list, const YYSTYPE& close);
void yy_delete(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand);
void yy_throw(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE* operand);
void yy_label_address(YYSTYPE* out, const YYSTYPE& op, const YYSTYPE& operand);
void yy_cast(YYSTYPE* out, const YYSTYPE& open, const YYSTYPE& type_name, const YYSTYPE& operand);
void yy_compound_literal(YYSTYPE* out, const YYSTYPE& open, const YYSTYPE& type_name, const YYSTYPE& brace,
                         const YYSTYPE& list, const YYSTYPE& close);
void yy_member_pointer(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& op, const YYSTYPE& right);

// ---- binary operators ----
// `token` is the operator's token code ('*', LEFT_OP, SEG_OP, ...).
void yy_binary(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& op, const YYSTYPE& right, int token);
void yy_fuzzy(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& right);

// ---- conditionals, assignments, lists and full expressions ----
void yy_conditional(YYSTYPE* out, const YYSTYPE& cond, const YYSTYPE& question, const YYSTYPE* middle,
                    const YYSTYPE& colon, const YYSTYPE& last);
void yy_assignment(YYSTYPE* out, const YYSTYPE& target, const YYSTYPE& op, const YYSTYPE& value);
void yy_assign_braced(YYSTYPE* out, const YYSTYPE& target, const YYSTYPE& op, const YYSTYPE& list);
// `line` tells the two comma-list rules apart in the trace.
void yy_comma_list(YYSTYPE* out, const YYSTYPE& left, const YYSTYPE& right, int line);
void yy_statement_expression(YYSTYPE* out, const YYSTYPE& block);
void yy_asm_expression(YYSTYPE* out, const YYSTYPE& statement);
void yy_full_expression(YYSTYPE* out, const YYSTYPE* left, const YYSTYPE& element);
void yy_constant_expr(const YYSTYPE& value);
