// Classes, names and imports (see classes.h).
//
// A Java source may name a class before anything declares it: later in the
// same file, in another source of the invocation, or in a class file found
// only when the imports are resolved. Such a name becomes a placeholder: a
// tag with DF_FORWARD (and DF_IMPORT_PENDING until its import is requested)
// whose type is a class record (upper-case names in the first pass) or a
// package record, with a member scope of its own. A later declaration of
// the name fills the placeholder in place (semCreateClass) or turns it into
// an alias of the real class (semAliasClass), so everything that pointed to
// the placeholder reaches the class. A simple name the first pass could only
// take for a class of the package (a member class inherited from a base not
// known yet, or named by a static import of a class not known yet) is noted
// with the class it was read in, and settled once every class is known,
// after the second phase.
#include "classes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "class_search.h"
#include "decl_state.h"
#include "file_track.h"
#include "run_state.h"
#include "scanner.h"
#include "seams.h"
#include "token_codes.h"
#include "trace_bits.h"
#include "types.h"
#include "writer.h"

namespace jv {

namespace {

bool is_variable_kind(int k) { return k >= DK_VARDECL && k <= DK_ENUMMEMB; }
bool is_method_kind(int k) { return k == DK_FUNCTION || k == DK_FUNCDECL; }

// A package: a tag or alias whose type is a namespace record.
bool is_package(const defn* d) {
  return d && (d->kind == DK_TYPEDEF || d->kind == DK_TAG) && sem_kind(d->typeof) == DK_NAMESPACE;
}

scope* members_of(const defn* d) { return d && d->typeof ? st_get_defof(d->typeof) : nullptr; }

const char* name_or_unknown(const defn* d) { return d && d->name ? d->name : "???"; }

SourcePos pos_of(const ClassSeq* e) { return SourcePos{e->file, e->line, e->column}; }

// A named type: a new rename record pointing to the definition.
typedecl* rename_of(defn* d) {
  typedecl* r = st_add_typedecl(DK_RENAME);
  st_add_typeof(r, d);
  return r;
}

// A placeholder for a name not declared (yet): a class or a package with a
// member scope of its own, waiting for its import.
defn* make_placeholder(const char* name, SourcePos pos, int type_kind) {
  defn* d = st_add_defn(DK_TAG, name);
  d->flags |= DF_FORWARD;
  st_set_pos(d, pos.file, pos.line, pos.column);
  typedecl* t = st_add_typedecl(type_kind);
  st_add_typeof(d, t);
  st_add_scope(name);
  st_add_defof(d, t, st_get_current_scope());
  d->flags |= DF_IMPORT_PENDING;
  return d;
}

// The class an alias names: the definition its rename record points to.
defn* aliased_class(defn* alias) {
  typedecl* r = sem_as_type(alias->typeof);
  return r && r->kind == DK_RENAME ? sem_as_defn(r->typeof) : nullptr;
}

// The class search's name sequence of a component list.
nameSeq* name_seq_of(PoolList* names, SourcePos pos) {
  nameSeq* first = nullptr;
  nameSeq** link = &first;
  for (PoolNode* n = names ? names->first : nullptr; n; n = n->next) {
    *link = st_mk_nameseq(n->value.as<const char>(), pos.file, pos.line, pos.column, nullptr);
    link = &(*link)->next;
  }
  return first;
}

// An import's upper-case component followed by a further name
// (`import static p.F.S.*`, `import java.util.Map.Entry`) is an outer
// class, as an upper-case simple name of the first pass is. Written as a
// package, it would stand beside the class of that name in the repository
// (the same file declaring F makes the loader find "#p#F" twice, and the
// nested S under either). It is not requested: the import's own request
// finds the class file through its names.
bool class_named_in_import(const defn* prefix) {
  return glbNameContext == IMPORT && glbFirstProcessing && (prefix->flags & DF_FORWARD) && prefix->name &&
         std::isupper(static_cast<unsigned char>(prefix->name[0]));
}

// A placeholder of a package named by an import is a class after all.
void package_becomes_class(defn* d) {
  if (d && d->typeof && d->typeof->kind == DK_NAMESPACE) st_set_type_kind(d->typeof, DK_CLASS);
}

// The aliases single-type imports made, file by file, each with the scope it
// stands in while its file is parsed and the record it followed in that
// scope's list when it last went in; the file whose aliases stand now.
struct FileAlias {
  defn* alias;
  scope* where;
  defn* before;
};
struct FileImports {
  std::unordered_map<const filedef*, std::vector<FileAlias>> by_file;
  std::unordered_set<const defn*> aliases;
  filedef* active = nullptr;
};
FileImports file_imports;

// A record once put in `aliases` carries DF_MAYBE_IMPORT_ALIAS, so that
// most questions are answered without the set (which is emptied, not the
// records, when the symbol table may have been made anew).
void note_import_alias(defn* alias) {
  alias->flags |= DF_MAYBE_IMPORT_ALIAS;
  file_imports.aliases.insert(alias);
}

bool is_import_alias(const defn* d) {
  return d && (d->flags & DF_MAYBE_IMPORT_ALIAS) && file_imports.aliases.count(d) != 0;
}

// The member classes made placeholders ahead of their declarations
// (semDeclareMemberClasses).
std::unordered_set<const defn*> members_made_ahead;
// The classes whose member classes were made ahead, with those members.
std::unordered_map<const defn*, std::vector<defn*>> made_ahead_of;

// The bases not known in the first pass whose member classes were learned
// ahead (learn_unknown_bases), each once.
std::unordered_set<const defn*> bases_learned;

// The package paths ("a/b/") of the package scopes met, "" for the global
// scope (the default package).
std::unordered_map<const scope*, std::string> package_paths;

const std::string& package_path_of(const scope* package) {
  auto found = package_paths.find(package);
  if (found != package_paths.end()) return found->second;
  std::string path;
  for (const scope* sc = package; sc && sc != st_get_global_scope() && sc->container; sc = sc->container->defin)
    path = std::string(sc->container->name ? sc->container->name : "") + "/" + path;
  return package_paths.emplace(package, std::move(path)).first->second;
}

// The answers of package_has_own_class, by package scope and interned name
// (a file asks for every class its on-demand imports list).
std::unordered_map<const scope*, std::unordered_map<const char*, bool>> own_class_answers;

// Whether the package of the scope `package` has a class `name` (a record's
// interned name) of its own, declared or not yet: one the invocation's
// sources declare there, or one the class path offers there. Such a class
// comes before the classes of on-demand imports and of java.lang.
bool package_has_own_class(const scope* package, const char* name) {
  if (!name) return false;
  auto [answer, asked] = own_class_answers[package].emplace(name, false);
  if (asked) {
    const std::string& path = package_path_of(package);
    answer->second = jav_own_source_declares(path + name) || jav_class_path_has_class(path, name);
  }
  return answer->second;
}

// An import's alias of `klass` in `here` (semAliasClass's `mode`): a new one
// names the class in the importing file only. A forward placeholder that a
// use in the package made is left as it is: what the import names does not
// change what the name means in other files, nor the class the package may
// declare under it. An on-demand import (mode 2) gives way to a class of the
// package itself, also one declared later in the run. Made while its file
// is not parsed (`aside`: the imports settled after the second phase), the
// new alias is set aside at once, to stand when its file's units are
// replayed.
defn* alias_for_file(scope* here, defn* klass, int mode, filedef* file, bool aside) {
  defn* before = st_get_defn_in_scope(klass->name, here, DK_TAG, 0);
  if (mode == 2 && package_has_own_class(here, klass->name)) return nullptr;
  if (before && (before->flags & DF_FORWARD)) mode = 1;
  defn* last = here->lastdefn;
  defn* alias = semAliasClass(here, klass, mode, false);
  if (!alias || alias == before || !file) return alias;
  file_imports.by_file[file].push_back(FileAlias{alias, here, last});
  note_import_alias(alias);
  if (aside) st_set_defin(alias, nullptr, false, last);
  return alias;
}

// The class an alias of `file`'s imports names by `name`, or null. The
// last alias of the name stands first when the file's aliases stand (a
// single-type import after an on-demand import of a namesake).
defn* file_alias_class(filedef* file, const char* name) {
  auto found = file_imports.by_file.find(file);
  if (found == file_imports.by_file.end()) return nullptr;
  for (auto a = found->second.rbegin(); a != found->second.rend(); ++a)
    if (a->alias->name && std::strcmp(a->alias->name, name) == 0) return aliased_class(a->alias);
  return nullptr;
}

// Names the first pass could not settle, because a class they depend on was
// not known yet: the simple class names of declarations (field, parameter
// and result types) that named no class, each with the class it was read in
// and its file; and the static imports of classes not known when their file
// was parsed. Both are settled once every class is (semSettleFirstPassNames).
struct PendingTypeName {
  typedecl* rename;
  defn* context;
  filedef* file;
};
struct PendingStaticImport {
  defn* klass;
  const char* member;
  scope* where;
  filedef* file;
};
struct FirstPassNames {
  std::vector<PendingTypeName> types;
  std::vector<PendingStaticImport> static_imports;
};
FirstPassNames first_pass_names;

bool has_bases(const scope* sc) {
  for (const PoolNode* n = sc && sc->derivedfrom ? sc->derivedfrom->first : nullptr; n; n = n->next)
    if (n->value.as<scope>()) return true;
  return false;
}

// A class placeholder that no declaration and no class file filled: no
// member and no base (every declared or read class has a base, Object at
// least, java.lang.Object itself aside).
bool is_unfilled_placeholder(const defn* d) {
  scope* members = members_of(d);
  return d && d->kind == DK_TAG && sem_kind(d->typeof) == DK_CLASS &&
         (!members || (!st_get_first_defn(members) && !has_bases(members)));
}

bool is_private_class(const defn* d) { return d && d->kind == DK_TAG && (d->modifiers & MOD_PRIVATE); }

bool is_package_level(const scope* sc) {
  return sc == st_get_global_scope() || (sc->container && sem_kind(sc->container->typeof) == DK_NAMESPACE);
}

// The class `sc` names `name` by: its own, else one its bases declare. A
// private class nested in a base is no member of the subclass, and it hides
// the namesakes of the base's own bases (WeakHashMap's private Entry hides
// Map.Entry from its subclasses): the bases' list is flat, so a private one
// anywhere among them leaves the name to the scopes around.
defn* member_class_in(scope* sc, const char* name) {
  if (defn* own = st_get_defn_in_scope(name, sc, DK_TAG, 0)) return own;
  defn* inherited = nullptr;
  for (PoolNode* n = sc->derivedfrom ? sc->derivedfrom->first : nullptr; n; n = n->next) {
    scope* base = n->value.as<scope>();
    defn* d = base ? st_get_defn_in_scope(name, base, DK_TAG, 0) : nullptr;
    if (is_private_class(d)) return nullptr;
    if (d && !inherited) inherited = d;
  }
  return inherited;
}

// The class `name` names from `from` outwards, scope by scope, each with its
// bases; with `members_only` the walk ends at the package (a member class
// of the classes around `from`, own or inherited, or null).
defn* class_seen_from(scope* from, const char* name, bool members_only) {
  for (scope* s = from; s; s = s->parent) {
    if (members_only && is_package_level(s)) return nullptr;
    if (defn* d = member_class_in(s, name)) return d->kind == DK_TYPEDEF ? aliased_class(d) : d;
  }
  return nullptr;
}

bool encloses(const scope* outer, const scope* sc) {
  for (; sc; sc = sc->parent)
    if (sc == outer) return true;
  return false;
}

// A private class nested in a base class is no member of its subclasses:
// when the token layer found one through a base scope, the name means what
// the scopes around give it (a nested class of the enclosing class, say).
defn* past_private_inherited(defn* d, scope* from) {
  if (!is_private_class(d) || !d->defin || !d->name || encloses(d->defin, from)) return d;
  defn* seen = class_seen_from(from, d->name, false);
  return seen ? seen : d;
}

// What a scope declares of a name, past the aliases the current file's
// imports put there: a qualified name (a.X) and a declaration name the
// package's own class, never the class a file imported. The import stands
// first when its file is parsed, so the scope's list is searched.
defn* past_import_aliases(defn* d) {
  if (!is_import_alias(d)) return d;
  if (!d->defin) return nullptr;
  // The name index lists the scope's records of the name (a package's
  // scope holds thousands of others): one that is no alias is the answer;
  // among several, the scope's order decides.
  const NameRecords own = st_records_in_scope(d->defin, d->name);
  defn* other = nullptr;
  int others = 0;
  for (uint32_t k = 0; k < own.count; k++)
    if (!is_import_alias(own.items[k])) {
      other = own.items[k];
      others++;
    }
  if (others <= 1) return other;
  for (defn* r = st_get_first_defn(d->defin); r; r = st_get_next_scope_defn(r))
    if (r->name && std::strcmp(r->name, d->name) == 0 && !is_import_alias(r)) return r;
  return nullptr;
}

// A simple name that found a class of another package through the scopes
// around (java.lang's, a base of the global scope) means the class of the
// file's own package of that name when the package has one: declared
// further on in the run, or offered by the class path. The package's
// record of the name (a placeholder when there is none yet) is the answer.
defn* own_package_class_first(defn* found, const char* name, SourcePos name_pos, int* force_class) {
  if (!found || !name || (found->kind != DK_TAG && found->kind != DK_TYPEDEF) || !found->defin) return found;
  scope* own = glbPackageScope ? glbPackageScope : st_get_global_scope();
  if (found->defin == own || !is_package_level(found->defin) || is_package(found)) return found;
  if (!package_has_own_class(own, found->name)) return found;
  if (defn* mine = past_import_aliases(st_get_defn_in_scope(name, own, DK_TAG, 0))) return mine;
  st_reopen_scope(own);
  *force_class = 1;
  return make_placeholder(name, name_pos, DK_CLASS);
}

// The member class `name` of the classes around the current scope, when a
// base of one of them was not known and is learned for it (below), else
// null.
defn* member_class_of_learned_bases(const char* name, int maybe_class);
// Learns a class not known yet (below); whether its member classes are
// known now.
bool learn_class(defn* klass, scope* members);

}  // namespace

// ---------------------------------------------------------------------------
// Name resolution

defn* semBuildQualId(defn* prefix, SourcePos prefix_pos, defn* token_def, const char* name, SourcePos name_pos,
                     int maybe_class) {
  scope* saved = st_get_current_scope();
  defn* const given_prefix = prefix;
  int prefix_is_package = 1;
  int force_class = maybe_class == 2;
  if (tr(TR_GENERAL)) trace_line(">semBuildQualId: %s", name ? name : "???");

  defn* result = nullptr;
  bool settled = false;
  bool nothing_named = false;
  if (prefix) {
    if (!(prefix->flags & DF_IMPORT_PENDING) && prefix->pos.line != 0) gen_typeref(prefix, prefix_pos);
    if (prefix->kind != DK_TAG) {
      // A variable, field or alias: its class takes its place.
      prefix_is_package = 0;
      symrec* prefix_type = st_get_typeof(prefix);
      prefix = sem_tag_of_type(prefix_type);
      if (!prefix) {
        // An array's members are its length and Object's methods, none of
        // them a field that some class declares under the name; a variable
        // of no known type (a lambda's parameter) names nothing either. The
        // token's definition is whatever the name meant elsewhere.
        const bool names_nothing = is_variable_kind(given_prefix->kind) &&
                                   (!prefix_type || sem_kind(prefix_type) == DK_ARRAY);
        result = names_nothing ? nullptr : token_def;
        settled = true;
        nothing_named = names_nothing;
      }
    }
    if (!settled && prefix->kind == DK_TAG) {
      st_reopen_scope(members_of(prefix));
      bool package = sem_kind(prefix->typeof) == DK_NAMESPACE;
      if (prefix->flags & DF_IMPORT_PENDING) {
        if (!package) javRequestImportFromDef(prefix, nullptr);
        if (package && class_named_in_import(prefix)) {
          st_set_type_kind(prefix->typeof, DK_CLASS);
          package = false;
        }
        gen_classref(prefix, prefix->pos, 1);
        prefix->flags &= ~DF_IMPORT_PENDING;
      }
      if (!package) prefix_is_package = 0;
    }
    if (!settled && name) result = past_import_aliases(st_get_defn_in_scope(name, st_get_current_scope(), 0, 1));
  } else if (defn* member = member_class_of_learned_bases(name, maybe_class)) {
    result = member;
  } else if (token_def && !is_package(token_def)) {
    result = past_private_inherited(token_def, st_get_current_scope());
    result = own_package_class_first(result, name, name_pos, &force_class);
  } else {
    scope* where;
    bool upper = name && std::isupper(static_cast<unsigned char>(name[0]));
    if (maybe_class == 2 || (maybe_class >= 1 && glbFirstProcessing && upper)) {
      where = glbPackageScope ? glbPackageScope : st_get_global_scope();
      force_class = 1;
    } else {
      where = st_get_global_scope();
      force_class = 0;
    }
    st_reopen_scope(where);
    if (name) result = st_get_defn_in_scope(name, where, 0, 1);
    if (force_class) result = own_package_class_first(result, name, name_pos, &force_class);
  }

  if (result && result->kind == DK_TYPEDEF) result = aliased_class(result);

  if (!result && name && !nothing_named) {
    if (prefix_is_package || maybe_class) {
      result = make_placeholder(name, name_pos, force_class ? DK_CLASS : DK_NAMESPACE);
    } else {
      result = st_add_defn(DK_STRUCTMEMB, name);
      st_set_pos(result, name_pos.file, name_pos.line, name_pos.column);
      st_add_typeof(result, sem_types.int_type);
    }
  }

  st_reopen_scope(saved);
  if (tr(TR_GENERAL))
    trace_line("<semBuildQualId: prefix=%lx/%s, name=%s, maybeClass=%d, forceClass=%d, prefixispackage=%d, def=%lx/%s",
               hx(given_prefix), name_or_unknown(given_prefix), name ? name : "???", maybe_class, force_class,
               prefix_is_package, hx(result), name_or_unknown(result));
  return result;
}

defn* semResolveClassRef(defn* def, PoolList* names, SourcePos pos, scope* package_scope) {
  defn* klass = def && def->kind == DK_TYPEDEF ? sem_tag_of_type(def->typeof) : def;
  if (!klass || !(klass->flags & DF_IMPORT_PENDING)) return nullptr;
  int mode = 1;
  if (sem_kind(klass->typeof) == DK_NAMESPACE) {
    st_set_type_kind(klass->typeof, DK_CLASS);
    if (!names || !names->first) {
      // A simple name that was taken for a package: a class of the
      // compilation unit's package (the global scope stands in for none).
      st_set_defin(klass, package_scope ? package_scope : st_get_global_scope());
      mode = 2;
    }
  }
  javRequestImportFromDef(klass, names);
  gen_classref(klass, pos, mode);
  klass->flags &= ~DF_IMPORT_PENDING;
  return nullptr;
}

defn* semVariableOfName(defn* def) {
  if (!def || !is_method_kind(def->kind)) return nullptr;
  defn* d = def;
  for (int step = 0; step < 100; step++) {
    d = st_get_next_defn(d, 1);
    if (!d) break;
    if (is_variable_kind(d->kind)) return d;
  }
  return nullptr;
}

defn* semMethodOfName(defn* def, bool qualified) {
  if (!def || !def->name || !is_variable_kind(def->kind)) return def;
  defn* method = qualified ? (def->defin ? st_get_defn_in_scope(def->name, def->defin, DK_FUNCTION, 1) : nullptr)
                           : st_get_defn(def->name, DK_FUNCTION);
  return method ? method : def;
}

defn* semTypeOfName(defn* def, PoolList* names, SourcePos pos) {
  if (!def || !def->name || def->kind == DK_TAG || def->kind == DK_TYPEDEF) return def;
  if (lst_count(names) != 1) return def;
  if (defn* type = st_get_defn(def->name, DK_TAG)) return type;
  return semBuildQualId(nullptr, SourcePos{}, nullptr, def->name, pos, 2);
}

int semTypeInScope(defn* def) {
  if (!def) return 0;
  int in_scope = st_is_defn_in_scope(def, st_get_current_scope());
  // Only an alias of the class makes it visible by its name: a name no alias
  // in a scope carries needs no lookup (this runs for every candidate field
  // of every name the replay finds no record of).
  if (!in_scope && def->name && st_name_has_alias_in_scope(def->name)) {
    defn* seen = st_get_defn(def->name, 0);
    in_scope = seen && seen->kind == DK_TYPEDEF && aliased_class(seen) == def;
  }
  if (tr(TR_GENERAL))
    trace_line("semTypeInScope: def=%s/%lx -> %s", name_or_unknown(def), hx(def), in_scope ? "TRUE" : "FALSE");
  return in_scope ? 1 : 0;
}

defn* semSuperClass(defn* def) {
  defn* klass = def && is_method_kind(def->kind) ? st_get_declin(def) : def;
  scope* members = members_of(klass);
  if (!members || !members->derivedfrom) return nullptr;
  // Each direct base enters the front of the list, so a class that
  // implements interfaces has the last one named there: its superclass is
  // the first base that is no interface (Object when it extends none). An
  // interface's own first base stays its answer.
  const bool of_interface = sem_kind(klass->typeof) == DK_TEMPLTYPE;
  defn* first = nullptr;
  for (PoolNode* n = members->derivedfrom->first; n; n = n->next) {
    scope* base = n->value.as<scope>();
    if (!base) continue;
    defn* owner = base->container;
    if (of_interface || !owner || sem_kind(owner->typeof) != DK_TEMPLTYPE) return owner;
    if (!first) first = owner;
  }
  return first;
}

namespace {
// The innermost package scope at or around `sc`, else the global scope.
scope* package_scope_around(scope* sc) {
  for (; sc; sc = sc->parent)
    if (is_package_level(sc)) return sc;
  return st_get_global_scope();
}
}  // namespace

scope* semPackageScope(defn* def) { return package_scope_around(def ? def->defin : nullptr); }

void semEnterDelayedPackage(scope* unit_scope) {
  // A unit of a class's block: its file's imports stand (a method's unit
  // names its file itself).
  defn* owner = unit_scope ? unit_scope->container : nullptr;
  int owner_kind = owner && owner->typeof ? owner->typeof->kind : 0;
  if (owner_kind == DK_CLASS || owner_kind == DK_TEMPLTYPE) {
    semActivateFileImports(owner->pos.file);
  } else if (lx_replaying) {
    // A unit of the package's scope (the annotation values of a top-level
    // class): the file of its first token, which the token layer restored.
    semActivateFileImports(lx_token.pos.file);
  }
  scope* package = package_scope_around(unit_scope);
  const char* text = package && package->container ? sem_text(package->container) : nullptr;
  glbClassPath = text ? text : "";
  glbPackagePath = glbClassPath;
}

// ---------------------------------------------------------------------------
// Classes and methods

namespace {

// A class's base: its member scope joins the new class's bases, with a type
// reference and a declaration relation at the name.
void add_base(defn* klass, const ClassSeq* e) {
  if (!e->def) return;
  st_add_derivedfrom(st_get_current_scope(), st_get_defof(sem_typeof(e->def)));
  gen_typeref(e->def, pos_of(e));
  gen_declref(klass, e->def, pos_of(e));
}

// Whether a comes before b in the same file.
bool before_in_file(const SourcePos& a, const SourcePos& b) {
  return a.file && a.file == b.file && (a.line < b.line || (a.line == b.line && a.column < b.column));
}

// A nested class's simple name used inside its enclosing class before the
// declaration (a field type, a parameter, another nested class's base, or
// the class's own header: `class R implements Comparable<R>`, a type
// parameter bound naming a later parameter) was taken in the first pass for
// a class of the package and became a forward placeholder there. The use
// lies inside the enclosing class, which is still open, so it meant this
// nested class: the placeholder becomes its alias, and the package-level
// written name it may have been given is no name of the nested class: the
// class keeps its own, and the alias takes it too. The use is bounded by the
// token being read, not by the class's name: the header after the name has
// been read already, while a placeholder further on in the file (made in
// the first pass, met again by a local class of a delayed body) is not this
// class's. The placeholder, or null when there is none.
defn* forward_use_inside_open_class(defn* klass) {
  if (!glbOpenClass || !klass->name) return nullptr;
  defn* used = st_get_defn_in_scope(klass->name, semPackageScope(klass), DK_TAG, 0);
  if (!used || !(used->flags & DF_FORWARD) || sem_kind(used->typeof) != DK_CLASS) return nullptr;
  if (!before_in_file(glbOpenClass->pos, used->pos) || !before_in_file(used->pos, lx_token.pos)) return nullptr;
  return used;
}

// The placeholder `used` that a use of the file made in the package, before
// `klass` was declared, becomes its alias. The alias stands in the package's
// scope, but only the file's own uses meant the class: like an import's
// alias it stands while its file is parsed, so that another file of the
// package naming the simple name (or declaring a class of it) reaches the
// package's class. The placeholder's import is withdrawn.
void alias_forward_use(defn* used, defn* klass, filedef* file) {
  scope* package = semPackageScope(used);
  semAliasClass(package, klass, 0);
  javWithdrawImport(used);
  if (!file) return;
  // Where the placeholder stands in the list is not known here: its first
  // leave walks the list, later ones follow the record noted when it went
  // back in.
  file_imports.by_file[file].push_back(FileAlias{used, package, nullptr});
  note_import_alias(used);
}

// Object, the base of every class that names none, is a placeholder until
// its class file is read: a class based on it asks for it as a class naming
// it would, so that its members (hashCode, equals ...) are known and the
// base relation names a class the database defines. When java.lang was
// looked for along the class path and not found, Object is not looked for
// again (its warning would only repeat java.lang's).
void request_implicit_base(defn* object, SourcePos pos) {
  if (!(object->flags & DF_IMPORT_PENDING)) return;
  if (glbJavaLangPackage && !(glbJavaLangPackage->flags & DF_FORWARD)) return;
  semResolveClassRef(object, nullptr, pos, glbPackageScope);
}

}  // namespace

defn* semCreateClass(const char* name, int type_kind, uint16_t modifiers, SourcePos pos, ClassSeq* extends,
                     ClassSeq* implements, bool own) {
  defn* klass = nullptr;
  bool reused = false;
  defn* found = name ? st_get_defn_in_scope(name, st_get_current_scope(), DK_TAG, 0) : nullptr;
  // An import's alias names a class of another package: a class declared
  // under that name is a class of its own.
  found = past_import_aliases(found);
  // A member class made ahead is the class's, not a method's type parameter
  // of its name.
  if (own && found && (!(found->flags & DF_FORWARD) || members_made_ahead.count(found))) found = nullptr;
  if (!name) {
    klass = st_add_defn(DK_TAG, sem_tag_name(0, nullptr, 0));
  } else if (found) {
    found->flags &= ~DF_FORWARD;
    // A tag's class or package record takes the new kind; another kind of
    // definition gets a new type record below (its rename is left alone).
    if (found->kind == DK_TAG && st_has_defof(sem_kind(found->typeof)))
      st_set_type_kind(found->typeof, type_kind);
    if (tr(TR_GENERAL))
      trace_line("semCreateClass: filling fwd decl for %s in scope %lx", name, hx(st_get_current_scope()));
    if (found->kind == DK_TAG && members_of(found)) {
      reused = true;
      // Bases learned ahead give way to the declaration's, in the order it
      // adds them (the first is the one `X.super` names).
      if (bases_learned.count(found) != 0) members_of(found)->derivedfrom = nullptr;
      st_reopen_scope(members_of(found));
      if (tr(TR_MACRO | TR_GENERAL)) {
        scope* cur = st_get_current_scope();
        trace_line("semCreateClass reuse def %lx/%s curscope=%lx nextscope=%lx parent-nextscope=%lx pkgscope=%lx "
                   "curclass=%lx",
                   hx(found), name, hx(cur), hx(cur->nextsibling), hx(cur->parent ? cur->parent->nextsibling : nullptr),
                   hx(glbPackageScope), hx(glbOpenClass));
      }
    } else {
      // An alias carries the written name of the class it named: the class
      // declared here is written under its own package.
      if (found->kind == DK_TYPEDEF) found->text = DefText{};
      st_set_kind(found, DK_TAG);
    }
    klass = found;
  } else {
    klass = st_add_defn(DK_TAG, name);
  }
  if (!reused) {
    typedecl* t = st_add_typedecl(type_kind);
    st_add_typeof(klass, t);
    st_add_scope(klass->name);
    st_add_defof(klass, t, st_get_current_scope());
  }
  st_set_pos(klass, pos.file, pos.line, pos.column);
  klass->modifiers = modifiers;

  // A nested class is visible by its simple name inside its enclosing class
  // and its subclasses (through their scopes), or through an import: it
  // takes no name in its package. Only a placeholder that a use inside the
  // enclosing class made there becomes its alias; an alias of every nested
  // class in the package let a namesake elsewhere (another class's nested
  // class, a class of the package an import names) take its place.
  defn* used_inside = glbOpenClass ? forward_use_inside_open_class(klass) : nullptr;
  if (used_inside) {
    alias_forward_use(used_inside, klass, pos.file);
    klass->text = DefText{};
  }
  gen_classdef(klass, type_kind);
  // Like any alias, the placeholder now carries the class's written name.
  if (used_inside && used_inside->kind == DK_TYPEDEF) used_inside->text = klass->text;

  defn* object = jav_builtins.object_class;
  if (!extends) {
    if ((type_kind == DK_CLASS || type_kind == DK_TEMPLTYPE) && object) {
      st_add_derivedfrom(st_get_current_scope(), members_of(object));
      if (klass != object) request_implicit_base(object, klass->pos);
      gen_declref(klass, object, klass->pos);
    }
  } else {
    for (ClassSeq* e = extends; e; e = e->next) add_base(klass, e);
  }
  for (ClassSeq* e = implements; e; e = e->next) add_base(klass, e);

  if (reused) klass->flags &= ~DF_FORWARD;
  return klass;
}

namespace {

// The path the invocation's own sources know a class by ("a/b/C$D"): its
// package's names and the names of the classes around it. False for a class
// inside a method (a local or anonymous class), which has no members there.
bool source_class_path(const defn* klass, std::string* path) {
  std::string classes = klass->name;
  std::string package;
  for (const scope* sc = klass->defin; sc && sc != st_get_global_scope(); sc = sc->container->defin) {
    const defn* owner = sc->container;
    if (!owner || !owner->name || owner->kind != DK_TAG) return false;
    int kind = sem_kind(owner->typeof);
    if (kind == DK_NAMESPACE)
      package = std::string(owner->name) + "/" + package;
    else if ((kind == DK_CLASS || kind == DK_TEMPLTYPE) && package.empty())
      classes = std::string(owner->name) + "$" + classes;
    else
      return false;
  }
  *path = package + classes;
  return true;
}

// The member classes of the class `klass` at `path`, whose member scope is
// `here`, made placeholders there, and theirs in theirs (`Outer.Inner.Leaf`
// may be named before Inner is declared). Each is written under the name
// its declaration will give it; it needs no import: the declaration fills
// it before the bodies are parsed.
void declare_member_classes(defn* klass, scope* here, const std::string& path) {
  const std::vector<std::string>* members = jav_own_member_classes(path);
  if (!members) return;
  const char* outer = sem_text(klass);
  for (const std::string& name : *members) {
    defn* member = st_get_defn_in_scope(name.c_str(), here, DK_TAG, 0);
    if (!member) {
      st_reopen_scope(here);
      member = make_placeholder(pool_strdup(name.c_str()), klass->pos, DK_CLASS);
      member->flags &= static_cast<uint8_t>(~DF_IMPORT_PENDING);
      members_made_ahead.insert(member);
      made_ahead_of[klass].push_back(member);
      if (outer) member->text = DefText{DefText::Kind::text, 0, pool_strcat3(outer, "#", member->name)};
    }
    if ((member->flags & DF_FORWARD) && member->kind == DK_TAG && members_of(member))
      declare_member_classes(member, members_of(member), path + "$" + name);
  }
  st_reopen_scope(here);
}

// Whether the invocation's sources declare the class at `path` ("a/b/C",
// "a/b/C$D"): such a class is filled by its declaration, never read from a
// class file.
bool own_sources_declare(const std::string& path) {
  size_t cut = path.rfind('$');
  if (cut == std::string::npos) return jav_own_source_declares(path);
  const std::vector<std::string>* members = jav_own_member_classes(path.substr(0, cut));
  return members && std::find(members->begin(), members->end(), path.substr(cut + 1)) != members->end();
}

bool is_upper_name(const std::string& name) { return !name.empty() && std::isupper(static_cast<unsigned char>(name[0])); }

// Whether the sources or the class path offer a top-level class `name` in
// the package `package` ("a/b/").
bool package_offers(const std::string& package, const std::string& name) {
  return own_sources_declare(package + name) || jav_class_path_has_class(package, name.c_str());
}

// A qualified name's class path: its packages up to the first upper-case
// name, that class, and `*rest` the index of the names after it (its
// member classes); "" when no upper-case name follows a package.
std::string qualified_path(const std::vector<std::string>& parts, size_t* rest) {
  size_t i = 0;
  while (i < parts.size() && !is_upper_name(parts[i])) i++;
  if (i == 0 || i >= parts.size()) return "";
  std::string package;
  for (size_t k = 0; k < i; k++) package += parts[k] + "/";
  *rest = i + 1;
  return package_offers(package, parts[i]) ? package + parts[i] : "";
}

std::vector<std::string> dotted_parts(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    size_t dot = text.find('.', from);
    parts.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) return parts;
    from = dot + 1;
  }
}

// The path ("a/b/C$D") of the class that a base name `written` of the
// source class `owner` ("p/Outer$Base") means, read before its file is:
// its first name is looked for among the member classes of the classes
// around it, then among the file's single-type imports, the package's own
// classes, the file's on-demand imports and java.lang, else it begins a
// qualified name. "" when neither the sources nor the class path offer one.
std::string source_base_path(const std::string& owner, const std::string& written) {
  std::vector<std::string> parts = dotted_parts(written);
  if (parts.empty() || parts[0].empty()) return "";
  const std::string& first = parts[0];
  const size_t slash = owner.rfind('/');
  const std::string package = slash == std::string::npos ? "" : owner.substr(0, slash + 1);
  std::string path;
  size_t rest = 1;
  for (std::string around = owner; path.empty();) {
    size_t cut = around.rfind('$');
    if (cut == std::string::npos || (slash != std::string::npos && cut < slash)) break;
    around.resize(cut);
    const std::vector<std::string>* members = jav_own_member_classes(around);
    if (members && std::find(members->begin(), members->end(), first) != members->end()) path = around + "$" + first;
  }
  const std::vector<std::string>* imports = jav_own_class_imports(owner);
  for (size_t i = 0; path.empty() && imports && i < imports->size(); i++) {
    std::vector<std::string> imported = dotted_parts((*imports)[i]);
    if (imported.back() != first) continue;
    size_t after = 0;
    path = qualified_path(imported, &after);
    for (; !path.empty() && after < imported.size(); after++) path += "$" + imported[after];
  }
  if (path.empty() && package_offers(package, first)) path = package + first;
  for (size_t i = 0; path.empty() && imports && i < imports->size(); i++) {
    const std::string& imported = (*imports)[i];
    if (imported.size() < 3 || imported.compare(imported.size() - 2, 2, ".*") != 0) continue;
    std::string on_demand = imported.substr(0, imported.size() - 2);
    std::replace(on_demand.begin(), on_demand.end(), '.', '/');
    if (package_offers(on_demand + "/", first)) path = on_demand + "/" + first;
  }
  if (path.empty() && package_offers("java/lang/", first)) path = "java/lang/" + first;
  if (path.empty() && !is_upper_name(first)) path = qualified_path(parts, &rest);
  for (; !path.empty() && rest < parts.size(); rest++) path += "$" + parts[rest];
  return path;
}

// The class at `path` ("a/b/C$D"): the record of each name, a placeholder
// made for a name that has none yet (a class with its import requested, as
// a source naming it would).
defn* class_at_path(const std::string& path, SourcePos pos) {
  const size_t slash = path.rfind('/');
  scope* sc = st_get_global_scope();
  defn* d = nullptr;
  for (size_t from = 0; from <= path.size();) {
    const bool is_class = slash == std::string::npos || from > slash;
    size_t end = path.find(is_class ? '$' : '/', from);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(from, end - from);
    from = end + 1;
    if (name.empty() || !sc) return nullptr;
    d = past_import_aliases(st_get_defn_in_scope(name.c_str(), sc, DK_TAG, 0));
    if (d && d->kind == DK_TYPEDEF) d = aliased_class(d);
    if (!d) {
      st_reopen_scope(sc);
      d = make_placeholder(pool_strdup(name.c_str()), pos, is_class ? DK_CLASS : DK_NAMESPACE);
      if (is_class) {
        semResolveClassRef(d, nullptr, pos, sc);
      } else {
        gen_classref(d, pos, 1);
        d->flags &= static_cast<uint8_t>(~DF_IMPORT_PENDING);
      }
    }
    sc = members_of(d);
  }
  return d;
}

bool learn_class_in(defn* klass, scope* members);

// The current scope is left as it was.
bool learn_class(defn* klass, scope* members) {
  scope* here = st_get_current_scope();
  bool known = learn_class_in(klass, members);
  st_reopen_scope(here);
  return known;
}

// A class `klass` (member scope `members`) that nothing filled yet, a base
// or a class a static import names: a class a later source of the
// invocation declares gets its member classes made ahead, as its own
// declaration will make them; another is read from the class path now.
// Either way a simple name in a class derived from it finds the member
// classes it inherits, before the imports and the package, as javac does.
// Whether its member classes are known now.
bool learn_class_in(defn* klass, scope* members) {
  bases_learned.insert(klass);
  std::string path;
  if (source_class_path(klass, &path) && own_sources_declare(path)) {
    if (tr(TR_GENERAL)) trace_line("learn_base: members of %s ahead", path.c_str());
    declare_member_classes(klass, members, path);
    // Its own bases, as its source names them, are its bases ahead: their
    // member classes are its members too (its declaration adds them again,
    // which changes nothing).
    const std::vector<std::string>* bases = jav_own_class_bases(path);
    for (size_t i = 0; bases && i < bases->size(); i++) {
      std::string base_path = source_base_path(path, (*bases)[i]);
      if (base_path.empty() || base_path == path) continue;
      scope* base = members_of(class_at_path(base_path, lx_token.pos));
      if (!base || base == members || sem_is_base_of(base, members)) continue;
      st_add_derivedfrom(members, base);
    }
    return true;
  }
  return jav_read_class_ahead(klass);
}

// Learns the bases of the class scope `sc` that are not known yet, and the
// bases those bring (the list of bases is flat, and grows as a base read
// names its own); whether any was.
bool learn_unknown_bases(scope* sc) {
  bool learned = false;
  for (bool again = true; again;) {
    again = false;
    for (PoolNode* n = sc->derivedfrom ? sc->derivedfrom->first : nullptr; n; n = n->next) {
      scope* base = n->value.as<scope>();
      defn* klass = base ? base->container : nullptr;
      // Object has no member classes: its class file is read in its turn.
      if (!klass || klass == jav_builtins.object_class || !is_unfilled_placeholder(klass)) continue;
      if (bases_learned.count(klass) != 0) continue;
      learn_class(klass, base);
      learned = again = true;
      break;
    }
  }
  return learned;
}

bool is_class_scope(const scope* sc) {
  int kind = sc->container ? sem_kind(sc->container->typeof) : 0;
  return sc->container && sc->container->kind == DK_TAG && (kind == DK_CLASS || kind == DK_TEMPLTYPE);
}

defn* member_class_of_learned_bases(const char* name, int maybe_class) {
  // An upper-case simple name of a declaration of the first pass, inside a
  // class: later a class's bases are all known.
  if (!glbFirstProcessing || maybe_class < 1 || glbNameContext == IMPORT || !glbOpenClass || !name ||
      !std::isupper(static_cast<unsigned char>(name[0])))
    return nullptr;
  // The classes around, from the innermost out, each with its members and
  // those it inherits; each class's unknown bases are learned before its
  // members are asked.
  bool learned = false;
  defn* found = nullptr;
  for (scope* s = st_get_current_scope(); s && !found && !is_package_level(s); s = s->parent) {
    if (is_class_scope(s) && learn_unknown_bases(s)) learned = true;
    found = member_class_in(s, name);
  }
  // Without a base learned, what the token layer found stands.
  if (!found || !learned) return nullptr;
  return found->kind == DK_TYPEDEF ? aliased_class(found) : found;
}

}  // namespace

void semDeclareMemberClasses(defn* klass) {
  if (!glbFirstProcessing || !klass || !klass->name) return;
  std::string path;
  if (source_class_path(klass, &path)) declare_member_classes(klass, st_get_current_scope(), path);
}

void semEndMemberClasses(defn* klass, SourcePos close) {
  auto made = made_ahead_of.find(klass);
  if (made == made_ahead_of.end()) return;
  // A member class whose declaration the parser lost (a header the grammar
  // lacks) stays a placeholder, yet what named it before or after names it
  // as the member. It is written as a class known by its name only, so that
  // those records still reach it.
  for (defn* member : made->second)
    if (member->kind == DK_TAG && (member->flags & DF_FORWARD)) gen_classref(member, close, 1);
  made_ahead_of.erase(made);
}

defn* semAliasClass(scope* sc, defn* klass, int mode, bool fill) {
  if (!sc || !klass || !klass->name) return nullptr;
  defn* alias = st_get_defn_in_scope(klass->name, sc, DK_TAG, 0);
  if (alias == klass) return nullptr;
  if (fill && alias && (alias->flags & DF_FORWARD)) {
    // The forward placeholder becomes the alias: whatever was derived from
    // it, or points to it, now reaches the class.
    st_add_base_to_derived(members_of(alias), members_of(klass));
    st_set_kind(alias, DK_TYPEDEF);
    // A class not written yet (a nested class declared after its first use)
    // takes the placeholder's written name. One that has a name already
    // keeps it, and the alias takes it: records of other files and of other
    // packages name the class so (an import of p.C meeting a placeholder C
    // that an unresolved on-demand import left in another package would
    // otherwise rename p.C after that package).
    if (sem_text(klass))
      alias->text = klass->text;
    else if (sem_text(alias))
      klass->text = alias->text;
    alias->flags &= ~DF_FORWARD;
  } else if (mode == 1 || (mode == 2 && !alias)) {
    alias = st_add_defn_in_scope(DK_TYPEDEF, klass->name, sc);
    alias->text = klass->text;
  } else {
    return nullptr;
  }
  st_add_typeof(alias, rename_of(klass));
  return alias;
}

PoolList* semCreateTypeParams(TypeParamSeq* params, bool of_method) {
  PoolList* made = nullptr;
  for (TypeParamSeq* e = params; e; e = e->next) {
    SourcePos pos = e->pos;
    // A variable of a bounded type parameter has the members of its bounds
    // (`E extends Comparable<E>`: a.compareTo(b)), so the bounds are its
    // bases, as a class's extends and implements lists are.
    defn* klass = semCreateClass(e->name, DK_CLASS, 0, pos, e->bounds, nullptr, of_method);
    gen_endaggr(klass, pos);
    st_close_scope();
    made = lst_append(made, klass);
  }
  return made;
}

defn* semCreateMethod(const char* name, symrec* result_type, uint16_t modifiers, SourcePos pos) {
  if (glbOpenClass && glbOpenClass->name && name && std::strcmp(glbOpenClass->name, name) == 0)
    name = pool_strcat2("@", name);
  defn* method = st_add_defn(DK_FUNCTION, name);
  typedecl* functype = st_add_typedecl(DK_FUNCTYPE);
  st_add_typeof(functype, result_type);
  st_add_typeof(method, functype);
  st_set_pos(method, pos.file, pos.line, pos.column);
  if (glbOpenClass && sem_kind(glbOpenClass->typeof) == DK_TEMPLTYPE) modifiers |= MOD_ABSTRACT;
  method->modifiers = modifiers;
  st_add_scope(method->name);
  st_add_defof(method, functype, st_get_current_scope());
  if (glbOpenClass) st_set_declin(method, glbOpenClass);
  if (!glbOpenDef) lx_stmt_lines = 1;
  return method;
}

ClassSeq* semEnumBase(SourcePos pos) {
  defn* base = javEnumClass();
  if (!base) return nullptr;
  if (base->kind == DK_TYPEDEF) base = aliased_class(base);
  if (!base) return nullptr;
  if (base->flags & DF_IMPORT_PENDING) {
    javRequestImportFromDef(base, nullptr);
    gen_classref(base, pos, 1);
    base->flags &= ~DF_IMPORT_PENDING;
  }
  auto* e = static_cast<ClassSeq*>(pool_alloc(sizeof(ClassSeq), TAG_NAMESEQ));
  *e = ClassSeq{nullptr, base, pos.file, pos.line, pos.column};
  return e;
}

void semDeclareEnumMethods(defn* klass, SourcePos pos) {
  if (!klass) return;
  defn* saved = glbOpenDef;
  const uint16_t modifiers = MOD_PUBLIC | MOD_STATIC;
  symrec* array = semMakeType(rename_of(klass), 1, nullptr, pos);
  glbOpenDef = semCreateMethod("values", array, modifiers, pos);
  gen_def(glbOpenDef, nullptr, glbClassPath);
  gen_params(glbOpenDef);
  st_close_scope();
  glbOpenDef = semCreateMethod("valueOf", rename_of(klass), modifiers, pos);
  semDeclareParam("name", jav_builtins.string_ref, 0, 0, pos, nullptr);
  gen_def(glbOpenDef, nullptr, glbClassPath);
  gen_params(glbOpenDef);
  st_close_scope();
  glbOpenDef = saved;
}

void semAdoptDefinitions(PoolList* defs) {
  scope* here = st_get_current_scope();
  for (PoolNode* n = defs ? defs->first : nullptr; n; n = n->next)
    if (defn* d = n->value.as<defn>()) st_set_defin(d, here);
}

defn* semFindConstructor(defn* klass) {
  if (tr(TR_GENERAL)) trace_line("semFindConstructor %s/%lx", name_or_unknown(klass), hx(klass));
  if (!klass) return nullptr;
  defn* target = sem_rename_target(klass);
  if (!target || target->kind != DK_TAG) return nullptr;
  std::string name = std::string("@") + (target->name ? target->name : "");
  defn* ctor = st_get_defn_in_scope(name.c_str(), members_of(target), 0, 0);
  if (tr(TR_GENERAL)) trace_line("semFindConstructor -> %s/%lx", name_or_unknown(ctor), hx(ctor));
  return ctor;
}

defn* semClassInitFunction(defn* klass, uint16_t modifiers) {
  const char* name = pool_strcat2(klass && klass->name ? klass->name : "???",
                                  (modifiers & MOD_STATIC) ? "$staticinit" : "$init");
  if (!st_get_defn(name, DK_FUNCTION)) {
    typedecl* functype = st_add_typedecl(DK_FUNCTYPE);
    st_add_typeof(functype, sem_types.void_type);
    defn* init = st_add_defn(DK_FUNCTION, name);
    st_add_typeof(init, functype);
    st_set_pos(init, lx_token.pos.file, lx_token.pos.line, lx_token.pos.column);
  }
  return nullptr;
}

symrec* semMakeType(symrec* type, int dimensions, PoolList* names, SourcePos pos) {
  if (defn* d = sem_as_defn(type); d && d->kind >= DK_FUNCTION) {
    if (names && names->first) semResolveClassRef(d, names, pos, glbPackageScope);
    gen_typeref(d, pos);
    typedecl* rename = rename_of(d);
    semNoteFirstPassType(rename, names, pos);
    type = rename;
  }
  for (int i = 0; i < dimensions; i++) {
    typedecl* array = st_add_typedecl(DK_ARRAY);
    st_add_typeof(array, type);
    type = array;
  }
  return type;
}

void semRetargetFieldTypes(defn* klass) {
  if (!klass || !klass->name) return;
  const char* text = sem_text(klass);
  for (defn* d = st_get_first_defn(st_get_current_scope()); d; d = st_get_next_scope_defn(d)) {
    if (d->kind != DK_STRUCTMEMB || sem_kind(d->typeof) != DK_RENAME) continue;
    auto* rename = static_cast<typedecl*>(d->typeof);
    defn* target = sem_as_defn(rename->typeof);
    if (!target || target == klass || !target->name || std::strcmp(target->name, klass->name) != 0) continue;
    // The same written entity under two records is not another class; but
    // a placeholder that became this class's alias shares its written name
    // only since the declaration, after the field was written.
    const char* other = sem_text(target);
    bool alias = target->kind == DK_TYPEDEF && aliased_class(target) == klass;
    if (!alias && text && other && std::strcmp(text, other) == 0) continue;
    st_add_typeof(rename, klass);
    gen_typeref(klass, d->pos);
  }
}

scope* semEnterPackage(defn* package, SourcePos pos) {
  if (!package) {
    st_reopen_scope(st_get_global_scope());
    glbClassPath = "";
    glbPackagePath = "";
    return st_get_current_scope();
  }
  st_reopen_scope(members_of(package));
  gen_classref(package, pos, 1);
  const char* text = sem_text(package);
  glbClassPath = text ? text : "";
  glbPackagePath = glbClassPath;
  package->flags &= ~DF_IMPORT_PENDING;
  return st_get_current_scope();
}

// ---------------------------------------------------------------------------
// Variables

namespace {

defn* declare(int kind, const char* name, symrec* type, int dimensions, uint16_t modifiers, SourcePos pos) {
  defn* d = st_add_defn(kind, name);
  st_set_pos(d, pos.file, pos.line, pos.column);
  if (dimensions > 0) type = semMakeType(type, dimensions, nullptr, pos);
  st_add_typeof(d, type);
  d->modifiers = modifiers;
  return d;
}

}  // namespace

defn* semDeclareLocal(const char* name, symrec* type, int dimensions, uint16_t modifiers, SourcePos pos,
                      int has_init, expdesc* init) {
  defn* d = declare(DK_VARIABLE, name, type, dimensions, modifiers, pos);
  if (init) sem_attach_init(d, init, pos.file, pos.line, pos.column);
  gen_def(d, glbOpenDef, glbClassPath);
  qcm_addop(d);
  if ((has_init || init) && d->init && (modifiers & MOD_STATIC)) gen_addinitexpr(d->init);
  return d;
}

defn* semDeclareParam(const char* name, symrec* type, int dimensions, uint16_t modifiers, SourcePos pos,
                      expdesc* init) {
  defn* d = declare(DK_PARAMETER, name, type, dimensions, modifiers, pos);
  if (init) sem_attach_init(d, init, pos.file, pos.line, pos.column);
  return d;
}

defn* semDeclareField(const char* name, symrec* type, int dimensions, uint16_t modifiers, SourcePos pos,
                      int has_init) {
  defn* d = declare(DK_STRUCTMEMB, name, type, dimensions, modifiers, pos);
  if (has_init)
    d->flags |= DF_HAS_INIT;
  else
    d->flags &= ~DF_HAS_INIT;
  gen_field(d, glbClassPath, pos);
  qcm_addop(d);
  return d;
}

// ---------------------------------------------------------------------------
// Imports

namespace {

// A static import names the class's static member classes, interfaces and
// enums too: all of them (`import static p.O.*`, only where the name is free,
// as an on-demand import) or the one of the member's name (`import static
// p.O.L`, as a single-type import), in the importing file only. A class not
// known yet (a source later in the run, a class file read in the second
// phase) has its member classes imported once every class is (`settling`).
// A private nested class is no member to import.
void import_member_classes(defn* klass, const char* member, scope* here, filedef* file, bool settling) {
  // A class not known yet is learned at once (a later source's member
  // classes made ahead, a class file read), so that the file's own
  // declarations find its member classes (`implements LoadStoreParameter`
  // under `import static java.security.KeyStore.*`), as javac does.
  bool known = !(klass->flags & DF_FORWARD);
  if (!known && !settling) known = learn_class(klass, members_of(klass));
  if (!known) {
    if (!settling) first_pass_names.static_imports.push_back(PendingStaticImport{klass, member, here, file});
    return;
  }
  for (defn* nested = st_get_first_defn(members_of(klass)); nested; nested = st_get_next_scope_defn(nested)) {
    int kind = sem_kind(nested->typeof);
    if (nested->kind != DK_TAG || (kind != DK_CLASS && kind != DK_TEMPLTYPE)) continue;
    if (!nested->name || is_private_class(nested)) continue;
    if (member && std::strcmp(nested->name, member) != 0) continue;
    int mode = member ? 1 : 2;
    // Settled late, an on-demand import also stands before a placeholder
    // the file's own first pass made of the name, which no class filled.
    if (settling && !member) {
      defn* before = st_get_defn_in_scope(nested->name, here, DK_TAG, 0);
      if (!before || is_unfilled_placeholder(before)) mode = 1;
    }
    alias_for_file(here, nested, mode, file, settling);
  }
}

// A simple class name read in the first pass names the member class of its
// name of the class around it (its own or inherited), else the class an
// import of its file names: an alias the first pass did not see was made
// since, by a static import of a class not known then (a single member
// named shadows the package's class, all members only a placeholder that
// nothing filled).
void settle_type_name(const PendingTypeName& t) {
  defn* target = sem_as_defn(t.rename->typeof);
  if (!target || target->kind != DK_TAG || !target->name) return;
  scope* members = members_of(t.context);
  defn* seen = class_seen_from(members, target->name, true);
  // A member class met through a base gives way only to one of the classes
  // around the name, declared after its use: another base's namesake was
  // there to be met in the first pass.
  if (target->defin && !is_package_level(target->defin)) {
    if (seen && seen->defin && encloses(seen->defin, members)) st_add_typeof(t.rename, seen);
    return;
  }
  if (!seen) seen = file_alias_class(t.file, target->name);
  if (seen && seen != target) st_add_typeof(t.rename, seen);
}

}  // namespace

void semImportClass(defn* def, PoolList* names, SourcePos pos) {
  if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA))
    trace_line("semImportClass: def=%lx, name=%s, idseq#=%d", hx(def), name_or_unknown(def), lst_count(names));
  if (!def) return;
  package_becomes_class(def);
  gen_import(def, pos);
  scope* here = st_get_current_scope();
  if (def->defin != here && def->name) alias_for_file(here, def, 1, pos.file, false);
  if (names && names->first) javRequestImport(names);
}

void semActivateFileImports(filedef* file) {
  if (file == file_imports.active) return;
  // The aliases leave last in first out: each then still follows the record
  // it followed when it went in, and leaves without a walk of the scope.
  if (file_imports.active) {
    std::vector<FileAlias>& aliases = file_imports.by_file[file_imports.active];
    for (auto a = aliases.rbegin(); a != aliases.rend(); ++a)
      if (a->alias->defin == a->where) st_set_defin(a->alias, nullptr, false, a->before);
  }
  file_imports.active = file;
  if (!file) return;
  auto found = file_imports.by_file.find(file);
  if (found == file_imports.by_file.end()) return;
  // An import stands before the package's own class of its name.
  for (FileAlias& a : found->second)
    if (!a.alias->defin) {
      a.before = a.where->lastdefn;
      st_set_defin(a.alias, a.where, true);
    }
}

void semResetFileImports() {
  // The symbol table may have been made anew: its records are not touched.
  file_imports.active = nullptr;
  file_imports.by_file.clear();
  file_imports.aliases.clear();
  first_pass_names = FirstPassNames{};
  package_paths.clear();
  own_class_answers.clear();
  members_made_ahead.clear();
  made_ahead_of.clear();
  bases_learned.clear();
}

void semNoteFirstPassType(typedecl* rename, PoolList* names, SourcePos pos) {
  if (!glbFirstProcessing || !glbOpenClass || !rename || lst_count(names) != 1) return;
  defn* target = sem_as_defn(rename->typeof);
  if (!target || target->kind != DK_TAG || !target->defin) return;
  // A placeholder the name made in the file's own package (not a class an
  // import names), or a member class met through a base (the open class's
  // own namesake may be declared further on).
  scope* package = glbPackageScope ? glbPackageScope : st_get_global_scope();
  bool placeholder =
      target->defin == package && ((target->flags & DF_FORWARD) || is_unfilled_placeholder(target));
  int holder = target->defin->container ? sem_kind(target->defin->container->typeof) : 0;
  bool inherited =
      (holder == DK_CLASS || holder == DK_TEMPLTYPE) && !encloses(target->defin, members_of(glbOpenClass));
  if (placeholder || inherited) first_pass_names.types.push_back(PendingTypeName{rename, glbOpenClass, pos.file});
}

void semSettleFirstPassNames() {
  // The imports first: a name may be settled by a static import's alias.
  std::vector<PendingStaticImport> imports;
  imports.swap(first_pass_names.static_imports);
  for (const PendingStaticImport& s : imports) import_member_classes(s.klass, s.member, s.where, s.file, true);
  for (const PendingTypeName& t : first_pass_names.types) settle_type_name(t);
  first_pass_names = FirstPassNames{};
}

void semImportStatic(defn* def, PoolList* names, SourcePos pos, const char* member) {
  if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA))
    trace_line("semImportStatic: def=%lx, name=%s, idseq#=%d", hx(def), name_or_unknown(def), lst_count(names));
  if (!def) return;
  package_becomes_class(def);
  gen_import(def, pos);
  if (names && names->first) javRequestImport(names);
  javRequestStaticImport(def, member, st_get_current_scope());
  import_member_classes(def, member, st_get_current_scope(), pos.file, false);
}

int semImportPackage(defn* package, PoolList* names, SourcePos pos) {
  PoolList* classes = nullptr;
  if (java_seams.javFindClassList(package, name_seq_of(names, pos), pos, &classes) != 0) return 1;
  if (package) gen_classref(package, pos, 1);
  scope* here = st_get_current_scope();
  for (PoolNode* n = classes ? classes->first : nullptr; n; n = n->next) {
    defn* klass = n->value.as<defn>();
    if (!klass || klass->defin == here || !klass->name) continue;
    // Like a single-type import's, a new alias names the class in its own
    // file only: another file of the package, or a class of the package
    // declared under the name, does not take the imported class for its own.
    alias_for_file(here, klass, 2, pos.file, false);
  }
  return 0;
}

}  // namespace jv
