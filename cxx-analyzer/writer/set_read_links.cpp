// Variable set and read links: one "LS" or "LR" link per variable access of
// an expression tree, from the function the expression stands in. Under
// -trkarray array elements (a[3], a[] for a computed index) and under
// -trkmem member paths (s.m.n) are entities of their own with links of
// their own.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "def_records.h"
#include "diag.h"
#include "option_words.h"
#include "ref_records.h"
#include "streams.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

constexpr int kAccessChainMax = 32;  // levels of an element path under -trkarray and -trkmem
constexpr int kMemberPathMax = 20;   // levels of an index chain or a member path

bool is_name(const expdesc* e) { return e && e->kind <= ED_DEREF; }
bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

defn* this_variable() { return gen_hooks.this_variable ? gen_hooks.this_variable() : nullptr; }

char letter_of(int mode) { return mode == 2 ? 'S' : 'R'; }

SourcePos pos_of(const expdesc* e) { return e->pos; }

// "[n]" for a constant index, "[]" for a computed one.
std::string index_text(const expdesc* subscript) {
  const expdesc* index = subscript->ed2;
  if (index && index->kind == ED_CONST_INDEX && index->index.is_const)
    return "[" + std::to_string(index->index.value) + "]";
  return "[]";
}

bool global_path(const std::string& name) { return !name.empty() && name[0] == '/'; }

}  // namespace

// ---------------------------------------------------------------------------
// One access

int gen_varref(defn* var, int mode, SourcePos pos) {
  if (!var) return 0;
  std::string name = gen_defname(var);
  if (name.empty()) return 0;
  std::string source = gen_link_source(nullptr);
  std::string target;
  if (!gen_HasEntity(var) || gen_is_unwritten_template_param(var)) return 0;
  if (gen_IsGlobalVar(var)) {
    if ((!opt_undefs && var->name && var->name[0] == '_') || gen_IsSysDef(var)) return 0;
    target = name;
  } else if (var->kind == DK_ENUMMEMB || var->kind == DK_STRUCTMEMB || global_path(name)) {
    target = name;
  } else if (gen_IsTrackedVar(var)) {
    // A parameter or local named where no function body is open (in the
    // noexcept clause of a declarator, `noexcept(noexcept(x.swap(y)))`)
    // has no block to be named in.
    if (source == "." && var->kind != DK_VARDECL) return 0;
    // A lambda's parameters get no record (the lambda has no entity of its
    // own): only the open function's own parameters are named in its block.
    if (var->kind == DK_PARAMETER && var->defin != gen_params_of(gen_current_function())) return 0;
    target = (source == "^" ? "" : "/") + source + "/" + name;
  } else {
    return 0;
  }
  gen_link_at(letter_of(mode), source.c_str(), target.c_str(), false, gen_current_function(), pos);
  return 1;
}

int gen_varref_member(expdesc* expr, int mode) {
  std::vector<std::string> levels;
  expdesc* e = expr;
  for (; e && e->kind == ED_SUBSCRIPT; e = e->ed1) {
    if (static_cast<int>(levels.size()) >= kMemberPathMax) return 0;
    levels.push_back(index_text(e));
  }
  if (!is_name(e) || !e->def || levels.empty()) return 0;
  defn* var = e->def;
  // A variable without an entity (an untracked local, a static local
  // without -locals) has no elements to link either.
  if (var->kind != DK_STRUCTMEMB && !gen_HasEntity(var)) return 0;
  std::string written = gen_defname(var);
  std::string base = var->name ? var->name : written;
  std::string path = global_path(written) ? written + "/" + base : "/" + written + "/" + base;
  // The chain was collected from the outermost subscript inwards; the
  // element paths grow from the variable outwards.
  std::vector<std::string> paths;
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
    path += *it;
    paths.push_back(path);
    vdb_entity('I', 'v', path.c_str());
  }
  SourcePos pos = pos_of(expr);
  char letter = letter_of(mode);
  std::string source = gen_link_source(nullptr);
  gen_link_at(letter, source.c_str(), "@", false, gen_current_function(), pos);
  // The element is part of the variable and of each enclosing element.
  VdbPos p{pos.line, pos.column};
  vdb_link(letter, "@", VdbQuote::as_needed, written.c_str(), VdbQuote::as_needed, &p);
  for (size_t i = 0; i + 1 < paths.size(); i++)
    vdb_link(letter, "@", VdbQuote::as_needed, paths[i].c_str(), VdbQuote::as_needed, &p);
  return 1;
}

int gen_varref_qual(expdesc* expr, int mode) {
  // Member selections: the node of a member names it, its first operand is
  // the object selected from.
  std::vector<expdesc*> chain;
  expdesc* e = expr;
  while (is_name(e) && e->def) {
    if (static_cast<int>(chain.size()) >= kMemberPathMax) return 0;
    chain.push_back(e);
    if (e->def->kind != DK_STRUCTMEMB || !is_name(e->ed1)) break;
    e = e->ed1;
  }
  if (chain.empty()) return 0;
  defn* var = chain.back()->def;
  if (chain.size() == 1 || var->kind == DK_STRUCTMEMB || var == this_variable()) {
    if (var == this_variable()) return 0;
    return gen_varref(expr->def, mode, pos_of(expr));
  }
  // Each level is named by the path of plain names to it and its own
  // written name ("box./#shape/corner", "box.corner./#point/x"): the loader
  // walks such a path to the member's entity, the one the variable's
  // definition wrote or, below a member of a named aggregate, the member of
  // that aggregate, so the whole selection is the access.
  size_t outermost = 0;
  std::string written = gen_defname(var);
  std::string prefix = written;
  if (!(gen_IsGlobalVar(var) && global_path(written))) prefix.insert(0, "/");
  std::string source = gen_link_source(nullptr);
  char letter = letter_of(mode);
  // From the innermost member outwards; the last level is the full path.
  for (size_t i = chain.size() - 1; i-- > outermost;) {
    expdesc* level = chain[i];
    std::string path = prefix + "." + gen_defname(level->def);
    prefix += ".";
    prefix += level->def->name ? level->def->name : gen_defname(level->def);
    if (i == outermost) {
      gen_link_at(letter, source.c_str(), path.c_str(), false, gen_current_function(), pos_of(level));
      break;
    }
    VdbPos p{level->pos.line, level->pos.column};
    vdb_link('q', path.c_str(), VdbQuote::as_needed, "|", VdbQuote::as_needed, &p);
    vdb_link(letter, source.c_str(), VdbQuote::as_needed, path.c_str(), VdbQuote::as_needed);
  }
  return 1;
}

int gen_varref_index(expdesc* expr, int mode) {
  struct Level {
    defn* def;
    std::string text;  // the name, or the index text
    SourcePos pos;
    bool index;
  };
  std::vector<Level> chain;
  for (expdesc* e = expr; e && static_cast<int>(chain.size()) < kAccessChainMax;) {
    if (e->kind == ED_SUBSCRIPT) {
      chain.push_back(Level{nullptr, index_text(e), e->pos, true});
      e = e->ed1;
      continue;
    }
    if (!is_name(e) || !e->def || is_function(e->def)) break;
    if (!chain.empty() && e->kind != ED_NAME && !gen_IsTwoLevelType(e)) break;
    chain.push_back(Level{e->def, e->def->name ? e->def->name : "", e->pos, false});
    e = e->ed1;
  }
  // The base variable: the innermost level with a definition.
  int base = -1;
  for (int i = static_cast<int>(chain.size()) - 1; i >= 0; i--)
    if (chain[i].def) {
      base = i;
      break;
    }
  if (base < 0) return 0;
  if (base > 0 && chain[base].def->kind == DK_STRUCTMEMB && chain[0].def) base = 0;
  defn* var = chain[base].def;
  if (var == this_variable() || gen_IsSysDef(var)) return 0;
  std::string written = gen_defname(var);
  if (written.empty()) return 0;
  std::string path = written;
  // Untracked variables and parameters have no entity to link.
  bool member = var->kind == DK_STRUCTMEMB || var->kind == DK_ENUMMEMB;
  if (!member && !gen_HasEntity(var)) return 0;
  if (base > 0 && !global_path(path)) path.insert(0, "/");
  std::string plain = var->name ? var->name : written;
  // `path` grows by plain names and index texts; `target` is the entity of
  // the level reached. A member level names the member entity its
  // variable's definition wrote (the path to it and its written name) as
  // long as no index stands before it and each member passed is of an
  // unnamed aggregate; any other level is an element path of its own, made
  // by "Iv".
  std::string target = path;
  bool last_index = false;
  bool written_path = true;
  bool first = true;
  for (int i = base - 1; i >= 0; i--) {
    const Level& level = chain[i];
    std::string lead = first ? "/" + plain : "";
    if (level.index) {
      path += lead + level.text;
      target = path;
      vdb_entity('I', 'v', path.c_str());
      last_index = true;
      written_path = false;
    } else {
      std::string member_entity = path + lead + "." + gen_defname(level.def);
      path += lead + "." + level.text;
      if (written_path) {
        target = member_entity;
      } else {
        target = path;
        vdb_entity('I', 'v', path.c_str());
      }
      written_path = written_path && gen_unnamed_aggregate(level.def->typeof);
      last_index = false;
    }
    first = false;
  }
  char letter = letter_of(mode);
  std::string source = gen_link_source(nullptr);
  gen_link_at(letter, source.c_str(), last_index ? "@" : target.c_str(), false, gen_current_function(), pos_of(expr));
  for (int i = base - 1; i >= 0; i--) {
    const Level& level = chain[i];
    if (!level.def) continue;
    std::string name = gen_defname(level.def);
    VdbPos p{level.pos.line, level.pos.column};
    vdb_link(letter, target.c_str(), VdbQuote::as_needed, name.c_str(), VdbQuote::as_needed);
    vdb_link('q', name.c_str(), VdbQuote::as_needed, "|", VdbQuote::as_needed, &p);
  }
  return 1;
}

int gen_varaccess(expdesc* expr, int mode) {
  if (!expr || !gen.curfile || !opt_vars || !gen_writing(expr->pos)) return 0;
  defn* named = is_name(expr) ? expr->def : nullptr;
  if (named && gen_IsSysDef(named)) return 0;
  // A member its structure does not declare, met in a call, is declared
  // then without a record: nothing stands for it, and the walk goes on to
  // the object it was selected from.
  if (gen_undeclared_use(named)) return 0;
  gen_reopen();
  if (opt_trkarray && opt_trkmem) return gen_varref_index(expr, mode);
  if (expr->kind == ED_SUBSCRIPT) return opt_trkarray ? gen_varref_member(expr, mode) : 0;
  if (opt_trkmem && !opt_trkarray) return gen_varref_qual(expr, mode);
  if (!named || named == this_variable()) return 0;
  if (opt_fptronly && !gen_is_fptr_defn(named)) return 0;
  return gen_varref(named, mode, expr->pos);
}

// ---------------------------------------------------------------------------
// The walk

void exprVarSetsReads(expdesc* expr, int mode) {
  // What is still to walk waits on a stack of its own, in the order of the
  // expression: a list or a sum of any length never deepens the process
  // stack.
  std::vector<std::pair<expdesc*, int>> pending;
  pending.emplace_back(expr, mode);
  while (!pending.empty()) {
    expdesc* e = pending.back().first;
    int m = pending.back().second;
    pending.pop_back();
    while (e) {
      if (maint_bit(5))
        trace_line("exprVarSetsReads expdesc=%lx kind=%d level=%d", hex(e), e->kind, static_cast<int>(pending.size()));
      switch (e->kind) {
        case ED_NAME:
        case ED_ADDRESS:
        case ED_DEREF: {
          bool as_name = e->kind != ED_DEREF || gen_IsTwoLevelType(e);
          if (as_name) {
            int wrote = m != 3 ? gen_varaccess(e, m) : 0;
            if (!wrote && e->ed1) pending.emplace_back(e->ed1, m);
          } else {
            if (m != 3) gen_varaccess(e, 1);
            if (e->ed1) pending.emplace_back(e->ed1, 1);
          }
          e = e->ed2;
          m = 1;
          break;
        }
        case ED_CONST_INDEX:
          e = nullptr;
          break;
        case ED_SUBSCRIPT: {
          int wrote = 0;
          if (opt_trkarray && m != 3) {
            defn* array = gen_DFIexprdef(e, 1);
            if (array && (array->kind != DK_STRUCTMEMB || opt_trkmem)) wrote = gen_varaccess(e, m);
          }
          if (e->ed2) pending.emplace_back(e->ed2, 1);
          e = e->ed1;
          if (wrote) m = 3;
          break;
        }
        case ED_MODIFY:
          if (e->ed2) pending.emplace_back(e->ed2, 1);
          e = e->ed1;
          m = 2;
          break;
        case ED_CALL:
          if (gen_is_constructor_call(e) && e->ed1) {
            if (e->ed2) pending.emplace_back(e->ed2, 1);
            // The constructed object is set; a name under an index node is
            // taken as a plain name for that.
            expdesc* object = e->ed1;
            expdesc* name = object->kind == ED_SUBSCRIPT && is_name(object->ed1) ? object->ed1 : nullptr;
            int32_t kind = name ? name->kind : 0;
            if (name) name->kind = ED_NAME;
            exprVarSetsReads(object, 2);
            if (name) name->kind = kind;
            e = nullptr;
          } else {
            if (e->ed2) pending.emplace_back(e->ed2, 1);
            e = e->ed1;
            m = 1;
          }
          break;
        case ED_ARG:
        case ED_SEQUENCE:
          if (e->ed2) pending.emplace_back(e->ed2, 1);
          e = e->ed1;
          break;
        case ED_CONDITIONAL:
          if (e->ed2) pending.emplace_back(e->ed2, 1);
          if (e->ed1) pending.emplace_back(e->ed1, m);
          e = e->cond;
          break;
        default: {
          char text[64];
          std::snprintf(text, sizeof text, "unexpected expression desc2 %d", e->kind);
          msg_syntax("internal error", text, nullptr);
          return;
        }
      }
    }
  }
}

void gen_exprsetsreads(expdesc* expr) {
  if (expr) exprVarSetsReads(expr, 0);
}
