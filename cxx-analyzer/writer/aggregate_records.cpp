// Aggregate heads and blocks: a struct, union, class or enumeration with a
// body is a head record followed by a block that holds its members, so the
// loader sees the members as contained in the aggregate.
//
// The parser opens the block when the body begins (`gen_begin_aggr`, whose
// answer becomes its current path) and closes it at the closing brace
// (`gen_endaggr`). An aggregate defined inside a declaration and met as a
// type of its own gets its members written inline, once per members scope.
// Under -uaggr every opened block is kept in the unique-aggregate table for
// the whole run, so that a compilation that meets the same aggregate at the
// same place again (a header under -msrc) links to the path it was first
// written under instead of writing a second one.
#include <cstring>
#include <string>
#include <unordered_set>

#include "def_records.h"
#include "diag.h"
#include "filedef.h"
#include "pool.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "token.h"
#include "unique_aggr.h"
#include "writer_hooks.h"
#include "writer_state.h"
#include "reread_filter.h"

namespace {

constexpr int kAnonDepthMax = 20;  // nesting of unnamed aggregates written under -trkmem

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

std::string str(const char* text) { return text ? text : ""; }

VdbPos at(SourcePos pos) { return VdbPos{pos.line, pos.column}; }

bool outside_bodies() { return !gen_in_function() && gen_block_depth() == 0; }

// The class whose members were last written on behalf of a function.
defn* class_guard = nullptr;

// A class's template parameter among its members. The bit that marks one
// marks a conversion function on a function's record: written again in a
// member template's block, `operator bool` opened a body block nothing
// closed, and the member template's own lines went into it.
bool is_class_template_param(const defn* d) {
  if (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL) return false;
  return (d->flags & (d->kind == DK_TAG ? TAG_TEMPLATE_PARAM : VAR_TEMPLATE_PARAM)) != 0;
}

// The members scopes written inline in this compilation. Scopes live in the
// compilation pool, so the set is emptied whenever the pool was released.
std::unordered_set<const scope*>& written_scopes() {
  static std::unordered_set<const scope*> scopes;
  static uint64_t seen = 0;
  if (pool_released_since(seen)) scopes.clear();
  return scopes;
}

void close_block(typedecl* type, int end_line) {
  vdb_select(".");
  vdb_attr('e', type && type->pos.line ? type->pos.line : end_line);
  vdb_block_close();
}

// The token layer reads up to two tokens ahead to tell what a name is, so
// the file included right after the opening brace of an aggregate may be
// entered before the aggregate's head is reduced (a struct nested in
// another, "struct conv {" followed by "#include"). With a database per
// file the head and its block still belong to the includer, whose closing
// brace closes the block: the includer's stream while the tag's file is the
// one that included the current file, else null.
FILE* includer_stream_of(const defn* tag) {
  const filedef* file = tag->pos.file;
  if (!gen.sepfile || gen.replay || !file || file == gen.curfile || file->state != kFileOpen || !file->dbname)
    return nullptr;
  return gen_is_database_stream(gen.vdbprev, file->dbname) ? gen.vdbprev : nullptr;
}

UniqueAggrEntry* find_unique(filedef* file, int32_t line, int32_t column, const char* name) {
  for (int32_t i = 0; i < glbUniqueAggr.count; i++) {
    UniqueAggrEntry& e = glbUniqueAggr.entries[i];
    if (e.file == file && e.line == line && e.column == column && std::strcmp(e.name, name) == 0) return &e;
  }
  return nullptr;
}

void add_unique(defn* tag, const char* path) {
  UniqueAggrTable& t = glbUniqueAggr;
  if (t.count >= t.capacity) {
    int32_t growth = t.growth > 0 ? t.growth : 1000;
    t.entries = static_cast<UniqueAggrEntry*>(xrealloc(t.entries, sizeof(UniqueAggrEntry) * (t.capacity + growth)));
    t.capacity += growth;
  }
  UniqueAggrEntry& e = t.entries[t.count++];
  e.file = tag->pos.file;
  e.line = tag->pos.line;
  e.column = tag->pos.column;
  e.name = xstrdup(str(tag->name).c_str());
  e.path = xstrdup(path);
}

}  // namespace

typedecl* gen_unnamed_aggregate(symrec* type) {
  if (type && type->kind == DK_RENAME) {
    defn* tag = st_as_defn(static_cast<typedecl*>(type)->typeof);
    if (!tag || tag->kind != DK_TAG || !(tag->flags & TAG_UNNAMED)) return nullptr;
    type = tag->typeof;
  }
  typedecl* t = st_as_typedecl(type);
  return t && t->kind >= DK_STRUCT ? t : nullptr;
}

void gen_reset_class_guard() { class_guard = nullptr; }

const char* AggregateDef(char kind_letter, defn* tag, const char* path, int mode) {
  SourcePos pos = tag->pos;
  std::string n = str(tag->name);
  std::string p;
  bool nested = false;
  if (!gen_is_cpp()) {
    p = n.find('@') != std::string::npos ? "." : outside_bodies() ? "|" : "^";
  } else {
    p = ".";
    if (path && *path && isNestedAggrOtherFile(tag)) {
      nested = true;
      p = path;
      const char* occurrence = tag->text ? std::strstr(path, tag->text) : nullptr;
      if (occurrence) {
        size_t at_char = static_cast<size_t>(occurrence - path);
        p = at_char <= 1 ? "." : std::string(path, at_char - 1);
      }
    }
  }
  std::string w;
  if (gen_is_cpp() && gen_in_namespace(tag, nullptr) && mode != 1)
    w = std::string(gen_namespace_path()) + "/" + gen_aggrname(tag);
  else
    w = tag->text ? tag->text : gen_aggrname(tag);
  std::string s;
  if (w == n) {
    if (!n.empty() && n[0] == '#' && n.find('@') == std::string::npos) s = n.substr(1);
  } else {
    s = !n.empty() && n[0] == '#' ? n.substr(1) : n;
  }
  if (maint_bit(0))
    trace_line("AggregateDef kind=%d, def=%lx, path=%s, mode=%d, username=%s, aggrname=%s, prefix=%s", kind_letter,
               hex(tag), path ? path : "", mode, n.c_str(), w.c_str(), p.c_str());
  const char* shown = s.empty() ? nullptr : s.c_str();
  if (!w.empty() && w[0] == '/') {
    vdb_entity2('G', kind_letter, w.c_str(), shown);
    vdb_link('C', "|", VdbQuote::as_needed, "@", VdbQuote::as_needed);
    vdb_attr_pos('l', at(pos));
  } else if (!(tag->flags & (TAG_DLLEXPORT | TAG_DLLIMPORT))) {
    vdb_entity2('G', kind_letter, (p + "/" + w).c_str(), shown);
    vdb_attr_pos('l', at(pos));
    if (nested) vdb_link('C', "|", VdbQuote::as_needed, "@", VdbQuote::as_needed);
  } else {
    vdb_entity2('I', kind_letter, ("./" + w).c_str(), shown);
    VdbPos here = at(pos);
    vdb_mlink('q', "|", VdbQuote::as_needed, &here);
    vdb_attr_pos('l', here);
  }
  if (tag->flags & TAG_UNNAMED) vdb_attr('k', 8);
  gen_filecrc(pos.file, gen_current_function(), path, w.c_str());
  return pool_strdup(w.c_str());
}

char* gen_begin_aggr(defn* tag, int kind, const char* path) {
  if (!tag) return pool_strdup("");
  bool anon = tag->name && std::strchr(tag->name, '@');
  bool had_name = tag->text != nullptr;
  if (!tag->text) {
    const char* a = gen_aggrname(tag);
    tag->text = outside_bodies() || anon ? const_cast<char*>(a) : gen_uniquename("", a, tag->pos);
  }
  std::string w = tag->text;
  std::string newpath;
  if (w[0] == '/' || w[0] == '^') {
    newpath = w;
  } else {
    size_t slash = w.rfind('/');
    std::string last = slash == std::string::npos ? w : w.substr(slash + 1);
    // A class local to a function body in a namespace stands in the
    // function's block, which no path through the namespace reaches: like
    // one at file level it is named by its unique name alone.
    bool local_in_namespace = !outside_bodies() && path && *path && std::strcmp(path, gen_namespace_path()) == 0;
    if (gen_is_cpp() || anon)
      newpath = !path || !*path || local_in_namespace || isNestedAggrOtherFile(tag) ? "/" + last
                                                                                    : std::string(path) + "/" + last;
    else
      newpath = (outside_bodies() ? "/" : "^/") + last;
  }
  if (maint_bit(0))
    trace_line("gen_begin_aggr def=%lx path=%s isAnon=%d newpath=%s", hex(tag), path && *path ? path : "--", anon,
               newpath.c_str());
  if (!gen.curfile) {
    tag->text = pool_strdup(newpath.c_str());
    return tag->text;
  }
  if (gen_linefilter(tag->pos.file ? tag->pos.file : gen.curfile, tag->pos.line)) {
    UniqueAggrEntry* e = glbUniqueAggr.count ? find_unique(tag->pos.file, tag->pos.line, tag->pos.column,
                                                            str(tag->name).c_str())
                                             : nullptr;
    if (e && newpath != e->path) {
      gen_reopen();
      VdbPos p = at(tag->pos);
      vdb_link('h', newpath.c_str(), VdbQuote::always, e->path, VdbQuote::always, &p);
      tag->text = pool_strdup(e->path);
    } else {
      tag->text = pool_strdup(newpath.c_str());
    }
    return tag->text;
  }
  gen_reopen();
  FILE* included = gen.vdb;
  FILE* includer = includer_stream_of(tag);
  if (includer) {
    vdb_filter_bypass(true);
    gen.vdb = includer;
  }
  typedecl* type = st_as_typedecl(tag->typeof);
  bool aggregate = kind == DK_STRUCT || kind == DK_UNION || kind == DK_CLASS;
  char letter = aggregate && (tag->flags & TAG_TEMPLATE) ? 'l' : gen_kind_name(kind)[0];
  if (aggregate && (tag->flags & TAG_TEMPLATE)) {
    bool forward = (tag->flags & TAG_TEMPLATE_FORWARD) != 0;
    if (maint_bit(0)) trace_line("gen_begin_attr decide def/ref template def=%lx isfwddecl=%d", hex(tag), forward);
    if (!had_name || !gen_members_of(type) || forward)
      AggregateDef('l', tag, path, 0);
    else
      gen_inst(tag, 'l', 'i', tag->pos, nullptr);
  } else {
    AggregateDef(letter, tag, path, 0);
  }
  vdb_block_open("@");
  gen.aggrdepth++;
  if (opt_uaggr) add_unique(tag, newpath.c_str());
  tag->text = pool_strdup(newpath.c_str());
  std::string name = str(tag->name);
  std::string shown = !name.empty() && name[0] == '#' && name.find('@') == std::string::npos ? name.substr(1) : "";
  gen.open_aggregates.push_back({tag->pos.file ? tag->pos.file : gen.curfile, newpath, letter, shown});
  if (includer) {
    // The included file names the aggregate by an instance, as it names
    // those open when it was entered (open_aggregate_entry).
    gen.vdb = included;
    if (newpath[0] == '/') vdb_entity2('I', letter, newpath.c_str(), shown.empty() ? nullptr : shown.c_str());
    vdb_filter_bypass(false);
  }
  return tag->text;
}

void gen_endaggr(defn* tag, SourcePos close) {
  if (!tag || !gen_writing(tag)) return;
  gen_reopen();
  typedecl* type = st_as_typedecl(tag->typeof);
  close_block(type, close.line);
  // The position a typedef-named tag's type gets is the empty one: no
  // position was saved for it.
  if ((tag->flags & TAG_UNNAMED) && type) st_set_pos(type, nullptr, 0, 0);
  if (gen.aggrdepth > 0) gen.aggrdepth--;
  if (!gen.open_aggregates.empty()) gen.open_aggregates.pop_back();
}

void gen_inline_aggr(typedecl* type, const char* name, const char* parent, SourcePos pos, int restore) {
  scope* members = gen_members_of(type);
  if (!members || !written_scopes().insert(members).second) return;
  bool block = gen_writing(pos);
  if (block) {
    gen_reopen();
    vdb_block_open("@");
  }
  std::string path = str(parent) + "/" + str(name);
  for (defn* d = st_get_first_defn(members); d; d = d->scopenext) {
    if (d->kind == DK_TAG) {
      if (block) vdb_link('C', ".", VdbQuote::as_needed, gen_defname(d), VdbQuote::as_needed);
      continue;
    }
    gen_def(d, gen_current_function(), path.c_str());
    typedecl* t = st_as_typedecl(d->typeof);
    defn* tag = t && t->kind == DK_RENAME ? st_as_defn(t->typeof) : nullptr;
    if (block && tag && tag->kind == DK_TAG && (tag->flags & TAG_UNNAMED))
      vdb_link('C', ".", VdbQuote::as_needed, gen_defname(tag), VdbQuote::as_needed);
  }
  if (block && gen_writing(pos)) close_block(type, pos.line);
  if (restore) st_set_pos(type, nullptr, 0, 0);
}

void gen_anonmember(defn* first, const char* prefix, SourcePos pos, int depth) {
  if (depth >= kAnonDepthMax) return;
  for (defn* d = first; d; d = d->scopenext) {
    if (d->kind != DK_STRUCTMEMB) continue;
    std::string name = str(prefix) + "." + gen_defname(d);
    if (!opt_fptronly || gen_is_fptr_defn(d)) {
      std::string text = gen_type(d->typeof, nullptr, nullptr, pos);
      vdb_entity('C', gen_variable_letter(d), ("./" + name).c_str());
      vdb_attr('s', gen_access_bits(d));
      vdb_attr_pos('l', at(pos));
      VdbPos p = at(pos);
      vdb_link('h', "@", VdbQuote::as_needed, text.c_str(), VdbQuote::as_needed, &p);
    }
    typedecl* inner = gen_unnamed_aggregate(d->typeof);
    scope* members = gen_members_of(inner);
    if (members && st_get_first_defn(members))
      gen_anonmember(st_get_first_defn(members), (str(prefix) + "." + str(d->name)).c_str(), pos, depth + 1);
  }
}

void gen_class_members(defn* cls, defn* writing) {
  // A member template written from here writes its class's members again:
  // the class being written is not entered a second time (a conversion
  // function template defined in its class recursed without end).
  if (!opt_types || !cls || cls == class_guard || gen_defined_in_later_database(cls)) return;
  defn* outer = class_guard;
  scope* members = gen_members_of(st_as_typedecl(cls->typeof));
  for (defn* d = members ? st_get_first_defn(members) : nullptr; d; d = d->scopenext) {
    if (!is_class_template_param(d) || d == cls || d == outer || d == writing) continue;
    class_guard = cls;
    // Written again in the function's block, a non-type parameter takes a
    // path there ("/_Nb"); its uses still name the record of its class.
    char* text = d->text;
    gen_def(d, nullptr, "");
    if (text) d->text = text;
  }
  class_guard = outer;
}

void gen_scope_members(defn* def, scope* sc) {
  if (!opt_types || !sc) return;
  std::string saved = gen_namespace_path();
  if (gen_hooks.set_namespace_path) gen_hooks.set_namespace_path("");
  const char* parent = def ? gen_defname(def) : "";
  for (defn* d = st_get_first_defn(sc); d; d = d->scopenext)
    if (d->flags & 0x02) gen_def(d, nullptr, parent);
  if (gen_hooks.set_namespace_path) gen_hooks.set_namespace_path(pool_strdup(saved.c_str()));
}

// With a database per file, a class defined in a file still open in this
// compilation (an includer of the current file, as locale_facets.h is of the
// locale_facets.tcc it includes at its end) has its database completed, and
// so loaded, after the current one: no record named under the class (its
// template parameters, an instance of a member type) can be defined from
// here. The class's own database defines them; the links to them are
// resolved once every database is loaded. The same holds when a later
// compilation reads both files again: databases are loaded in the order
// their includes first completed, so the .tcc's still comes first, and a
// record its re-reading wrote under the class would be new to it and kept.
// Only a re-reading asks that order: the deferred bodies of a class that
// ends its file are written after the file's include completed, in the
// file's own database, where the class's instances stand.
bool gen_defined_in_later_database(const defn* cls) {
  const filedef* file = cls->pos.file;
  if (!gen.sepfile || !file || file == gen.curfile) return false;
  if (file->state == kFileOpen) return true;
  if (!gen.replay) return false;
  auto current = gen.completion_order.find(gen.curfile);
  auto owner = gen.completion_order.find(file);
  return current != gen.completion_order.end() && owner != gen.completion_order.end() &&
         owner->second > current->second;
}
