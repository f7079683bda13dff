// Type records: the entity name of a symbol-table type, the instance
// records of derived types, and the has-type and type-reference links.
//
// Named types (typedefs, tags) are known by their written names and base
// types by their written kind names; both need no record. A derived type
// over a named one (a pointer to a struct, an array of a typedef) is an
// instance whose name is the base's name followed by "*", "&", "[]" or
// "()", linked to its base; over a base type ("char**") as well, since the
// loader knows no derived name it has not been given. The name is built in a growable string: a chain of
// derived levels of any depth fits, and the caller copies what it keeps.
#include <cstring>
#include <string>

#include "def_records.h"
#include "diag.h"
#include "filedef.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "token.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

std::string str(const char* text) { return text ? text : ""; }

VdbPos at(SourcePos pos) { return VdbPos{pos.line, pos.column}; }


bool is_named_defn(const symrec* r) { return r && r->kind >= DK_FUNCTION && r->kind <= DK_TAG; }

bool is_type_name(const symrec* r) { return r && (r->kind == DK_TYPEDEF || r->kind == DK_TAG); }

// A typedef or enumeration declared in a body without -locals has no record:
// a typedef stands for its type, an enumeration for no named type at all
// (the empty text, which writes no link).
std::string build_type(symrec* type, const char* parent_name, const char* parent_path, SourcePos pos, int depth);
std::string unwritten_local_type(symrec* def, const char* parent_name, const char* parent_path, SourcePos pos,
                                 int depth) {
  if (def->kind != DK_TYPEDEF) return "";
  return build_type(static_cast<defn*>(def)->typeof, parent_name, parent_path, pos, depth + 1);
}

SourcePos type_pos(symrec* type, SourcePos pos) {
  return SourcePos{pos.file, gen_defline(type, pos), gen_defcol(type, pos)};
}

// The plain name shown for an instance over a unique base: the base's
// definition, or the definition behind a rename.
const char* base_plain_name(symrec* type) {
  symrec* base = type && (type->kind == DK_POINTER || type->kind == DK_REFERENCE || type->kind == DK_ARRAY ||
                          type->kind == DK_FUNCTYPE)
                     ? static_cast<typedecl*>(type)->typeof
                     : type;
  if (base && base->kind == DK_RENAME) base = static_cast<typedecl*>(base)->typeof;
  defn* d = is_named_defn(base) ? static_cast<defn*>(base) : nullptr;
  return d && d->name ? d->name : "???";
}

// The class a derived type's named base is a member type of (`item*` over
// the typedef `item` of a class), or null: the instance is named under it.
defn* member_type_owner(symrec* type) {
  for (int depth = 0; type && depth < 100; depth++) {
    if (type->kind != DK_POINTER && type->kind != DK_REFERENCE && type->kind != DK_ARRAY &&
        type->kind != DK_FUNCTYPE && type->kind != DK_RENAME)
      break;
    type = static_cast<typedecl*>(type)->typeof;
  }
  if (!is_named_defn(type)) return nullptr;
  scope* members = static_cast<defn*>(type)->defin;
  defn* owner = members ? members->container : nullptr;
  typedecl* t = owner && owner->kind == DK_TAG ? st_as_typedecl(owner->typeof) : nullptr;
  return t && t->kind >= DK_STRUCT && t->kind <= DK_CLASS ? owner : nullptr;
}

// An instance under a class whose database is loaded after the current one
// cannot be defined from the current database (gen_defined_in_later_database). The class's
// database, loaded later, holds it: when the class itself used the type, as
// it does for the parameters of a member declared there and defined here,
// it has the instance already; otherwise the instance is owed to it and
// written there when the class's file ends (gen_write_owed_instances).
// Either way the link names it and is resolved once every database is
// loaded. So every C++ instance named under a path is remembered with the
// file whose database holds it: while a class's own members are written,
// its scope does not know its class yet.
bool left_to_owner_database(symrec* type, const std::string& name, const std::string& shown, char letter,
                            const std::string& base) {
  if (!gen.sepfile || !gen_is_cpp() || name.empty() || name[0] != '/') return false;
  defn* owner = member_type_owner(type);
  if (!owner || !gen_defined_in_later_database(owner)) {
    gen.member_type_instances[gen.curfile].insert(name);
    return false;
  }
  if (gen.member_type_instances[owner->pos.file].insert(name).second)
    gen.owed_instances[owner->pos.file].push_back({name, shown, base, letter, owner->pos.line, owner->pos.column});
  return true;
}

// A class's own type record, met without the rename or tag that names it.
// The semantic routines answer it for an operator the class does not
// declare (`a[i]`, `a + b` where the operator comes from a dependent base,
// `auto x = a[i];`): what the expression gives is not known, so it has no
// type, as a type parameter's type has none. Written as an aggregate met on
// its own it would become a copy of the class under a name of its own, which
// nothing defines the members of once it is loaded, and writing the copy's
// members would give the class's own members the copy's path.
bool is_bare_class_record(typedecl* type) {
  scope* members = gen_members_of(type);
  defn* tag = members ? members->container : nullptr;
  return tag && tag->kind == DK_TAG && st_as_typedecl(tag->typeof) == type;
}

bool is_derived_char(char c) { return std::strchr("&()*[]", c) != nullptr && c != '\0'; }

std::string build_type(symrec* type, const char* parent_name, const char* parent_path, SourcePos pos, int depth);

// Pointer, reference, array and function levels: the base's name, then the
// suffix, with an instance record linked to the base. Over a base type too:
// the loader knows only the base types themselves, so "char*" must be an
// entity before a has-type link can name it.
std::string derived_type(symrec* type, const char* parent_name, const char* parent_path, SourcePos pos, int depth) {
  auto* t = static_cast<typedecl*>(type);
  std::string buffer = build_type(t->typeof, parent_name, parent_path, pos, depth + 1);
  if (buffer.empty()) return buffer;
  char letter = 'n';
  const char* suffix = "()";
  switch (type->kind) {
    case DK_POINTER: letter = '*'; suffix = "*"; break;
    case DK_REFERENCE: letter = '*'; suffix = "&"; break;
    case DK_ARRAY: letter = 'a'; suffix = "[]"; break;
    default: break;
  }
  if (gen_writing(pos))
    gen_typeuse(type, buffer, letter, suffix, parent_name, pos);
  else
    buffer += suffix;
  return buffer;
}

std::string build_type(symrec* type, const char* parent_name, const char* parent_path, SourcePos pos, int depth) {
  if (!type || depth >= 100) return "void";
  switch (type->kind) {
    case DK_RENAME: {
      symrec* behind = static_cast<typedecl*>(type)->typeof;
      if (gen_is_unwritten_template_param(behind)) return "";
      if (gen_is_unwritten_local(behind)) return unwritten_local_type(behind, parent_name, parent_path, pos, depth);
      if (gen_writing(pos) && !(type->flags & TYPE_TAG_DECLARED) && behind && !(behind->flags & TYPE_TAG_DECLARED) &&
          st_as_defn(behind)) {
        typedecl* bt = st_as_typedecl(st_as_defn(behind)->typeof);
        if (!bt || !(bt->flags & TYPE_TAG_DECLARED))
          gen_typeref(static_cast<defn*>(behind), nullptr, type_pos(type, pos));
      }
      if (is_named_defn(behind)) return gen_defname(static_cast<defn*>(behind));
      return build_type(behind, parent_name, parent_path, pos, depth + 1);
    }
    case DK_POINTER:
    case DK_REFERENCE:
    case DK_ARRAY:
    case DK_FUNCTYPE:
      return derived_type(type, parent_name, parent_path, pos, depth);
    case DK_TYPEDEF:
    case DK_TAG:
      if (gen_is_unwritten_template_param(type)) return "";
      if (gen_is_unwritten_local(type)) return unwritten_local_type(type, parent_name, parent_path, pos, depth);
      return gen_defname(static_cast<defn*>(type));
    default:
      break;
  }
  if (type->kind < DK_STRUCT) return gen_kind_name(type->kind);
  // A type parameter's type met without its tag ("auto n = v * 2", v of
  // type T): its members are the parser's stand-ins, which have no record.
  if (type->kind == DK_TEMPLTYPE) return "";
  auto* t = static_cast<typedecl*>(type);
  if (is_bare_class_record(t)) return "";
  // An aggregate met as a type of its own: written where it is used, with
  // its members inline.
  std::string name = str(gen_tag_name_of(t));
  if (gen_writing(pos) && !name.empty()) {
    gen_reopen();
    const char* encl = gen_enclosing_name(gen_current_function());
    std::string e = encl;
    std::string prefix = (e == "^" || e == ".") ? e : "/" + e;
    vdb_entity('C', gen_kind_name(type->kind)[0], (prefix + "/" + name).c_str());
    vdb_attr_pos('l', at(pos));
    gen_filecrc(pos.file, gen_current_function(), nullptr, name.c_str());
    gen_inline_aggr(t, name.c_str(), parent_path, pos, 1);
  }
  return name;
}

std::string quoted_file_target(filedef* file, const char* text) {
  std::string path = file->name;
  if (path.compare(0, 2, "./") == 0) path.erase(0, 1);
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  return path + "/" + text;
}

template <typename F>
void for_each_param_of(scope* params, F&& visit) {
  for (defn* d = params ? st_get_first_defn(params) : nullptr; d; d = d->scopenext)
    if (d->kind == DK_PARAMETER && d->typeof) visit(d);
}

void write_param_types(scope* params, const std::string& source, const char* parent_path, const char* name) {
  for_each_param_of(params, [&](defn* p) {
    symrec* type = p->typeof;
    std::string text = build_type(type, name, parent_path, p->pos, 0);
    gen_hastype(source.c_str(), type_pos(type, p->pos), type, text.c_str());
  });
}

}  // namespace

const char* gen_type(symrec* type, const char* parent_name, const char* parent_path, SourcePos pos) {
  static std::string result;
  if (maint_bit(5)) trace_line("gen_type type=%lx parentname=%s", hex(type), parent_name ? parent_name : "");
  result = build_type(type, parent_name, parent_path, pos, 0);
  return result.c_str();
}

void gen_typeuse(symrec* type, std::string& buffer, char letter, const char* suffix, const char* parent_name,
                 SourcePos pos) {
  if (!opt_types || opt_fptronly) {
    buffer += suffix;
    return;
  }
  std::string base = buffer;
  size_t slash = buffer.rfind('/');
  std::string last = slash == std::string::npos ? buffer : buffer.substr(slash + 1);
  std::string name, shown;
  if (last.find('#') != std::string::npos) {
    std::string h = last.substr(last.rfind('#') + 1);
    std::string d;
    if (h.find('.') != std::string::npos)
      d = parent_name && *parent_name && parent_name[0] != '.' ? parent_name : base_plain_name(type);
    else
      d = h.substr(0, h.find(';'));
    name = buffer + suffix;
    if (!d.empty() && d[0] != '.') {
      shown = d;
      if (!buffer.empty() && is_derived_char(buffer.back()) && !is_derived_char(d.back())) {
        size_t run = buffer.size();
        while (run > 0 && is_derived_char(buffer[run - 1])) run--;
        shown += buffer.substr(run);
      }
      shown += suffix;
    }
    buffer += suffix;
  } else if (last.find('@') != std::string::npos) {
    buffer.insert(buffer.rfind('@'), suffix);
    name = buffer;
    shown = (last[0] == '#' && parent_name ? std::string(parent_name) : last.substr(0, last.find('@'))) + suffix;
  } else {
    buffer += suffix;
    name = buffer;
  }
  if (left_to_owner_database(type, name, shown, letter, base)) return;
  gen_reopen();
  gen_includer_entry(name.c_str());
  vdb_entity2('I', letter, name.c_str(), shown.empty() ? nullptr : shown.c_str(), VdbQuote::always);
  gen_filecrc(pos.file, nullptr, nullptr, name.c_str());
  VdbPos p = at(type_pos(type, pos));
  vdb_mlink('h', base.c_str(), VdbQuote::always, &p);
}

void gen_write_owed_instances() {
  auto owed = gen.owed_instances.find(gen.curfile);
  if (owed == gen.owed_instances.end() || !gen.vdb) return;
  std::vector<VdbWriterState::OwedInstance> instances;
  instances.swap(owed->second);
  gen.owed_instances.erase(owed);
  gen_reopen();
  for (const auto& i : instances) {
    vdb_entity2('I', i.letter, i.name.c_str(), i.shown.empty() ? nullptr : i.shown.c_str(), VdbQuote::always);
    gen_filecrc(gen.curfile, nullptr, nullptr, i.name.c_str());
    VdbPos p{i.line, i.column};
    vdb_mlink('h', i.base.c_str(), VdbQuote::always, &p);
  }
}

int gen_hastype(const char* source, SourcePos pos, symrec* type, const char* text) {
  if (opt_fptronly || !opt_types || !text || !*text) return 0;
  bool from_previous = source && std::strcmp(source, "@") == 0;
  symrec* t = type && type->kind == DK_RENAME ? static_cast<typedecl*>(type)->typeof : type;
  defn* named = is_named_defn(t) && !gen_is_unwritten_local(t) ? static_cast<defn*>(t) : nullptr;
  VdbPos p = at(pos);
  if (named && gen_IsSysDef(named)) {
    const char* plain = named->name && std::strcmp(named->name, text) != 0 ? named->name : nullptr;
    if (from_previous) {
      vdb_mlink('h', text, VdbQuote::always, &p);
      vdb_entity2('I', 't', text, plain, VdbQuote::always);
    } else {
      vdb_entity2('I', 't', text, plain, VdbQuote::always);
      vdb_link('h', source, VdbQuote::always, "@", VdbQuote::as_needed, &p);
    }
    return 1;
  }
  std::string target = text;
  if (named && !std::strchr("#./^", text[0]) && named->pos.file && named->pos.file != gen.curfile)
    target = quoted_file_target(named->pos.file, text);
  if (from_previous)
    vdb_mlink('h', target.c_str(), VdbQuote::always, &p);
  else
    vdb_link('h', source, VdbQuote::always, target.c_str(), VdbQuote::always, &p);
  return 0;
}

namespace {

void hasref(symrec* named, defn* owner, SourcePos pos) {
  if (!named || !gen_writing(pos)) return;
  std::string source = owner && owner->kind != DK_FUNCTION && owner->kind != DK_FUNCDECL
                           ? gen_defname(owner)
                           : gen_enclosing_name(gen_current_function());
  gen_reopen();
  if (is_type_name(named) && gen_is_unwritten_local(named)) {
    std::string text = unwritten_local_type(named, nullptr, nullptr, pos, 0);
    gen_hastype(source.c_str(), type_pos(named, pos), static_cast<defn*>(named)->typeof, text.c_str());
    return;
  }
  if (is_type_name(named)) {
    if (gen_is_unwritten_template_param(named)) return;
    gen_hastype(source.c_str(), pos, named, gen_defname(static_cast<defn*>(named)));
    return;
  }
  if (named->kind < DK_VOID) return;
  bool function_owner = owner && (owner->kind == DK_FUNCTION || owner->kind == DK_FUNCDECL);
  std::string text = gen_type(named, function_owner ? gen_defname(owner) : nullptr, nullptr, pos);
  gen_hastype(source.c_str(), type_pos(named, pos), named, text.c_str());
}

}  // namespace

void gen_hasref(defn* named, defn* owner, SourcePos pos) { hasref(named, owner, pos); }
void gen_hasref(typedecl* named, defn* owner, SourcePos pos) { hasref(named, owner, pos); }

void gen_typeref(defn* def, defn*, SourcePos pos) {
  if (!def || opt_fptronly || !gen.curfile || gen_linefilter(pos.file ? pos.file : gen.curfile, pos.line)) return;
  if (gen_is_unwritten_local(def) || gen_is_unwritten_template_param(def)) return;
  // sizeof of an untracked local or parameter, or of a name no declaration
  // was seen for (a variable in its own initializer, `int n = sizeof(n);`):
  // it has no entity to name.
  if (!gen_HasEntity(def) || gen_unknown_name(def)) return;
  gen_reopen();
  typedecl* type = st_as_typedecl(def->typeof);
  bool type_name = is_type_name(def);
  if (type_name && type && (type->flags & TYPE_TAG_DECLARED)) return;
  const char* name = gen_defname(def);
  if (!name || !*name) return;
  if (type_name && gen_IsSysDef(def) && opt_types) vdb_entity('I', 't', name, VdbQuote::always);
  if (opt_types || (type && type->kind >= DK_STRUCT)) {
    VdbPos p = at(pos);
    vdb_link('q', name, VdbQuote::always, "|", VdbQuote::as_needed, &p);
  }
}

void gen_typedef_use(typedecl* type, const char* name) {
  if (!type || type->kind != DK_RENAME || !name) return;
  defn* target = is_named_defn(type->typeof) ? static_cast<defn*>(type->typeof) : nullptr;
  if (!target || !(target->flags & TAG_UNNAMED) || !gen_writing(lx_token.pos)) return;
  gen_reopen();
  vdb_entity2('I', 'y', target->name, name);
}

void gen_declinst(defn* def, SourcePos pos) {
  if (!def || !gen_writing(lx_token.pos)) return;
  typedecl* type = st_as_typedecl(def->typeof);
  char letter = (def->flags & TAG_TEMPLATE) ? 'l' : type && type->kind >= DK_STRUCT ? gen_kind_name(type->kind)[0] : 'c';
  gen_reopen();
  const char* path = gen_scope_path();
  if (def->stcl == 9) {
    gen_inst(def, letter, 'f', pos, nullptr);
  } else if (lx_token.code == ';' && std::strlen(path) > 1 && !def->text) {
    def->text = const_cast<char*>(gen_aggrname(def));
    gen_inst(def, letter, 'i', pos, path);
    def->text = pool_strcat3(path, "/", def->text);
  } else {
    gen_inst(def, letter, 'i', pos, nullptr);
  }
  gen_defcrc(def, gen_current_function());
}

void gen_paramtypes(defn* function, const char* parent_path, const char* name) {
  if (!gen.curfile || !function) return;
  std::string path = parent_path && *parent_path ? std::string(parent_path) + "/" + str(name) : str(name);
  write_param_types(gen_params_of(function), path, parent_path, name);
}

void gen_fnptrparams(symrec* type, const char* parent_path, const char* name) {
  std::string path = parent_path && *parent_path ? std::string(parent_path) + "/" + str(name) : str(name);
  gen_fnptrparams_from(type, path, parent_path, name);
}

void gen_fnptrparams_from(symrec* type, const std::string& source, const char* parent_path, const char* name) {
  if (!gen.curfile) return;
  for (int depth = 0; type && depth < 100; depth++) {
    if (type->kind == DK_FUNCTYPE) {
      write_param_types(static_cast<typedecl*>(type)->params, source, parent_path, name);
      return;
    }
    if (type->kind != DK_POINTER && type->kind != DK_REFERENCE && type->kind != DK_ARRAY) return;
    type = static_cast<typedecl*>(type)->typeof;
  }
}

void gen_enum_hasrefs(defn* tag) {
  typedecl* type = tag ? st_as_typedecl(tag->typeof) : nullptr;
  if (!type || type->kind != DK_ENUM || !gen_writing(tag)) return;
  gen_reopen();
  int guard = 0;
  for (defn* e = type->first; e && guard < 1000000; e = e->declin, guard++) {
    if (e->kind != DK_ENUMMEMB) continue;
    gen_hastype(gen_defname(e), e->pos, tag, gen_defname(tag));
    if (e == type->last) break;
  }
}
