// Overload resolution, operators and conversions: which function a call, an
// operator or a function-pointer assignment refers to, and which built-in
// type an arithmetic expression has.
//
// Argument types are scored against parameter types (match_types), the
// candidates of an overloaded name are gathered and scored (sem_resolve),
// user-defined operators are chosen (sem_binaryop, sem_unaryop), and the
// built-in binary operators get their result type with quality-check records
// for doubtful conversions (sem_arith_result_type, ExpConvert). Implicit
// calls of conversion functions are recorded as calls of the current
// function. In C, calls are only checked for their argument count and
// operators keep their built-in meaning.
//
// Every routine accepts null records.
#pragma once

#include <cstdint>

#include "parser_value.h"
#include "symtab.h"

struct PoolList;

// match_types' answers.
enum : int {
  MATCH_EXACT = 3,
  MATCH_STANDARD = 2,
  MATCH_USER = 1,  // user-defined or derived-to-base conversion
  MATCH_NONE = -7777,
};

// sem_resolve keeps at most this many candidates.
constexpr int kMaxCandidates = 1000;

// A function or function declaration that a call may mean, with its score,
// the number of its arguments that take a promotion (char to int, float to
// double), which decides between equal scores, and then how far its
// arguments' classes are converted: the distances of the bases their
// classes (or pointers) convert to, a pointer converted to void* counting
// farther than any base.
struct OverloadCandidate {
  defn* def;
  int32_t score;
  int32_t promotions;
  int32_t distance;
};

// Set to 1 by match_types when a template type takes part in a match;
// sem_resolve clears it before scoring.
extern int32_t sem_template_match;

// The source `op` of an integer or character literal.
constexpr int kLiteralOp = 259;

// ---- matching ----
// 3 exact, 2 standard conversion (a pointer to a derived class to a pointer
// to its base among them), 1 user-defined or derived-to-base, -7777 no
// match. `nested` is 1 below the top level of a pointer or reference.
int match_types(typedecl* arg, typedecl* param, int nested);
// 1000 x required + total parameters; a "..." sets total to 999; 0 for a
// function without parameters (or no function type).
int sem_param_counts(defn* fn);
// 1 when a call with `n` arguments fits the counts.
inline bool sem_counts_admit(int counts, int n) { return counts / 1000 <= n && n <= counts % 1000; }
// The n-th (from 1) parameter definition of the function's type; the "..."
// parameter answers for every n from its own position on.
defn* sem_nth_param(defn* fn, int n);
// The parameter types of a function type before any "..."; `*ellipsis` is
// set to 1 when there is one.
PoolList* sem_param_type_list(typedecl* functype, int* ellipsis);
// 0 when the n-th parameter has no type, 3 for a null argument type, else
// match_types(arg, parameter type, 0).
int sem_match_nth_arg(defn* fn, int n, typedecl* arg);

// ---- resolution ----
// Argument-dependent gathering: the overloads of `name` in the namespace of
// the argument type's class that admit `n` arguments are appended to
// `cands` after index `*last` (the last held one; -1 when none), which is
// moved on.
void sem_collect_candidates(typedecl* arg, const char* name, int n, OverloadCandidate* cands, int* last);
// The function a call of `name` with argument types `args` means; `fn` is
// the definition found for the name. `report` 0 makes a failed resolution
// answer null without a record. Bit n-1 of `temporaries` set: argument n is
// a temporary, which no non-const lvalue reference takes.
defn* sem_resolve(const char* name, defn* fn, PoolList* args, SourcePos start, SourcePos end, int report,
                  uint64_t temporaries = 0);
// The function that a function-pointer type selects among the overloads of
// `fn`; `fn` itself when nothing better is found.
defn* semResolveFunctionToFptr(typedecl* fptr_type, defn* fn, SourcePos pos);

// ---- conversions ----
// A conversion function of `sc` to `target`; the base scopes are searched
// when `inherited` is 0.
defn* get_conversion_func(scope* sc, typedecl* target, int inherited);
// Records the call of the conversion function that converts `source`'s
// class to `target`: 1 when there is one.
int sem_conversion_call(typedecl* target, typedecl* source, SourcePos pos);
// 1 when a constructor of `cls` takes one argument of type `arg`.
int sem_has_converting_ctor(typedecl* cls, typedecl* arg);
// 1 when `base` is among the base scopes of `derived`.
int sem_is_base_of(scope* derived, scope* base);

// ---- operators ----
// The type of `left op right`; a user-defined operator chosen is recorded as
// a call of the current function.
typedecl* sem_binaryop(const char* op, ExprValue* left, ExprValue* right, SourcePos pos);
typedecl* sem_unaryop(const char* op, typedecl* type, SourcePos pos);
// The type of a built-in binary operator, with "ExpUnclear" and
// "ExpConvert" records for doubtful conversions. `right_op` is the right
// operand's `op` (259 for a literal).
typedecl* sem_arith_result_type(const char* op, typedecl* left, typedecl* right, SourcePos pos, int right_op);
// An "ExpConvert" record when converting `source` to `target` is doubtful.
void ExpConvert(typedecl* source, typedecl* target, SourcePos start, SourcePos end, int source_op);

// ---- tables ----
// The operator's class (its position in the operator table), looked up by
// its first two characters; -1 when it is not in the table.
int sem_operator_class(const char* op);
// The conversion rank of a kind.
int sem_kind_rank(int kind);
bool sem_is_signed_kind(int kind);
bool sem_is_unsigned_kind(int kind);
