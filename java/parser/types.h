// The Java parser's type knowledge: the type of a definition with renames
// skipped, the class behind a type, a method's parameters, member lookup in
// a class, the score of an argument type against a parameter type, the
// choice among overloads, the result type of an operator or a conditional
// and the check of a value conversion.
//
// Types are the symbol table's type records. A rename (60) stands for a
// named type and points to the definition it names; a reference (65) wraps
// another type. Every walk along renames and references stops after 99
// steps and at the first cycle, so no chain of records can hang the parser.
// Nothing here reports to the user: problems become the metrics records
// "FncMatch", "ExpConvert" and "ExpUnclear" and trace lines; only trace bit
// 0x1000000 turns an ambiguous call into a warning.
#pragma once

#include <cstdint>

#include "pool.h"
#include "symtab.h"
#include "yylex.h"

namespace jv {

// Scores of match_types, added up per argument by sem_resolve.
enum : int32_t {
  MATCH_EXACT = 3,
  MATCH_STANDARD = 2,
  MATCH_RELATED = 1,
  MATCH_NONE = -7777,
};

// The most candidates sem_resolve weighs for one call.
constexpr int kResolveCandidates = 999;
// The longest walk along renames, references or conversion passes.
constexpr int kTypeWalkSteps = 99;

// The well-known basic type records, made again by sem_parse_init at the
// start of every invocation.
struct WellKnownTypes {
  typedecl* int_type;
  typedecl* char_type;
  typedecl* float_type;
  typedecl* bool_type;
  typedecl* void_type;
  typedecl* byte_type;
  typedecl* double_type;
  typedecl* long_type;
  typedecl* short_type;
  // The types of long and double literals (1L, 0.5): records of their own,
  // which the conversion and comparison findings count as int and float.
  typedecl* long_literal;
  typedecl* double_literal;
  // The type of a lambda: a value of a functional interface, which fits an
  // interface parameter only; the findings count it as unknown.
  typedecl* lambda_type;
};
extern WellKnownTypes sem_types;

// The operand that stands for the implicit 1 of a postfix increment: code
// 0x103, byte 2 0, byte 3 1, the int type, no position.
extern YYSTYPE_JAVA sem_implicit_one;

// Set by match_types whenever a templtype takes part in a match; sem_resolve
// clears it before scoring and keeps silent about an ambiguous call when it
// is set.
extern int32_t sem_templtype_match;

// ---- records ----
// The record as a type record or a definition; null for a record of the
// other sort (or null).
inline typedecl* sem_as_type(symrec* rec) {
  return rec && st_is_type_kind(rec->kind) ? static_cast<typedecl*>(rec) : nullptr;
}
inline defn* sem_as_defn(symrec* rec) {
  return rec && st_is_defn_kind(rec->kind) ? static_cast<defn*>(rec) : nullptr;
}
// The kind of a record, 0 for none.
inline int sem_kind(const symrec* rec) { return rec ? rec->kind : 0; }
// A definition's written text, null when it has none.
inline const char* sem_text(const defn* d) {
  return d && d->text.kind == DefText::Kind::text ? d->text.text : nullptr;
}
// An expression descriptor (pool tag 1).
expdesc* sem_mkexpr(int32_t kind, expdesc* ed1, defn* def, expdesc* ed2, SourcePos pos);

// ---- following types ----
symrec* skip_renames(symrec* type);
defn* sem_find_complete_tag(defn* tag);
defn* sem_tag_of_type(symrec* type);
defn* sem_rename_target(defn* def);
symrec* sem_typeof(symrec* def_or_type);

// ---- methods and members ----
// A parameter's flag: the variable-arity parameter (`Object... args`, or the
// last parameter of a class file's method marked so), declared as an array.
enum : uint8_t { DF_VARIABLE_ARITY = 0x80 };
// Marks the last parameter of `method` as its variable-arity one.
void sem_mark_variable_arity(defn* method);
// The n-th parameter, from 1; the variadic one answers for every later n.
defn* sem_nth_param(defn* method, int n);
// required * 1000 + total; required * 1000 + 999 for a variadic method.
int32_t sem_param_counts(defn* method);
defn* sem_lookup_aggr(const char* name, symrec* type);
int sem_is_base_of(scope* sc, scope* base);

// ---- overloads ----
int32_t match_types(symrec* arg, symrec* param, int nested);
int32_t sem_match_nth_arg(int n, defn* method, symrec* arg_type);
// `args`: a PoolList of the argument types in order (null for an unknown
// one). `report` 0 keeps a call that no overload takes silent.
defn* sem_resolve(defn* method, PoolList* args, SourcePos start, SourcePos end, int report);

// ---- operators and conversions ----
symrec* sem_binaryop(const char* op, const YYSTYPE_JAVA* left, const YYSTYPE_JAVA* right, filedef* file,
                     int32_t line, int32_t column);
symrec* sem_unaryop(const char* op, symrec* type, filedef* file, int32_t line, int32_t column);
symrec* sem_arith_result_type(const char* op, symrec* left, symrec* right, filedef* file, int32_t line,
                              int32_t column, int32_t code);
// The type of a conditional `c ? middle : last`: that of both operands; of
// the operand other than a null or unknown one (null's own beside a basic
// value or a class without members of its own) or a lambda; the numeric
// promotion of two numeric operands (boxed ones unboxed, an int constant
// taking a narrower operand's type where it fits); the base of two related
// classes; the middle one of two classes without members; else Object. The
// findings count it as the middle operand's type.
symrec* sem_conditional_type(const YYSTYPE_JAVA& middle, const YYSTYPE_JAVA& last);
// `code` is the expression's 16-bit code word; 0x103 marks a literal with a
// value.
void ExpConvert(symrec* expr_type, symrec* target, SourcePos start, SourcePos end, int32_t code);

// ---- names and initializers ----
// The written name of a type: `name` itself (or, forced, with the prefix
// "struct-", "union-" or "enum-"); an unnamed type gets "#", the current
// file's base name and the current token's line, made unique per line.
const char* sem_tag_name(int kind, const char* name, int force);
void sem_attach_init(defn* variable, expdesc* value, filedef* file, int32_t line, int32_t column);

// The start of an invocation: the well-known types, the implicit 1, the
// parser's per-invocation state and the pending syntax-error report.
void sem_parse_init();

}  // namespace jv
