// The steps of the grammar's declaration actions (see decl_actions.h).
#include "decl_actions.h"

#include <cstring>

#include "classes.h"
#include "decl_state.h"
#include "diag.h"
#include "file_track.h"
#include "memory.h"
#include "parser.h"
#include "run_state.h"
#include "stmt_actions.h"
#include "symtab.h"
#include "token.h"
#include "token_codes.h"
#include "trace_bits.h"
#include "types.h"
#include "writer.h"

namespace jv {

namespace {

// A rename record pointing to `target` (also when it is null).
typedecl* new_rename(defn* target, SourcePos at) {
  typedecl* t = st_add_typedecl(DK_RENAME);
  st_add_typeof(t, target);
  st_set_pos(t, at.file, at.line, at.column);
  return t;
}

// A class's written name, as the writer gave it.
const char* written_name(const defn* klass) {
  // The empty string replaces a null class, a name not held as text and a null text pointer, so
  // glbClassPath can take the result without a null check.
  return klass != nullptr && klass->text.kind == DefText::Kind::text && klass->text.text != nullptr ? klass->text.text
                                                                                                      : "";
}

// The modifiers of a field declaration's further declarators: those of its
// first declarator.
uint32_t field_modifiers = 0;

// The end of a class body: the writer's scope of the class is closed, the
// class scope left, fields typed with classes declared later retargeted, and
// the enclosing class is open again.
void end_class(const YYSTYPE_JAVA& header, SourcePos close) {
  // Kept in a local because glbOpenClass is overwritten below, while the routines in between still
  // need the class that is ending.
  defn* ended = glbOpenClass;
  semEndMemberClasses(ended, close);
  gen_endaggr(ended, close);
  st_close_scope();
  semRetargetFieldTypes(ended);
  // Words 4 and 5 are those stored by yy_class_header or yy_anonymous_class_start. Each header
  // keeps its own enclosing class on the parser stack, so nested classes unwind without a separate
  // stack.
  glbOpenClass = header.word_ptr<defn>(4);
  glbClassPath = header.word_ptr<const char>(5);
}

// Both bounds are included: 13 and 25 pass, 12 and 26 do not. Null gives false, so callers may
// pass an unresolved definition.
bool is_variable_kind(const defn* d) { return d != nullptr && d->kind >= 13 && d->kind <= 25; }

// The parameter scope of a method, or null.
scope* parameter_scope(const defn* method) {
  // The method itself must not be null; a missing type, or one that is not a function type, gives
  // null.
  const auto* type = static_cast<const typedecl*>(method->typeof);
  return type != nullptr && type->kind == DK_FUNCTYPE ? type->params : nullptr;
}

// VariableDeclaratorCore: IDENTIFIER BracketsOpt is reduced with both on
// top of the stack; below them lies the declaration's Type (the first
// declarator) or ',' VariableDeclarators Type (a further one). Only an
// annotation type's constant has a ModifiersOpt under that Type: a local
// declaration has Modifiers or nothing, a for header '(', FINAL or
// annotations.
bool declares_annotation_constant() {
  const char* below = static_cast<const char*>(SymbolInStack(nullptr, 2, 0));
  // Depths count from 0 at the top: BracketsOpt is 0 and IDENTIFIER 1. For X in `int X = 1, Y =
  // 2`, depth 2 is Type, so the symbol under it is at 3. For Y, depth 2 is ',', 3
  // VariableDeclarators and 4 Type, so the symbol wanted is at 5.
  const int under_type = below != nullptr && std::strcmp(below, "Type") == 0 ? 3 : 5;
  const char* under = static_cast<const char*>(SymbolInStack(nullptr, under_type, 0));
  return under != nullptr && std::strcmp(under, "ModifiersOpt") == 0;
}

}  // namespace

void yy_zero(YYSTYPE_JAVA* value) { *value = YYSTYPE_JAVA{}; }

// `name` is read again after `value` is cleared, so the two must be separate objects.
void yy_qual_first(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* name) {
  defn* token_def = glbNameContext == IMPORT ? nullptr : name->def();
  // A first identifier may be taken for a class only while glbFirstProcessing is set and the name
  // is not that of a package declaration.
  int maybe_class = glbFirstProcessing != 0 && glbNameContext != PACKAGE ? 1 : 0;
  defn* def = semBuildQualId(nullptr, SourcePos{}, token_def, name->text(), name->pos(), maybe_class);
  PoolList* names = lst_append(nullptr, name->text());
  *value = YYSTYPE_JAVA{};
  value->set_qual(def, name->pos(), names, nullptr);
}

void yy_qual_next(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* prefix, const YYSTYPE_JAVA* name) {
  defn* prefix_def = prefix->qual_def();
  // A method name followed by a member: the same-named variable is meant.
  if (prefix_def != nullptr && prefix_def->kind == DK_FUNCTION) {
    if (defn* variable = semVariableOfName(prefix_def)) prefix_def = variable;
  }
  // The object expression grows by one level per variable in the prefix. In `a.b.c` with variables
  // a and b, the step for b makes DEREF(null, a) and the step for c makes DEREF(DEREF(null, a),
  // b); c itself stays only in the definition word. A prefix that is no variable, or is
  // unresolved, leaves the object null.
  expdesc* object = is_variable_kind(prefix_def) ? sem_mkexpr(ED_DEREF, prefix->qual_object(), prefix_def, nullptr, prefix->qual_pos())
                                                 : nullptr;
  defn* def = semBuildQualId(prefix_def, prefix->qual_pos(), name->def(), name->text(), name->pos(),
                             glbFirstProcessing != 0 ? 1 : 0);
  PoolList* names = lst_append(prefix->qual_names(), name->text());
  *value = YYSTYPE_JAVA{};
  // The whole name takes the position of its last identifier, so a reference to `a.b.c` is placed
  // at c.
  value->set_qual(def, name->pos(), names, object);
}

void yy_type_arguments_closed() {
  // The test keeps the counter from going negative when a list closes after the counter was set
  // back to 0, as the delayed units do.
  if (lx_open_generics > 0) lx_open_generics--;
}

void yy_brackets(YYSTYPE_JAVA* value, int32_t count) {
  *value = YYSTYPE_JAVA{};
  value->set_word_int(2, count);
}

void yy_basic_type(YYSTYPE_JAVA* value, int kind) {
  typedecl* type = st_add_typedecl(kind);
  // The value is edited in place rather than reset, so the keyword's position has to be read from
  // it and only the two name words are cleared.
  SourcePos at = value->pos();
  st_set_pos(type, at.file, at.line, at.column);
  value->set_word_ptr(1, nullptr);
  value->set_word_ptr(5, nullptr);
  value->set_type(type);
}

void yy_annotation_type(const YYSTYPE_JAVA* type) { gen_typeref(type->qual_def(), type->qual_pos()); }

void yy_pass_chain(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list) {
  *value = YYSTYPE_JAVA{};
  // `list` is read after `value` has been reset, so it must not be the same object.
  value->set_word_ptr(1, list.word_ptr<void>(1));
}

void yy_type_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name) {
  // Each new element goes in front: `<A, B>` gives B, then A. Word 6 of the name holds the bounds,
  // put there by yy_bounded_type_parameter.
  auto* chain = static_cast<TypeParamSeq*>(pool_alloc(sizeof(TypeParamSeq), 0));
  *chain = TypeParamSeq{list != nullptr ? list->word_ptr<TypeParamSeq>(1) : nullptr, name.text(), name.pos(),
                        name.word_ptr<ClassSeq>(6)};
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, chain);
}

void yy_bounded_type_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA* bounds) {
  *value = name;
  // Set even without bounds, since the copied identifier value may hold something else in this
  // word and yy_type_parameter would take it for a bounds chain.
  value->set_word_ptr(6, bounds != nullptr ? yy_chain<ClassSeq>(*bounds) : nullptr);
}

void yy_throws_refs(const YYSTYPE_JAVA& list) {
  // yy_class_chain puts new elements in front, so `throws A, B` writes the reference to B before
  // the one to A.
  for (const auto* e = list.word_ptr<ClassSeq>(1); e != nullptr; e = e->next)
    gen_typeref(e->def, SourcePos{e->file, e->line, e->column});
}

void yy_count_statement() { st_inc_stmtcnt(lx_token.pos.file); }

void yy_modifier(YYSTYPE_JAVA* value, uint32_t bits) { value->w[6] = bits; }

void yy_modifiers(YYSTYPE_JAVA* value, uint32_t bits) {
  value->w[6] = bits;
  // Unlike yy_modifier, this also publishes the bits: yy_local, yy_default_method_head and
  // yy_annotation_modifiers read them from glbModifiers.
  glbModifiers = bits;
}

void yy_modifiers_none(YYSTYPE_JAVA* value) {
  *value = YYSTYPE_JAVA{};
  // Without this, a declaration with no modifiers would inherit the bits of the one before it. The
  // empty rule has no token of its own, so its position is that of the current token.
  glbModifiers = 0;
  value->set_word_pos(2, lx_token.pos);
}

void yy_enter_package(defn* package, SourcePos pos) {
  semActivateFileImports(lx_token.pos.file);
  // yy_named_type and yy_class_chain pass this scope to semResolveClassRef, so it has to be set
  // before the unit's type names are reduced.
  glbPackageScope = semEnterPackage(package, pos);
}

bool yy_import_on_demand(const YYSTYPE_JAVA& name) {
  // A result of 1 ends this parse, and the import is then not counted as a statement; it is
  // counted only when parsing goes on.
  if (semImportPackage(name.qual_def(), name.qual_names(), name.qual_pos()) == 1) {
    yy_stop_for_import();
    return true;
  }
  yy_count_statement();
  return false;
}

// ---- types ----

void yy_named_type(YYSTYPE_JAVA* value) {
  // The value is both input and output: its name words are read here and stay in place, and only
  // the type word is added.
  defn* type = semTypeOfName(value->qual_def(), value->qual_names(), value->qual_pos());
  semResolveClassRef(type, value->qual_names(), value->qual_pos(), glbPackageScope);
  typedecl* rename = new_rename(type, value->qual_pos());
  semNoteFirstPassType(rename, value->qual_names(), value->qual_pos());
  value->set_type(rename);
  // The declarators that follow take their type from here, not from the parser stack.
  glbDeclType = value->type();
}

defn* yy_type_name(const YYSTYPE_JAVA& name) {
  return semTypeOfName(name.qual_def(), name.qual_names(), name.qual_pos());
}

void yy_array_type(YYSTYPE_JAVA* value, symrec* base, const YYSTYPE_JAVA& brackets, PoolList* names) {
  // This count covers only the brackets of the type. In `int[] a[]` the type made here has one
  // dimension, and the declarator passes its own count of 1 along with it. The value must already
  // hold its position from word 2 on.
  value->set_type(static_cast<typedecl*>(semMakeType(base, yy_bracket_count(brackets), names, value->word_pos(2))));
  glbDeclType = value->type();
}

symrec* yy_void_type(const YYSTYPE_JAVA& token) {
  typedecl* t = st_add_typedecl(DK_VOID);
  SourcePos at = token.pos();
  st_set_pos(t, at.file, at.line, at.column);
  return t;
}

symrec* yy_class_type() { return new_rename(glbOpenClass, lx_token.pos); }

// ---- classes ----

void yy_class_header(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, int kind, uint32_t modifiers,
                     TypeParamSeq* type_params, ClassSeq* extends, ClassSeq* implements) {
  // Read before the value is reset below, since this position has to survive as the declaration's
  // start.
  SourcePos first = value->pos();
  defn* enclosing = glbOpenClass;
  const char* enclosing_path = glbClassPath;
  defn* klass = semCreateClass(name.text(), kind, static_cast<uint16_t>(modifiers), name.pos(), extends, implements);
  // The class is open before its type parameters are made, so that they are
  // declared inside it.
  glbOpenClass = klass;
  glbClassPath = written_name(klass);
  semDeclareMemberClasses(klass);
  if (type_params != nullptr) semCreateTypeParams(type_params);
  *value = YYSTYPE_JAVA{};
  value->set_word_pos(1, first);
  // These two words are the restore point that end_class reads. For B inside A they hold A and A's
  // written name; for a class at file level they hold what was in force there.
  value->set_word_ptr(4, enclosing);
  value->set_word_ptr(5, enclosing_path);
}

void yy_enum_header(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, uint32_t modifiers, ClassSeq* implements) {
  yy_class_header(value, name, DK_CLASS, modifiers, nullptr, semEnumBase(name.pos()), implements);
  // Has to follow yy_class_header, which makes the enum the open class; before that call
  // glbOpenClass is still the enclosing one.
  semDeclareEnumMethods(glbOpenClass, name.pos());
}

uint32_t yy_annotation_modifiers() {
  // '@' INTERFACE IDENTIFIER are on top of the stack while the header's
  // action runs; a Modifiers prefix lies below them.
  const char* below = static_cast<const char*>(SymbolInStack(nullptr, 3, 0));
  // The stack decides because glbModifiers may still hold the bits of an earlier declaration when
  // this header has no prefix.
  return below != nullptr && std::strcmp(below, "Modifiers") == 0 ? glbModifiers : 0;
}

void yy_class_declaration_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& header, const YYSTYPE_JAVA& close,
                              SourcePos first) {
  // The class is ended before `value` is reset, so the header words that end_class restores from
  // are still intact.
  end_class(header, close.pos());
  *value = YYSTYPE_JAVA{};
  value->set_word_pos(1, first);
  yy_count_statement();
}

void yy_local_class_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& header, const YYSTYPE_JAVA& close) {
  end_class(header, close.pos());
  // A plain statement, from the header's first token.
  *value = YYSTYPE_JAVA{};
  value->set_pending(STMT_PENDING);
  // Word 1 is the start that yy_class_header stored. It is read after the reset above, so `header`
  // must not be the same object as `value`.
  value->set_pending_start(header.word_pos(1));
  value->set_pending_end(lx_token.pos);
  value->set_stmt_end(lx_token.pos);
  value->set_kind_mark(INT);
  yy_count_statement();
}

void yy_anonymous_class_start(YYSTYPE_JAVA* value, SourcePos at, ClassSeq* extends) {
  *value = YYSTYPE_JAVA{};
  // The enclosing class and path are saved before the new class replaces them;
  // yy_anonymous_class_end restores them through end_class.
  value->set_word_ptr(4, glbOpenClass);
  value->set_word_ptr(5, glbClassPath);
  glbOpenClass = semCreateClass(nullptr, DK_CLASS, 0, at, extends, nullptr);
  glbClassPath = written_name(glbOpenClass);
}

void yy_anonymous_class_end(const YYSTYPE_JAVA& anonymous, const YYSTYPE_JAVA& close) { end_class(anonymous, close.pos()); }

void yy_class_chain(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& name) {
  // The new element heads the chain, so `implements A, B` is walked as B, then A. The existing
  // chain is read before the value is reset.
  auto* element = static_cast<ClassSeq*>(pool_alloc(sizeof(ClassSeq), 0));
  SourcePos at = name.qual_pos();
  *element = ClassSeq{list != nullptr ? yy_chain<ClassSeq>(*list) : nullptr, name.qual_def(), at.file, at.line,
                      at.column};
  semResolveClassRef(name.qual_def(), name.qual_names(), at, glbPackageScope);
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, element);
}

void yy_method_type_parameters(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& list) {
  // Type parameters come before the result type, which may name them as in `<T> T f()`, so their
  // classes are made before the method exists. yy_method_head passes this list to
  // semAdoptDefinitions once it does.
  PoolList* classes = semCreateTypeParams(yy_chain<TypeParamSeq>(list), true);
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, classes);
}

defn* yy_enum_constant(const YYSTYPE_JAVA& name) {
  // The modifiers are implied rather than written: 8 | 0x20 gives 0x28.
  return semDeclareField(name.text(), new_rename(glbOpenClass, name.pos()), 0, kStatic | kFinal, name.pos(), 0);
}

// ---- fields ----

void yy_first_field(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& brackets, uint32_t modifiers,
                    bool init) {
  // Kept for the declarators after the first. In `private static int a, b;` the bits 4 | 8 = 0xC
  // are stored for a and used again for b.
  field_modifiers = modifiers;
  yy_further_field(value, name, brackets, init);
}

void yy_further_field(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& brackets, bool init) {
  defn* field = semDeclareField(name.text(), glbDeclType, yy_bracket_count(brackets),
                                static_cast<uint16_t>(field_modifiers), name.pos(), init ? 1 : 0);
  // The initializer is not parsed here. It is replayed later as a delayed unit, where
  // yy_delayed_initializer finds the field in the unit's token.
  if (init) lx_scan_initializer(field, 1);
  yy_zero(value);
}

// ---- methods ----

void yy_method_head(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, symrec* result_type, uint32_t modifiers,
                    PoolList* type_params) {
  defn* enclosing = glbOpenDef;
  // Creating the method also opens its parameter scope. Each way out of the declaration must close
  // that scope once: yy_method_end normally, or yy_unfinished_declaration when the parse stops
  // early.
  glbOpenDef = semCreateMethod(name.text(), result_type, static_cast<uint16_t>(modifiers), name.pos());
  if (type_params != nullptr) semAdoptDefinitions(type_params);
  *value = YYSTYPE_JAVA{};
  value->set_word_ptr(1, enclosing);
}

void yy_default_method_head(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, symrec* result_type,
                            PoolList* type_params) {
  yy_method_head(value, name, result_type, glbModifiers, type_params);
  // Cleared after creation, because a method made inside an interface is marked abstract. The
  // other modifier bits stay as they were.
  glbOpenDef->modifiers &= static_cast<uint16_t>(~MOD_ABSTRACT);
}

void yy_annotation_element(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, symrec* type, uint32_t modifiers) {
  // The annotation type is an interface: the element is made abstract.
  defn* enclosing = glbOpenDef;
  // An element has no parameters or body to wait for, so it is opened and closed within this one
  // action and the enclosing definition is kept in a local instead of the value.
  glbOpenDef = semCreateMethod(name.text(), type, static_cast<uint16_t>(modifiers), name.pos());
  gen_def(glbOpenDef, nullptr, glbClassPath);
  gen_params(glbOpenDef);
  glbOpenDef = enclosing;
  st_close_scope();  // the parameter scope
  yy_count_statement();
  yy_zero(value);
}

void yy_annotation_constants(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& declarators) {
  PoolList* inits = declarators.pending_exprs();
  // The list is null when no declarator had an initializer; the declaration still counts as one
  // statement.
  for (PoolNode* n = inits != nullptr ? inits->first : nullptr; n != nullptr; n = n->next)
    gen_addinitexpr(n->value.as<expdesc>());
  yy_count_statement();
  yy_zero(value);
}

void yy_parameter(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& type, const YYSTYPE_JAVA& name,
                  const YYSTYPE_JAVA& brackets, uint32_t modifiers, bool variable_arity) {
  // The brackets after the name and the `...` add up: `int p[]` gives 1 + 0, `int... p` gives 0 +
  // 1, and `String[]... p` adds 1 to a type that is already an array.
  const int dimensions = yy_bracket_count(brackets) + (variable_arity ? 1 : 0);
  defn* parameter = semDeclareParam(name.text(), type.type(), dimensions,
                                    static_cast<uint16_t>(modifiers), name.pos(), nullptr);
  // The declaration may give no parameter; the value's word 5 is then null.
  if (variable_arity && parameter != nullptr) parameter->flags |= DF_VARIABLE_ARITY;
  *value = YYSTYPE_JAVA{};
  value->set_word_pos(2, name.pos());
  value->set_word_ptr(5, parameter);
  yy_count_statement();
}

void yy_method_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& head, bool body) {
  defn* method = glbOpenDef;
  gen_def(method, nullptr, glbClassPath);
  gen_params(method);
  // The body is only captured here. It is parsed later as a delayed unit, which
  // yy_delayed_method_start begins by reopening the method's parameter scope.
  if (body) lx_scan_fctbody('{', method);
  glbOpenDef = head.word_ptr<defn>(1);
  st_close_scope();  // the parameter scope
  yy_count_statement();
  yy_zero(value);
}

// ---- local variables ----

void yy_local(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& name, const YYSTYPE_JAVA& brackets) {
  const auto modifiers = static_cast<uint16_t>(glbModifiers);
  defn* variable =
      declares_annotation_constant()
          ? semDeclareField(name.text(), glbDeclType, yy_bracket_count(brackets), modifiers, name.pos(), 0)
          : semDeclareLocal(name.text(), glbDeclType, yy_bracket_count(brackets), modifiers, name.pos(), 0, nullptr);
  // The value is not reset: yy_initialized_local still reads the name's position from it.
  value->set_word_ptr(5, variable);
  // An initializer can overwrite both globals. In `final Object a = new Object() { String n; },
  // b;` the member n sets the modifiers to 0 and the type to String; these two words let
  // yy_initialized_local bring back final and Object for b.
  value->w[6] = glbModifiers;
  value->set_word_ptr(7, glbDeclType);
}

void yy_initialized_local(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& core, const YYSTYPE_JAVA& assign,
                          const YYSTYPE_JAVA& init) {
  auto* variable = core.word_ptr<defn>(5);
  SourcePos name_at = core.pos();
  // Attached first, because the steps below read the initializer back from the variable with
  // st_get_init.
  if (variable != nullptr) sem_attach_init(variable, init.word_ptr<expdesc>(1), name_at.file, name_at.line, name_at.column);
  // A count of 0 or 1 writes no record; 2 is the first that does. Both counters are cleared either
  // way, so one declarator's operators and calls are not added to the next one's.
  if (glbExpOpCnt > 1) qcm_info3("ExpOpCnt", assign.pos(), lx_token.pos, glbExpOpCnt);
  if (glbExpCallCnt > 1) qcm_info3("ExpCallCnt", assign.pos(), lx_token.pos, glbExpCallCnt);
  glbExpOpCnt = 0;
  glbExpCallCnt = 0;
  value->set_word_ptr(1, variable != nullptr ? st_get_init(variable) : nullptr);
  // An annotation type's constant is a field: its initializer is written
  // as a field's replayed one is, without a local's storage record.
  if (variable != nullptr && variable->kind == DK_STRUCTMEMB)
    gen_exprsetsreads(st_get_init(variable));
  else if (variable != nullptr)
    gen_varinit(variable, name_at.file, name_at.line);
  glbModifiers = static_cast<uint32_t>(core.w[6]);
  glbDeclType = core.word_ptr<symrec>(7);
}

void yy_declarators(YYSTYPE_JAVA* value, const YYSTYPE_JAVA* list, const YYSTYPE_JAVA& declarator) {
  PoolList* inits = list != nullptr ? list->pending_exprs() : nullptr;
  // Only declarators with an initializer add to the list: `a = 1, b, c = 2` leaves two
  // expressions, in source order.
  if (auto* init = declarator.word_ptr<expdesc>(1)) inits = lst_append(inits, init);
  value->set_pending_exprs(inits);
}

void yy_delayed_method_start(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token) {
  defn* method = token.def();
  glbOpenClass = nullptr;
  // Both tests must hold for a real method: a function definition, and a function type that has a
  // parameter scope. Otherwise the placeholder branch runs.
  scope* params = method != nullptr && method->kind == DK_FUNCTION ? parameter_scope(method) : nullptr;
  if (params == nullptr) {
    // A body whose token carries no method is parsed in a scope of its own.
    st_add_scope("- error -");
    // The placeholder scope and definition give yy_delayed_method_end something to close and name,
    // so it needs no special case.
    method = st_add_defn(DK_FUNCDECL, "-error-");
  } else {
    if (tr(TR_CAPTURE | TR_GENERAL)) trace_line("Reprocessing delayed function %s", method->name);
    // The parameters were declared in the first pass; reopening their scope lets the body's names
    // find them.
    st_reopen_scope(params);
    gen_def(method, nullptr, "");
  }
  *value = YYSTYPE_JAVA{};
  glbPackageScope = semPackageScope(method);
  semEnterDelayedPackage(glbPackageScope);
  semActivateFileImports(params != nullptr ? method->pos.file : nullptr);
  glbOpenDef = method;
  // Starts the count afresh, so that type arguments left open by an earlier unit do not affect
  // this one.
  lx_open_generics = 0;
}

void yy_delayed_method_end(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& open, const YYSTYPE_JAVA& body,
                           const YYSTYPE_JAVA& close) {
  st_close_scope();
  gen_endfunc(glbOpenDef, lx_token.pos.line, lx_stmt_lines);
  // yy_flush takes a pointer it may write through, and `body` is const, so it works on a copy.
  YYSTYPE_JAVA statements = body;
  yy_flush(&statements);
  GcfCondition name{GcfCondition::Kind::text, 0, gen_defname(glbOpenDef)};
  gcf_node("Function", open.pos(), SourcePos{}, close.pos(), statements.nodes(), name, nullptr);
  yy_zero(value);
  // Cleared last, since ending the function and naming its node both use the open method. Null
  // also tells the error actions that nothing is left to close.
  glbOpenDef = nullptr;
  lx_open_generics = 0;
}

void yy_delayed_initializer(YYSTYPE_JAVA* value, const YYSTYPE_JAVA& token, const YYSTYPE_JAVA& list) {
  // The field or enum constant the initializer belongs to.
  defn* variable = token.def();
  auto* e = list.word_ptr<expdesc>(1);
  if (variable != nullptr) {
    SourcePos at{};
    st_get_pos(&at, variable);
    // The initializer is rebuilt as an assignment: for `int n = 5` it becomes ASSIGN(NAME n, 5),
    // with both new nodes at the variable's position. Without a variable the bare expression is
    // written.
    e = sem_mkexpr(ED_ASSIGN, sem_mkexpr(ED_NAME, nullptr, variable, nullptr, at), nullptr, e, at);
  }
  gen_exprsetsreads(e);
  gen_addinitexpr(e);
  gen_endblock();
  yy_zero(value);
}

void yy_delayed_error() {
  // glbOpenDef doubles as the mark that a method is still open. It is cleared below, so a second
  // error in the same unit does not close the scope twice.
  if (glbOpenDef != nullptr) {
    gen_endblock();
    st_close_scope();
    glbOpenDef = nullptr;
  }
  lx_open_generics = 0;
}

// Call this for the innermost open symbol first: end_class acts on whatever glbOpenClass holds,
// then makes the enclosing class current for the next call. Symbols that opened nothing are
// ignored.
void yy_unfinished_declaration(const char* symbol, const YYSTYPE_JAVA& value) {
  static const char* const kClassOpeners[] = {"ClassOrInterfaceHeader", "EnumHeader", "AnnotationHeader",
                                              "AnonymousClass"};
  for (const char* opener : kClassOpeners) {
    if (std::strcmp(symbol, opener) == 0) {
      end_class(value, lx_token.pos);
      return;
    }
  }
  if (std::strcmp(symbol, "MethodDeclarator") == 0) {
    // Undoes yy_method_head as yy_method_end would, but without writing the method's definition or
    // counting a statement.
    glbOpenDef = value.word_ptr<defn>(1);
    st_close_scope();  // the parameter scope
  }
}

void yy_delayed_unfinished(int unit_code) {
  // What the unit's own end would have closed: a method's body block exists
  // only when locals are written (the method's end closes it on the same
  // condition); an initializer block and an initializer have the block the
  // token layer or their start opened.
  if (unit_code == SPECIAL_TOKEN) {
    // Null here means yy_delayed_error or the method's own end has already closed everything, so
    // nothing is closed again.
    if (glbOpenDef != nullptr) {
      if (glbOpt.write_locals) gen_endblock();
      st_close_scope();
    }
  } else {
    gen_endblock();
  }
  glbOpenDef = nullptr;
  lx_open_generics = 0;
}

}  // namespace jv

namespace jv {

void yy_delayed_class_block_end(const YYSTYPE_JAVA& body) {
  // The node list of an initializer block joins no "Function" node.
  YYSTYPE_JAVA statements = body;
  yy_flush(&statements);
  // The block is closed after the flush, so whatever the flush writes still falls inside it.
  gen_endblock();
  lx_open_generics = 0;
}

}  // namespace jv
