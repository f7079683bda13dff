// The symbol-table dump (trace bit 1) and the one-record trace.
//
// The dump writes the scope tree from the global scope, then every record of
// every hash chain in slot order, each followed by the records along its
// type chain. Addresses print as hexadecimal and differ from run to run; the
// rest of the text is stable.
#include <cstdio>

#include "pool.h"
#include "symtab.h"
#include "symtab_internal.h"

namespace {

// A type chain longer than this is cut: chains are short in practice, and a
// cycle must not hang the dump.
constexpr int max_type_chain = 64;

const char* text_or_empty(const char* s) { return s ? s : ""; }

bool prints_stcl(int kind) {
  return kind == DK_FUNCTION || kind == DK_VARIABLE || kind == DK_PARAMETER ||
         kind == DK_STRUCTMEMB || kind == DK_MACRO || kind == DK_TAG;
}

bool prints_declin(int kind) {
  return kind == DK_FUNCTION || kind == DK_FUNCDECL || kind == DK_VARIABLE ||
         kind == DK_PARAMETER || kind == DK_VARDECL;
}

bool prints_size(int kind) {
  return kind == DK_ARRAY || kind == DK_STRUCT || kind == DK_UNION || kind == DK_CLASS;
}

// One line of the dump for one record.
void dump_line(FILE* f, const symrec* r, int indent) {
  std::fprintf(f, "%*s(%s    %lx ", indent, "", st_kind_name(r->kind), st_addr(r));
  if (st_is_defn_kind(r->kind)) {
    auto* d = static_cast<const defn*>(r);
    std::fprintf(f, "\"%s\" ", text_or_empty(d->name));
    if (r->kind != DK_KEYWORD && d->text) std::fprintf(f, "\"%s\" ", d->text);
  }
  SourcePos pos;
  st_get_pos(&pos, r);
  std::fprintf(f, "pos:%d.%d ", pos.line, pos.column);
  if (r->kind >= DK_FUNCTION && r->kind <= DK_TAG) {
    auto* d = static_cast<const defn*>(r);
    std::fprintf(f, "flags:%x defin:%lx ", r->flags, st_addr(d->defin));
  }
  if (prints_stcl(r->kind)) std::fprintf(f, "stcl:%d ", r->stcl);
  std::fprintf(f, "qual:%d ", r->qual);
  if (st_has_defof(r->kind)) std::fprintf(f, "defof:%lx ", st_addr(st_get_defof(r)));
  if (prints_declin(r->kind))
    std::fprintf(f, "declin:%lx ", st_addr(static_cast<const defn*>(r)->declin));
  if (prints_size(r->kind)) std::fprintf(f, "size:%d ", static_cast<const typedecl*>(r)->size);
  if (st_has_typeof(r->kind))
    std::fprintf(f, "typeof:%lx)\n", st_addr(st_get_typeof(r)));
  else
    std::fputs(")\n", f);
}

}  // namespace

void st_dump_defn(const symrec* rec, int indent) {
  FILE* f = glbTraceFile;
  if (!rec) {
    std::fprintf(f, "%*sNULL\n", indent, "");
    return;
  }
  // The record, then its type chain: a macro's type word holds its body and
  // a keyword's nothing, so only kinds with a type go on (st_get_typeof). A
  // rename's type word names its typedef or tag, and an enum's names its own
  // tag, whose type is the enum again: the chain ends after either.
  const symrec* r = rec;
  for (int level = 0; r && level < max_type_chain; ++level, indent += 3) {
    dump_line(f, r, indent);
    if (r->kind == DK_KEYWORD || r->kind == DK_RENAME || r->kind == DK_ENUM) break;
    r = st_get_typeof(r);
  }
}

void st_trace_defn(const symrec* rec) {
  st_dump_defn(rec, 0);
  std::fflush(glbTraceFile);
}

void st_dump_scope(scope* sc, int indent, int depth_limit) {
  FILE* f = glbTraceFile;
  if (!sc) {
    std::fprintf(f, "%*sNULL\n", indent, "");
    return;
  }
  std::fprintf(f, "%*s(scope    %lx \"%s\" parent:%lx defin: ", indent, "", st_addr(sc),
               text_or_empty(sc->name), st_addr(sc->parent));
  int n = 0;
  for (defn* d = sc->firstdefn; d; d = d->scopenext) {
    std::fprintf(f, "%lx ", st_addr(d));
    if (++n % 31 == 0) std::fputs("\n        ", f);
  }
  std::fputs("derived: ", f);
  PoolNode* bases = sc->derived ? sc->derived->first : nullptr;
  for (PoolNode* b = bases; b; b = b->next) std::fprintf(f, "%lx ", st_addr(b->value.as<scope>()));
  std::fputs(")\n", f);

  if (indent < depth_limit) {
    for (scope* c = sc->firstchild; c; c = c->nextsibling)
      st_dump_scope(c, indent + 3, depth_limit);
    for (PoolNode* b = bases; b; b = b->next)
      st_dump_scope(b->value.as<scope>(), indent + 3, depth_limit);
  }
}

void st_dump() {
  FILE* f = glbTraceFile;
  uint32_t saved_mask = MaintMask;
  MaintMask = 0;
  std::fputs("############ SYMBOL_TABLE DATABASE DUMP #################\n", f);
  st_dump_scope(st_table.global, 0, 30);
  std::fputs("\n", f);
  for (int i = 0; i < ST_HASH_SIZE; ++i)
    for (defn* d = st_table.chains[i]; d; d = d->hashnext) st_dump_defn(d, 0);
  std::fputs("############ END SYMBOL_TABLE DATABASE DUMP #############\n", f);
  std::fflush(f);
  MaintMask = saved_mask;
}
