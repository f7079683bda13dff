// velmor-nolk's control-flow files: its state over its own records, the
// file switch, the nodes and the for loops (flow_writer.cpp) and the data
// flow of its expression descriptors (data_flow.cpp). The format, the node
// frame and the use table are both analyzers' (shared/vdb/flow_file.h).
//
// Flow files are appended to across compilations, so they are written in
// place (no temporary name); every write and close is checked and a failure
// ends the run with "error writing %s". A stream left for another file is
// set aside open (set_aside_streams.h) until the compilation ends
// (gcf_endfile with its final mark).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flow_file.h"

struct filedef;
struct expdesc;

// The flow writer's process-wide state.
using CfdState = CfdStateOf<filedef, expdesc>;
extern CfdState cfd;

// The flow file name of a file, made once and kept in the file record.
const char* gen_cfdname(filedef* file);
// mode: 0 a new section, 1 a reopened one, 2 a return from an included file.
void gcf_file(filedef* file, int mode);
void gcf_endfile(int final_mark);
// Forgets the queued initializers (start of a compilation).
void gen_reset_initializers();

// 1 for no expression, or a plain reference (kind 0) without operands.
int gen_IsEmptyExpr(const expdesc* expr);

// ---- data flow (data_flow.cpp) ----
// The evaluation steps of an expression.
void exprSeqList(expdesc* expr, std::vector<expdesc*>& steps);
// Appends the data-flow records of the expressions to `out`. Assignments to
// the same simple target made by expressions of one list are merged into
// one record.
void exprDFI_list(const std::vector<expdesc*>& exprs, int block_flag, std::string& out);
void exprDFI(expdesc* expr, int level, int block_flag, std::string& out);
// mode: 0 an assignment target, 1 a read, 2 a called expression, 3 the object
// of a member call, 4 an argument. 1 when something naming a variable was
// written.
int exprPutDFI(expdesc* expr, int mode, std::string& out);
// The use record of two parts.
void gen_DFIassign(expdesc* first, expdesc* second, int block_flag, std::string& out);
