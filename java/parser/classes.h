// The Java meaning on top of the symbol table: qualified names resolved one
// component at a time, placeholders for names used before they are declared
// or imported, classes, interfaces, type parameters, methods, constructors,
// the initializer pseudo-methods, fields, parameters and locals, the three
// kinds of import, aliases that make a class visible under its simple name,
// and the built-in packages and classes every invocation starts with.
//
// Conventions these routines keep:
// - a package is a tag (32) whose type is a namespace record (70); a class a
//   tag whose type is a class record (68); an interface or annotation type
//   a tag whose type is a templtype record (69);
// - definition flags: DF_HAS_INIT (1), DF_IMPORT_PENDING (2) a placeholder
//   whose import is still to be requested, DF_FORWARD (0x20) a name used
//   before its declaration;
// - a constructor is the method "@" + class name; a class's instance
//   initializer code lives in the method class name + "$init", its static
//   one in class name + "$staticinit";
// - an alias is a typedef (31) whose type is a rename (60) of a class;
// - a type built from a class is a rename of the class, with one array
//   record (63) around it per dimension.
// Every routine works on the symbol table's current scope and on the
// declaration state (decl_state.h).
#pragma once

#include <cstdint>

#include "pool.h"
#include "symtab.h"

namespace jv {

// DF_MAYBE_IMPORT_ALIAS: once noted as an import's alias (classes.cpp).
enum : uint8_t { DF_IMPORT_PENDING = 0x2, DF_FORWARD = 0x20, DF_MAYBE_IMPORT_ALIAS = 0x40 };

// An element of an extends or implements chain: the class a name resolved
// to, at the name's position.
struct ClassSeq {
  ClassSeq* next;
  defn* def;
  filedef* file;
  int32_t line;
  int32_t column;
};

// A type parameter: its name at its position and its bounds (the classes
// after `extends`, joined by '&'), which become its bases.
struct TypeParamSeq {
  TypeParamSeq* next;
  const char* name;
  SourcePos pos;
  ClassSeq* bounds;
};

// ---- name resolution ----
// One component of a qualified name. `prefix` is what the components before
// it resolved to (null for the first); `token_def` the definition the token
// layer found; `maybe_class` 0, 1 or 2 (2: the name is known to be a class).
defn* semBuildQualId(defn* prefix, SourcePos prefix_pos, defn* token_def, const char* name, SourcePos name_pos,
                     int maybe_class);
// A name that resolved to a class or alias is used: a placeholder's import
// is requested (`names`: a PoolList of the component texts) and a class
// reference written. Always null (the import request never loads at once).
defn* semResolveClassRef(defn* def, PoolList* names, SourcePos pos, scope* package_scope);
defn* semVariableOfName(defn* def);
// A name is looked up by what its place takes. In call position: the method
// of the name that a variable, parameter or field `def` hides (looked up
// from the current scope, or in the scope that holds a field reached through
// a qualifier), else `def`. In type position: the class, interface or alias
// that a definition of another kind hides (a field named like a class), for
// a simple name only; none visible gives a class placeholder, as an unknown
// name in a type does.
defn* semMethodOfName(defn* def, bool qualified);
defn* semTypeOfName(defn* def, PoolList* names, SourcePos pos);
// An enum's base: java.lang.Enum, its import requested and the class
// referenced at `pos` when it is not known yet; the one element of an
// extends list.
ClassSeq* semEnumBase(SourcePos pos);
// The static methods every enum declares without a word of source:
// `values()`, giving an array of the enum, and `valueOf(String)`.
void semDeclareEnumMethods(defn* klass, SourcePos pos);
int semTypeInScope(defn* def);
defn* semSuperClass(defn* def);
scope* semPackageScope(defn* def);
// The delayed bodies are replayed after the last source of the invocation,
// whose package the declaration state still names: a replayed unit takes
// back its own file's package and class paths, as they stood after its
// classes ended (the package's written name, "" without a package), so that
// the classes it declares are named in their own package.
void semEnterDelayedPackage(scope* unit_scope);

// ---- classes and methods ----
// Creates (or completes a placeholder of) a class of `type_kind` 68 or 69
// and leaves its member scope current; a null name makes an anonymous class.
// With `own`, only a placeholder of the name is completed: a class the
// scope declares already keeps its record, and the new one hides it.
defn* semCreateClass(const char* name, int type_kind, uint16_t modifiers, SourcePos pos, ClassSeq* extends,
                     ClassSeq* implements, bool own = false);
// A class names its member classes anywhere in its body, also before their
// declarations (in its members' headers, in the headers of other member
// classes): in the first pass, the members that the invocation's own
// sources show the open class `klass` to declare are made placeholders of
// its scope at once, which the declarations fill.
void semDeclareMemberClasses(defn* klass);
// At the end of a class's body: its member classes made ahead that no
// declaration filled are written as classes known by name.
void semEndMemberClasses(defn* klass, SourcePos close);
// The PoolList of the classes made for a chain of type parameters, each
// based on its bounds (on Object without one). A method's (`of_method`) are
// classes of their own, moved into the method's scope once it is made: a
// namesake of the class's (`<K> K tab()` in a class of K) hides the class's
// while the method is read and leaves it to the class's other members.
PoolList* semCreateTypeParams(TypeParamSeq* params, bool of_method = false);
// Declares a method or constructor of the current class and leaves its
// parameter scope current.
defn* semCreateMethod(const char* name, symrec* result_type, uint16_t modifiers, SourcePos pos);
void semAdoptDefinitions(PoolList* defs);
defn* semFindConstructor(defn* klass);
// Makes sure the class's "$init" (or, with MOD_STATIC, "$staticinit")
// method exists. Always null.
defn* semClassInitFunction(defn* klass, uint16_t modifiers);
symrec* semMakeType(symrec* type, int dimensions, PoolList* names, SourcePos pos);
void semRetargetFieldTypes(defn* klass);
scope* semEnterPackage(defn* package, SourcePos pos);

// ---- variables ----
defn* semDeclareLocal(const char* name, symrec* type, int dimensions, uint16_t modifiers, SourcePos pos,
                      int has_init, expdesc* init);
defn* semDeclareParam(const char* name, symrec* type, int dimensions, uint16_t modifiers, SourcePos pos,
                      expdesc* init);
defn* semDeclareField(const char* name, symrec* type, int dimensions, uint16_t modifiers, SourcePos pos,
                      int has_init);

// ---- imports ----
void semImportClass(defn* def, PoolList* names, SourcePos pos);
// `member`: the imported member's name, null for all static members. The
// static member classes of the name (or all) are imported as a single-type
// (or on-demand) import imports a class, in the importing file only.
void semImportStatic(defn* def, PoolList* names, SourcePos pos, const char* member);
// 1 when the package's sources must be analysed first (the parse stops).
int semImportPackage(defn* package, PoolList* names, SourcePos pos);
// `mode`: 0 fill a forward placeholder only, 1 always, 2 only when the
// name is free in `sc`. Without `fill`, a forward placeholder of the name
// is left as it is (mode 1 makes an alias beside it).
defn* semAliasClass(scope* sc, defn* klass, int mode, bool fill = true);
// A single-type import names its class in its own file only: the aliases the
// imports of a file made stand in its package's scope while that file is
// parsed (its first pass and its delayed units), and are set aside while
// another file is. `file` is the file now parsed; null sets every file's
// aside (the class search between the passes).
void semActivateFileImports(filedef* file);
// Forgets every file's imports (a new invocation; the symbol table may have
// been made anew, so its records are not touched).
void semResetFileImports();
// A class's simple name read in the first pass may name a member class that
// is not known yet: one the class inherits from a base parsed later or read
// from a class file in the second phase, or one a static import of a class
// not known yet names. `rename` is the type a declaration of the open class
// made of `names` (one name) at `pos`; when it names a placeholder of the
// package, or a member class inherited from a base (the open class's own
// namesake may be declared further on), it is noted, and settled by
// semSettleFirstPassNames once every class is known: the member class (own
// or inherited) of the class around the name, else the class an import of
// the file names, takes the placeholder's place in it.
void semNoteFirstPassType(typedecl* rename, PoolList* names, SourcePos pos);
// After the second phase: the static imports of classes that were not known
// import their member classes, and the noted names are settled.
void semSettleFirstPassNames();

// ---- built-in packages and classes, class path, import queues ----
struct JavaBuiltins {
  defn* object_class;    // java.lang.Object
  defn* string_class;    // java.lang.String
  defn* class_class;     // java.lang.Class
  typedecl* object_ref;  // renames of the three: the implicit base class,
  typedecl* string_ref;  // the type of string literals
  typedecl* class_ref;   // and the type of class literals
  typedecl* string_type; // String's class type
};
extern JavaBuiltins jav_builtins;

// A static import waiting for the second phase.
struct StaticImport {
  defn* klass;
  const char* member;
  scope* into;
};

// The class search's per-invocation state.
struct ClassSearchState {
  PoolList* classpath;        // directories and jars, searched in order
  PoolList* pending_imports;  // PoolLists of component texts
  PoolList* pending_static;   // StaticImport records
  PoolList* deferred_imports; // requests made while a class file was read
  uint32_t ignoreImports;     // while set, import requests are dropped
};
extern ClassSearchState jav_search;

void javInitBuiltins();
defn* javMakeBuiltinDef(int type_kind, const char* name);
// java.lang.Enum, the base of every enum: the class of that name in
// java.lang, made a placeholder there by the first enum that needs it.
defn* javEnumClass();
void javAddClasspath(const char* path);
// Warns ("Warning: class path entry %s is no directory and no readable
// jar", always shown) for each class-path entry that gives no search
// anything, once the invocation's options are read; entries added later are
// checked as they are added.
void javCheckClasspath();
void javClearIgnoreImports();

// The import requests (the class search, class_search.cpp). `names` are
// PoolLists of component texts. javRequestImport answers 1 when the class
// was found only without the last name (a member), else 0.
int javRequestImport(PoolList* names);
int javRequestImportFromDef(defn* def, PoolList* names);
void javRequestStaticImport(defn* klass, const char* member, scope* into);

}  // namespace jv
