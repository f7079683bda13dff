// The control-flow files of velmor-java: what it gives the shared node
// frame (shared/vdb/flow_file.h) and the use table. A definition is open
// while the parser writes a method, constructor or initializer body
// (glbOpenDef): a file switch then only counts, and the body's nodes stay in
// the file where it began. Class files never get a flow file. Nodes write
// their condition as a count from 1 to 999 or a text; no node carries an
// extra number, and a for loop is never "Open".
#include <string>
#include <vector>

#include "database_files.h"
#include "decl_state.h"
#include "flow_state.h"
#include "paths.h"
#include "run_state.h"
#include "set_aside_streams.h"
#include "token.h"
#include "writer.h"

namespace jv {

FlowWriterState flow;

namespace {

void write_each(const PoolList* exprs, std::string& out) {
  for (const PoolNode* n = exprs ? exprs->first : nullptr; n; n = n->next)
    if (auto* e = n->value.as<expdesc>()) exprDFI(e, 0, out);
}

// A flow file left for another file is set aside open until the
// compilation ends (gcf_endfile with its final mark), and taken up again when
// its file is entered again. Never destroyed: a run that exits with streams
// open has them flushed by the C library after every destructor, into the
// table's buffers.
constexpr size_t kFlowStreamsSetAside = 64;
SetAsideStreams& flow_streams() {
  static SetAsideStreams& table = *new SetAsideStreams(kFlowStreamsSetAside);
  return table;
}
using FlowStreams = SetAsideEntries<flow_streams>;

struct JavaFlow {
  using File = filedef;
  using Expr = expdesc;
  using Def = defn;
  using Pos = SourcePos;
  static CfdStateOf<filedef, expdesc>& state() { return flow.cfd; }
  static std::vector<UseEntry>& uses() { return flow.uses; }
  static bool enabled() { return glbOpt.genflow; }
  static bool dataflow() { return glbOpt.dfi; }
  static bool definition_open() { return glbOpenDef != nullptr; }
  static SourcePos current_token() { return lx_token.pos; }
  static bool gets_flow_file(filedef* file) { return (file->flags & kClassFileFlag) == 0; }
  static const char* flow_name(filedef* file) { return gen_cfdname(file); }
  static int32_t kept_nodes(filedef* file) { return st_get_file_blocks(file); }
  static void keep_nodes(filedef* file, int32_t nodes) { st_set_file_blocks(file, nodes); }
  static FILE* open_stream(const std::string& name, bool append) { return FlowStreams::open(name, append); }
  static void leave_stream(FILE* stream) { FlowStreams::leave(stream); }
  static void close_left_streams() { FlowStreams::close_left(); }
  static void write_initializers(std::vector<expdesc*>& inits, std::string& out) {
    for (expdesc* e : inits) exprDFI(e, 0, out);
  }
  static void write_dataflow(const char*, const PoolList* exprs, std::string& out) { write_each(exprs, out); }
  static const char* def_name(defn* def) { return gen_defname(def); }
  static void trace_file(filedef*, int) {}
  static void trace_endfile(int) {}
  static void trace_node(const char*, int32_t) {}
  static void trace_node_done() {}
};

// The name of a file's flow or metrics file in `dir`: the short name of
// the database files, with "_sfx" under -sfx.
std::string output_name(const filedef* file, const std::string& dir) {
  return vdb_filename(file && file->name ? file->name : "???", dir.c_str(), glbOpt.sfx ? "_sfx" : nullptr);
}

}  // namespace

const char* gen_cfdname(filedef* file) {
  std::string& name = flow.flow_names[file];
  if (name.empty()) name = output_name(file, flow.flowdir);
  return name.c_str();
}

std::string gen_qcmname(filedef* file) { return output_name(file, flow.qcfdir); }

void gen_flowdir(const char* dir) {
  if (glbOpt.genflow) flow.flowdir = vdb_absolute_directory(dir, glbOpt.keeplinks);
}

void gen_qcfdir(const char* dir) {
  if (glbOpt.genqcf) flow.qcfdir = vdb_absolute_directory(dir, glbOpt.keeplinks);
}

void gcf_file(filedef* file, int mode) { gcf_switch_flow_file<JavaFlow>(file, mode); }

void gcf_endfile(int final_mark) { gcf_end_flow_file<JavaFlow>(final_mark); }

void gen_addinitexpr(expdesc* e) {
  // The queue is written only into a flow file.
  if (e && glbOpt.dfi && glbOpt.genflow) flow.cfd.initializers.push_back(e);
}

int gcf_node(const char* kind, SourcePos start, SourcePos second, SourcePos end, PoolList* nodes,
             GcfCondition condition, PoolList* exprs) {
  return gcf_write_node<JavaFlow>(kind, start, second, end, nodes, condition, GcfConditionRule::count_or_text, exprs,
                                  0);
}

PoolList* gcf_for(SourcePos for_kw, SourcePos first_semi, SourcePos second_semi, SourcePos close_paren,
                  SourcePos body_end, PoolList* body_nodes, PoolList* init, PoolList* cond, PoolList* update) {
  auto node = [](const char* kind, SourcePos start, SourcePos end, PoolList* nested, const char* text,
                 PoolList* exprs) {
    return gcf_node(kind, start, SourcePos{nullptr, 0, 0}, end, nested,
                    GcfCondition{GcfCondition::Kind::text, 0, text}, exprs);
  };
  auto loop_text = [](bool) { return ""; };
  return gcf_for_nodes(for_kw, first_semi, second_semi, close_paren, body_end, body_nodes, init, cond, update,
                       glbOpt.dfi, false, node, loop_text);
}

void gen_addref(uint8_t kind, defn* def, filedef* file, int line, int column) {
  // Only the flow nodes list the table: without -genflow nothing reads it.
  if (!glbOpt.genflow) return;
  gen_use_add(flow.uses, UseEntry{static_cast<char>(kind), def, file, line, column, 0}, glbOpenDef != nullptr);
}

void gen_clear_uses() { flow.uses.clear(); }

}  // namespace jv
