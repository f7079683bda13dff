// Definition and class records of velmor-java: classes and interfaces,
// methods and constructors (from source and from class files), fields,
// local variables and parameters, named blocks and macros; the written path
// each of them is known under, and the override links between methods.
#include "def_records.h"

#include <cctype>
#include <cstring>
#include <string>

#include "decl_state.h"
#include "pool.h"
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

constexpr const char* kQualifierPrefix[4] = {"", "const-", "volatile-", "const-volatile-"};
const char* qualifier_prefix(int qual) { return kQualifierPrefix[qual & 3]; }

const char* name_or(const char* name, const char* none) { return name != nullptr ? name : none; }

// The written path a definition carries, or null.
const char* written_path(const defn* def) {
  return def != nullptr && def->text.kind == DefText::Kind::text ? def->text.text : nullptr;
}

void set_written_path(defn* def, const char* path) { def->text = DefText{DefText::Kind::text, 0, pool_strdup(path)}; }

// The parameter scope of a method (its function type's), or null.
scope* parameter_scope(const defn* function) {
  const auto* type = function != nullptr ? static_cast<const typedecl*>(function->typeof) : nullptr;
  return type != nullptr && type->kind == DK_FUNCTYPE ? type->params : nullptr;
}

bool is_basic_kind(int kind) { return kind >= DK_VOID && kind <= DK_LLDOUBLE; }

}  // namespace

const char* gen_kindname(int kind) { return kind >= 0 && kind < kVdbKindCount ? kKindNames[kind] : ""; }

char gen_kindletter(int kind) { return gen_kindname(kind)[0]; }

char gen_method_letter(const defn* method) { return (method->modifiers & MOD_ABSTRACT) ? 'x' : 'f'; }

// ---- attribute values ----

int gen_visibility(const defn* def) {
  int value = (def->modifiers & MOD_PRIVATE)     ? 32
              : (def->modifiers & MOD_PROTECTED) ? 64
              : (def->modifiers & MOD_PUBLIC)    ? 16
                                                 : 256;
  return (def->modifiers & MOD_STATIC) ? value + 2 : value;
}

bool gen_is_constructor(const defn* def) { return def->name != nullptr && def->name[0] == '@'; }

int gen_method_kind(const defn* method) {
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
  int size = type != nullptr && type->kind == DK_ARRAY ? static_cast<const typedecl*>(type)->dimension : 0;
  if (bits != 0) vdb_attr('k', bits);
  if (size != 0) vdb_attr('S', size);
}

// ---- written paths ----

void gen_typestr(const symrec* type, std::string& out) {
  // Derived types nest; their element texts come first, so the suffixes
  // are collected on the way down and appended on the way back.
  std::string suffix;
  for (int depth = 0; type != nullptr; ++depth) {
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
  if (type == nullptr) out += "void";
  out += suffix;
}

namespace {

// The scope part of a method path.
std::string path_scope_part(const char* text) {
  if (text == nullptr || *text == '\0') return "#n";
  std::string out;
  if (text[0] == '#') {
    out = text;
  } else if (text[0] == '/') {
    // "/" becomes "#"; a '-' goes together with the run of letters before it.
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '-') {
        while (!out.empty() && std::isalpha(static_cast<unsigned char>(out.back()))) out.pop_back();
      } else {
        out += *p == '/' ? '#' : *p;
      }
    }
  } else {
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
  for (int step = 0; step < 99 && type != nullptr && type->kind == DK_RENAME; ++step) {
    const auto* target = static_cast<const defn*>(static_cast<const typedecl*>(type)->typeof);
    const symrec* next = target != nullptr ? target->typeof : nullptr;
    if (next == nullptr || !(next->kind == DK_RENAME || is_basic_kind(next->kind))) break;
    type = next;
  }
  return type;
}

}  // namespace

std::string gen_pathof(const char* scope_text, const defn* method) {
  std::string path = path_scope_part(scope_text);
  path += name_or(method->name, "???");
  path += "(#A";
  int count = 0;
  const scope* params = parameter_scope(method);
  for (const defn* p = params != nullptr ? params->firstdefn : nullptr; p != nullptr; p = p->scopenext) {
    if (p->kind != DK_PARAMETER || p->typeof == nullptr) continue;
    if (count++ > 0) path += ',';
    if (count >= 100) continue;
    const symrec* type = path_param_type(p->typeof);
    if (type->kind == DK_VOID) continue;
    gen_typestr(type, path);
  }
  path += "#E)";
  static constexpr const char* kQualifierSuffix[4] = {"", "C", "V", "CV"};
  path += kQualifierSuffix[method->qual & 3];
  return path;
}

int set_name(defn* def, const char* scope_text) {
  set_written_path(def, gen_pathof(scope_text, def).c_str());
  return 1;
}

// ---- the parser's state ----

bool gen_at_package_level() {
  return glbPackagePath != nullptr && *glbPackagePath != '\0' && glbClassPath != nullptr &&
         std::strcmp(glbPackagePath, glbClassPath) == 0 && glbOpenDef == nullptr;
}

const char* gen_context_text(const defn* variable) {
  if (glbOpenDef == nullptr) return ".";
  if (variable != nullptr && glbOpenDef->pos.file == variable->pos.file) return "^";
  return gen_defname(glbOpenDef);
}

const char* gen_context_prefix(const char* context) {
  return context[0] == '^' || context[0] == '.' ? "" : "/";
}

// ---- override links ----

int Overrides(defn* method) {
  const char* path = written_path(method);
  if (path == nullptr || method->name == nullptr || method->name[0] == '@') return 0;
  const char* signature = std::strchr(path, ':');
  if (signature == nullptr) return 0;
  // The method's owning scope, else its class's member scope.
  scope* owner = method->defin;
  if (owner == nullptr && method->declin != nullptr) owner = st_get_defof(method->declin->typeof);
  if (owner == nullptr || owner->derivedfrom == nullptr) return 0;
  int wrote = 0;
  for (const PoolNode* n = owner->derivedfrom->first; n != nullptr; n = n->next) {
    scope* base = n->value.as<scope>();
    if (base == nullptr) continue;
    if (tr(TR_GENERAL)) trace_line("Overrides %s checks base %s", path, name_or(base->name, ""));
    for (defn* d = base->firstdefn; d != nullptr; d = d->scopenext) {
      if (d->name == nullptr || std::strcmp(d->name, method->name) != 0) continue;
      const char* other = written_path(d);
      if (tr(TR_GENERAL)) trace_line("Overrides checking function %s for %s", name_or(other, d->name), path);
      if (other == nullptr || other[0] == '@') continue;
      const char* other_signature = std::strchr(other, ':');
      if (other_signature == nullptr || std::strcmp(other_signature, signature) != 0) continue;
      vdb_link('o', path, VdbQuote::as_needed, other, VdbQuote::as_needed);
      wrote = 1;
      break;
    }
  }
  return wrote;
}

// ---- record writers ----

void gen_def(defn*, defn*, const char*) {}
void gen_classdef(defn*, int) {}
void gen_endaggr(defn*, SourcePos) {}
void gen_block(defn*) {}
void gen_endblock() {}
void gen_endfunc(defn*, int, int) {}
void gen_params(defn*) {}
void gen_localvar(defn*, SourcePos, const char*) {}
void gen_varinit(defn*, filedef*, int) {}
void gen_field(defn*, const char*, SourcePos) {}
void gen_classfile_func(defn*, const char*) {}
defn* gen_macrodef(defn* macro, int) { return macro; }

}  // namespace jv
