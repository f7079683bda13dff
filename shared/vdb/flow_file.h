// The control-flow files (-genflow) both analyzers write: one text file per
// source file that holds function code, beside the database. The parser
// hands every flow node to its writer's gcf_node or gcf_for as it completes;
// the code here numbers the nodes, links each node to the nodes nested in
// it, lists the definitions used inside it (the use table, use_table.h) and
// leaves the data flow of its expressions to the analyzer's own writer.
// Initializers of file-level variables end the file as one "Init" node.
//
//   {Block 0 0 0} {Kind a b c {nested...} cond-or-text {used...} {dataflow} }
//
// Node numbers count from 1 in each file and continue when the file is
// appended to later. A function body that spans a file switch keeps its
// nodes in the file where it began, at the line of the switch (the saved
// line).
//
// Each analyzer has its own file records, descriptors and positions; it
// gives the templates below a traits type (FlowTraits) that names them and
// answers what differs: whether a definition is open, which files get a
// flow file, how a stream opens and is left, and the data-flow writer.
// Flow files are written in place (appended to across compilations); every
// write is checked and a failure ends the run with "error writing %s".
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "gcf_condition.h"
#include "pool.h"
#include "use_table.h"

// The flow writer's process-wide state.
template <class File, class Expr>
struct CfdStateOf {
  FILE* stream = nullptr;         // the open flow file, or none
  std::string stream_name;        // its name, for the failure message
  File* gcfFileDef = nullptr;     // whose flow file is open
  int32_t node_counter = 0;       // number of the next node of the open file
  // File switches inside a function body that were not followed: the body's
  // code stays in the file where the function began.
  int32_t gcfFileNestedInFunction = 0;
  int32_t saved_line = 0;         // the line of the first such switch; 0 when none
  uint32_t call_counter = 0;      // number of the last call written (whole process)
  std::vector<Expr*> initializers;  // file-level initializers, in order
};

// How a node's condition operand is written.
enum class GcfConditionRule : uint8_t {
  // C/C++: the kinds beginning with 'I', 'W' or 'D' always write their count
  // ("} %d {", 0 for none); the others a non-empty text, else "} {} {".
  count_by_kind,
  // Java: a count from 1 to 999 ("} %d {"), a non-empty text ("} %s {"),
  // anything else "} {} {".
  count_or_text,
};

// ---- the pieces every node shares (flow_file.cpp) ----
// Appends the decimal text of `value`.
void gcf_append_number(std::string& out, long long value);
// Writes `text` to a flow stream; a failed write ends the run with "error
// writing %s" and the name.
void gcf_put(FILE* stream, const std::string& name, const std::string& text);
// "{kind a b c {n1 n2 ... } cond {": the kind, the three lines, the nested
// node numbers and the condition part.
void gcf_node_head(std::string& out, const char* kind, int32_t a, int32_t b, int32_t c, const PoolList* nodes,
                   GcfCondition condition, GcfConditionRule rule);
// The node's end: "} }\n", or "} %d}\n" with a non-zero extra number.
void gcf_node_end(std::string& out, long extra);
// Whether a list holds an expression (a non-null pointer).
bool gcf_has_expression(const PoolList* list);
// The directory of the flow or metrics files: `dir` (null: ".") made
// absolute, links kept under `keeplinks`; the text itself when it cannot be
// made absolute.
std::string vdb_absolute_directory(const char* dir, bool keeplinks);

// ---- the file switch, the end of a file and the nodes ----
// A traits type T gives:
//   using File, Expr, Def, Pos;           the analyzer's records (Pos: {file, line, column})
//   static CfdStateOf<File, Expr>& state();
//   static std::vector<UseEntryOf<File, Def>>& uses();
//   static bool enabled();                -genflow
//   static bool dataflow();               data flow on (no -nodfi)
//   static bool definition_open();        a function body (or block) is being parsed
//   static Pos current_token();           the token the parser stands at
//   static bool gets_flow_file(File*);    the file may have a flow file
//   static const char* flow_name(File*);  its name, made once
//   static int32_t kept_nodes(File*); static void keep_nodes(File*, int32_t);
//   static FILE* open_stream(const std::string& name, bool append);  null on failure
//   static void leave_stream(FILE*);      the open file is left
//   static void close_left_streams();     the end of a compilation
//   static void write_initializers(std::vector<Expr*>& inits, std::string& out);
//   static void write_dataflow(const char* kind, const PoolList* exprs, std::string& out);
//   static const char* def_name(Def*);    the written name
//   static void trace_file(File*, int mode); static void trace_endfile(int final_mark);
//   static void trace_node(const char* kind, int32_t end_line); static void trace_node_done();

namespace gcf_detail {

// The line written for a position: a position in another file than the
// open flow file stands at the saved line, when there is one.
template <class T>
int32_t node_line(const typename T::Pos& pos) {
  auto& cfd = T::state();
  if (pos.file && pos.file != cfd.gcfFileDef && cfd.saved_line) return cfd.saved_line;
  return pos.line;
}

}  // namespace gcf_detail

// Ends the open flow file: the queued initializers become the "Init" node,
// the file's node count is kept in its record and the stream is left. A
// switch that was only counted (inside a body) is taken back instead. With
// `final_mark` (the end of a compilation) the saved line is forgotten and
// every stream left is closed.
template <class T>
void gcf_end_flow_file(int final_mark) {
  if (!T::enabled()) return;
  auto& cfd = T::state();
  T::trace_endfile(final_mark);
  if (cfd.gcfFileNestedInFunction == 0) {
    if (cfd.stream) {
      if (T::dataflow() && !cfd.initializers.empty()) {
        std::string text = "{Init 0 0 0 {} {} {} {";
        std::vector<typename T::Expr*> inits;
        inits.swap(cfd.initializers);
        T::write_initializers(inits, text);
        text += "} }\n";
        gcf_put(cfd.stream, cfd.stream_name, text);
        cfd.node_counter++;
      }
      FILE* stream = cfd.stream;
      cfd.stream = nullptr;
      T::leave_stream(stream);
      if (cfd.gcfFileDef) T::keep_nodes(cfd.gcfFileDef, cfd.node_counter);
      cfd.gcfFileDef = nullptr;
    }
  } else {
    cfd.gcfFileNestedInFunction--;
  }
  if (final_mark) {
    cfd.saved_line = 0;
    cfd.gcfFileNestedInFunction = 0;
    T::close_left_streams();
  }
}

// Switches the flow file to `file` (none: the open one is ended). mode 0 a
// file written for the first time ("w", the "{Block 0 0 0} " header), 1 a
// reopened one and 2 the return to the including file (both "a", the node
// numbering continues). Inside a definition a switch to another file is
// only counted: the body's nodes stay where it began.
template <class T>
void gcf_switch_flow_file(typename T::File* file, int mode) {
  if (!T::enabled()) return;
  auto& cfd = T::state();
  T::trace_file(file, mode);
  if (T::definition_open() && file != cfd.gcfFileDef) {
    const typename T::Pos token = T::current_token();
    if (cfd.gcfFileNestedInFunction == 0 && token.file == cfd.gcfFileDef) cfd.saved_line = token.line;
    cfd.gcfFileNestedInFunction++;
    return;
  }
  if (mode != 2) cfd.gcfFileNestedInFunction = 0;
  if (cfd.stream && file == cfd.gcfFileDef) return;
  gcf_end_flow_file<T>(0);
  if (cfd.stream) {
    // A switch that was counted as nested but is followed after all: the
    // file being left is finished rather than its stream lost.
    cfd.gcfFileNestedInFunction = 0;
    gcf_end_flow_file<T>(0);
  }
  if (!file || !T::gets_flow_file(file)) return;
  const char* name = T::flow_name(file);
  FILE* stream = T::open_stream(name, mode != 0);
  if (!stream) {
    msg_syntax("error", "could not open cfd file for writing", name);
    return;
  }
  cfd.stream = stream;
  cfd.stream_name = name;
  cfd.gcfFileDef = file;
  if (mode == 0) {
    gcf_put(cfd.stream, cfd.stream_name, "{Block 0 0 0} ");
    cfd.node_counter = 1;
  } else {
    const int32_t kept = T::kept_nodes(file);
    cfd.node_counter = kept > 0 ? kept : 1;
  }
}

// Writes one node and answers its number (0 when no flow file is open): the
// head, the definitions used since the node began (the entries read leave
// the use table), the data flow of its expressions when data flow is on,
// and the end with the extra number. A "Function" node empties the table.
template <class T>
int gcf_write_node(const char* kind, const typename T::Pos& start, const typename T::Pos& second,
                   const typename T::Pos& end, const PoolList* nodes, GcfCondition condition,
                   GcfConditionRule rule, const PoolList* exprs, long extra) {
  auto& cfd = T::state();
  if (!cfd.stream) return 0;
  if (!kind) kind = "";
  const int32_t end_line = gcf_detail::node_line<T>(end);
  T::trace_node(kind, end_line);
  // Built in one string with its numbers appended in place: the flow file
  // of a large source has tens of thousands of nodes.
  std::string text;
  text.reserve(256);
  gcf_node_head(text, kind, gcf_detail::node_line<T>(start), gcf_detail::node_line<T>(second), end_line, nodes,
                condition, rule);
  gen_list_uses(T::uses(), start, text, [](typename T::Def* def) { return T::def_name(def); });
  if (T::dataflow()) {
    text += "} {";
    T::write_dataflow(kind, exprs, text);
  }
  gcf_node_end(text, extra);
  gcf_put(cfd.stream, cfd.stream_name, text);
  if (std::strcmp(kind, "Function") == 0) T::uses().clear();
  T::trace_node_done();
  return cfd.node_counter++;
}

// A for loop as up to three nodes, and the list of those that stand at the
// loop's place: with data flow on, the update part becomes a "Block" node
// appended to the body's nodes (from the second ';', its line raised to the
// next one below the ')' when `raise_update_line`, to the ')'); the
// initializer a "Block" node before the loop (from FOR to the first ';', its
// column lowered by one unless 0); then the "For" node with `loop_text`
// (given whether the initializer node was written) and the condition list.
// `node` (kind, start, end, nested, text, exprs) writes a node without a
// second position and answers its number.
template <class Pos, class Node, class LoopText>
PoolList* gcf_for_nodes(Pos for_kw, Pos init_end, Pos update_start, Pos close_paren, Pos body_end,
                        PoolList* body_nodes, PoolList* init, PoolList* cond, PoolList* update, bool dataflow,
                        bool raise_update_line, Node node, LoopText loop_text) {
  if (dataflow && gcf_has_expression(update)) {
    Pos start = update_start;
    if (raise_update_line && start.line < close_paren.line) start.line++;
    body_nodes = lst_append(body_nodes, node("Block", start, close_paren, nullptr, "", update));
  }
  PoolList* result = nullptr;
  const bool init_node = dataflow && gcf_has_expression(init);
  if (init_node) {
    Pos end = init_end;
    if (end.column != 0) end.column--;
    result = lst_append(result, node("Block", for_kw, end, nullptr, "", init));
  }
  return lst_append(result, node("For", for_kw, body_end, body_nodes, loop_text(init_node), cond));
}
