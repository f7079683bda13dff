// Definition records: the entity record of every declaration the front end
// completes, with its attribute and relationship lines.
//
// `gen_def` dispatches on the definition's kind; each kind's writer chooses
// its record form by scope (global, static, member, local, declared in a
// namespace), by dialect and by the options. Every writer asks
// `gen_writing` first (a current file and a line the -msrc filter lets
// through) and performs the reopen step (`gen_reopen`) before its first
// line, so a section closed by an include is opened again. Names come from
// written_names.cpp; types and their links from type_records.cpp; aggregate
// heads and blocks from aggregate_records.cpp.
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>

#include "def_records.h"
#include "ref_records.h"
#include "diag.h"
#include "filedef.h"
#include "metrics_writer.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "token.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

std::string str(const char* text) { return text ? text : ""; }

VdbPos at(SourcePos pos) { return VdbPos{pos.line, pos.column}; }

bool outside_bodies() { return !gen_in_function() && gen_block_depth() == 0; }

// -nound: a name that begins with "_" is not written, nor the block, the
// parameters and the end of a function of that name, which would otherwise
// close a block that was never opened.
bool nound_skips(const defn* d) { return !opt_undefs && d->name && d->name[0] == '_'; }

// A conversion function to T is named "@T" like a constructor of T; its flag
// tells it apart.
bool is_constructor(const defn* d) { return d->name && d->name[0] == '@' && !(d->flags & FN_CONVERSION); }
bool is_destructor(const defn* d) { return d->name && d->name[0] == '~'; }

// "/" + the enclosing name, unless that is "^" or ".", which stand alone.
std::string enclosing_prefix(const char* enclosing) {
  std::string e = str(enclosing);
  return (e == "^" || e == ".") ? e : "/" + e;
}

// The owning class of a member function, or the qualifying class of a
// variable: the declaration link when that is a tag.
defn* owner_of(defn* d) {
  if (d->kind != DK_FUNCTION && d->kind != DK_FUNCDECL && d->kind != DK_VARIABLE) return nullptr;
  defn* o = d->declin;
  return o && o->kind == DK_TAG ? o : nullptr;
}

typedecl* type_of(defn* d) { return st_as_typedecl(d->typeof); }

symrec* result_type(defn* function) {
  typedecl* t = gen_functype_of(function);
  return t ? t->typeof : nullptr;
}

// The type's entity name, written at `pos`, as a copy the caller keeps.
std::string type_name_at(symrec* type, const char* parent_name, const char* parent_path, SourcePos pos) {
  return str(gen_type(type, parent_name, parent_path, pos));
}

// A variable's type name. A variable without a type record is one whose
// type the parser could not know ("auto x = -a;" where a's class has no
// operator-): it has no type and no has-type link, as a variable of a type
// parameter's type has none; "void" would say it holds nothing.
std::string variable_type_name(symrec* type, SourcePos pos) {
  return type ? type_name_at(type, nullptr, nullptr, pos) : std::string();
}

SourcePos type_pos(symrec* type, SourcePos pos) {
  return SourcePos{pos.file, gen_defline(type, pos), gen_defcol(type, pos)};
}

bool has_members(typedecl* t) { return gen_members_of(t) != nullptr; }

bool fptr_excluded(defn* d) { return opt_fptronly && !gen_is_fptr_defn(d); }

// ---- functions ----

void function_def(defn* def, defn* enclosing, const char* parent) {
  defn* ctx = gen_definition_context();
  defn* owner = owner_of(def);
  int ns = gen_in_namespace(def, enclosing);
  char letter = gen_function_letter(def);
  bool write = gen_writing(def) && opt_funcs;
  std::string name = str(def->name);
  if (!owner) {
    if ((!ctx && !*parent) || ns) {
      set_name(def, parent);
      if (!write) return;
      gen_reopen();
      if (def->stcl == 2) {
        if (!def->text)
          vdb_entity2('C', letter, ("|/" + name).c_str(), opt_mangle ? gen_pathof(def, parent) : nullptr);
        else
          vdb_entity2(def->pos.file == gen.compilation_file ? 'C' : 'G', letter, (std::string("|/") + def->text).c_str(),
                      def->name);
        vdb_container();
        vdb_attr('s', 2);
      } else {
        if (!def->text)
          vdb_entity2('G', letter, ("./" + name).c_str(), opt_mangle ? gen_pathof(def, parent) : nullptr);
        else
          vdb_entity2('G', letter, (std::string("./") + def->text).c_str(), def->name);
        vdb_container();
        vdb_attr('s', 1);
      }
      gen_defcrc(def, nullptr);
    } else if (!ctx) {
      if (!write) return;
      gen_reopen();
      vdb_entity('G', letter, gen_defname(def));
    } else {
      set_name(def, gen_defname(ctx));
      if (!write) return;
      gen_reopen();
      vdb_entity2('G', letter, (std::string("./") + gen_defname(def)).c_str(), def->name);
      vdb_container();
      vdb_attr('s', gen_access_bits(def));
      gen_defcrc(def, nullptr);
      Overrides(def);
    }
  } else if (!def->text) {
    set_name(def, gen_defname(owner));
    if (!write) return;
    gen_reopen();
    vdb_entity2('G', letter, (std::string("./") + gen_defname(def)).c_str(), def->name);
    vdb_container();
    if (ctx) {
      vdb_attr('s', gen_access_bits(def));
      Overrides(def);
    } else if (Overrides(def)) {
      // The link names the member from outside its class: its class is said
      // again for the member.
      vdb_mlink('i', gen_defname(owner), VdbQuote::as_needed);
    }
    gen_defcrc(def, nullptr);
  } else {
    if (!write) return;
    gen_reopen();
    vdb_entity('G', letter, def->text);
    vdb_container();
  }

  if (ns) {
    VdbPos p = at(def->pos);
    vdb_mlink('i', gen_namespace_path(), VdbQuote::as_needed, &p);
  }
  vdb_attr('k', is_constructor(def) ? 33 : is_destructor(def) ? 34 : 32);
  vdb_attr_pos('l', at(def->pos));
  gen.head_function = def;
  gen.entity_after_head = false;
  if (!ctx) {
    vdb_block_open("^");
    gen.samefile = 1;
    if ((def->flags & (FN_TEMPLATE | FN_MEMBER_TEMPLATE)) && owner) gen_class_members(owner, def);
  }
  if (!is_constructor(def) && !is_destructor(def)) {
    symrec* result = result_type(def);
    std::string text = type_name_at(result, nullptr, nullptr, def->pos);
    gen_hastype("^", type_pos(result, def->pos), result, text.c_str());
  }
  if (!ctx && !opt_locals) gen_paramtypes(def, "", gen_defname(def));
}

void function_decl(defn* def, defn* enclosing, const char* parent) {
  bool filtered = gen.curfile && gen_linefilter(def->pos.file ? def->pos.file : gen.curfile, def->pos.line);
  if (!gen.curfile || !opt_funcs || (filtered && !(opt_msrcf && *opt_msrcf))) {
    set_name(def, parent);
    return;
  }
  typedecl* ft = type_of(def);
  symrec* written = ft && ft->kind == DK_RENAME ? ft : result_type(def);
  bool special = is_constructor(def) || is_destructor(def);
  std::string text;
  if (!special) text = type_name_at(written, nullptr, nullptr, def->pos);
  gen_reopen();
  defn* ctx = gen_definition_context();
  char letter = gen_function_letter(def);
  VdbPos p = at(def->pos);
  if (def->stcl == 8 && (def->flags & FN_HAS_INIT)) {
    set_name(def, parent);
    vdb_entity2('G', 'x', (std::string("./") + gen_defname(def)).c_str(), def->name);
    vdb_attr_pos('l', p);
    vdb_attr('s', gen_access_bits(def));
    vdb_attr('k', 16);
  } else if (def->stcl == 9) {
    set_name(def, "");
    vdb_entity2('I', 'f', gen_defname(def), def->name);
    vdb_mlink('f', ".", VdbQuote::as_needed, &p);
  } else {
    set_name(def, parent);
    std::string name = str(def->name);
    bool stat = def->stcl == 2;
    if (!def->text) {
      const char* mangled = opt_mangle ? gen_pathof(def, parent) : nullptr;
      if (stat && gen_IsCName(gen.curfile))
        vdb_entity2('C', letter, ("|/" + name).c_str(), mangled);
      else
        vdb_entity2('I', letter, name.c_str(), mangled);
      vdb_mlink('i', ".", VdbQuote::as_needed, &p);
    } else if (!ctx) {
      if (stat && def->pos.file == gen.compilation_file) {
        vdb_entity2('C', letter, (std::string("|/") + def->text).c_str(), def->name);
        vdb_mlink('i', ".", VdbQuote::as_needed, &p);
        vdb_attr('s', 2);
      } else {
        vdb_entity2('I', letter, def->text, def->name);
        vdb_mlink('i', ".", VdbQuote::as_needed, &p);
      }
    } else {
      vdb_entity2('I', letter, def->text, def->name);
      vdb_mlink('i', gen_defname(ctx), VdbQuote::as_needed, &p);
      vdb_attr('s', gen_access_bits(def));
      if (is_constructor(def)) vdb_attr('k', 1);
      if (is_destructor(def)) vdb_attr('k', 2);
    }
  }
  gen_signature(def);
  gen_defcrc(def, nullptr);
  def->signature_written = 1;
  if (gen_in_namespace(def, enclosing)) vdb_mlink('i', gen_namespace_path(), VdbQuote::as_needed, &p);
  if (!special) gen_hastype("@", type_pos(written, def->pos), written, text.c_str());
  gen_paramtypes(def, "", gen_defname(def));
  if (ctx) Overrides(def);
}

// ---- variables ----

void variable_def(defn* def, defn* enclosing) {
  if (!opt_vars) return;
  typedecl* type = type_of(def);
  std::string text = variable_type_name(type, def->pos);
  if (!gen_writing(def)) return;
  gen_reopen();
  char letter = gen_variable_letter(def);
  std::string name = str(def->name);
  const char* encl = gen_enclosing_name(enclosing);
  VdbPos p = at(def->pos);
  defn* owner = owner_of(def);
  bool outside = outside_bodies();
  if (def->kind == DK_VARIABLE && owner) {
    if (fptr_excluded(def)) return;
    def->text = pool_strcat3(gen_defname(owner), "/", def->name);
    vdb_entity('I', letter, def->text);
    vdb_mlink('i', encl, VdbQuote::as_needed, &p);
    gen_storage(def, type, text.c_str(), 1);
  } else if (def->kind == DK_VARIABLE && def->stcl == 2 && outside && !enclosing) {
    if (fptr_excluded(def)) return;
    vdb_entity('C', letter, (enclosing_prefix(encl) + "/" + name).c_str());
    vdb_attr('s', 2);
    vdb_attr_pos('l', p);
    gen_storage(def, type, text.c_str(), 1);
    gen_fnptrparams(type, ".", def->name);
  } else if (def->kind == DK_VARIABLE && (def->stcl == 1 || (outside && !enclosing))) {
    if (fptr_excluded(def)) return;
    if (gen_in_namespace(def, enclosing)) {
      if (!def->text) def->text = pool_strcat3(gen_namespace_path(), "/", def->name);
      vdb_entity('I', letter, def->text);
      vdb_attr('s', 1);
      vdb_attr_pos('l', p);
      vdb_mlink('i', ".", VdbQuote::as_needed, &p);
    } else if (!opt_1prog) {
      vdb_entity('G', letter, ("./" + name).c_str());
      vdb_attr('s', 1);
      vdb_attr_pos('l', p);
    } else {
      vdb_entity('I', letter, ("./" + name).c_str());
      vdb_attr('s', 1);
      vdb_attr_pos('l', p);
      vdb_mlink('i', ".", VdbQuote::as_needed, &p);
    }
    gen_storage(def, type, text.c_str(), 1);
    if (gen_in_namespace(def, enclosing))
      gen_fnptrparams_from(type, def->text, ".", def->name);
    else
      gen_fnptrparams(type, ".", def->name);
  } else if (!opt_locals) {
    // The local has no record of its own: its type and the parameter types
    // of a function-pointer type belong to the enclosing function.
    gen_hastype(encl, type_pos(type, def->pos), type, text.c_str());
    gen_fnptrparams_from(type, encl, encl, def->name);
  } else if (def->kind == DK_VARIABLE) {
    // The type's records were written above: writing them again would
    // repeat the instance records of its derived levels.
    gen_localvar_typed(def, def->pos, type, text);
  }
}

void vardecl_def(defn* def, defn* enclosing) {
  if (!opt_vars || def->stcl == 2 || !gen_writing(def)) return;
  typedecl* type = type_of(def);
  std::string text = variable_type_name(type, def->pos);
  gen_reopen();
  if (gen_in_namespace(def, enclosing) && !def->text) def->text = pool_strcat3(gen_namespace_path(), "/", def->name);
  VdbPos p = at(def->pos);
  vdb_entity('I', gen_variable_letter(def), gen_defname(def));
  vdb_mlink('i', ".", VdbQuote::as_needed, &p);
  if (def->stcl == 1 || (outside_bodies() && !enclosing)) vdb_attr('s', 1);
  gen_storage(def, type, text.c_str(), 0);
}

void member_def(defn* def, const char* parent) {
  if (!opt_vars) return;
  if (!def->name || !*def->name) def->name = gen_uniquename("", "", def->pos);
  def->text = pool_strcat3(parent, "/", def->name);
  if (!gen_writing(def)) return;
  typedecl* type = type_of(def);
  std::string text = type_name_at(type, nullptr, nullptr, def->pos);
  if (fptr_excluded(def)) return;
  gen_reopen();
  std::string name = std::string(gen_scopename(def, parent)) + "/" + def->name;
  vdb_entity(def->stcl == 2 ? 'G' : 'C', gen_variable_letter(def), name.c_str());
  vdb_attr('s', gen_access_bits(def));
  vdb_attr_pos('l', at(def->pos));
  if (isNestedAggrOtherFile(def)) vdb_link('C', "|", VdbQuote::as_needed, "@", VdbQuote::as_needed);
  gen_storage(def, type, text.c_str(), 0);
}

// ---- typedefs and tags ----

// The typedefs and enumeration tags declared inside a body without -locals:
// they get no record, so nothing may name them. Definitions live in the
// compilation pool, so the set is emptied whenever the pool was released.
std::unordered_set<const symrec*>& unwritten_local_types() {
  static std::unordered_set<const symrec*> defs;
  static uint64_t seen = 0;
  if (pool_released_since(seen)) defs.clear();
  return defs;
}

void typedef_or_tag(defn* def, defn* enclosing, const char* parent) {
  if (gen_is_stand_in_class(def)) return;
  bool outside = outside_bodies();
  if (!outside && !opt_locals) {
    // A struct or union with a body has its head written by its block; a
    // typedef or an enumeration has none, nor a struct or union tag that a
    // body only names (`sizeof(struct T *)`, the kernel's trace events).
    typedecl* type = type_of(def);
    bool bodiless_tag = def->kind == DK_TAG && type && type->kind >= DK_STRUCT && !gen_members_of(type);
    if (!def->text && (def->kind == DK_TYPEDEF || (type && type->kind == DK_ENUM) || bodiless_tag))
      unwritten_local_types().insert(def);
    return;
  }
  int ns = gen_in_namespace(def, enclosing);
  if (!def->text) {
    const char* a = gen_aggrname(def);
    def->text = ns ? pool_strcat3(gen_namespace_path(), "/", a) : const_cast<char*>(a);
  }
  typedecl* type = type_of(def);
  SourcePos pos = def->pos;
  if (!type) {
    // In C only an enumeration named before its list (a GNU extension: the
    // kernel's trace_events.h returns `enum print_line_t` before defining
    // it) leaves a tag without a type. As a plain tag ("y") it would be an
    // entity the enumeration's definition cannot take over, and the name
    // would mean two entities at load: it is an enumeration's instance.
    if (def->stcl == 9)
      gen_inst(def, 'c', 'f', pos, nullptr);
    else
      gen_inst(def, gen_is_cpp() ? 'y' : 'r', 'i', pos, nullptr);
    gen_defcrc(def, enclosing);
  } else if (type->kind == DK_ENUM) {
    gen_member(def, 'r', pos, 1);
    if (gen_writing(def) && opt_types && !opt_fptronly) {
      int line = type->pos.line ? type->pos.line : lx_token.pos.line;
      vdb_attr('e', line);
    }
    gen_enum_hasrefs(def);
  } else if (type->kind < DK_STRUCT) {
    if (gen_IsTemplateOf(def)) {
      defn* tag = st_as_defn(type->typeof);
      def->text = tag->text;
      if (gen_writing(def)) {
        gen_reopen();
        gen_hastype(".", pos, type, def->text);
      }
    } else {
      gen_member(def, 't', pos, 1);
      std::string text = type_name_at(type, nullptr, nullptr, pos);
      if (gen_writing(def) && opt_types && !opt_fptronly) {
        std::string path = def->text[0] == '/' ? def->text : (outside ? "./" : "^/") + std::string(def->text);
        gen_hastype(path.c_str(), type_pos(type, pos), type, text.c_str());
        gen_fnptrparams_from(type, path, path.c_str(), def->name);
      }
      if (gen_IsGlobalScope(def)) {
        char* file_path = gen_filepath(def);
        if (file_path) def->text = file_path;
      }
    }
  } else if (!has_members(type)) {
    char letter = (def->flags & TAG_TEMPLATE) ? 'l' : gen_kind_name(type->kind)[0];
    if (def->stcl == 9) {
      gen_inst(def, letter, 'f', pos, nullptr);
    } else {
      defn* ctx = gen_definition_context();
      const char* prefix = nullptr;
      if (gen_is_cpp() && ctx) {
        if (ctx->name && def->name && std::strcmp(ctx->name, def->name) == 0) return;
        // A class declared in a class is that class's member: named by the
        // class's path it is found or made there, where "./" would let the
        // loader take a namesake of another class (two classes' `Rep`).
        const char* path = gen_scope_path();
        prefix = path[0] == '/' && path[1] ? path : ".";
      }
      gen_inst(def, letter, 'i', pos, prefix);
    }
    gen_defcrc(def, enclosing);
  } else if (type->kind == DK_CLASS || type->kind == DK_NAMESPACE) {
    if (def->flags & TAG_TEMPLATE) {
      if (gen_writing(def)) {
        gen_reopen();
        vdb_entity('G', 'l', (std::string("./") + def->text).c_str());
        vdb_attr_pos('l', at(pos));
      }
    } else if (def->stcl == 9) {
      gen_inst(def, 'c', 'f', lx_token.pos, nullptr);
    } else {
      AggregateDef('c', def, parent, 1);
    }
  } else {
    gen_member(def, gen_kind_name(type->kind)[0], pos, 1);
  }
  if (type && type->kind >= DK_STRUCT && gen_inline_aggregate())
    gen_inline_aggr(type, def->name, parent, pos, 1);
  // A typedef or tag local to a function body stands in the function's
  // block ("^/U@10"), which no path through the namespace reaches: its
  // uses name it by its unique name alone, as at file level.
  if (gen_is_cpp() && *parent && outside && def->text && def->text[0] != '/')
    def->text = pool_strcat3(parent, "/", def->text);
}

}  // namespace

int gen_is_unwritten_local(const symrec* def) {
  // A typedef the token layer made for an unknown type name has no record
  // under any option either: it stands for its type, as such a local does.
  if (def && def->kind == DK_TYPEDEF && (def->flags & TYPEDEF_STAND_IN)) return 1;
  return def && !opt_locals && unwritten_local_types().count(def) ? 1 : 0;
}

int gen_is_stand_in_class(const symrec* r) {
  if (!r || r->kind != DK_TAG || (r->flags & TAG_TEMPLATE_PARAM)) return 0;
  const defn* d = static_cast<const defn*>(r);
  const typedecl* t = st_as_typedecl(d->typeof);
  // Named through the typedef: "#T3".
  return t && t->kind == DK_TEMPLTYPE && d->name && d->name[0] == '#' ? 1 : 0;
}

int gen_is_unwritten_template_param(const symrec* type) {
  symrec* r = const_cast<symrec*>(type);
  if (gen_is_stand_in_class(r)) return 1;
  // The parser stands in for "T::value_type" and its kin, T a type
  // parameter, with tags of one scope that only the parameter owns: no
  // record is ever written for them.
  if (r && r->kind == DK_TAG) {
    const scope* in = static_cast<const defn*>(r)->defin;
    const defn* owner = in ? in->container : nullptr;
    if (owner && owner->kind == DK_TAG && (owner->flags & TAG_TEMPLATE_PARAM)) return 1;
  }
  if (r && r->kind == DK_TYPEDEF) {
    typedecl* t = st_as_typedecl(static_cast<defn*>(r)->typeof);
    if (t && t->kind == DK_RENAME) r = t->typeof;
    if (gen_is_stand_in_class(r)) return 1;
  }
  // A non-type parameter is a member of the parameter scope; its record
  // is written in the class template's block, so a use before the block
  // (a partial specialization's arguments, a function template's
  // declarator) finds it unwritten.
  if (r && r->kind == DK_STRUCTMEMB) {
    const defn* m = static_cast<const defn*>(r);
    return (m->flags & VAR_TEMPLATE_PARAM) && !m->text ? 1 : 0;
  }
  defn* d = r && r->kind == DK_TAG ? st_as_defn(r) : nullptr;
  return d && (d->flags & TAG_TEMPLATE_PARAM) && !d->text ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Derived values

char gen_function_letter(defn* def) {
  if (def->flags & FN_TEMPLATE) return 'i';
  return def->stcl == 8 ? 'x' : 'f';
}

char gen_variable_letter(defn* def) { return (def->flags & VAR_FPTR) ? 'p' : 'v'; }

int gen_access_bits(defn* def) {
  int access = gen_current_access();
  int bits = access == 5 ? 32 : access == 7 ? 64 : 16;
  return def && def->stcl == 2 ? bits + 2 : bits;
}

const char* gen_enclosing_name(defn* enclosing) {
  if (!enclosing) return ".";
  if (enclosing->pos.file == gen.curfile && !gen_previous_function() && gen.samefile) return "^";
  return gen_defname(enclosing);
}

// ---------------------------------------------------------------------------
// The general entry

void gen_def(defn* def, defn* enclosing, const char* parent) {
  if (!def) return;
  if (!parent) parent = "";
  if (maint_bit(0)) trace_line(".gen_def: def=%lx, vdbfile=%lx", hex(def), hex(gen.vdb));
  if (nound_skips(def)) return;
  switch (def->kind) {
    case DK_FUNCTION: function_def(def, enclosing, parent); break;
    case DK_FUNCDECL: function_decl(def, enclosing, parent); break;
    case DK_VARIABLE:
    case DK_PARAMETER: variable_def(def, enclosing); break;
    case DK_VARDECL: vardecl_def(def, enclosing); break;
    case DK_STRUCTMEMB: member_def(def, parent); break;
    case DK_TYPEDEF:
    case DK_TAG: typedef_or_tag(def, enclosing, parent); break;
    default: break;
  }
  // Type uses the token layer met inside the declaration belong to it.
  gen_flush_typeuses_owned(def);
}

// ---------------------------------------------------------------------------
// Heads of typedefs, enumerations and aggregates

void gen_kindrec(defn* def, char kind_letter, char record_letter, const char* prefix, SourcePos pos) {
  std::string pre = str(prefix);
  const char* plain = def->name ? def->name : "";
  const char* hash = std::strrchr(plain, '#');
  if (def->flags & TAG_UNNAMED)
    vdb_entity(record_letter, kind_letter, (pre + plain).c_str());
  else if (hash)
    vdb_entity2(record_letter, kind_letter, (pre + gen_defname(def)).c_str(), hash + 1);
  else if (def->text)
    vdb_entity2(record_letter, kind_letter, (pre + def->text).c_str(), plain);
  else
    vdb_entity(record_letter, kind_letter, (pre + plain).c_str());
  vdb_attr_pos('l', at(pos));
}

void gen_member(defn* def, char letter, SourcePos pos, int write) {
  bool aggregate = letter == 's' || letter == 'u' || letter == 'c';
  if (!aggregate && (opt_fptronly || !opt_types)) return;
  bool outside = outside_bodies();
  if (outside && gen_in_namespace(def, nullptr)) {
    if (!def->text) def->text = pool_strcat3(gen_namespace_path(), "/", def->name);
    if (!write || !gen_writing(def)) return;
    gen_reopen();
    const char* slash = std::strrchr(def->text, '/');
    const char* last = slash ? slash + 1 : def->text;
    vdb_entity2('G', letter, def->text, std::strcmp(last, def->name) == 0 ? nullptr : def->name);
    vdb_attr_pos('l', at(pos));
    VdbPos p = at(pos);
    vdb_mlink('i', ".", VdbQuote::as_needed, &p);
  } else if (outside) {
    if (!def->text && opt_uaggr && !gen_is_cpp() && aggregate) def->text = const_cast<char*>(gen_aggrname(def));
    if (!write || !gen_writing(def)) return;
    gen_reopen();
    if (def->text && std::strcmp(def->text, def->name) != 0 && aggregate) {
      std::string name = (def->text[0] == '/' ? "" : "./") + std::string(def->text);
      vdb_entity2('G', letter, name.c_str(), def->name);
      vdb_attr_pos('l', at(pos));
    } else {
      gen_kindrec(def, letter, 'G', def->text && def->text[0] == '/' ? "" : "./", pos);
    }
  } else {
    if (!(def->flags & TAG_UNNAMED)) def->text = gen_uniquename("", def->name, pos);
    if (!write || !gen_writing(def)) return;
    gen_reopen();
    if (def->flags & TAG_UNNAMED) {
      vdb_entity('C', letter, (std::string("./") + def->name).c_str());
      vdb_attr_pos('l', at(pos));
    } else {
      gen_kindrec(def, letter, 'C', "^/", pos);
    }
  }
  gen_defcrc(def, gen_current_function());
  typedecl* type = type_of(def);
  if ((def->flags & TAG_UNNAMED) || (type && (type->flags & TAG_UNNAMED))) vdb_attr('k', 8);
  if (type && type->kind == DK_ARRAY && st_get_size(type) >= 0) vdb_attr('S', st_get_size(type));
}

void gen_inst(defn* def, char entity_letter, char rel_letter, SourcePos pos, const char* prefix) {
  if (!gen_writing(pos)) return;
  gen_reopen();
  std::string name = gen_defname(def);
  if (prefix && *prefix) name = std::string(prefix) + "/" + name;
  const char* hash = def->name ? std::strrchr(def->name, '#') : nullptr;
  vdb_entity2('I', entity_letter, name.c_str(), hash ? hash + 1 : nullptr);
  VdbPos p = at(pos);
  if (rel_letter == 'i' && has_members(type_of(def)))
    vdb_link('q', "@", VdbQuote::as_needed, ".", VdbQuote::as_needed, &p);
  else
    vdb_mlink(rel_letter, ".", VdbQuote::as_needed, &p);
}

// ---------------------------------------------------------------------------
// Storage lines

void gen_storage(defn* def, typedecl* type, const char* type_text, int with_members) {
  int k = 0;
  if ((def->flags & DF_HAS_INIT) && !(def->kind >= DK_VARDECL && def->init && def->init->kind == ED_CALL)) k += 4;
  if (type) k += type->qual & 3;
  if (def->kind == DK_STRUCTMEMB && def->bitfield > 0) k += 8;
  if (k) vdb_attr('k', k);
  if (type && type->kind == DK_ARRAY && !opt_fptronly) {
    long long sizes[64];
    int n = 0;
    for (typedecl* t = type; t && t->kind == DK_ARRAY && n < 64; t = st_as_typedecl(t->typeof)) {
      int32_t size = st_get_size(t);
      sizes[n] = (n > 0 && size < 0) ? 0 : size;
      n++;
    }
    vdb_attr_list('S', sizes, n);
  }
  gen_defcrc(def, gen_current_function());
  int instance = gen_hastype("@", type_pos(type, def->pos), type, type_text);
  if (with_members && opt_trkmem) {
    defn* tag = gen_aggr_tag_of_type(type);
    scope* members = tag ? gen_members_of(type_of(tag)) : nullptr;
    if (members && st_get_first_defn(members)) {
      vdb_block_open(instance ? gen_defname(def) : "@");
      gen_anonmember(st_get_first_defn(members), def->name, def->pos, 0);
      vdb_block_close();
    }
  }
}

// ---------------------------------------------------------------------------
// Enumerators, namespaces, macros

void gen_enumlit(defn* e, const char* tag, const char* path) {
  if (maint_bit(0)) trace_line("gen_enumlit: def=%lx tag=%lx path=%s", hex(e), hex(tag), path ? path : "");
  defn* ctx = gen_definition_context();
  int bits = gen_in_function() ? 4 : !ctx ? 1 : gen_access_bits(e);
  std::string entity = tag && *tag ? std::string("#") + tag + "#" + e->name : str(e->name);
  if (gen_writing(e) && !opt_fptronly && !opt_mingen) {
    gen_reopen();
    VdbPos p = at(e->pos);
    const char* shown = tag && *tag ? e->name : nullptr;
    if (gen_in_namespace(e, nullptr)) {
      vdb_entity2('C', 'e', (std::string(gen_namespace_path()) + "/" + entity).c_str(), shown);
      vdb_attr_pos('l', p);
      vdb_attr('s', bits);
      vdb_attr('k', 1);
      vdb_mlink('i', ".", VdbQuote::as_needed, &p);
    } else {
      if (ctx) {
        std::string cls = gen_defname(ctx);
        vdb_entity2('C', 'e', ((cls[0] == '/' ? "" : "/") + cls + "/" + entity).c_str(), e->name);
      } else {
        vdb_entity2('C', 'e', ("./" + entity).c_str(), shown);
      }
      vdb_attr_pos('l', p);
      vdb_attr('s', bits);
      vdb_attr('k', 1);
    }
    gen_defcrc(e, gen_current_function());
  }
  if (gen_is_cpp() && path && *path)
    e->text = pool_strcat3(path, "/", entity.c_str());
  else if (tag && *tag)
    e->text = pool_strdup(entity.c_str());
}

void gen_namespace(defn* ns, const char* scope_text, int qualified) {
  std::string st = str(scope_text);
  size_t slash = st.rfind('/');
  if (slash == std::string::npos)
    ns->text = pool_strdup((st + "/" + str(ns->name)).c_str());
  else
    ns->text = pool_strdup((st + st.substr(slash) + "#" + str(ns->name)).c_str());
  if (!gen_writing(ns)) return;
  gen_reopen();
  VdbPos p = at(ns->pos);
  if (slash == std::string::npos)
    vdb_entity('I', 'z', ((qualified ? "." : "") + st + "/" + str(ns->name)).c_str());
  else
    vdb_entity2('I', 'z', ns->text, ns->name);
  vdb_mlink('i', ".", VdbQuote::as_needed, &p);
  gen_defcrc(ns, gen_current_function());
}

void gen_macrodef(defn* macro, int line) {
  if (!macro) return;
  filedef* file = lx_token.pos.file;
  st_set_pos(macro, file, line, 0);
  if (file && gen_in_system_directory(file->name)) macro->stcl = 1;
  // The written name "NAME@LINE" and the entity "|/NAME@LINE", made in one
  // buffer kept from call to call: every compilation of a kernel file
  // defines some two thousand macros in its forced includes alone.
  static std::string entity;
  entity.assign("|/");
  if (macro->name) entity += macro->name;
  entity += '@';
  char digits[16];
  entity.append(digits, std::to_chars(digits, digits + sizeof digits, line).ptr);
  macro->text = pool_strdup(entity.c_str() + 2);
  if (opt_fptronly || !opt_macs || !gen_writing(macro)) return;
  gen_reopen();
  vdb_entity2('G', 'm', entity.c_str(), macro->name);
  vdb_attr_pos('l', VdbPos{line, -1});
  gen_defcrc(macro, nullptr);
}

// ---------------------------------------------------------------------------
// Function bodies, locals and parameters

void gen_endfunc(defn* function, int line, int codelines, defn* enclosing) {
  if (!function || nound_skips(function) || !opt_funcs || !gen.curfile ||
      gen_linefilter(function->pos.file ? function->pos.file : gen.curfile, function->pos.line))
    return;
  gen_reopen();
  const char* name = function->pos.file == gen.curfile && gen.samefile ? "^" : gen_defname(function);
  vdb_select(name);
  symrec* result = result_type(function);
  if (result && result->kind == DK_POINTER) result = static_cast<typedecl*>(result)->typeof;
  SourcePos rp{};
  st_get_pos(&rp, result);
  vdb_attr('b', rp.line ? rp.line : function->pos.line);
  vdb_attr('e', line);
  vdb_attr('K', codelines);
  vdb_block_close();
  qcm_halstead(gen_defname(function));
  if (enclosing) {
    vdb_select(".");
    vdb_container();
  }
  gen.samefile = 0;
}

void gen_localvar(defn* def, SourcePos pos, typedecl* type) {
  if (fptr_excluded(def)) {
    def->text = gen_uniquename("", def->name, pos);
    return;
  }
  gen_localvar_typed(def, pos, type, variable_type_name(type, pos));
}

void gen_localvar_typed(defn* def, SourcePos pos, typedecl* type, const std::string& text) {
  def->text = gen_uniquename("", def->name, pos);
  if (fptr_excluded(def)) return;
  std::string name = enclosing_prefix(gen_enclosing_name(gen_current_function())) + "/" + def->text;
  vdb_entity2('C', gen_variable_letter(def), name.c_str(), def->name);
  vdb_attr('s', def->stcl == 2 ? 6 : 4);
  vdb_attr_pos('l', at(pos));
  gen_storage(def, type, text.c_str(), 1);
  gen_fnptrparams_from(type, name, "^", def->name);
}

void gen_params(defn* function) {
  if (!function || nound_skips(function)) return;
  if (maint_bit(0)) trace_line("gen_params func=%lx/%s defseq=%lx", hex(function), function->name, hex(nullptr));
  if (!gen_writing(function)) return;
  gen_reopen();
  if (opt_locals && opt_vars) {
    scope* params = gen_params_of(function);
    int n = 0;
    for (defn* d = params ? st_get_first_defn(params) : nullptr; d; d = d->scopenext) {
      if (d->kind != DK_PARAMETER || !d->typeof) continue;
      n++;
      if (fptr_excluded(d)) continue;
      typedecl* type = type_of(d);
      std::string text = type_name_at(type, nullptr, nullptr, d->pos);
      std::string entity = "^/@" + std::to_string(n);
      vdb_entity2('C', gen_variable_letter(d), entity.c_str(), d->name);
      vdb_attr('s', 132);
      vdb_attr_pos('l', at(d->pos));
      gen_storage(d, type, text.c_str(), 1);
      gen_fnptrparams_from(type, entity, "^", d->name);
    }
    vdb_select("^");
  } else if (function == gen.head_function && gen.entity_after_head) {
    // The signature is an attribute of the function, not of the type
    // records written since its head (a pointer parameter's "char*").
    vdb_select("^");
  }
  gen_signature(function);
  function->signature_written = 1;
}
