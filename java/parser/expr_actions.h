// The steps of the grammar's expression actions: literals, assignments, the
// conditional, the binary operators with their folding and metrics,
// instanceof, unary and postfix operators, casts, primaries (this, super,
// member reads, calls, class instance and array creation, class literals,
// array elements), arguments and array initializers. Each is named for the
// rules it serves; the values are the expression view of YYSTYPE_JAVA
// (java/base/yylex.h).
#pragma once

#include <cstdint>

#include "symtab.h"
#include "yylex.h"

namespace jv {

// Operator codes of an expression value's word 0.
enum : uint16_t {
  EXPR_NAME = 0x102,      // names, calls, creations, class literals, parentheses, valueless literals
  EXPR_LITERAL = 0x103,   // literals with a value
  EXPR_ASSIGN = 0x3d,
  EXPR_CONDITIONAL = 0x3f,
  EXPR_OR = 0x113,
  EXPR_AND = 0x112,
  EXPR_BITOR = 0x7c,
  EXPR_BITXOR = 0x5e,
  EXPR_BITAND = 0x26,
  EXPR_EQUALITY = 0x110,
  EXPR_RELATION = 0x3c,
  EXPR_SHIFT = 0x10c,
  EXPR_ADDITIVE = 0x2b,
  EXPR_MULTIPLICATIVE = 0x2a,
  EXPR_POSTFIX = 0x10b,   // instanceof, postfix ++ and --
  EXPR_PREFIX = 0x10a,
  EXPR_UNARY = 0x21,
  EXPR_CAST = 0x11c,
};

// Byte 2 of an expression value: an assignment, an increment or decrement.
enum : uint8_t { EXPR_IS_ASSIGNMENT = 1, EXPR_IS_INCREMENT = 2 };

// null when both are null, the one that is not null, else a sequence of the two.
expdesc* yy_joined(expdesc* first, expdesc* second);

// The folded value of a binary operator given by its token code over two
// constants, in 32-bit two's complement: sums, differences and products
// wrap, shifts take the count AND 31, the smallest int divided by -1 is
// itself and its remainder 0. A zero divisor sets `division_by_zero` and
// gives 0.
int32_t yy_fold(int op, int32_t left, int32_t right, bool* division_by_zero);

// ---- literals, statement expressions, assignments (rules 12-43) ----
void yy_literal(YYSTYPE_JAVA* value, int token_code);
void yy_stmt_expr(YYSTYPE_JAVA* value);
void yy_assign_op(YYSTYPE_JAVA* value, const char* op);
void yy_assignment(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& target, const YYSTYPE_JAVA& op,
                   const YYSTYPE_JAVA& source);
// A lambda as an expression: no type, no descriptor, at its first token.
YYSTYPE_JAVA yy_lambda_value(const YYSTYPE_JAVA& lambda);
void yy_lambda(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& lambda);
// A lambda's parameters are locals of the lambda, in a scope of its own
// that its body sees and nothing after it does. The names of an inferred
// list (w1: a PoolList of nameSeq) wait for that scope; the parameters of a
// typed list (FormalParameterList w1: a PoolList of the parameters), which
// their own actions declared, move into it. The value keeps the first
// token's position (w2-w4) for the lambda's value.
PoolList* yy_lambda_name(PoolList* names, const YYSTYPE_JAVA& name);
void yy_lambda_names(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name);
void yy_parameter_list(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& parameter);
void yy_lambda_parameters(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& first, PoolList* typed, PoolList* names);
void yy_lambda_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& parameters);

// ---- conditional, binary operators, instanceof (rules 50-72) ----
void yy_conditional(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& cond, const YYSTYPE_JAVA& question,
                    const YYSTYPE_JAVA& middle, const YYSTYPE_JAVA& colon, const YYSTYPE_JAVA& last);
// `op` is the operator's token code.
void yy_binary(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& left, int op, const YYSTYPE_JAVA& token,
               const YYSTYPE_JAVA& right);
void yy_instanceof(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& left, const YYSTYPE_JAVA& type);

// ---- unary, postfix, casts (rules 73-91) ----
// Prefix ++ and -- (and a parenthesized operand followed by them): the
// operand's value, at `first`.
void yy_increment(YYSTYPE_JAVA* value, const char* op, const YYSTYPE_JAVA& first, const YYSTYPE_JAVA& operand);
// '!', '~', '+', '-' by their character.
void yy_unary(YYSTYPE_JAVA* value, int op, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& operand);
void yy_postfix(YYSTYPE_JAVA* value, const char* op, const YYSTYPE_JAVA& operand, const YYSTYPE_JAVA& token);
// PostfixExpression: Primary: a method name used as a value means the
// same-named variable.
void yy_primary_value(YYSTYPE_JAVA* value);
// '(' Expression ')' Expression3
void yy_cast_expr(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& type_expr,
                  const YYSTYPE_JAVA& operand);
// '(' QualifiedIdentifier BracketsList ')' operand
void yy_cast_named(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& name,
                   const YYSTYPE_JAVA& brackets, const YYSTYPE_JAVA& operand);
// '(' BasicType [BracketsList] ')' operand (`brackets` null without)
void yy_cast_basic(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& basic,
                   const YYSTYPE_JAVA* brackets, const YYSTYPE_JAVA& operand);

// ---- primaries (rules 92-125) ----
void yy_parenthesized(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& inner);
void yy_this(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token);
// THIS Arguments, SUPER Arguments (`super_call`).
void yy_this_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& args, bool super_call);
// SUPER '.' IDENTIFIER
void yy_super_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& name);
// SUPER '.' [type arguments] IDENTIFIER Arguments
void yy_super_method_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& args);
void yy_new_instance(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& new_id, const YYSTYPE_JAVA& args);
// NewIdentifier Arguments AnonymousClass '{' ClassBodyDeclarations '}'
void yy_new_anonymous(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& new_id, const YYSTYPE_JAVA& args,
                      const YYSTYPE_JAVA& anonymous, const YYSTYPE_JAVA& close);
// NEW QualifiedIdentifier ArrayCreatorRest, NEW BasicType ArrayCreatorRest
void yy_new_array_named(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& name,
                        const YYSTYPE_JAVA& rest);
void yy_new_array_basic(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& basic,
                        const YYSTYPE_JAVA& rest);
void yy_name_value(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name);
// QualifiedIdentifier [BracketsList] '.' CLASS
void yy_class_literal_named(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name);
// BasicType [BracketsList] '.' CLASS, VOID '.' CLASS: at `at`.
void yy_class_literal(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& at);
void yy_name_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& args);
// QualifiedIdentifier '.' type arguments IDENTIFIER Arguments
void yy_qualified_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name,
                       const YYSTYPE_JAVA& args);
void yy_qualified_this(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier);
void yy_qualified_super_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& args);
void yy_qualified_super_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name);
void yy_qualified_super_method_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name,
                                    const YYSTYPE_JAVA& args);
void yy_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name);
void yy_member_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name,
                    const YYSTYPE_JAVA& args);
// Primary '.' SUPER Arguments
void yy_object_super_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& token,
                          const YYSTYPE_JAVA& args);
void yy_object_super_member(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name);
void yy_object_super_method_call(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name,
                                 const YYSTYPE_JAVA& args);
void yy_element(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& array, const YYSTYPE_JAVA& index);

// ---- class instance creation parts (rules 126-132) ----
void yy_new_identifier(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name);
void yy_new_inner_identifier(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& qualifier, const YYSTYPE_JAVA& name);
void yy_new_object_identifier(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& object, const YYSTYPE_JAVA& name);
// AnonymousClass: the class is made and opened; the value keeps the class
// and the class path to restore (w4, w5).
void yy_anonymous_class(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& new_id);

// ---- arguments, array creation and initializers (rules 147-168) ----
void yy_arguments(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& close);
void yy_expression_list(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& first, const YYSTYPE_JAVA* comma,
                        const YYSTYPE_JAVA* rest);
// ArrayCreatorRest and BracketExpressionList: the dimension descriptors (w1)
// and count (w2).
void yy_dimensions(YYSTYPE_JAVA* value, expdesc* dims, int32_t count);
inline int32_t yy_dimension_count(const YYSTYPE_JAVA& value) { return value.word_int(2); }
// ArrayInitializer, VariableInitializerList, VariableInitializer: a descriptor (w1).
void yy_initializer(YYSTYPE_JAVA* value, expdesc* e);
inline expdesc* yy_initializer_desc(const YYSTYPE_JAVA& value) { return value.word_ptr<expdesc>(1); }

}  // namespace jv
