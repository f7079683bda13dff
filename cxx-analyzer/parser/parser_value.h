// The parser's semantic value: one trivially copyable record that the
// parser copies whole on every shift and reduction.
//
// Every grammar symbol uses one of the layouts of the union: `tok` for the
// tokens, the names and the type specifiers, `ds` for the declaration
// specifiers, `decl` for declarators, `expr` for expressions, `stmt` for
// statements, and a few small layouts owned by single groups of rules. A
// rule whose first symbol has another layout than its left-hand side starts
// from a zeroed value, so no rule hands one layout's bytes up as another's.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "token.h"

struct defn;
struct typedecl;
struct scope;
struct expdesc;
struct PoolList;
struct PoolNode;

// Tokens, names and type specifiers.
struct TokValue {
  int32_t code;                // token code
  char* text;                  // the token's text or the name
  SourcePos pos;
  defn* def;                   // definition found for the name
  defn* cls;                   // qualifying class or namespace
  uint8_t flag;                // 1: conversion-function name; pointer to member
  uint8_t cv;                  // cv mode of qualifiers
  int16_t prev_code;           // switch and loop keywords: the enclosing one
  typedecl* type;              // type built by a type specifier or pointer
  const PoolNode* expansion;   // macro expansion that produced the token
};

// Declaration specifiers (DeclSpec).
struct DeclSpec {
  struct typedecl* typedecl;   // the combined type
  int32_t cv;
  int32_t storage;
  uint8_t is_typedef;
  int32_t dllspec;
  char* prop_get;
  char* prop_put;
  SourcePos prop_get_pos;
  SourcePos prop_put_pos;
  const PoolNode* expansion;
};

// Declarators.
struct DeclValue {
  char* name;
  SourcePos pos;
  SourcePos pos2;
  typedecl* dtype;             // derived-type chain, innermost last
  defn* qual;                  // qualifying class or namespace of the name
  uint8_t init_kind;
  uint8_t is_conversion;
  uint8_t bit_width;
  int32_t cv;
  scope* outer_scope;          // current before a parameter scope was opened
  PoolList* init_types;
  PoolList* frefs;
  scope* tmpl_scope;           // a pending template-parameter scope
  expdesc* init_ed;
  typedecl* ctor_type;
  const PoolNode* expansion;
  PoolList* init_flow;
};

// A declarator value copied to the pool, chained in source order.
struct DeclaratorNode {
  DeclValue d;
  DeclaratorNode* next;
};

// Expressions.
struct ExprValue {
  char* name;
  typedecl* type;
  defn* def;
  SourcePos refpos;
  expdesc* ed;
  defn* fref;
  SourcePos pos;
  defn* indirect;
  int32_t is_const;
  int32_t value;
  uint8_t effect;
  int8_t conditions;
  int16_t op;
  const PoolNode* expansion;
  PoolList* flow;
};

// Argument lists (and a new-expression's placement, bound and initializer):
// the types and named functions of the arguments in order, which of them
// are temporaries, one descriptor or a chain of argument links, and the
// arguments' flow lists.
struct ArgsValue {
  PoolList* types;   // a braced argument holds a null entry
  PoolList* frefs;   // each argument's function named without a call, or null
  expdesc* ed;
  const PoolNode* expansion;  // a new-initializer: its closing token's
  uint64_t temporaries;       // bit n-1: argument n is a temporary (arguments past 64 count as none)
  PoolList* flow;
};

// Statements.
struct StmtValue {
  PoolList* flow;
  SourcePos pos;
  SourcePos pos2;
  SourcePos end;
  int32_t run;
  int8_t conditions;
  int32_t stmt_code;
  PoolList* pending;
  const PoolNode* expansion;
  PoolList* cond_flow;
  defn* last_def;  // a declaration: the definition of its last declarator
};

// The head of a function definition (declarator_part), of a template
// declaration and of a replayed member-function body (dmf_head): the scope to
// return to when the definition ends.
struct HeadValue {
  scope* outer_scope;
  int32_t fct_linecount;  // a replayed body: the code lines its token brought
};

// A dimension and its opening bracket: the identifier-lookup mode in force
// before the '['.
struct DimValue {
  int16_t prev_code;
  int32_t is_const;
  int32_t value;
};

// A task's clauses (when_clause, when_clause_list): its base name, the first
// clause's position and the chain of the names the clauses use.
struct TaskValue {
  char* text;
  SourcePos pos;
  expdesc* uses;
};

// Initializers and initializer lists: the kind (1 an expression or braced
// list, 2 a parenthesized list, 3 = default, = delete or a list holding only
// 0), the type of each value in order, the descriptor, and for a list
// whether it is still one constant 0.
struct InitValue {
  int32_t kind;
  PoolList* types;
  expdesc* ed;
  const PoolNode* expansion;
  PoolList* flow;
  int32_t all_zero;
};

struct DeclaratorNode;
// An init-declarator or member-declarator list: its nodes in source order.
struct DeclListValue {
  DeclaratorNode* first;
  DeclaratorNode* last;
};

// A class key and the class heads: the kind of type record to make (39
// struct, 40 union, 41 class), the key's dll code and positions, and what the
// body end restores.
struct AggrValue {
  int32_t kind;
  int32_t dllspec;
  SourcePos key_pos;
  const PoolNode* expansion;
  SourcePos pos;  // the key token's own position
  defn* class_def;
  defn* outer_class;
  const char* outer_path;
  const char* path;
  scope* outer_scope;
};

// A member initializer: the member, base or function its name resolved to
// and the descriptor of its initialization; a member-initializer list: the
// initialized definitions and the descriptors, each in source order.
struct MemberInitValue {
  defn* member;
  expdesc* init_ed;
  PoolList* members;
  PoolList* init_eds;
};

// A base clause: the definitions of its named bases in order (null when
// none has a definition).
struct BaseListValue {
  PoolList* bases;
};

// A namespace head: 43 for a named namespace, 40 for an unnamed one, and the
// namespace path, scope and innermost open namespace scope that its end
// restores.
struct NamespaceValue {
  int32_t kind;
  const char* saved_nspath;
  scope* saved_scope;
  scope* saved_open_namespace;
};

struct YYSTYPE {
  union {
    TokValue tok;
    DeclSpec ds;
    DeclValue decl;
    ExprValue expr;
    ArgsValue args;
    StmtValue stmt;
    HeadValue head;
    DimValue dim;
    TaskValue task;
    InitValue init;
    DeclListValue list;
    AggrValue aggr;
    MemberInitValue minit;
    BaseListValue bases;
    NamespaceValue ns;
  };
};
static_assert(std::is_trivially_copyable_v<YYSTYPE>, "the parser copies values bytewise");

#define YYSTYPE_IS_DECLARED 1
#define YYSTYPE_IS_TRIVIAL 1

// A value with every byte zero: where a rule's value does not continue its
// first symbol's.
inline void yy_fresh(YYSTYPE* value) { std::memset(static_cast<void*>(value), 0, sizeof *value); }
