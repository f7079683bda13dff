// What the definition writer (definition_records.cpp) gives the other record
// writers of velmor-java: the written path of a method, the text of a type,
// the kind names and entity letters, the attribute values of definitions and
// the storage line.
#pragma once

#include <cstdint>
#include <string>

#include "symtab.h"

namespace jv {

// The flag of a definition created as a placeholder before its class was
// read.
inline constexpr uint8_t kPlaceholderFlag = 0x20;

// ---- kind names and letters ----
// The writer's kind-name table has 80 entries, indexed by kind: the names of
// kinds 3-32 are padded with blanks to 10 characters, unnamed entries are "".
inline constexpr int kVdbKindCount = 80;
// The name of `kind`; "" for an unnamed kind or one outside 0-79.
const char* gen_kindname(int kind);
// The entity letter of a type record of `kind`: the first character of its
// name ('c' class, 'l' interface, 'n' package); 0 for an unnamed kind.
char gen_kindletter(int kind);
// The letter of variables, fields and parameters.
inline constexpr char kVariableLetter = 'v';
// A method's letter: 'x' when abstract, 'f' otherwise.
char gen_method_letter(const defn* method);

// ---- attribute values ----
// "Ss" of a method or field: 32 private, else 64 protected, else 16 public,
// else 256 (package access); static adds 2.
int gen_visibility(const defn* def);
// "Sk" of a method: 33 constructor (name beginning with '@'), 64 native, 32
// otherwise.
int gen_method_kind(const defn* method);
// "Sk" of a class: 18 for an abstract class or any interface (`aggr_kind`
// 69), 16 otherwise.
int gen_class_kind(const defn* klass, int aggr_kind);
// Whether `def` is a constructor (its name begins with '@').
bool gen_is_constructor(const defn* def);

// The storage line of a definition of `type`: "Sk" kind bits (4 initializer,
// 1 final, 2 volatile, 8 placeholder) and "SS" size (an array type's element
// count); nothing when both are 0.
void gen_storage(const symrec* type, const defn* def);

// ---- written paths ----
// Appends the text of `type` to `out`: "void" for none, the target's name for
// a rename, "[]" after an array's element, and so on.
void gen_typestr(const symrec* type, std::string& out);
// The method path of `method` under `scope_text` (a class path such as
// "#a#b#C", a "/"-form path, or ""): "#a#b#C::#nm(#Aint,String[]#E)".
std::string gen_pathof(const char* scope_text, const defn* method);
// Sets the written path of `def` to gen_pathof(scope_text, def), a pool copy.
// Always 1.
int set_name(defn* def, const char* scope_text);
// Writes an "Lo" line for each base scope holding a method of the same name
// and parameter types. 1 when it wrote a link.
int Overrides(defn* method);

// ---- the parser's state as the writers read it ----
// At package level: glbPackagePath is not empty, glbClassPath is the same
// string, and no definition is open.
bool gen_at_package_level();
// "/" unless the context text begins with '^' or '.', for "C%c %s%s/%s".
const char* gen_context_prefix(const char* context);

// The definition writer itself, for gen_inline_aggr and the class-file
// reader: writer.h's gen_def.

}  // namespace jv
