// Reference, call and import records of velmor-java: references to classes
// and packages, imports, calls, macro uses, declaration links and the sets
// and reads of variables in an expression; the forward-reference list.
//
// A record that starts at the open definition names it by its context
// text (gen_context): "." outside any definition, "^" (the current
// container) when the definition lies in the record's file, otherwise its
// written name. Calls and macro uses also go into the use table that the
// next control-flow node lists (gen_addref).
//
// The sets and reads of an expression are found by walking its descriptor
// chain. Generated code holds sums of hundreds of thousands of terms, and
// their descriptors nest as deep, so the walk keeps its pending operands
// on a stack of its own rather than on the call stack; it visits them in
// the order a recursive walk would.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "decl_state.h"
#include "def_records.h"
#include "diag.h"
#include "macro_def.h"
#include "pool.h"
#include "ref_records.h"
#include "run_state.h"
#include "trace_bits.h"
#include "types.h"
#include "vdb_records.h"
#include "walk_marks.h"
#include "writer.h"
#include "writer_state.h"

namespace jv {

namespace {

// Use-table kinds of the flow file.
constexpr uint8_t kUseCall = 99;
constexpr uint8_t kUseMacro = 105;

constexpr uint16_t kFileSystem = 0x800;  // filedef::flags: a system file
constexpr uint16_t kFileClass = 0x40;    // ... a class file
constexpr uint16_t kMacroInSystemFile = 0x800;  // defn::modifiers of a macro
constexpr uint8_t kFlagForwardRef = 0x8;  // defn::flags: the parser's; queued like functions

// Owners deeper than this are taken to be a damaged chain.
constexpr int kMaxOwnerDepth = 1000;

struct Fref {
  defn* def;
  filedef* file;
  int line;
  int column;
  const char* text;  // a pool copy, or null
};
// Newest last; nothing in this analyzer writes them.
std::vector<Fref> frefs;

bool is_tag_like(const defn* d) { return d && (d->kind == DK_TYPEDEF || d->kind == DK_TAG); }
bool is_function(const defn* d) { return d && (d->kind == DK_FUNCTION || d->kind == DK_FUNCDECL); }

defn* owner_of(const defn* d) { return d->defin ? d->defin->container : nullptr; }

// Nothing under -nound for a name that begins with '_'.
bool skipped_underscore(const char* name) { return !glbOpt.write_underscore && name && name[0] == '_'; }

// A target in a file's section: the file text, "/" and the name.
std::string file_target(const std::string& file_text, const char* name) { return file_text + "/" + name; }

// The context text of `open` at a record of `file`.
const char* context_of(const defn* open, const filedef* file) {
  if (!open) return ".";
  if (open->pos.file == file) return "^";
  return gen_defname(const_cast<defn*>(open));
}

// Class files carry no positions: their records stand at 0.0.
VdbPos written_pos(SourcePos pos) {
  if (pos.file && (pos.file->flags & kFileClass)) return VdbPos{0, 0};
  return VdbPos{pos.line, pos.column};
}

// The written path of a class or package, made on first use: the owner's
// path (made the same way), "#" and the name, or "#" and the name.
const char* classref_path(defn* d) {
  std::vector<defn*> chain;
  for (defn* x = d; x && chain.size() < kMaxOwnerDepth; x = owner_of(x)) {
    if (x->text.kind == DefText::Kind::text) break;
    chain.push_back(x);
    if (!is_tag_like(owner_of(x))) break;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    defn* x = *it;
    defn* owner = owner_of(x);
    const char* base = is_tag_like(owner) && owner->text.kind == DefText::Kind::text ? owner->text.text : "";
    x->text = DefText{DefText::Kind::text, 0, pool_strcat3(base, "#", x->name ? x->name : "???")};
  }
  return d->text.kind == DefText::Kind::text ? d->text.text : d->name;
}

bool excluded_global(const defn* d) {
  return skipped_underscore(d->name) || (!glbOpt.write_sys && gen_IsSysDef(d));
}

// Whether `d` belongs to the parameter scope of the function type of `open`.
bool is_param_of(const defn* d, const defn* open) {
  if (!open || !d->defin) return false;
  const symrec* t = open->typeof;
  return t && t->kind == DK_FUNCTYPE && static_cast<const typedecl*>(t)->params == d->defin;
}

void access_link(char type, const char* context, const char* target, SourcePos pos) {
  VdbPos at{pos.line, pos.column};
  vdb_link(type, context, VdbQuote::as_needed, target, VdbQuote::as_needed, &at);
}

// The target of a call of a static method that belongs to no class.
void static_call(const char* context, const defn* callee, const char* text, SourcePos pos) {
  VdbPos at{pos.line, pos.column};
  if (callee->pos.file == pos.file) {
    vdb_link('c', context, VdbQuote::as_needed, file_target("|", text).c_str(), VdbQuote::always, &at);
    return;
  }
  // The callee's file: "???" for none, "." for one without name; only a
  // nameless file or a C source names the callee inside its section.
  const filedef* file = callee->pos.file;
  const char* f = !file ? "???" : (file->name && *file->name ? file->name : ".");
  const bool nameless = std::strcmp(f, ".") == 0;
  if (!nameless && !gen_IsCName(f)) {
    vdb_link('c', context, VdbQuote::as_needed, text, VdbQuote::as_needed, &at);
    return;
  }
  std::string target = file_target(nameless || f[0] == '/' ? f : std::string("/") + f, text);
  vdb_link('c', context, VdbQuote::as_needed, target.c_str(), VdbQuote::always, &at);
}

// The file text of the target of a macro that has a file: "|" for the
// current file, "." for a nameless one, else its name with one '/' in front.
std::string macro_file_text(const defn* macro) {
  const filedef* file = macro->pos.file;
  if (file == gen.curfile) return "|";
  if (!file->name || !*file->name) return ".";
  if (std::strncmp(file->name, "./", 2) == 0) return file->name + 1;
  if (file->name[0] != '/') return std::string("/") + file->name;
  return file->name;
}

// A chain of descriptors still to be walked, and the mode it is walked in.
struct Step {
  expdesc* node;
  int mode;
};

}  // namespace

// ---------------------------------------------------------------------------
// Context text and tests

const char* gen_context(const filedef* file) { return context_of(glbOpenDef, file); }

std::string gen_context_path(const char* context, const char* name) {
  std::string path = gen_context_prefix(context);
  path += context;
  path += '/';
  path += name;
  return path;
}

int gen_IsSysDef(const defn* def) {
  return def && def->pos.file && (def->pos.file->flags & kFileSystem) ? 1 : 0;
}

int gen_IsGlobalVar(const defn* def) {
  if (!def) return 0;
  if (def->kind == DK_VARDECL) return 1;
  if (def->kind != DK_VARIABLE) return 0;
  const scope* owner = def->defin;
  return owner == st_table.global || (def->modifiers & MOD_STATIC) ||
                 (owner && owner->name && std::strcmp(owner->name, "#namespace") == 0)
             ? 1
             : 0;
}

int gen_IsTrackedVar(const defn* def) {
  if (!def) return 0;
  if (def->kind == DK_VARDECL) return 1;
  if (glbOpt.write_locals) return def->kind == DK_VARIABLE || def->kind == DK_PARAMETER ? 1 : 0;
  return def->kind == DK_VARIABLE && (def->defin == st_table.global || (def->modifiers & MOD_STATIC)) ? 1 : 0;
}

int gen_IsTwoLevelType(defn* def) {
  if (!def) return 0;
  symrec* t = sem_typeof(def);
  if (!t || t->kind != DK_ARRAY) return 0;
  symrec* element = sem_typeof(t);
  return element && element != t && element->kind == DK_ARRAY ? 1 : 0;
}

void gen_vuid_lines(filedef* file, defn* enclosing, const char* name) {
  gen_filecrc(file, glbClassPath, enclosing ? gen_defname(enclosing) : nullptr, name);
}

// ---------------------------------------------------------------------------
// Forward references

void gen_fref(defn* def, filedef* file, int line, int column, const char* text) {
  if (!def) return;
  if (!is_function(def) && def->kind != DK_MACRO && !(def->flags & kFlagForwardRef)) return;
  frefs.push_back(Fref{def, file, line, column, text ? pool_strdup(text) : nullptr});
}

void gen_clear_frefs() { frefs.clear(); }

int gen_fref_count() { return static_cast<int>(frefs.size()); }

// ---------------------------------------------------------------------------
// Type references and has-type links

void gen_typeref(defn* def, SourcePos pos) {
  if (!def || pos.line == 0 || (def->kind != DK_TYPEDEF && def->kind != DK_TAG) || !gen_reopen()) return;
  access_link('q', gen_defname(def), "|", pos);
}

void gen_hasref(symrec* type, defn* def, SourcePos pos) {
  if (!type || !gen_reopen()) return;
  const bool from_context = !def || def->kind == DK_FUNCTION || def->kind == DK_FUNCDECL;
  std::string source = from_context ? gen_context(pos.file) : gen_defname(def);
  if (type->kind == DK_TYPEDEF || type->kind == DK_TAG) {
    VdbPos at{pos.line, pos.column};
    vdb_link('h', source.c_str(), VdbQuote::as_needed, gen_defname(static_cast<defn*>(type)), VdbQuote::as_needed,
             &at);
    return;
  }
  if (type->kind < DK_VOID) return;
  const char* named_after = from_context && def ? gen_defname(def) : source.c_str();
  std::string text = gen_type(type, named_after, "", pos);
  if (!gen_reopen()) return;
  const SourcePos where = gen_ownpos(type, pos);
  VdbPos at{where.line, where.column};
  vdb_link('h', source.c_str(), VdbQuote::as_needed, text.c_str(), VdbQuote::as_needed, &at);
}

// ---------------------------------------------------------------------------
// Classes, packages and imports

void gen_classref(defn* def, SourcePos pos, int mode) {
  if (!def) return;
  const char* path = classref_path(def);
  if (mode <= 0 || !gen_reopen()) return;
  const char letter = def->typeof && def->typeof->kind == DK_NAMESPACE ? 'z' : 'c';
  defn* owner = owner_of(def);
  bool written;
  if (mode == 1 && is_tag_like(owner)) {
    std::string instance = "/" + std::string(gen_defname(owner)) + "/" + path;
    written = vdb_entity2('I', letter, instance.c_str(), def->name);
  } else {
    written = vdb_entity2('I', letter, path, def->name);
  }
  if (!written) return;
  VdbPos at = written_pos(pos);
  vdb_mlink('q', "|", VdbQuote::as_needed, &at);
  gen_defcrc(def, glbOpenDef);
}

void gen_import(defn* def, SourcePos pos) {
  if (tr(TR_GENERAL))
    trace_line("gen_import: %s, vdbfile=%lx, curFile=%lx", def ? def->name : "-/-", hx(gen.vdb), hx(gen.curfile));
  if (!def) return;
  gen_classref(def, pos, 1);
  if (!gen_reopen()) return;
  VdbPos at{pos.line, -1};
  vdb_link('I', "|", VdbQuote::as_needed, "@", VdbQuote::as_needed, &at);
}

void gen_declref(defn* def, defn* other, SourcePos pos) {
  if (!def || !other || !gen_reopen()) return;
  access_link('d', gen_defname(def), gen_defname(other), pos);
}

// ---------------------------------------------------------------------------
// Calls and macro uses

void gen_call(defn* callee, defn*, int form, SourcePos pos) {
  // The semantics pass no callee when resolution found none: there is no
  // callee to link to, nor to list in the use table.
  if (!callee || skipped_underscore(callee->name) || !gen_reopen()) return;
  const char* text = gen_defname(callee);
  const char* context = gen_context(pos.file);
  if (form == 0 && is_function(callee)) {
    if ((callee->modifiers & MOD_STATIC) && !callee->declin) {
      static_call(context, callee, text, pos);
    } else {
      const bool has_path = callee->text.kind == DefText::Kind::text;
      if (has_path ? vdb_entity2('I', 'f', text, callee->name) : vdb_entity('I', 'f', callee->name))
        access_link('c', context, "@", pos);
    }
  } else {
    access_link('c', context, text, pos);
  }
  gen_addref(kUseCall, callee, pos.file, pos.line, pos.column);
}

void gen_macroref(defn* macro, SourcePos pos, int with_context) {
  if (!macro || !gen_reopen()) return;
  if (macro->kind == DK_MACRO && macro->body && (macro->body->flags & MB_BUILTIN)) return;
  if (!glbOpt.write_sys && (macro->modifiers & kMacroInSystemFile)) return;
  if (!glbOpenDef && with_context == 0) {
    gen_fref(macro, pos.file, pos.line, pos.column, nullptr);
    return;
  }
  const char* context = glbOpenDef ? gen_context(pos.file) : "|";
  gen_addref(kUseMacro, macro, pos.file, pos.line, pos.column);
  const char* name = gen_defname(macro);
  if (!macro->pos.file) {
    access_link('c', context, name, pos);
    return;
  }
  VdbPos at{pos.line, pos.column};
  std::string target = file_target(macro_file_text(macro), name);
  vdb_link('c', context, VdbQuote::as_needed, target.c_str(), VdbQuote::always, &at);
}

void gen_undefmacroref(const char* name, SourcePos pos) {
  if (!name || !gen_reopen()) return;
  if (!vdb_entity('I', 'm', name)) return;
  access_link('c', gen_context(pos.file), "@", pos);
  gen_vuid_lines(pos.file, nullptr, name);
}

// ---------------------------------------------------------------------------
// Sets and reads

void gen_readref(expdesc* e, defn* open_def) {
  if (!e || !glbOpt.write_vars) return;
  defn* def = ed_def(e);
  if (!def || (def->name && std::strcmp(def->name, "this") == 0) || !gen_reopen()) return;
  const char* context = context_of(open_def, e->pos.file);
  const char* name = gen_defname(def);
  if (gen_IsGlobalVar(def)) {
    if (!excluded_global(def)) access_link('R', context, name, e->pos);
  } else if (gen_IsTrackedVar(def)) {
    access_link('R', context, is_param_of(def, open_def) ? gen_context_path(context, name).c_str() : name, e->pos);
  } else if (def->kind == DK_STRUCTMEMB || def->kind == DK_UNIONMEMB) {
    access_link('R', context, name, e->pos);
  } else if (def->kind == DK_ENUMMEMB) {
    if (glbOpt.write_sys || !gen_IsSysDef(def)) access_link('R', context, name, e->pos);
  }
}

void gen_setref(expdesc* e) {
  if (!e || !glbOpt.write_vars) return;
  defn* def = ed_def(e);
  if (!def || !gen_reopen()) return;
  const char* context = gen_context(e->pos.file);
  const char* name = gen_defname(def);
  if (gen_IsGlobalVar(def)) {
    if (!excluded_global(def)) access_link('S', context, name, e->pos);
  } else if (def->kind == DK_STRUCTMEMB || def->kind == DK_UNIONMEMB) {
    access_link('S', context, name, e->pos);
  } else if (gen_IsTrackedVar(def)) {
    access_link('S', context, name[0] == '/' ? name : gen_context_path(context, name).c_str(), e->pos);
  }
}

void exprVarSetsReads(expdesc* e, int mode) {
  // Each entry is a chain still to be walked; the operand a recursive walk
  // would take first is walked at once, the rest waits on the stack.
  // Both lists are kept from walk to walk: the walk runs once per
  // statement, and allocating them anew cost more than the walk itself.
  static std::vector<Step> pending;
  // A shared operand (walk_marks.h) walked once in a mode writes nothing new
  // the second time: each node is taken once per mode.
  static std::vector<expdesc*> marked;
  WalkMarks marks(marked);
  pending.clear();
  pending.push_back(Step{e, mode});
  while (!pending.empty()) {
    Step at = pending.back();
    pending.pop_back();
    for (expdesc* node = at.node; node != nullptr;) {
      int m = at.mode;
      if (!marks.first(node, static_cast<uint8_t>(1u << m))) break;
      switch (node->kind) {
        case ED_NAME:
        case ED_REF:
        case ED_DEREF:
          if (node->kind != ED_DEREF || gen_IsTwoLevelType(ed_def(node))) {
            if (m == 2)
              gen_setref(node);
            else
              gen_readref(node, glbOpenDef);
          } else {
            gen_readref(node, glbOpenDef);
            at.mode = 1;
          }
          pending.push_back(Step{node->ed1, at.mode});
          node = node->ed2;
          at.mode = 1;
          break;
        case ED_ASSIGN:
          pending.push_back(Step{node->ed2, 1});
          node = node->ed1;
          at.mode = 2;
          break;
        case 4:  // call
          pending.push_back(Step{node->ed2, 1});
          node = node->ed1;
          at.mode = 1;
          break;
        case 5:  // argument-list cell
        case ED_SEQUENCE:
          pending.push_back(Step{node->ed2, m});
          node = node->ed1;
          break;
        default: {
          char text[64];
          std::snprintf(text, sizeof text, "unexpected expression desc2 %d", node->kind);
          msg_syntax("internal error", text, nullptr);
          node = nullptr;
          break;
        }
      }
    }
  }
}

void gen_exprsetsreads(expdesc* e) {
  if (e) exprVarSetsReads(e, 0);
}

}  // namespace jv
