// velmor-nolk's control-flow files over its own records: what it gives the
// shared node frame (shared/vdb/flow_file.h), and what only it writes: the
// trace lines, the extra number of -encmac, the line filter of the
// initializers and the "Open" text of a for loop whose bound cannot change.
// The data-flow records of a node's expressions are made in data_flow.cpp.
#include "flow_writer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "diag.h"
#include "option_words.h"
#include "pool.h"
#include "ref_records.h"
#include "set_aside_streams.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

CfdState cfd;

namespace {

bool file_tracing() { return maint_bit(15) || maint_bit(2); }
bool node_tracing() { return maint_bit(4); }

unsigned long address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

const char* name_of(const filedef* file) { return file && file->name ? file->name : ""; }

// The flow files of the include chain are left and returned to over and
// over; the ones left are set aside open until the compilation ends. Never
// destroyed: a run that exits with streams open has them flushed by the C
// library after every destructor, into the table's buffers.
constexpr size_t kFlowStreamsSetAside = 64;
SetAsideStreams& flow_streams() {
  static SetAsideStreams& table = *new SetAsideStreams(kFlowStreamsSetAside);
  return table;
}
using FlowStreams = SetAsideEntries<flow_streams>;

std::vector<expdesc*> expressions_of(const PoolList* list) {
  std::vector<expdesc*> exprs;
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next)
    if (auto* e = n->value.as<expdesc>()) exprs.push_back(e);
  return exprs;
}

struct NolkFlow {
  using File = filedef;
  using Expr = expdesc;
  using Def = defn;
  using Pos = SourcePos;
  static CfdState& state() { return cfd; }
  static std::vector<UseEntry>& uses() { return gen.uses; }
  static bool enabled() { return opt_genflow != 0; }
  static bool dataflow() { return opt_dataflow != 0; }
  static bool definition_open() { return gen_in_function() || gen_block_depth() != 0; }
  static SourcePos current_token() { return lx_token.pos; }
  static bool gets_flow_file(filedef*) { return true; }
  static const char* flow_name(filedef* file) { return gen_cfdname(file); }
  static int32_t kept_nodes(filedef* file) { return file->flow_nodes; }
  static void keep_nodes(filedef* file, int32_t nodes) { file->flow_nodes = nodes; }
  static FILE* open_stream(const std::string& name, bool append) { return FlowStreams::open(name, append); }
  static void leave_stream(FILE* stream) { FlowStreams::leave(stream); }
  static void close_left_streams() { FlowStreams::close_left(); }
  static void write_initializers(std::vector<expdesc*>& inits, std::string& out) { exprDFI_list(inits, 1, out); }
  static void write_dataflow(const char* kind, const PoolList* exprs, std::string& out) {
    exprDFI_list(expressions_of(exprs), kind[0] == 'B' ? 1 : 0, out);
  }
  static const char* def_name(defn* def) { return gen_defname(def); }
  static void trace_file(filedef* file, int mode) {
    if (!file_tracing()) return;
    trace_line("gcf_file filedef=%lx name=%s state=%d mode=%d gcfFileDef=%lx state=%d gcfFileNestedInFunction=%x "
               "in_function()=%d gcfCurfile=%lx",
               address(file), name_of(file), file ? file->state : 0, mode, address(cfd.gcfFileDef),
               cfd.gcfFileDef ? cfd.gcfFileDef->state : 0, static_cast<unsigned>(cfd.gcfFileNestedInFunction),
               gen_in_function(), address(gen.curfile));
  }
  static void trace_endfile(int final_mark) {
    if (!file_tracing()) return;
    trace_line("gcf_endfile final=%d gcfFileDef=%lx name=%s state=%d gcfFileNestedInFunction=%x in_function()=%d "
               "gcfCurfile=%lx",
               final_mark, address(cfd.gcfFileDef), name_of(cfd.gcfFileDef),
               cfd.gcfFileDef ? cfd.gcfFileDef->state : 0, static_cast<unsigned>(cfd.gcfFileNestedInFunction),
               gen_in_function(), address(gen.curfile));
  }
  static void trace_node(const char* kind, int32_t end_line) {
    if (node_tracing()) trace_line(">gcf_node type=%s lineno=%d", kind, end_line);
  }
  static void trace_node_done() {
    if (node_tracing()) trace_line("<gcf_node");
  }
};

expdesc* first_expression(const PoolList* list) {
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next)
    if (auto* e = n->value.as<expdesc>()) return e;
  return nullptr;
}

// The number that -encmac adds to a node: the line of the definition of the
// macro whose expansion the node came from; 0 (not written) for none.
long expansion_number(const PoolNode* expansion) {
  if (!expansion) return 0;
  const defn* macro = expansion->value.as<defn>();
  return macro ? macro->pos.line : 0;
}

bool is_plain_reference(const expdesc* e) { return e && e->kind == ED_NAME && !e->ed1 && !e->ed2; }

// A loop bound that cannot change: no expression at all, or a plain
// reference to a const variable whose initializer is an assignment without
// value.
bool simple_bound(const expdesc* e) {
  if (!e) return true;
  if (!is_plain_reference(e) || !e->def) return false;
  const defn* var = e->def;
  if (var->kind != DK_VARIABLE && var->kind != DK_VARDECL && var->kind != DK_PARAMETER) return false;
  const symrec* type = st_get_typeof(var);
  if (!type || (type->qual != 1 && type->qual != 3)) return false;
  return var->init && var->init->kind == ED_MODIFY && !var->init->ed2;
}

// The loop of for (v = bound; v ...; ) is open when its condition reads only
// the loop variable against a bound that cannot change, or when it has no
// condition at all.
bool open_loop(const PoolList* init, const PoolList* cond) {
  const expdesc* c = first_expression(cond);
  if (!c) return true;
  const expdesc* i = first_expression(init);
  if (!i || i->kind != ED_MODIFY || !simple_bound(i->ed2) || !is_plain_reference(i->ed1) || !i->ed1->def)
    return false;
  const defn* v = i->ed1->def;
  auto is_v = [v](const expdesc* e) { return is_plain_reference(e) && e->def == v; };
  if (is_v(c)) return true;
  if (c->kind != ED_SEQUENCE) return false;
  return (is_v(c->ed1) && simple_bound(c->ed2)) || (is_v(c->ed2) && simple_bound(c->ed1));
}

}  // namespace

const char* gen_cfdname(filedef* file) {
  if (!file) return "";
  if (!file->flow_name) {
    std::string name = vdb_filename(file->name, gen.flowdir.c_str(), opt_sfx ? "_sfx" : nullptr);
    file->flow_name = xstrdup(name.c_str());
  }
  return file->flow_name;
}

void gen_flowdir(const char* dir) {
  if (opt_genflow) gen.flowdir = vdb_absolute_directory(dir, opt_keeplinks != 0);
}

void gcf_file(filedef* file, int mode) { gcf_switch_flow_file<NolkFlow>(file, mode); }

void gcf_endfile(int final_mark) { gcf_end_flow_file<NolkFlow>(final_mark); }

void gen_reset_initializers() { cfd.initializers.clear(); }

void gen_addinitexpr(expdesc* init) {
  if (!init || !opt_dataflow || !gen.curfile) return;
  if (gen_linefilter(gen.curfile, init->pos.line)) return;
  cfd.initializers.push_back(init);
}

int gen_IsEmptyExpr(const expdesc* expr) { return !expr || (expr->kind == ED_NAME && !expr->ed1 && !expr->ed2); }

int gcf_node(const char* type, SourcePos start, SourcePos second, SourcePos end, PoolList* nodes,
             GcfCondition condition, PoolList* dataflow, const PoolNode* expansion) {
  return gcf_write_node<NolkFlow>(type, start, second, end, nodes, condition, GcfConditionRule::count_by_kind,
                                  dataflow, opt_encmac ? expansion_number(expansion) : 0);
}

PoolList* gcf_for(SourcePos for_kw, SourcePos init_end, SourcePos incr_start, SourcePos close_paren,
                  SourcePos body_end, PoolList* body_nodes, PoolList* init, PoolList* cond, PoolList* incr,
                  const PoolNode* expansion) {
  auto node = [expansion](const char* kind, SourcePos start, SourcePos end, PoolList* nested, const char* text,
                          PoolList* exprs) {
    return gcf_node(kind, start, SourcePos{nullptr, 0, 0}, end, nested, GcfCondition{GcfCondition::Kind::text, 0, text},
                    exprs, expansion);
  };
  auto loop_text = [init, cond](bool init_node) { return init_node && open_loop(init, cond) ? "Open" : ""; };
  return gcf_for_nodes(for_kw, init_end, incr_start, close_paren, body_end, body_nodes, init, cond, incr,
                       opt_dataflow != 0, true, node, loop_text);
}
