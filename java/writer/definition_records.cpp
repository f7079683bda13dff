// Definition and class records of velmor-java: classes and interfaces,
// methods and constructors (from source and from class files), fields,
// local variables and parameters, named blocks and macros; the written path
// each of them is known under, and the override links between methods.
#include "def_records.h"

#include <cctype>
#include <cstring>
#include <string>

#include "decl_state.h"
#include "file_track.h"
#include "pool.h"
#include "ref_records.h"
#include "run_state.h"
#include "trace_bits.h"
#include "vdb_records.h"
#include "writer.h"
#include "writer_state.h"

namespace jv {

// ---- kind names and letters ----

namespace {

// Indexed by kind; the names of kinds 3-32 are padded to 10 characters.
constexpr const char* kKindNames[kVdbKindCount] = {
    "undef", "file", "scope", "macro     ", "keyword   ", "", "", "", "", "",                       // 0-9
    "", "function  ", "funcdecl  ", "vardecl   ", "", "", "", "", "", "",                            // 10-19
    "", "variable  ", "parameter ", "member    ", "unionmemb ", "enummemb  ", "", "", "", "",        // 20-29
    "", "typedef   ", "tag       ", "", "", "", "", "", "", "",                                      // 30-39
    "", "", "void", "bool", "byte", "char", "signed-char", "unsigned-char", "short", "unsigned-short",  // 40-49
    "int", "unsigned-int", "long", "unsigned-long", "long-long", "unsigned-long-long", "float",        // 50-56
    "double", "long-double", "long-long-double",                                                      // 57-59
    "", "pointer", "enum", "array", "function", "reference", "struct", "union", "class", "ltemplate",  // 60-69
    "namespace", ".", "", "", "const-", "volatile-", "const-volatile-", ".", "", "&",                 // 70-79
};

// Indexed by the low two bits of `qual`: 1 gives "const-", 2 "volatile-" and 3 both. The mask in
// qualifier_prefix drops higher bits, so the index stays within the table.
constexpr const char* kQualifierPrefix[4] = {"", "const-", "volatile-", "const-volatile-"};
const char* qualifier_prefix(int qual) { return kQualifierPrefix[qual & 3]; }

const char* name_or(const char* name, const char* none) { return name != nullptr ? name : none; }

// The written path a definition carries, or null.
const char* written_path(const defn* def) {
  return def != nullptr && def->text.kind == DefText::Kind::text ? def->text.text : nullptr;
}

// The path is copied into the pool, so a caller may pass the text of a temporary string, as
// set_name does.
void set_written_path(defn* def, const char* path) { def->text = DefText{DefText::Kind::text, 0, pool_strdup(path)}; }

// The parameter scope of a method (its function type's), or null.
scope* parameter_scope(const defn* function) {
  // The cast comes before the kind is known; `params` is read only after the kind proves that the
  // record is a function type.
  const auto* type = function != nullptr ? static_cast<const typedecl*>(function->typeof) : nullptr;
  return type != nullptr && type->kind == DK_FUNCTYPE ? type->params : nullptr;
}

// Compares kind numbers, so it holds only while the basic kinds stay one unbroken run from DK_VOID
// to DK_LLDOUBLE.
bool is_basic_kind(int kind) { return kind >= DK_VOID && kind <= DK_LLDOUBLE; }

}  // namespace

// Both ends are checked, and unnamed entries are "" rather than null. The result can therefore be
// read without a null check, and gen_kindletter gets the closing 0 of "" for an unknown kind.
const char* gen_kindname(int kind) { return kind >= 0 && kind < kVdbKindCount ? kKindNames[kind] : ""; }

char gen_kindletter(int kind) { return gen_kindname(kind)[0]; }

char gen_method_letter(const defn* method) { return (method->modifiers & MOD_ABSTRACT) ? 'x' : 'f'; }

// ---- attribute values ----

int gen_visibility(const defn* def) {
  // The first match wins: a definition marked both private and public counts as private.
  int value = (def->modifiers & MOD_PRIVATE)     ? 32
              : (def->modifiers & MOD_PROTECTED) ? 64
              : (def->modifiers & MOD_PUBLIC)    ? 16
                                                 : 256;
  // Adding 2 keeps the access value readable: a private static member gives 34, a static one with
  // package access 258.
  return (def->modifiers & MOD_STATIC) ? value + 2 : value;
}

bool gen_is_constructor(const defn* def) { return def->name != nullptr && def->name[0] == '@'; }

int gen_method_kind(const defn* method) {
  // The constructor test comes first, so the native modifier has no say for a name beginning with
  // '@'.
  if (gen_is_constructor(method)) return 33;
  return (method->modifiers & MOD_NATIVE) ? 64 : 32;
}

int gen_class_kind(const defn* klass, int aggr_kind) {
  return (aggr_kind == DK_TEMPLTYPE || (klass->modifiers & MOD_ABSTRACT)) ? 18 : 16;
}

void gen_storage(const symrec* type, const defn* def) {
  int bits = 0;
  if (def->flags & DF_HAS_INIT) bits |= 4;
  if (def->modifiers & MOD_FINAL) bits |= 1;
  if (def->modifiers & MOD_VOLATILE) bits |= 2;
  if (def->flags & kPlaceholderFlag) bits |= 8;
  // Only a direct array record has a size here; a rename that stands for an array is not followed
  // and gives 0. A final array of 10 elements with an initializer writes 5 for "Sk" and 10 for
  // "SS".
  int size = type != nullptr && type->kind == DK_ARRAY ? static_cast<const typedecl*>(type)->dimension : 0;
  if (bits != 0) vdb_attr('k', bits);
  if (size != 0) vdb_attr('S', size);
}

// ---- written paths ----

void gen_typestr(const symrec* type, std::string& out) {
  // Derived types nest; their element texts come first, so the suffixes
  // are collected on the way down and appended on the way back.
  std::string suffix;
  // Each derived type puts its suffix in front of those already collected. For an array of
  // pointers to int, "[]" becomes "*[]" and the text ends as "int*[]".
  for (int depth = 0; type != nullptr; ++depth) {
    // The break leaves `type` non-null, so the code after the loop adds no "void", only the
    // suffixes gathered so far.
    if (depth >= 1000) {  // a cycle of type records: end the text
      out += "???";
      break;
    }
    const auto* t = static_cast<const typedecl*>(type);
    switch (type->kind) {
      case DK_RENAME: {
        const auto* target = static_cast<const defn*>(t->typeof);
        out += qualifier_prefix(type->qual);
        out += target != nullptr ? name_or(target->name, "???") : "???";
        out += suffix;
        return;
      }
      case DK_POINTER:
      case DK_REFERENCE:
        // The qualifier of a pointer belongs to the pointer itself and so follows its "*": a const
        // pointer to int reads "int*const-".
        suffix.insert(0, std::string(type->kind == DK_POINTER ? "*" : "&") + qualifier_prefix(type->qual));
        type = t->typeof;
        continue;
      case DK_ARRAY:
        suffix.insert(0, "[]");
        type = t->typeof;
        continue;
      case DK_FUNCTYPE:
        suffix.insert(0, "()");
        type = t->typeof;
        continue;
      case DK_TYPEDEF:
      case DK_TAG:
        out += name_or(static_cast<const defn*>(type)->name, "");
        out += suffix;
        return;
      default:
        out += qualifier_prefix(type->qual);
        out += gen_kindname(type->kind);
        out += suffix;
        return;
    }
  }
  // Reached with null when there was no type at all or when a derived type has no element type: a
  // function type without a result gives "void()".
  if (type == nullptr) out += "void";
  out += suffix;
}

namespace {

// The scope part of a method path.
std::string path_scope_part(const char* text) {
  // Without a scope there is no "::" either, so the method name follows "#n" directly. Overrides
  // cuts the signature at the first ':' and depends on the "::" that the other forms get below.
  if (text == nullptr || *text == '\0') return "#n";
  std::string out;
  if (text[0] == '#') {
    out = text;
  } else if (text[0] == '/') {
    // "/" becomes "#"; a '-' goes together with the run of letters before it.
    for (const char* p = text; *p != '\0'; ++p) {
      // Example: for "/a/tag-List" the output stands at "#a#tag" when the '-' comes; the letters
      // "tag" are taken back and the result is "#a#List". A digit or a '#' stops the removal.
      if (*p == '-') {
        while (!out.empty() && std::isalpha(static_cast<unsigned char>(out.back()))) out.pop_back();
      } else {
        out += *p == '/' ? '#' : *p;
      }
    }
  } else {
    // Any other text gives what follows its first '-': "struct-Node" and "Node" both become
    // "#Node".
    const char* dash = std::strchr(text, '-');
    out = "#";
    out += dash != nullptr ? dash + 1 : text;
  }
  out += "::#n";
  return out;
}

// A parameter's type as the path shows it: a rename is followed while its
// target's type is another rename or a basic type.
const symrec* path_param_type(const symrec* type) {
  // At most 99 renames are followed, so a cycle of them ends with one of its renames as the
  // answer.
  for (int step = 0; step < 99 && type != nullptr && type->kind == DK_RENAME; ++step) {
    const auto* target = static_cast<const defn*>(static_cast<const typedecl*>(type)->typeof);
    const symrec* next = target != nullptr ? target->typeof : nullptr;
    // Stopping before the step keeps the rename itself, which gen_typestr then writes by name. A
    // rename for a class shows the class name, while one whose target has the type int is replaced
    // by the int record and shows "int".
    if (next == nullptr || !(next->kind == DK_RENAME || is_basic_kind(next->kind))) break;
    type = next;
  }
  return type;
}

}  // namespace

// The result serves both as the name of the method in the records and as the key by which
// Overrides compares methods. A change in its format must therefore reach each path that is
// compared.
std::string gen_pathof(const char* scope_text, const defn* method) {
  std::string path = path_scope_part(scope_text);
  path += name_or(method->name, "???");
  path += "(#A";
  int count = 0;
  const scope* params = parameter_scope(method);
  for (const defn* p = params != nullptr ? params->firstdefn : nullptr; p != nullptr; p = p->scopenext) {
    if (p->kind != DK_PARAMETER || p->typeof == nullptr) continue;
    if (count++ > 0) path += ',';
    // The first 99 parameter types are written; from the 100th on only the comma remains. Longer
    // lists still differ by their number of parameters, but no longer by the types at the end.
    if (count >= 100) continue;
    const symrec* type = path_param_type(p->typeof);
    // A void parameter adds no text, so a list holding only void gives "(#A#E)", the same as an
    // empty one. The type cannot be null here: path_param_type steps only to non-null types.
    if (type->kind == DK_VOID) continue;
    gen_typestr(type, path);
  }
  path += "#E)";
  static constexpr const char* kQualifierSuffix[4] = {"", "C", "V", "CV"};
  // The suffix stands behind the closing parenthesis and is part of what Overrides compares, so
  // methods with different qualifiers do not match.
  path += kQualifierSuffix[method->qual & 3];
  return path;
}

int set_name(defn* def, const char* scope_text) {
  set_written_path(def, gen_pathof(scope_text, def).c_str());
  return 1;
}

// ---- the parser's state ----

bool gen_at_package_level() {
  // The two paths are compared by their text, not by pointer. The open definition is tested as
  // well because the paths alone do not show that a method body is being read.
  return glbPackagePath != nullptr && *glbPackagePath != '\0' && glbClassPath != nullptr &&
         std::strcmp(glbPackagePath, glbClassPath) == 0 && glbOpenDef == nullptr;
}

const char* gen_context_prefix(const char* context) {
  return context[0] == '^' || context[0] == '.' ? "" : "/";
}

// ---- override links ----

int Overrides(defn* method) {
  // The path must have been set before, by set_name for instance; without one nothing is linked.
  // Constructors are left out by their '@'.
  const char* path = written_path(method);
  if (path == nullptr || method->name == nullptr || method->name[0] == '@') return 0;
  // Cutting at the first ':' removes the class. "#p#A::#nrun(#Aint#E)" and "#p#B::#nrun(#Aint#E)"
  // both leave "::#nrun(#Aint#E)" and so match.
  const char* signature = std::strchr(path, ':');
  if (signature == nullptr) return 0;
  // The method's owning scope, else its class's member scope.
  scope* owner = method->defin;
  if (owner == nullptr && method->declin != nullptr) owner = st_get_defof(method->declin->typeof);
  if (owner == nullptr || owner->derivedfrom == nullptr) return 0;
  int wrote = 0;
  // Only the scopes in this list are searched; the bases of a base are not followed from here.
  for (const PoolNode* n = owner->derivedfrom->first; n != nullptr; n = n->next) {
    scope* base = n->value.as<scope>();
    if (base == nullptr) continue;
    if (tr(TR_GENERAL)) trace_line("Overrides %s checks base %s", path, name_or(base->name, ""));
    for (defn* d = base->firstdefn; d != nullptr; d = d->scopenext) {
      if (d->name == nullptr || std::strcmp(d->name, method->name) != 0) continue;
      // A method of the base that has no written path yet cannot be matched, so a base has to get
      // its paths before the classes derived from it.
      const char* other = written_path(d);
      if (tr(TR_GENERAL)) trace_line("Overrides checking function %s for %s", name_or(other, d->name), path);
      if (other == nullptr || other[0] == '@') continue;
      const char* other_signature = std::strchr(other, ':');
      if (other_signature == nullptr || std::strcmp(other_signature, signature) != 0) continue;
      vdb_link('o', path, VdbQuote::as_needed, other, VdbQuote::as_needed);
      wrote = 1;
      // One link per base is enough; the outer loop goes on, so a method found in two bases gets
      // two links.
      break;
    }
  }
  return wrote;
}

// ---- record writers ----

namespace {

// The modifier bit of a macro defined in a system file.
constexpr uint16_t kSystemMacro = 0x800;

std::string dot_slash(const char* name) { return std::string("./") + name; }

VdbPos pos_of(const SourcePos& pos) { return VdbPos{pos.line, pos.column}; }

// The position of a type record (of what an array's elements are), else
// `fallback`.
SourcePos type_pos(const symrec* type, const SourcePos& fallback) {
  // Line and column may come from the type, but the file is always that of `fallback`.
  return SourcePos{fallback.file, gen_defline(type, fallback), gen_defcol(type, fallback)};
}

// The result type of a method (its function type's), or null.
symrec* result_type(const defn* function) {
  const symrec* type = function->typeof;
  return type != nullptr && type->kind == DK_FUNCTYPE ? static_cast<const typedecl*>(type)->typeof : nullptr;
}

// The package that holds a class, through the classes (and methods) that
// enclose it; null for a class of no package.
defn* package_of(const defn* klass) {
  // The test looks at the owner before climbing to it, so `klass` itself is never the answer. For
  // a class Inner in Outer in package p, the first round climbs to Outer and the second returns p.
  // The depth limit ends a cycle of owners.
  for (int depth = 0; klass != nullptr && depth < 1000; ++depth) {
    defn* owner = klass->defin != nullptr ? klass->defin->container : nullptr;
    if (owner != nullptr && owner->typeof != nullptr && owner->typeof->kind == DK_NAMESPACE) return owner;
    klass = owner;
  }
  return nullptr;
}

// "Mi" with the package path, at package level. A method of a class names
// its class's package: the delayed bodies of all sources are parsed after
// the last source, whose package the declaration state still holds.
void package_instance(const SourcePos& pos, const defn* method = nullptr) {
  if (!gen_at_package_level()) return;
  const char* package = glbPackagePath;
  // Without a method, as for a variable, the current package path is used. With a method whose
  // class has no package nothing is written, even if a package path is set at the moment.
  if (method != nullptr && method->declin != nullptr) {
    defn* owner = package_of(method->declin);
    if (owner == nullptr) return;
    package = gen_defname(owner);
  }
  VdbPos at = pos_of(pos);
  vdb_mlink('i', package, VdbQuote::as_needed, &at);
}

// The sets and reads of a definition's initializer, when it has one.
void initializer_sets_reads(defn* def) {
  if (def->init != nullptr) gen_exprsetsreads(def->init);
}

// "Mh" to the type text at the type's position.
void has_type(const std::string& text, const SourcePos& pos) {
  VdbPos at = pos_of(pos);
  vdb_mlink('h', text.c_str(), VdbQuote::as_needed, &at);
}

// A method or constructor (kind 11).
void def_method(defn* method, defn* context, const char* parent_path) {
  // One of five cases writes the entity line, chosen by the method's class, by whether it already
  // has a path and by whether a class is open. They share the attributes after the chain; a case
  // that finds gen_reopen false returns and skips those too.
  const char letter = gen_method_letter(method);
  const bool in_class_body = glbOpenClass != nullptr;
  // The written path doubles as the mark of a first visit. It is set before gen_reopen is asked,
  // so even a method that gets no record here has a path afterwards, and the next call takes the
  // branch below.
  if (method->declin != nullptr && written_path(method) == nullptr) {
    // First written in its class's body.
    set_name(method, gen_defname(method->declin));
    if (!gen_reopen()) return;
    vdb_entity2('G', letter, dot_slash(written_path(method)).c_str(), method->name);
    vdb_container();
    if (in_class_body) {
      vdb_attr('s', gen_visibility(method));
      Overrides(method);
    } else if (Overrides(method)) {
      // Outside a class body the link to the class depends on the result of Overrides: it is
      // written only when an override link was.
      vdb_mlink('i', gen_defname(method->declin), VdbQuote::as_needed);
    }
    gen_defcrc(method, context);
  } else if (method->declin != nullptr) {
    // Again, before its captured body.
    if (!gen_reopen()) return;
    // The name and visibility are not written again on this visit; the path alone identifies the
    // entity.
    vdb_entity('G', letter, written_path(method));
    vdb_container();
    Overrides(method);
  } else if (in_class_body) {
    set_name(method, gen_defname(glbOpenClass));
    if (!gen_reopen()) return;
    vdb_entity2('G', letter, dot_slash(written_path(method)).c_str(), method->name);
    vdb_container();
    vdb_attr('s', gen_visibility(method));
    gen_defcrc(method, context);
    // Must follow set_name, because Overrides reads the path that was just stored.
    Overrides(method);
  } else if (parent_path == nullptr || *parent_path == '\0' || gen_at_package_level()) {
    // `parent_path` may be null or empty here; path_scope_part turns that into a bare "#n".
    set_name(method, parent_path);
    if (!gen_reopen()) return;
    const bool is_static = (method->modifiers & MOD_STATIC) != 0;
    // A static method is written under "|/" with 'C' and 2, another one under "./" with 'G' and 1;
    // the three choices belong together.
    std::string name = (is_static ? "|/" : "./") + std::string(written_path(method));
    vdb_entity2(is_static ? 'C' : 'G', letter, name.c_str(), method->name);
    vdb_container();
    vdb_attr('s', is_static ? 2 : 1);
    gen_defcrc(method, context);
  } else {
    // No path is made in this case, so Overrides links only if the method brought one along.
    if (!gen_reopen()) return;
    vdb_entity('G', letter, gen_defname(method));
    Overrides(method);
  }

  package_instance(method->pos, method);
  vdb_attr('k', gen_method_kind(method));
  vdb_attr_pos('l', pos_of(method->pos));
  // This block stays open for parameters and local variables. gen_endfunc closes it under the same
  // write_locals option, so the two conditions have to change together.
  if (glbOpt.write_locals && !in_class_body) vdb_block_open("^");
  if (!gen_is_constructor(method)) {
    symrec* result = result_type(method);
    std::string text = gen_type(result, "^", "", method->pos);
    VdbPos at = pos_of(type_pos(result, method->pos));
    vdb_link('h', "^", VdbQuote::as_needed, text.c_str(), VdbQuote::as_needed, &at);
  }
  // With write_locals on, gen_params gives each parameter a record of its own; with it off,
  // gen_params returns at once and the types are written here instead.
  if (!in_class_body && !glbOpt.write_locals) gen_paramtypes(method, "", "^");
}

// A variable (kind 21).
void def_variable(defn* variable, defn* context) {
  if (!glbOpt.write_vars) return;
  const char* where = gen_context(variable->pos.file);
  std::string text = gen_type(variable->typeof, where, "", variable->pos);
  // An open definition makes this a local variable. Without write_locals it gets no entity, just a
  // link from the surrounding context to its type; the initializer's sets and reads are recorded
  // either way.
  if (glbOpenDef != nullptr) {
    if (glbOpt.write_locals) {
      // The finished type text is handed over so that gen_localvar does not ask gen_type a second
      // time.
      gen_localvar(variable, variable->pos, text.c_str());
    } else {
      if (!gen_reopen()) return;
      VdbPos at = pos_of(variable->pos);
      vdb_link('h', where, VdbQuote::as_needed, text.c_str(), VdbQuote::as_needed, &at);
    }
    initializer_sets_reads(variable);
    return;
  }
  if (!gen_reopen()) return;
  VdbPos at = pos_of(variable->pos);
  // The one_prog option changes the entity from 'G' to 'I', and the "Mi" link to "." below goes
  // with it.
  vdb_entity(glbOpt.one_prog ? 'I' : 'G', kVariableLetter, dot_slash(variable->name).c_str());
  vdb_attr('s', 1);
  vdb_attr_pos('l', at);
  if (glbOpt.one_prog) vdb_mlink('i', ".", VdbQuote::as_needed, &at);
  has_type(text, type_pos(variable->typeof, variable->pos));
  gen_storage(variable->typeof, variable);
  gen_defcrc(variable, context);
  package_instance(variable->pos);
  initializer_sets_reads(variable);
}

// A field read from a class file (kind 23).
void def_field(defn* field, const char* parent_path) {
  if (!glbOpt.write_vars) return;
  gen_setpath(field, parent_path, field->name);
  std::string text = gen_type(field->typeof, ".", "", field->pos);
  if (!gen_reopen()) return;
  vdb_entity((field->modifiers & MOD_STATIC) ? 'G' : 'C', kVariableLetter, dot_slash(field->name).c_str());
  vdb_attr('s', gen_visibility(field));
  vdb_attr_pos('l', pos_of(field->pos));
  has_type(text, type_pos(field->typeof, field->pos));
  gen_storage(field->typeof, field);
  gen_defcrc(field, glbOpenDef);
  initializer_sets_reads(field);
}

}  // namespace

void gen_def(defn* def, defn* context, const char* parent_path) {
  if (def == nullptr) return;
  // The underscore filter stands only here. gen_field, gen_localvar and gen_classdef do not apply
  // it when they are called directly.
  if (!glbOpt.write_underscore && def->name != nullptr && def->name[0] == '_') return;
  if (tr(TR_GENERAL)) trace_line(".gen_def: def=%lx, vdbfile=%lx", hx(def), hx(gen.vdb));
  switch (def->kind) {
    case DK_FUNCTION:
      def_method(def, context, parent_path);
      break;
    case DK_VARIABLE:
      def_variable(def, context);
      break;
    case DK_STRUCTMEMB:
      def_field(def, parent_path);
      break;
    default:
      break;
  }
}

void gen_classdef(defn* klass, int aggr_kind) {
  if (klass == nullptr) return;
  const char* name = name_or(klass->name, "");
  const bool top_level = gen_at_package_level();
  // A path set earlier is kept. A new one is the package or class path, '#' and the name: "#p" and
  // "C" give "#p#C".
  if (written_path(klass) == nullptr)
    set_written_path(klass, pool_strcat3(top_level ? glbPackagePath : name_or(glbClassPath, ""), "#", name));
  if (!gen_reopen()) return;
  const char letter = gen_kindletter(aggr_kind);
  if (top_level) {
    // The package path can be used without a null check because gen_at_package_level has already
    // required it to be non-empty.
    std::string head = std::string("/") + glbPackagePath + "/" + written_path(klass);
    vdb_entity2('G', letter, head.c_str(), name);
    vdb_link('C', "|", VdbQuote::as_needed, "@", VdbQuote::as_needed);
  } else {
    vdb_entity2('G', letter, dot_slash(written_path(klass)).c_str(), name);
  }
  vdb_attr_pos('l', pos_of(klass->pos));
  vdb_attr('k', gen_class_kind(klass, aggr_kind));
  gen_defcrc(klass, glbOpenDef);
  // The block is left open so that the members are written inside it. gen_endaggr closes it and
  // lowers the depth again, so each class opened here needs that call.
  vdb_block_open("@");
  ++gen.aggrdepth;
}

void gen_endaggr(defn* klass, SourcePos end) {
  if (klass == nullptr || !gen_reopen()) return;
  SourcePos at = type_pos(klass->typeof, end);
  vdb_select(".");
  vdb_attr('e', at.line);
  vdb_block_close();
  // The test keeps the depth from going below zero when an end comes without a counted start.
  if (gen.aggrdepth > 0) --gen.aggrdepth;
}

void gen_block(defn* def) {
  if (def == nullptr || !gen_reopen()) return;
  vdb_block_open(gen_defname(def));
}

void gen_endblock() {
  if (!gen_reopen()) return;
  gen_close_unit_block();
}

void gen_endfunc(defn* function, int end_line, int code_lines) {
  if (function == nullptr) return;
  if (gen_reopen()) {
    // The body's first line: where the result type stands (through one
    // pointer level), else the method's own line.
    const symrec* result = result_type(function);
    // Only one pointer level is looked through; a pointer to a pointer leaves the inner pointer as
    // the source of the position.
    if (result != nullptr && result->kind == DK_POINTER) result = static_cast<const typedecl*>(result)->typeof;
    SourcePos at{};
    st_get_pos(&at, result);
    vdb_select("^");
    vdb_attr('b', result != nullptr && at.line != 0 ? at.line : function->pos.line);
    vdb_attr('e', end_line);
    vdb_attr('K', code_lines);
    if (glbOpt.write_locals) gen_close_unit_block();
  }
  // Stands outside the gen_reopen test: the metrics are handed on even when no end record is
  // written.
  qcm_halstead(gen_defname(function));
}

void gen_params(defn* function) {
  if (function == nullptr || !glbOpt.write_locals) return;
  const scope* params = parameter_scope(function);
  for (defn* p = params != nullptr ? params->firstdefn : nullptr; p != nullptr; p = p->scopenext) {
    if (p->kind != DK_PARAMETER || p->typeof == nullptr) continue;
    std::string text = gen_type(p->typeof, "^", "", p->pos);
    if (!gen_reopen()) return;
    vdb_entity('C', kVariableLetter, (std::string("^/") + name_or(p->name, "")).c_str());
    vdb_attr('s', 132);
    vdb_attr_pos('l', pos_of(p->pos));
    has_type(text, type_pos(p->typeof, p->pos));
    gen_storage(p->typeof, p);
    gen_defcrc(p, function);
    initializer_sets_reads(p);
    // A name beginning with '.' or the name "va_alist" marks a variable argument list. The metrics
    // record ends at the last character of the name: "..." at column 10 ends at 10 + 3 - 1 = 12.
    if (p->name != nullptr && (p->name[0] == '.' || std::strcmp(p->name, "va_alist") == 0)) {
      int last = p->pos.column + static_cast<int>(std::strlen(p->name)) - 1;
      qcm_info1("FncVararg", function->pos, SourcePos{p->pos.file, p->pos.line, last}, function);
    }
  }
}

void gen_localvar(defn* variable, SourcePos pos, const char* type_text) {
  if (variable == nullptr) return;
  const char* where = gen_context(variable->pos.file);
  // The path is built from the name, the file and the line and is stored before any record is
  // written; gen_varinit uses it later to select this same entity.
  set_written_path(variable, gen_uniquename("", name_or(variable->name, ""), pos.file, pos.line));
  // Null and "" differ: null asks gen_type for the text, while "" is kept and suppresses the type
  // link below.
  std::string text = type_text != nullptr ? type_text : gen_type(variable->typeof, where, "", pos);
  if (!gen_reopen()) return;
  vdb_entity2('C', kVariableLetter, gen_context_path(where, written_path(variable)).c_str(), variable->name);
  // Parameters get 132, the value gen_params writes too. A static local gets 4 + 2 = 6, the same
  // step of 2 that gen_visibility adds.
  int visibility = variable->kind == DK_PARAMETER ? 132 : (variable->modifiers & MOD_STATIC) ? 6 : 4;
  vdb_attr('s', visibility);
  vdb_attr_pos('l', pos_of(pos));
  // An empty type text: the variable's type is not known (a lambda's
  // inferred parameter), and no type is claimed for it.
  if (type_text == nullptr || *type_text != '\0') has_type(text, type_pos(variable->typeof, pos));
  gen_storage(variable->typeof, variable);
  gen_defcrc(variable, glbOpenDef);
}

void gen_varinit(defn* variable, filedef*, int) {
  if (variable == nullptr || !gen_reopen()) return;
  // Without write_locals there is no entity of the variable to select, so only the initializer is
  // recorded. With it, the storage line is written again, which lets it show an initializer flag
  // set since gen_localvar ran.
  if (glbOpt.write_locals) {
    const char* path = written_path(variable);
    vdb_select(gen_context_path(gen_context(variable->pos.file), path != nullptr ? path : variable->name).c_str());
    gen_storage(variable->typeof, variable);
  }
  initializer_sets_reads(variable);
}

void gen_field(defn* field, const char* class_path, SourcePos pos) {
  if (field == nullptr) return;
  // Class path "#p#C" and field "x" give "#p#C::#x". Unlike a method path there is no 'n' after
  // the "#".
  set_written_path(field, pool_strcat3(name_or(class_path, ""), "::#", name_or(field->name, "")));
  std::string text = gen_type(field->typeof, ".", "", pos);
  if (!gen_reopen()) return;
  vdb_entity2('G', kVariableLetter, dot_slash(written_path(field)).c_str(), field->name);
  vdb_attr('s', gen_visibility(field));
  vdb_attr_pos('l', pos_of(pos));
  has_type(text, type_pos(field->typeof, pos));
  gen_storage(field->typeof, field);
  gen_defcrc(field, glbOpenDef);
  // The flag decides here, as it does for the initializer bit in gen_storage, so an initializer
  // without the flag is not recorded.
  if (field->flags & DF_HAS_INIT) initializer_sets_reads(field);
}

void gen_classfile_func(defn* method, const char* parent_path) {
  if (method == nullptr) return;
  if (tr(TR_GENERAL))
    trace_line(".gen_classfile_func: name=%s def=%lx vdbfile=%lx path=%s", name_or(method->name, ""), hx(method),
               hx(gen.vdb), name_or(parent_path, ""));
  // The path is made anew from the open class, replacing any earlier one; `parent_path` serves
  // only the trace line.
  set_name(method, gen_defname(glbOpenClass));
  symrec* result = result_type(method);
  std::string text = gen_type(result, "^", "", method->pos);
  if (!gen_reopen()) return;
  vdb_entity2('G', gen_method_letter(method), dot_slash(written_path(method)).c_str(), method->name);
  vdb_container();
  vdb_attr('s', gen_visibility(method));
  gen_defcrc(method, glbOpenDef);
  Overrides(method);
  // These values differ from those of gen_method_kind: 1 for a constructor, 2 for "finalize", 64
  // for a native method, and no line at all for the rest. The order matters: a native "finalize"
  // gets 2.
  if (gen_is_constructor(method))
    vdb_attr('k', 1);
  else if (method->name != nullptr && std::strcmp(method->name, "finalize") == 0)
    vdb_attr('k', 2);
  else if (method->modifiers & MOD_NATIVE)
    vdb_attr('k', 64);
  // Constructors too: their result type is their class.
  vdb_link('h', "^", VdbQuote::as_needed, text.c_str(), VdbQuote::as_needed);
  // Written whatever write_locals says, since this function opens no block for parameter records.
  gen_paramtypes(method, "", "^");
}

defn* gen_macrodef(defn* macro, int line) {
  if (macro == nullptr) return macro;
  filedef* file = lx_cur_file;
  // The definition takes the lexer's current file, so this has to run while that file is still the
  // one holding the macro.
  st_set_pos(macro, file, line, 0);
  if (file != nullptr && gen_IsSysFile(file, lx_file_name(file))) macro->modifiers |= kSystemMacro;
  set_written_path(macro, gen_uniquename("", name_or(macro->name, ""), file, line));
  if (!gen_reopen()) return macro;
  vdb_entity2('G', 'm', (std::string("|/") + written_path(macro)).c_str(), macro->name);
  // The column is unknown: the definition stores 0 for it, and the record is given -1.
  vdb_attr_pos('l', VdbPos{line, -1});
  gen_defcrc(macro, glbOpenDef);
  // The same pointer comes back on each way out, even when no record was written.
  return macro;
}

}  // namespace jv
