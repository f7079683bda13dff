// The symbol table's statistics and dump (see symtab.h).
#include <cstdio>

#include "run_state.h"
#include "symtab.h"
#include "symtab_internal.h"
#include "trace_bits.h"

namespace jv {

namespace {

// Zero-terminated, as st_kind_in_list expects. DK_FILE and DK_SCOPE lie below DK_MACRO, so the
// definition test in st_dump_defn already rules them out there.
constexpr uint8_t named_list[] = {DK_FILE,     DK_SCOPE,      DK_FUNCTION,   DK_FUNCDECL, DK_VARDECL,
                                  DK_VARIABLE, DK_PARAMETER,  DK_STRUCTMEMB, DK_ENUMMEMB, DK_TAG,
                                  DK_TYPEDEF,  DK_MACRO,      0};
// Each kind listed must be a definition kind, since st_dump_defn reads declin through its
// definition pointer on the strength of this list alone.
constexpr uint8_t declin_list[] = {DK_FUNCTION, DK_FUNCDECL, DK_VARIABLE, DK_PARAMETER, DK_VARDECL, 0};

void print_list(FILE* out, const PoolList* list) {
  for (const PoolNode* n = list != nullptr ? list->first : nullptr; n != nullptr; n = n->next)
    std::fprintf(out, "%lx ", hx(n->value.pointer()));
}

// Walks the scope's whole list on each call, as no count is stored.
int scope_length(const scope* sc) {
  int length = 0;
  for (const defn* d = sc->firstdefn; d != nullptr; d = d->scopenext) length++;
  return length;
}

}  // namespace

// The dump depends on its own bit and comes before the statistics test, so it can run without
// them. The totals are stored even when no trace lines are wanted, but stay untouched if neither
// statistics bit is set.
void st_final() {
  if (tr(TR_DUMP)) st_dump();
  if (!tr(TR_MEMORY | TR_RUN_STATS)) return;
  const bool lines = tr(maint_general_bits);

  ChainStats files = st_file_chain_stats();
  if (lines)
    trace_line("ST File Stats: file count=%d, slots=%d (of %d), maxlen=%d, ex=%s, avg. slot length=%d", files.count,
               files.used, ST_FILE_HASH_SIZE, files.maxlen, files.example, files.average());

  // Here `used` sums the definitions of all scopes instead of counting occupied slots, so the
  // average is worked out by hand below: scopes of 2, 0 and 7 definitions give used 9, maxlen 7
  // and average 3.
  ChainStats scopes;
  for (const scope* sc = st_table.all_scopes; sc != nullptr; sc = sc->nextall) {
    int length = scope_length(sc);
    scopes.count++;
    scopes.used += length;
    if (length > scopes.maxlen) {
      scopes.maxlen = length;
      scopes.example = sc->name != nullptr ? sc->name : "";
    }
  }
  int global_length = st_table.global != nullptr ? scope_length(st_table.global) : 0;
  if (lines)
    trace_line("ST Scope Stats: count=%d, maxlen=%d, ex=%s, avg.len=%d, global len=%d", scopes.count, scopes.maxlen,
               scopes.example, scopes.count > 0 ? scopes.used / scopes.count : 0, global_length);

  ChainStats hash;
  // Counts records, not distinct names: three definitions of one spelling add three.
  for (const defn* chain : st_table.chains) {
    int length = 0;
    for (const defn* d = chain; d != nullptr; d = d->next) length++;
    hash.add_chain(length, chain != nullptr ? chain->name : nullptr);
  }
  if (lines) {
    trace_line("ST Hash Stats: entity count=%d, slots=%d (of %d), maxlen=%d, ex=%s, avg. slot length=%d", hash.count,
               hash.used, ST_HASH_SIZE, hash.maxlen, hash.example, hash.average());
    trace_line("ST Searches: count=%d, maxlen=%d", st_table.searches, st_table.max_steps);
  }
  st_table.entity_count = hash.count;
  glbRunStats.total_symbols = hash.count;
  glbRunStats.symbol_searches = st_table.searches;
}

// MaintMask is 0 while the dump runs and is restored at the end, so any new early exit must
// restore it too.
void st_dump() {
  uint32_t saved = MaintMask;
  MaintMask = 0;
  FILE* out = glbTraceFile;
  std::fputs("############ SYMBOL_TABLE DATABASE DUMP #################\n", out);
  // The limit is an indent, not a level count: at 3 columns a level, scopes print from indent 0 to
  // 60, which is 21 levels.
  st_dump_scope(st_table.global, 0, 60);
  for (const defn* chain : st_table.chains)
    for (const defn* d = chain; d != nullptr; d = d->next) st_trace_defn(d);
  std::fputs("############ END SYMBOL_TABLE DATABASE DUMP #############\n", out);
  std::fflush(out);
  MaintMask = saved;
}

void st_dump_scope(const scope* sc, int indent, int depth_limit) {
  if (sc == nullptr) return;
  FILE* out = glbTraceFile;
  std::fprintf(out, "%*s(scope    %lx \"%s\" container:%lx parent:%lx defin: ", indent, "", hx(sc),
               sc->name != nullptr ? sc->name : "", hx(sc->container), hx(sc->parent));
  int n = 0;
  for (const defn* d = sc->firstdefn; d != nullptr; d = d->scopenext) {
    // The break comes before the 32nd address, so the first row holds 31 and later full rows 32.
    if (++n % 32 == 0) std::fputs("\n        ", out);
    std::fprintf(out, "%lx ", hx(d));
  }
  std::fputs("derivedfrom: ", out);
  print_list(out, sc->derivedfrom);
  std::fputs("derivedto: ", out);
  print_list(out, sc->derivedto);
  std::fputs(")\n", out);
  if (indent < depth_limit)
    for (const scope* child = sc->firstchild; child != nullptr; child = child->nextsibling)
      st_dump_scope(child, indent + 3, depth_limit);
}

// Follows the typeof links in a loop, one line per record, each 3 columns deeper: a variable of
// type pointer to int prints at indents 0, 3 and 6.
void st_dump_defn(const symrec* rec, int indent) {
  FILE* out = glbTraceFile;
  for (;;) {
    if (rec == nullptr) {
      std::fprintf(out, "%*sNULL\n", indent, "");
      return;
    }
    int kind = rec->kind;
    // Keywords share the hash chains with other definitions, so the walk in st_dump meets them and
    // they are dropped here.
    if (kind == DK_KEYWORD) return;
    // At most one of the two pointers is set. Kinds 11 to 40 give a definition and 41 to 70 a type
    // record, which is why the position code below can take the type record whenever there is no
    // definition.
    const defn* d = st_is_defn_kind(kind) ? static_cast<const defn*>(rec) : nullptr;
    const typedecl* t = st_is_type_kind(kind) ? static_cast<const typedecl*>(rec) : nullptr;
    std::fprintf(out, "%*s(%s    %lx ", indent, "", st_kind_name(kind), hx(rec));
    if (d != nullptr && st_kind_in_list(kind, named_list)) std::fprintf(out, "\"%s\" ", d->name != nullptr ? d->name : "");
    if (d != nullptr && kind >= 11 && d->text.kind == DefText::Kind::text && d->text.text != nullptr)
      std::fprintf(out, "\"%s\" ", d->text.text);
    if (kind >= 11) {
      const SourcePos& pos = d != nullptr ? d->pos : t->pos;
      std::fprintf(out, "pos:%d.%d ", pos.line, pos.column);
    }
    if (d != nullptr && kind >= 11) std::fprintf(out, "defin:%lx ", hx(d->defin));
    std::fprintf(out, "modifiers:%x flags:%x ", rec->modifiers, rec->flags);
    std::fprintf(out, "qual:%d ", rec->qual);
    // A function type keeps its result type in the first union, so its scope has to come from
    // `params`.
    if (st_has_defof(kind)) std::fprintf(out, "defof:%lx ", hx(kind == DK_FUNCTYPE ? t->params : t->defof));
    if (st_kind_in_list(kind, declin_list)) std::fprintf(out, "declin:%lx ", hx(d->declin));
    if (!st_has_typeof(kind)) {
      std::fputs(")\n", out);
      return;
    }
    // In a definition this field shares storage with a macro's body, so it may be read only after
    // the st_has_typeof test.
    const symrec* next = d != nullptr ? d->typeof : t->typeof;
    std::fprintf(out, "typeof:%lx)\n", hx(next));
    // A rename shows the address of its target, but the target itself is not printed.
    if (kind == DK_RENAME) return;
    rec = next;
    // The indent doubles as the step counter: starting from 0, the last record printed stands at
    // 300, the 101st.
    indent += 3;
    // A chain that runs in a circle stops somewhere.
    if (indent > 3 * 100) return;
  }
}

void st_trace_defn(const symrec* rec) { st_dump_defn(rec, 0); }

}  // namespace jv
