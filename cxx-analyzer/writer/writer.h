// The services of the analysis database writer, as the C/C++ front end
// calls them.
//
// The front end reports what it finds the moment it finds it: files and
// lines, definitions and their record blocks, references, calls and uses,
// control-flow nodes and quality-check records. Every routine runs
// synchronously; none returns anything the caller relies on unless a result
// is declared. A position is a file record, a line and a column; a call at a
// line that the writer's line filter excludes writes nothing.
#pragma once

#include <cstdint>

#include "gcf_condition.h"
#include "token.h"  // SourcePos

struct filedef;
struct defn;
struct typedecl;
struct scope;
struct expdesc;
struct PoolList;
struct PoolNode;

// ---- set-up and end of a run ----
void gen_flowdir(const char* dir);
void gen_qcfdir(const char* dir);
void qcm_resetops();
// `separate`: 1 after -genvdb; `phase`: 1 while the forced includes are
// parsed, 0 for the source file itself.
void gen_init(int separate, const char* dbdir, int phase);
void gen_final(filedef* file);
void gen_term();
// The -o file, as the option parser opened it (null or "": none; the output
// is then standard output). The combined loading list names it.
void gen_set_output_name(const char* name);

// ---- files and lines ----
// `type`: 'C' main C source, 'X' main C++ source, 'H' header entered,
// ' ' includer returned to.
void gen_file(filedef* file, char type);
void gen_endfile(filedef* current, int line, int complete, int codelines, int commentlines);
void gen_include(filedef* file, int complete, int line);
void gen_append_file(filedef* file);
// sepfile: before a record whose path names a type of `path`'s file, the
// entry of that file when it is still open in this compilation.
void gen_includer_entry(const char* path);
void gen_markline(filedef* file, int line);
int gen_IsLineDone(filedef* file, int line);
int gen_IsFileDone(filedef* file);
int gen_IsSysFile(filedef* file, const char* name);
void gen_error_close();

// ---- definitions and their record blocks ----
void gen_def(defn* def, defn* function, const char* parent_path);
const char* gen_defname(defn* def);
char* gen_uniquename(const char* prefix, const char* name, SourcePos pos);
void gen_params(defn* function);
void gen_endfunc(defn* function, int line, int codelines, defn* enclosing);
// `kind`: the kind of the class's type record (struct, union or class).
char* gen_begin_aggr(defn* tag, int kind, const char* cpath);
void gen_endaggr(defn* tag, SourcePos close);
void gen_scope_members(defn* tag, scope* members);
void gen_namespace(defn* tag, const char* nspath, int flag);
void gen_enumlit(defn* enumerator, const char* scoped_tag_name, const char* path);
void gen_enum_hasrefs(defn* tag);
void gen_macrodef(defn* macro, int line);
void gen_declinst(defn* def, SourcePos pos);

// ---- references, calls and uses ----
void gen_call(defn* called, defn* caller, int mode, SourcePos pos);
void gen_expr_calls(expdesc* callee, defn* caller);
void gen_call_retval(expdesc* expr);
void gen_addinitexpr(expdesc* init);
void gen_fptrcall(defn* called, PoolList* passed_functions, SourcePos pos);
void gen_fptr_set(defn* pointer, defn* assigned, SourcePos pos, int further);
void gen_fptr_return(defn* function, defn* named, SourcePos pos);
void gen_fref(defn* def, defn* function, SourcePos pos, const char* address);
void gen_complete_frefs(defn* def, int take_all, PoolList* list);
PoolList* gen_drop_frefs();
void gen_readref2(defn* function_named, defn* function, SourcePos pos);
void gen_exprsetsreads(expdesc* expr);
void gen_expr_typerefs(expdesc* expr);
// The named thing is a definition or a type record.
void gen_hasref(defn* named, defn* owner, SourcePos pos);
void gen_hasref(typedecl* named, defn* owner, SourcePos pos);
void gen_typeref(defn* def, defn* function, SourcePos pos);
void gen_declref(defn* referring, defn* referred, SourcePos pos);
void gen_typedef_use(typedecl* type, const char* name);
void gen_addtypeuse(defn* type_def, SourcePos pos);
void gen_flush_typeuses();
// `flag`: 0 from the main scanner, 1 for a macro replaced in a directive
// line, 3 for a macro merely named (#ifdef, #undef, defined, ...).
void gen_macrouse(defn* macro, SourcePos pos, int flag);
void gen_undefmacroref(const char* name, SourcePos pos);

// ---- control-flow file ----
// The condition operand of a node (GcfCondition, shared/vdb): a number for
// the types beginning with "I", "W" or "D", else a text or nothing.
int gcf_node(const char* type, SourcePos start, SourcePos second, SourcePos end, PoolList* nodes,
             GcfCondition condition, PoolList* dataflow, const PoolNode* expansion);
PoolList* gcf_for(SourcePos for_kw, SourcePos init_end, SourcePos incr_start, SourcePos close_paren,
                  SourcePos body_end, PoolList* body_nodes, PoolList* init, PoolList* cond,
                  PoolList* incr, const PoolNode* expansion);

// ---- quality-check metrics ----
void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def);
void qcm_info3(const char* keyword, SourcePos start, SourcePos end, int number);
void qcm_addop(defn* def);
void qcm_halstead_init();
