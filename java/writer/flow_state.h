// velmor-java's flow and metrics writer: its state (kept here, apart from
// the database writer's) and the data flow of its expression descriptors.
// The file format, the node frame, the use table and the metrics records
// are both analyzers' (shared/vdb/flow_file.h, use_table.h,
// metrics_file.h); what is Java's own: the data flow over descriptor kinds
// 0-6 (data_flow.cpp), the class files that get no flow file, the
// condition rule of the nodes, the for loop without "Open" and without a
// raised update line, and the token sets of the Halstead counts.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "flow_file.h"
#include "symtab.h"
#include "use_table.h"

namespace jv {

using UseEntry = UseEntryOf<filedef, defn>;

struct FlowWriterState {
  CfdStateOf<filedef, expdesc> cfd;
  std::vector<UseEntry> uses;  // the use table
  std::string flowdir;         // -genflow: the absolute directory of the flow files
  std::string qcfdir;          // -genqcf: the absolute directory of the metrics files
  std::unordered_map<const filedef*, std::string> flow_names;  // made once per file
};
extern FlowWriterState flow;

// The file flag of a class file (its records come from a class file or a
// jar entry): it gets no flow file.
inline constexpr uint16_t kClassFileFlag = 0x0040;

// The flow file name of a file, made once.
const char* gen_cfdname(filedef* file);
// The metrics file name of a file in the metrics directory.
std::string gen_qcmname(filedef* file);

// ---- data flow (data_flow.cpp) ----
// The line a descriptor's records carry: the saved line while a file switch
// inside a body is pending; else the line of the first descriptor of its
// first-operand chain that has one (the saved line when that one lies in
// another file than the flow file and a saved line exists); 0 for none.
int32_t gen_DFIline(const expdesc* e);
// Appends the data-flow records of `e`, those of everything nested in it
// first. `nested` 0 for the expressions of a node and the initializers of a
// file, 1 inside another expression. Calls are numbered as they are
// written, and the call's definition word takes its number.
void exprDFI(expdesc* e, int nested, std::string& out);
// Appends the variables of `d`: mode 0 an assignment target, 1 a read, 2 a
// called expression.
void exprPutDFI(expdesc* d, int mode, std::string& out);

}  // namespace jv
