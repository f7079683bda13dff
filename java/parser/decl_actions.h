// The steps of the grammar's declaration actions: qualified names, type
// arguments, bracket counts, modifiers, package and imports, and the
// delayed units of the second parse. Each is named for the rules it serves.
#pragma once

#include <cstdint>

#include "yylex.h"

namespace jv {

// Modifier bits of a declaration.
enum : uint32_t {
  kPublic = 1,
  kProtected = 2,
  kPrivate = 4,
  kStatic = 8,
  kAbstract = 0x10,
  kFinal = 0x20,
  kNative = 0x40,
  kSynchronized = 0x80,
  kTransient = 0x100,
  kVolatile = 0x200,
  kStrictfp = 0x400,
};

// Every empty rule's value starts zeroed, so that no value depends on what
// an earlier parse left in that stack slot.
void yy_zero(YYSTYPE_JAVA* value);
// TEMPORARY: the action of a rule whose semantics are not joined yet; its
// value is zeroed, so that no declaration action takes a token's text word
// for a type or a descriptor.
inline void yy_waiting(YYSTYPE_JAVA* value) { yy_zero(value); }

// QualifiedIdentifier: IDENTIFIER | QualifiedIdentifier '.' IDENTIFIER
void yy_qual_first(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* name);
void yy_qual_next(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* prefix, const YYSTYPE_JAVA* name);

// A type-argument list opened by GENERIC_OPEN is closed.
void yy_type_arguments_closed();

// BracketsList, BracketsOpt: the number of bracket pairs (w2).
void yy_brackets(YYSTYPE_JAVA* value, int32_t count);
inline int32_t yy_bracket_count(const YYSTYPE_JAVA& value) { return value.word_int(2); }

// BasicType: a new type record of `kind` at the keyword's position. A basic
// type names no definition: the words of a named type's definition and
// names (w1, w5) are cleared.
void yy_basic_type(YYSTYPE_JAVA* value, int kind);
// Annotation, AnnotationDirect: the reference to the annotation type.
void yy_annotation_type(const YYSTYPE_JAVA* type);

// Chains of extends, implements and throws lists and of type parameters (w1).
void yy_pass_chain(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list);
void yy_type_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name);
void yy_throws_refs(const YYSTYPE_JAVA& list);
// One statement counted in the current token's file.
void yy_count_statement();

// Modifier, Modifiers, ModifiersOpt: the modifier bits (w6).
inline uint32_t yy_modifier_bits(const YYSTYPE_JAVA& value) { return static_cast<uint32_t>(value.w[6]); }
void yy_modifier(YYSTYPE_JAVA* value, uint32_t bits);
void yy_modifiers(YYSTYPE_JAVA* value, uint32_t bits);
void yy_modifiers_none(YYSTYPE_JAVA* value);

// IMPORT QualifiedIdentifier '.' '*' ';': true when the parse must stop for
// a source of that package to be analysed first.
bool yy_import_on_demand(const YYSTYPE_JAVA* name);

// dmf_head: SPECIAL_TOKEN, and DelayedMethod: dmf_head '{' BlockStatements '}'.
void yy_delayed_method_start(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token);
void yy_delayed_method_end(YYSTYPE_JAVA* value);
// DelayedVariableInitializer: SPECIAL_TOKEN2 VariableInitializerList SPECIAL_TOKEN3
void yy_delayed_initializer(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& list);
// DelayedUnits error: an open method is closed.
void yy_delayed_error();

}  // namespace jv
