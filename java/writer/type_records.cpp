// Type records of velmor-java: the text of a type, the type-use records of
// derived types, aggregate types written in place and the parameter types
// of a method.
//
// A type's text is its entity name: a class's written path, a basic type's
// kind name, or a derived text built on the base's ("int[]",
// "#java#lang#String[]"). An array is an entity of its own, whatever its
// element: an "I" record with the derived text and the name it is shown
// under, linked to its element by "Mh"; a pointer or reference over a basic
// type is only a text. Java makes arrays only; the
// pointer, reference and function-type cases serve records that carry such
// a kind.
#include <cstring>
#include <string>
#include <unordered_set>

#include "decl_state.h"
#include "def_records.h"
#include "ref_records.h"
#include "run_state.h"
#include "token.h"
#include "vdb_records.h"
#include "writer.h"
#include "writer_state.h"

namespace jv {

namespace {

// Renames, pointers and arrays followed to a function type at most this far.
constexpr int kMaxTypeSteps = 100;

bool is_basic(const symrec* t) { return t && t->kind >= DK_VOID && t->kind <= DK_LLDOUBLE; }

// Whether a type is a placeholder's: the record, or the class it is built
// on (through renames, arrays and pointers), made before its class was read.
bool is_placeholder(const symrec* type) {
  for (int steps = 0; type && steps < kMaxTypeSteps; steps++) {
    if (type->flags & kPlaceholderFlag) return true;
    if (st_is_defn_kind(type->kind)) return false;
    type = st_get_typeof(type);
  }
  return false;
}

VdbPos line_col(SourcePos pos) { return VdbPos{pos.line, pos.column}; }

// "Lq name | line.column": `name` is used at a position of the last section.
void use_link(const char* name, SourcePos pos) {
  VdbPos at = line_col(pos);
  vdb_link('q', name, VdbQuote::as_needed, "|", VdbQuote::as_needed, &at);
}

// Member scopes already written in place.
std::unordered_set<const scope*> inline_scopes;

// The text of an aggregate type written in place: the written name of the
// class that owns its member scope, else the name it is declared under.
std::string aggregate_tag(const typedecl* t, const char* name) {
  const scope* members = t->defof;
  if (members && members->container) return gen_defname(members->container);
  return name && *name ? name : "???";
}

std::string aggregate_type(typedecl* t, const char* name, SourcePos pos) {
  std::string tag = aggregate_tag(t, name);
  if (!gen_reopen()) return tag;
  SourcePos at = gen_ownpos(t, pos);
  const std::string path = gen_context_path(gen_context(at.file), tag.c_str());
  if (vdb_entity('C', gen_kindletter(t->kind), path.c_str())) {
    vdb_attr_pos('l', line_col(at));
    gen_vuid_lines(at.file, glbOpenDef, tag.c_str());
  }
  gen_inline_aggr(tag.c_str(), name ? name : "", at.line, t, pos, 0);
  return tag;
}

// The name after the last '#' of a text, or the whole text.
const char* after_last_hash(const std::string& text) {
  size_t at = text.rfind('#');
  return at == std::string::npos ? text.c_str() : text.c_str() + at + 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The text of a type

SourcePos gen_ownpos(const symrec* rec, SourcePos pos) {
  SourcePos at{};
  if (rec) st_get_pos(&at, rec);
  return at.line != 0 ? at : pos;
}

std::string gen_type(symrec* type, const char* name, const char* prefix, SourcePos pos) {
  if (!type) return "void";
  const int kind = type->kind;
  const bool composite = kind == DK_POINTER || kind == DK_REFERENCE || kind == DK_ARRAY ||
                         kind == DK_FUNCTYPE || (kind >= DK_STRUCT && kind <= DK_NAMESPACE);
  if (composite && !gen.curfile) return "dont care";
  switch (kind) {
    case DK_RENAME: {
      symrec* renamed = st_get_typeof(type);
      if (!renamed) return "void";
      // The parser renames definitions (classes, aliases); a rename of a
      // type record stands for that type.
      if (!st_is_defn_kind(renamed->kind)) return gen_type(renamed, name, prefix, pos);
      auto* target = static_cast<defn*>(renamed);
      SourcePos at = gen_ownpos(type, pos);
      if (at.line != 0 && gen_reopen()) use_link(gen_defname(target), at);
      return gen_defname(target);
    }
    case DK_POINTER:
    case DK_REFERENCE: {
      symrec* target = st_get_typeof(type);
      std::string text = gen_type(target, name, prefix, pos);
      const char* suffix = kind == DK_POINTER ? "*" : "&";
      if (is_basic(target))
        text += suffix;
      else
        gen_typeuse(text, '*', name, type, pos, suffix);
      return text;
    }
    case DK_ARRAY: {
      symrec* element = st_get_typeof(type);
      std::string text = gen_type(element, name, prefix, pos);
      // An array of a basic type is an entity as any other array: the
      // records that use "int[]" name it, so it is written before them.
      std::string shown = after_last_hash(text);
      gen_typeuse(text, 'a', shown.c_str(), type, pos, "[]");
      if (element && element->kind == DK_TAG && gen_reopen()) use_link(gen_defname(static_cast<defn*>(element)), pos);
      return text;
    }
    case DK_FUNCTYPE: {
      std::string text = gen_type(st_get_typeof(type), name, prefix, pos);
      gen_typeuse(text, 'n', name, type, pos, "()");
      return text;
    }
    case DK_TYPEDEF:
    case DK_TAG:
      return gen_defname(static_cast<defn*>(type));
    default:
      if (kind >= DK_STRUCT && kind <= DK_NAMESPACE) return aggregate_type(static_cast<typedecl*>(type), name, pos);
      return gen_kindname(kind);
  }
}

void gen_typeuse(std::string& text, char letter, const char* name, symrec* type, SourcePos pos, const char* suffix) {
  SourcePos at = gen_ownpos(type, pos);
  const bool has_name = name && *name;
  const size_t unique_at = text.find('@');
  if (glbOpt.unique && !is_placeholder(type) && unique_at != std::string::npos) {
    // A unique name: the derived entity keeps the "@line" tail last.
    std::string tail = text.substr(unique_at);
    std::string head = text.substr(0, unique_at);
    size_t slash = head.rfind('/');
    std::string base = slash == std::string::npos ? head : head.substr(slash + 1);
    if (!base.empty() && base[0] == '#' && has_name) base = name;
    if (gen_reopen() && vdb_entity2('I', letter, (head + suffix + tail).c_str(), (base + suffix).c_str())) {
      VdbPos where = line_col(at);
      vdb_mlink('h', (head + tail).c_str(), VdbQuote::as_needed, &where);
    }
    text = head + suffix + tail;
  } else {
    const bool shown = text.find('#') != std::string::npos && has_name;
    std::string derived = text + suffix;
    if (gen_reopen() && (shown ? vdb_entity2('I', letter, derived.c_str(), (std::string(name) + suffix).c_str())
                               : vdb_entity('I', letter, derived.c_str()))) {
      VdbPos where = line_col(at);
      vdb_mlink('h', text.c_str(), VdbQuote::as_needed, &where);
    }
    text = derived;
  }
  if (gen_reopen()) gen_vuid_lines(at.file, glbOpenDef, text.c_str());
}

void gen_inline_aggr(const char* tag, const char* name, int line, typedecl* type, SourcePos pos, int set_pos) {
  if (!type || !gen_reopen()) return;
  scope* members = type->defof;
  if (members && inline_scopes.insert(members).second) {
    std::string parent = std::string(name) + "/" + tag;
    vdb_block_open("@");
    for (defn* d = members->firstdefn; d; d = d->scopenext)
      if (d->kind != DK_TAG) gen_def(d, glbOpenDef, parent.c_str());
    vdb_select(".");
    vdb_attr('e', type->pos.line != 0 ? type->pos.line : (line != 0 ? line : pos.line));
    vdb_block_close();
  }
  if (set_pos) type->pos = lx_token.pos;
}

// ---------------------------------------------------------------------------
// Parameter types

void gen_paramtypes(defn* function, const char* prefix, const char* source, scope* params) {
  if (!params && function) {
    symrec* t = function->typeof;
    if (t && t->kind == DK_FUNCTYPE) params = static_cast<typedecl*>(t)->params;
  }
  if (!params || !gen_reopen()) return;
  const bool plain = !prefix || !*prefix;
  std::string from = plain ? source : std::string(prefix) + "/" + source;
  for (defn* p = params->firstdefn; p; p = p->scopenext) {
    if (p->kind != DK_PARAMETER || !p->typeof) continue;
    std::string text = gen_type(p->typeof, source, prefix ? prefix : "", p->pos);
    if (gen_reopen()) {
      VdbPos at = line_col(gen_ownpos(p->typeof, p->pos));
      vdb_link('h', from.c_str(), VdbQuote::as_needed, text.c_str(), VdbQuote::as_needed, &at);
    }
    const char* name = p->name ? p->name : "";
    if (name[0] == '.' || std::strcmp(name, "va_alist") == 0 || text == "va_list") {
      // The column of the last character of the name (of the type text for
      // an unnamed parameter).
      size_t length = *name ? std::strlen(name) : text.size();
      SourcePos end{p->pos.file, p->pos.line, p->pos.column + static_cast<int32_t>(length) - 1};
      qcm_info1("FncVararg", function ? function->pos : p->pos, end, function);
    }
    if (p->init) gen_exprsetsreads(p->init);
  }
}

void gen_fnptrparams(const char* prefix, const char* name, symrec* type) {
  for (int steps = 0; type && steps < kMaxTypeSteps; steps++) {
    if (type->kind == DK_FUNCTYPE) {
      gen_paramtypes(nullptr, prefix, name, static_cast<typedecl*>(type)->params);
      return;
    }
    if (type->kind != DK_POINTER && type->kind != DK_REFERENCE && type->kind != DK_ARRAY) return;
    type = st_get_typeof(type);
  }
}

}  // namespace jv
