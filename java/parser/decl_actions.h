// The steps of the grammar's declaration actions: qualified names, type
// arguments, bracket counts, modifiers, package and imports, and the
// delayed units of the second parse. Each is named for the rules it serves.
#pragma once

#include <cstdint>

#include "classes.h"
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

// QualifiedIdentifier: IDENTIFIER | QualifiedIdentifier '.' IDENTIFIER
void yy_qual_first(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* name);
void yy_qual_next(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* prefix, const YYSTYPE_JAVA* name);

// A type-argument list opened by GENERIC_OPEN is closed.
void yy_type_arguments_closed();

// BracketsList, BracketsOpt: the number of bracket pairs (w2).
void yy_brackets(YYSTYPE_JAVA* value, int32_t count);
inline int32_t yy_bracket_count(const YYSTYPE_JAVA& value) { return value.word_int(2); }

// The chain word (w1) of a list value: extends, implements and throws
// chains (ClassSeq), type parameters (TypeParamSeq), the classes made for
// them (PoolList).
template <class T>
T* yy_chain(const YYSTYPE_JAVA& value) {
  return value.word_ptr<T>(1);
}

// Type: QualifiedIdentifier (the value is a copy of the name's).
void yy_named_type(YYSTYPE_JAVA* value);
// The type a QualifiedIdentifier names in type position.
defn* yy_type_name(const YYSTYPE_JAVA& name);
// Type: a name or a basic type followed by brackets.
void yy_array_type(YYSTYPE_JAVA* value, symrec* base, const YYSTYPE_JAVA& brackets, PoolList* names);
// A new void type at the VOID token, and the open class as a constructor's result.
symrec* yy_void_type(const YYSTYPE_JAVA& token);
symrec* yy_class_type();

// BasicType: a new type record of `kind` at the keyword's position. A basic
// type names no definition: the words of a named type's definition and
// names (w1, w5) are cleared.
void yy_basic_type(YYSTYPE_JAVA* value, int kind);
// Annotation, AnnotationDirect: the reference to the annotation type.
void yy_annotation_type(const YYSTYPE_JAVA* type);

// Chains of extends, implements and throws lists and of type parameters (w1).
void yy_pass_chain(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list);
void yy_type_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name);
// TypeParameter: the identifier's value, with the chain of its bounds
// (ClassSeq, null without EXTENDS) in w6.
void yy_bounded_type_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA* bounds);
void yy_throws_refs(const YYSTYPE_JAVA& list);
// One statement counted in the current token's file.
void yy_count_statement();

// Modifier, Modifiers, ModifiersOpt: the modifier bits (w6).
inline uint32_t yy_modifier_bits(const YYSTYPE_JAVA& value) { return static_cast<uint32_t>(value.w[6]); }
void yy_modifier(YYSTYPE_JAVA* value, uint32_t bits);
void yy_modifiers(YYSTYPE_JAVA* value, uint32_t bits);
void yy_modifiers_none(YYSTYPE_JAVA* value);

// The package of the compilation unit (none: null).
void yy_enter_package(defn* package, SourcePos pos);
// IMPORT QualifiedIdentifier '.' '*' ';': true when the parse must stop for
// a source of that package to be analysed first.
bool yy_import_on_demand(const YYSTYPE_JAVA& name);

// Class, interface, enum and annotation-type headers: the value keeps the
// position of the header's first token (w1-w3), the enclosing class (w4)
// and its written name (w5) to restore at the end.
void yy_class_header(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, int kind, uint32_t modifiers,
                     TypeParamSeq* type_params, ClassSeq* extends, ClassSeq* implements);
// An enum's header: a class based on java.lang.Enum, with its implicit
// static methods `values()` and `valueOf(String)`.
void yy_enum_header(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, uint32_t modifiers, ClassSeq* implements);
// An annotation type's modifiers: those of a Modifiers prefix, else none.
uint32_t yy_annotation_modifiers();
// A class declaration ends at its '}': at file or member level
// (`first`: the declaration's first token), or as a block statement.
void yy_class_declaration_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& header, const YYSTYPE_JAVA& close,
                              SourcePos first);
void yy_local_class_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& header, const YYSTYPE_JAVA& close);
// AnonymousClass (empty, after the arguments of a class instance creation):
// the anonymous class at `at` is made and opened; the value keeps the
// enclosing class (w4) and its written name (w5), which the end restores.
void yy_anonymous_class_start(YYSTYPE_JAVA* value, SourcePos at, ClassSeq* extends);
void yy_anonymous_class_end(const YYSTYPE_JAVA& anonymous, const YYSTYPE_JAVA& close);
// EXTENDS QualifiedIdentifier, QualifiedIdentifierList: the named class in
// front of the chain.
void yy_class_chain(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name);
// TypeParametersCreate: the classes made for a method's type parameters.
void yy_method_type_parameters(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list);
// An enum constant: a static final field of the enum's own type.
defn* yy_enum_constant(const YYSTYPE_JAVA& name);

// Fields: the first declarator of a declaration sets the modifiers of the
// further ones; `init` hands the initializer to the token layer.
void yy_first_field(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& brackets, uint32_t modifiers,
                    bool init);
void yy_further_field(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& brackets, bool init);

// MethodDeclarator: the method is created and made the open definition; the
// value keeps the one it replaces (w1).
void yy_method_head(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, symrec* result_type, uint32_t modifiers,
                    PoolList* type_params);
// A default method's head (DefaultModifiers before the result type): a
// method of its interface that has a body, so not abstract.
void yy_default_method_head(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, symrec* result_type,
                            PoolList* type_params);
// An annotation type's element (Type IDENTIFIER '(' ')', with or without a
// default value): an abstract method of the annotation type without
// parameters, as a compiled annotation's class file declares it.
void yy_annotation_element(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, symrec* type, uint32_t modifiers);
// An annotation type's constants (ModifiersOpt Type VariableDeclarators
// ';'): their declarators made them fields; their initializers join the
// file's initializer node.
void yy_annotation_constants(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& declarators);
// FormalParameter: the parameter (w5) at its name's position (w2-w4). A
// variable-arity parameter (`Object... p`) is an array of its declared type.
void yy_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& type, const YYSTYPE_JAVA& name,
                  const YYSTYPE_JAVA& brackets, uint32_t modifiers, bool variable_arity = false);
// MemberDecl with a body ('{', captured) or without (';').
void yy_method_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& head, bool body);

// Local variable declarators: the variable (w5) with the modifiers (w6) and
// type (w7) in force; its initializer (w1); the declarators' initializers (w13).
// The declarators of an annotation type's constants declare fields.
void yy_local(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& brackets);
void yy_initialized_local(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& core, const YYSTYPE_JAVA& assign,
                          const YYSTYPE_JAVA& init);
void yy_declarators(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& declarator);

// dmf_head: SPECIAL_TOKEN, and DelayedMethod: dmf_head '{' BlockStatements '}'.
void yy_delayed_method_start(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token);
void yy_delayed_method_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& body,
                           const YYSTYPE_JAVA& close);
// DelayedVariableInitializer: SPECIAL_TOKEN2 VariableInitializerList SPECIAL_TOKEN3
void yy_delayed_initializer(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& list);
// DelayedClassBlock: DelayedClassBlockStart BlockStatements '}'
void yy_delayed_class_block_end(const YYSTYPE_JAVA& body);
// DelayedUnits error: an open method is closed.
void yy_delayed_error();
// A first-pass parse that ended inside a declaration (the stacks were
// exhausted): the symbol `symbol` with value `value` still on the stack is
// closed if it opened something (a class header or anonymous class: the
// class ends; a method head: its parameter scope is left).
void yy_unfinished_declaration(const char* symbol, const YYSTYPE_JAVA& value);
// A delayed unit whose parse ended before the unit did (a syntax error and
// the end of its body): what its start opened is closed, by the code of the
// special token that began it.
void yy_delayed_unfinished(int unit_code);

}  // namespace jv
