// Written names: the names the database knows definitions by.
//
// The symbol table's names do not identify an entity across compilations:
// C keeps tags apart from other names, static functions of different files
// share names, C++ overloads share names and unnamed members have none. So
// every definition may carry a written name (its `text`), built here once
// and kept: tags get "#", static C functions their file's base name, C++
// functions a path with their parameter types, unnamed things their line
// (the unique names both writers share, shared/vdb).
// The type texts of signatures and C++ paths are built here too, as are the
// two hash lines of -vuid and the small tests the record writers choose
// their forms by.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "crc.h"
#include "crc_lines.h"
#include "def_records.h"
#include "diag.h"
#include "filedef.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "writer_hooks.h"
#include "writer_state.h"
#include "written_names.h"

namespace {

constexpr int kTypeDepthMax = 100;  // type nesting at which a text ends in "void"
constexpr int kParamTextMax = 99;   // parameters written with their types

const char* const kQualTexts[8] = {"", "const-", "volatile-", "const-volatile-", ".", "", "&", "*"};

const char* const kKindNames[DK_COUNT] = {
    "undef",     "file",       "scope",      "macro     ", "keyword   ", "function  ", "funcdecl  ",
    "vardecl   ", "variable  ", "parameter ", "member    ", "enummemb  ", "typedef   ", "tag       ",
    "",          "void",       "bool",       "char",       "signed-char", "unsigned-char", "wchar_t",
    "short",     "unsigned-short", "int",    "unsigned-int", "long",   "unsigned-long", "long-long",
    "unsigned-long-long", "float", "double", "long-double", "long-long-double", "",   "pointer",
    "enum",      "array",      "function",   "reference",  "struct",     "union",      "class",
    "template",  "namespace"};

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

bool same_text(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

const char* without_hash(const char* name) { return name && name[0] == '#' ? name + 1 : name; }

uint32_t hash31(const std::string& text) { return compute_crc(text) & 0x7fffffffu; }

// The parameters of a function in declaration order: the parameter scope's
// definitions of kind parameter that have a type.
template <typename F>
void for_each_param(defn* function, F&& visit) {
  scope* params = gen_params_of(function);
  if (!params) return;
  int n = 0;
  for (defn* d = st_get_first_defn(params); d; d = d->scopenext)
    if (d->kind == DK_PARAMETER && d->typeof) visit(d, ++n);
}

bool is_void(symrec* type) { return type && type->kind == DK_VOID; }

// The owning class of a member function: its declaration link when that is
// a tag.
defn* owner_class(defn* function) {
  defn* d = function->kind == DK_FUNCTION || function->kind == DK_FUNCDECL ? function->declin : nullptr;
  return d && d->kind == DK_TAG ? d : nullptr;
}

// Step 4 of a C++ path: another function of the same owner already has it.
bool path_taken(defn* function, const std::string& path) {
  defn* owner = owner_class(function);
  scope* sc = owner ? gen_members_of(st_as_typedecl(owner->typeof)) : function->defin;
  if (!sc) return false;
  for (defn* d = st_get_first_defn(sc); d; d = d->scopenext)
    if (d != function && d->kind == DK_FUNCTION && d->text && path == d->text) return true;
  return false;
}

// Step 1 of a C++ path: the scope part. `semicolon` is the position in S of
// the first ";" when one is remembered, else npos.
std::string scope_part(const std::string& s, size_t& semicolon) {
  std::string out;
  semicolon = std::string::npos;
  if (s.empty()) return "#n";
  if (s[0] == '/') {
    if (s.size() > 1 && s[1] == '#' && s.find('/', 1) == std::string::npos) {
      semicolon = s.find(';');
      out = s.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1);
    } else {
      // The text from the first "/#" on; but where the part before it is a
      // class's path ("/n/n#A" of "/n/n#A/#Iter") the class stays in the
      // name, or the members of two classes' nested `Iter`s would share
      // their written names.
      size_t from = s.find("/#");
      if (from != std::string::npos && from > 0 && s.find('#', s.rfind('/', from - 1)) < from)
        from = std::string::npos;
      std::string raw = from == std::string::npos ? s : s.substr(from + 1);
      semicolon = s.find(';');
      for (size_t i = 0; i < raw.size(); i++) {
        char c = raw[i];
        if (c == '/') {
          if (i + 1 < raw.size() && raw[i + 1] == '#') continue;
          out += '#';
        } else if (c == ';') {
          while (i + 1 < raw.size() && raw[i + 1] != '#' && raw[i + 1] != ':') i++;
        } else if (c == '-') {
          while (!out.empty() && std::isalpha(static_cast<unsigned char>(out.back()))) out.pop_back();
        } else {
          out += c;
        }
      }
    }
  } else {
    size_t dash = s.find('-');
    std::string rest = dash == std::string::npos ? s : s.substr(dash + 1);
    out = s[0] == '#' ? rest : "#" + rest;
  }
  return out + "::#n";
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

const char* gen_kind_name(int kind) { return kind >= 0 && kind < DK_COUNT ? kKindNames[kind] : ""; }

const char* gen_qual_text(int qual) {
  unsigned v = static_cast<unsigned>(qual) & 15u;
  return v < 8 ? kQualTexts[v] : "";
}

// ---------------------------------------------------------------------------
// The semantic queries the writer asks, with plain answers when the
// semantic routines have not joined the program.

typedecl* gen_typeof_no_ref(symrec* rec) {
  if (gen_hooks.typeof_no_ref) return gen_hooks.typeof_no_ref(rec);
  return st_as_typedecl(st_get_typeof(rec));
}

defn* gen_aggr_tag_of_type(typedecl* type) {
  if (gen_hooks.aggr_tag_of_type) return gen_hooks.aggr_tag_of_type(type);
  scope* sc = gen_members_of(type);
  return sc && sc->container && sc->container->kind == DK_TAG ? sc->container : nullptr;
}

const char* gen_tag_name_of(typedecl* type) {
  defn* tag = gen_aggr_tag_of_type(type);
  if (tag) return tag->name;
  return gen_hooks.tag_name ? gen_hooks.tag_name(nullptr, 1) : "";
}

int gen_is_fptr_type(typedecl* type) {
  if (gen_hooks.is_fptr_type) return gen_hooks.is_fptr_type(type);
  return type && type->kind == DK_POINTER && type->typeof && type->typeof->kind == DK_FUNCTYPE;
}

int gen_is_fptr_defn(defn* def) {
  if (gen_hooks.is_fptr_defn) return gen_hooks.is_fptr_defn(def);
  return def && gen_is_fptr_type(st_as_typedecl(def->typeof));
}

scope* gen_members_of(typedecl* type) {
  return type && type->kind >= DK_STRUCT && type->kind < DK_COUNT ? type->defof : nullptr;
}

typedecl* gen_functype_of(defn* function) {
  if (!function || (function->kind != DK_FUNCTION && function->kind != DK_FUNCDECL)) return nullptr;
  symrec* t = function->typeof;
  for (int depth = 0; t && depth < kTypeDepthMax; depth++) {
    if (t->kind == DK_FUNCTYPE) return static_cast<typedecl*>(t);
    if (t->kind == DK_RENAME)
      t = static_cast<typedecl*>(t)->typeof;
    else if (t->kind == DK_TYPEDEF)
      t = static_cast<defn*>(t)->typeof;
    else
      return nullptr;
  }
  return nullptr;
}

scope* gen_params_of(defn* function) {
  typedecl* t = gen_functype_of(function);
  return t ? t->params : nullptr;
}

// ---------------------------------------------------------------------------
// Names

const char* gen_defname(defn* def) {
  return vdb_defname(def, [](const defn& d) -> const char* { return d.text; });
}

char* gen_uniquename(const char* prefix, const char* name, SourcePos pos) {
  return vdb_uniquename(pos.file ? &pos.file->unique_names : nullptr, prefix, name, pos.line);
}

int gen_in_namespace(defn* def, defn* enclosing) {
  const char* ns = gen_namespace_path();
  if (!*ns || gen_in_function() || gen_block_depth() || enclosing) return 0;
  return (def && def->stcl == 9) || std::strcmp(ns, gen_scope_path()) == 0;
}

const char* gen_aggrname(defn* tag) {
  if (tag->text) {
    const char* slash = std::strrchr(tag->text, '/');
    return slash ? slash + 1 : tag->text;
  }
  const char* name = tag->name ? tag->name : "";
  bool c_uaggr = opt_uaggr && !gen_is_cpp();
  if ((name[0] == '#' || std::strchr(name, '-')) && !c_uaggr) return name;
  if (opt_uaggr && gen_IsGlobalScope(tag)) {
    std::string out = name[0] == '#' ? name : std::string("#") + name;
    if (tag->flags & (TAG_DLLEXPORT | TAG_DLLIMPORT)) return pool_strdup(out.c_str());
    if (tag->pos.file) {
      std::string key = std::string(tag->pos.file->name).substr(0, 1023) + "@" + std::to_string(tag->pos.line);
      out += ";" + std::to_string(hash31(key));
    }
    return pool_strdup(out.c_str());
  }
  if (gen_in_namespace(tag, nullptr)) {
    std::string ns = gen_namespace_path();
    size_t slash = ns.rfind('/');
    std::string out = (slash == std::string::npos ? ns : ns.substr(slash + 1)) + "#" + name;
    for (char& c : out)
      if (c == '/') c = '#';
    return pool_strdup(out.c_str());
  }
  if (name[0] == '#') return name;
  return pool_strcat2("#", name);
}

char* gen_filepath(defn* def) {
  filedef* file = def ? def->pos.file : nullptr;
  if (!file) return nullptr;
  std::string path = file->name;
  if (path.compare(0, 2, "./") == 0) path.erase(0, 1);
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  path += "/";
  path += gen_defname(def);
  if (gen_IsSysDef(def))
    for (char& c : path)
      if (c == '/') c = '#';
  return pool_strdup(path.c_str());
}

const char* gen_pathof(defn* function, const char* scope_text) {
  static std::string buffer;
  std::string s = scope_text ? scope_text : "";
  size_t semicolon;
  buffer = scope_part(s, semicolon);
  buffer += function->name ? function->name : "???";
  buffer += "(#A";
  for_each_param(function, [](defn* p, int n) {
    if (n > 1) buffer += ',';
    if (n <= kParamTextMax && !is_void(p->typeof)) gen_typetext(p->typeof, buffer, 0);
  });
  buffer += "#E)";
  static const char* const kQualLetters[4] = {"", "C", "V", "CV"};
  buffer += kQualLetters[function->qual & 3];
  if (path_taken(function, buffer)) {
    buffer += ";" + std::to_string(function->pos.line);
    if (semicolon != std::string::npos) semicolon++;
  }
  if (semicolon != std::string::npos && !s.empty() && !(function->flags & FN_DLLSPEC) && semicolon < s.size()) {
    size_t end = s.find('/', semicolon);
    buffer += s.substr(semicolon, end == std::string::npos ? std::string::npos : end - semicolon);
  }
  return buffer.c_str();
}

int set_name(defn* function, const char* alias) {
  if (maint_bit(0))
    trace_line("set_name func=%lx/%s alias=%s", hex(function), function->name, alias ? alias : "");
  if (gen_is_cpp() && !function->c_linkage) {
    function->text = pool_strdup(gen_pathof(function, alias));
    return 1;
  }
  if (function->text) return 1;
  if (function->stcl != 2) return 0;
  for (defn* d = st_get_next_defn(function); d; d = st_get_next_defn(d)) {
    if (d->kind != DK_FUNCTION && d->kind != DK_FUNCDECL) continue;
    if (d->text) {
      function->text = d->text;
      return 1;
    }
    break;
  }
  function->text = pool_strcat3(function->name, ";", gen_basename(function->pos.file));
  return 1;
}

void gen_signature(defn* function) {
  if (opt_fptronly) return;
  std::string line = function->name && function->name[0] == '@' ? function->name + 1 : function->name ? function->name : "";
  line += "(";
  for_each_param(function, [&line](defn* p, int n) {
    if (n > 1) line += ',';
    if (n > kParamTextMax || is_void(p->typeof))
      line += "...";
    else
      gen_typestr(p->typeof, line, 0);
  });
  line += ")";
  vdb_attr_text('G', line.c_str());
}

// ---------------------------------------------------------------------------
// Type texts

namespace {

void type_text(symrec* type, std::string& out, int depth, bool str) {
  if (!type || depth >= kTypeDepthMax) {
    out += "void";
    return;
  }
  switch (type->kind) {
    case DK_RENAME: {
      out += gen_qual_text(type->qual);
      symrec* behind = static_cast<typedecl*>(type)->typeof;
      if (!str) {
        type_text(behind, out, depth + 1, str);
      } else {
        defn* d = st_as_defn(behind);
        out += d && d->name ? without_hash(d->name) : "???";
      }
      return;
    }
    case DK_POINTER:
    case DK_REFERENCE:
      type_text(static_cast<typedecl*>(type)->typeof, out, depth + 1, str);
      out += type->kind == DK_POINTER ? "*" : "&";
      out += gen_qual_text(type->qual);
      return;
    case DK_ARRAY:
      type_text(static_cast<typedecl*>(type)->typeof, out, depth + 1, str);
      out += "[]";
      return;
    case DK_FUNCTYPE:
      type_text(static_cast<typedecl*>(type)->typeof, out, depth + 1, str);
      out += "()";
      return;
    case DK_TAG:
      out += str ? without_hash(static_cast<defn*>(type)->name) : static_cast<defn*>(type)->name;
      return;
    case DK_TYPEDEF: {
      defn* d = static_cast<defn*>(type);
      if (str) {
        out += without_hash(d->name);
        return;
      }
      typedecl* t = st_as_typedecl(d->typeof);
      defn* renamed = t && t->kind == DK_RENAME ? st_as_defn(t->typeof) : nullptr;
      if (renamed && (renamed->flags & TAG_UNNAMED))
        out += d->name;
      else
        type_text(d->typeof, out, depth + 1, str);
      return;
    }
    default:
      out += gen_qual_text(type->qual);
      out += gen_kind_name(type->kind);
      return;
  }
}

}  // namespace

void gen_typestr(symrec* type, std::string& buffer, int depth) { type_text(type, buffer, depth, true); }
void gen_typetext(symrec* type, std::string& buffer, int depth) { type_text(type, buffer, depth, false); }

// ---------------------------------------------------------------------------
// Positions, scope names and hash lines

const char* gen_scopename(defn* def, const char* text) {
  defn* ctx = gen_definition_context();
  if (!ctx) return ".";
  if (!(ctx->flags & TAG_INCLUDE_IN_BODY) && ctx->pos.file == def->pos.file) return ".";
  if (text && *text) return text;
  const char* name = gen_defname(ctx);
  return name[0] == '/' ? name : pool_strcat2("/", name);
}

namespace {
symrec* skip_derived_levels(symrec* type) {
  for (int depth = 0; type && depth < kTypeDepthMax; depth++) {
    if (type->kind != DK_POINTER && type->kind != DK_REFERENCE && type->kind != DK_ARRAY) break;
    type = static_cast<typedecl*>(type)->typeof;
  }
  return type;
}
}  // namespace

int gen_defline(symrec* type, SourcePos pos) {
  SourcePos at{};
  st_get_pos(&at, skip_derived_levels(type));
  return at.line ? at.line : pos.line;
}

int gen_defcol(symrec* type, SourcePos pos) {
  SourcePos at{};
  st_get_pos(&at, skip_derived_levels(type));
  return at.line ? at.column : pos.column;
}

void gen_filecrc(filedef* file, defn* def, const char* middle, const char* last) {
  if (!opt_vuid) return;
  // The hash keeps 31 bits here.
  std::string text = vdb_crc_text(file ? file->name : "", {middle, def ? gen_defname(def) : nullptr, last}, 2047);
  vdb_crc_lines(text, 0x7fffffffu);
}

void gen_defcrc(defn* def, defn* outer) {
  defn* ctx = gen_definition_context();
  gen_filecrc(def ? def->pos.file : nullptr, outer, ctx ? gen_defname(ctx) : nullptr, gen_defname(def));
}

// ---------------------------------------------------------------------------
// Tests

int gen_IsGlobalScope(defn* def) { return def && def->defin && def->defin == st_global_scope(); }

int gen_IsSysDef(defn* def) {
  return def && !opt_syshdrs && def->pos.file && def->pos.file->combo == kComboSystemHeader;
}

int gen_IsGlobalVar(defn* def) {
  if (!def) return 0;
  if (def->kind == DK_VARDECL) return 1;
  if (def->kind != DK_VARIABLE) return 0;
  return gen_IsGlobalScope(def) || def->stcl == 2 || (def->defin && same_text(def->defin->name, "#namespace"));
}

int gen_IsTrackedVar(defn* def) {
  if (!def) return 0;
  switch (def->kind) {
    case DK_VARDECL: return 1;
    case DK_PARAMETER: return opt_locals;
    case DK_VARIABLE: return opt_locals || gen_IsGlobalVar(def);
    default: return 0;
  }
}

bool gen_HasEntity(const defn* d) {
  defn* def = const_cast<defn*>(d);
  if (d->kind != DK_VARIABLE && d->kind != DK_PARAMETER) return true;
  if (!gen_IsGlobalVar(def) && !gen_IsTrackedVar(def)) return false;
  // A static local lies in a body: its record is written only with -locals.
  bool in_body = d->kind == DK_VARIABLE && !gen_IsGlobalScope(def) &&
                 !(d->defin && same_text(d->defin->name, "#namespace"));
  return !in_body || opt_locals;
}

int isNestedAggrOtherFile(defn* def) {
  defn* outer = gen_outer_class();
  if (maint_bit(0))
    trace_line("isNestedAggrOtherFile def=%lx sem_outer_class=%lx/%s", hex(def), hex(outer),
               outer && outer->name ? outer->name : "");
  return outer && def && outer->pos.file != def->pos.file;
}

int gen_IsTemplateOf(defn* typedef_def) {
  typedecl* t = typedef_def ? st_as_typedecl(typedef_def->typeof) : nullptr;
  defn* tag = t && t->kind == DK_RENAME ? st_as_defn(t->typeof) : nullptr;
  if (!tag || tag->kind != DK_TAG) return 0;
  // The semantic routines spell a tag's name with its "#".
  if (!same_text(without_hash(tag->name), without_hash(typedef_def->name))) return 0;
  if (!tag->text || !typedef_def->text) return !tag->text && !typedef_def->text;
  // A tag's written name becomes its block's path ("/#s") when its body
  // opens: the names are compared by their last component.
  return same_text(gen_aggrname(tag), gen_aggrname(typedef_def));
}

int gen_writing(SourcePos pos) {
  return gen.curfile && !gen_linefilter(pos.file ? pos.file : gen.curfile, pos.line);
}

int gen_writing(defn* def) { return def && gen_writing(def->pos); }
