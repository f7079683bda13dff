// The entry points of velmor-java's database writer that the base and the
// parser call. The writer keeps its own state; callers hand it file records,
// definitions and positions, and nothing comes back but the few answers
// named here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gcf_condition.h"
#include "symtab.h"
#include "token.h"

namespace jv {

// ---- database files and file sections ----
// Starts the writer for a source file: `separate` the -genvdb flag, `dbdir`
// its directory (or null), `incfiles` 1 for the forced includes' start.
void gen_init(int separate, const char* dbdir, int incfiles);
// Switches the writer to `file`; `kind` is the file's kind letter.
void gen_file(filedef* file, char kind);
// Ends the current file's scope and makes `next` current. With `complete`
// set the file's `lines` count towards the run's lines processed.
void gen_endfile(filedef* next, int lines, int complete, int codelines, int commentlines);
void gen_include(filedef* included, int complete, int line);
void gen_append_file(filedef* file);
void gen_javalang();
void gen_final(filedef* file);
void gen_finalfiles();
void gen_term();
int gen_IsFileDone(const filedef* file);
// 1 when `file` (read from `path`) is a system file whose records are not
// written (-nosys and a system include directory holds it).
int gen_IsSysFile(filedef* file, const char* path);

// ---- class-file suspension ----
// A class file read while a source file is written gets a section of its
// own: gen_begin_classfile leaves the blocks open in the source's section
// (and the section itself in the single stream), gen_end_classfile ends the
// class file's section and enters the source's section and its blocks again.
// The record is the caller's while the class file is written.
struct ClassFileResume {
  filedef* file = nullptr;  // the file that was current, or none
  defn* klass = nullptr;    // the class that was open (glbOpenClass)
  defn* def = nullptr;      // the definition whose body was open (glbOpenDef)
  // The lines that open again, outermost first, each block that
  // gen_begin_classfile closed ("Gc /#p/#p#B B", "^", "{^" ...).
  std::vector<std::string> blocks;
  // In the one stream, the entity line of the definition whose records
  // stood under "^" (the open method): the source's section is closed for
  // the class file, so "^" names nothing until it is written again.
  std::string container;
};
// Suspends the current file and switches to `class_file` (`kind` 'V');
// fills and answers `record`.
ClassFileResume* gen_begin_classfile(ClassFileResume* record, filedef* class_file, char kind);
// Ends the class file's section and resumes the file `record` saved.
void gen_end_classfile(ClassFileResume record);

// ---- flow and metrics files ----
void gen_flowdir(const char* dir);
void gen_qcfdir(const char* dir);
// Switches the flow file to `file` (none: ends it); mode 0 a file written
// for the first time, 1 a reopened one, 2 the return to the including file.
void gcf_file(filedef* file, int mode);
// Ends the open flow file; with `final_mark` the end of a compilation.
void gcf_endfile(int final_mark);
// Selects the metrics output for `file`; mode 0 the first time the file is
// written in the run, else 1.
void qcm_file(filedef* file, int mode);
// Leaves the per-file metrics file (all.qcm stays open for the run).
void qcm_close();
// The end of a compilation: the metrics file left and every one set aside
// are closed (checked).
void qcm_final();
// Writes the Halstead counts of a method under its written name, then
// clears the token counts and the operand list.
void qcm_halstead(const char* name);
// The end of the run: "} { ENDOFRUN }" ends the metrics stream.
void qcm_endofrun();
// A use of a definition inside the open definition, listed by the next
// flow node (kind 99 a call, 105 any other use).
void gen_addref(uint8_t kind, defn* def, filedef* file, int line, int column);
// Empties the use table (the start of a source file).
void gen_clear_uses();
void gen_addinitexpr(expdesc* e);
void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def);
// A finding with a value ("ExpConvert" and its reason).
void qcm_info3(const char* keyword, SourcePos start, SourcePos end, int value);
void qcm_resetops();
// Adds a definition to the operand list of the open method's metrics.
void qcm_addop(defn* def);
// A control-flow node of `kind` ("Function", "Block", "If", ...): its
// positions, the node numbers it joins (separator -1), a condition count or
// a text, and the expressions whose data flow it carries. Answers the
// node's number.
int gcf_node(const char* kind, SourcePos start, SourcePos second, SourcePos end, PoolList* nodes,
             GcfCondition condition, PoolList* exprs);
// A for loop: the positions of FOR, of the first and second ';' (for an
// enhanced for, of '(' and ')'), of ')' and of the body's end, the body's
// node list and the initializer, condition and update expression lists.
// Answers the list of the nodes written (the initializer's, then the loop's).
PoolList* gcf_for(SourcePos for_kw, SourcePos first_semi, SourcePos second_semi, SourcePos close_paren,
                  SourcePos body_end, PoolList* body_nodes, PoolList* init, PoolList* cond, PoolList* update);

// ---- written names (written_names.cpp, one code for both writers) ----
// prefix + name + "@" + line, "-" + a number for the later names of a line
// of `file`; a pool string.
char* gen_uniquename(const char* prefix, const char* name, filedef* file, int32_t line);
// The written path of a definition, else its name; "@#!" for none.
const char* gen_defname(defn* def);

// ---- definition and class records ----
// `context` is the open definition at the call (or null), `parent_path` the
// written path of the enclosing class or package.
void gen_def(defn* def, defn* context, const char* parent_path);
// `aggr_kind`: 68 class, 69 interface.
void gen_classdef(defn* klass, int aggr_kind);
void gen_endaggr(defn* klass, SourcePos end);
void gen_block(defn* def);
// Closes the innermost block that the delayed unit being parsed opened;
// a unit that opened none (an annotation value in a nested block has no
// class around it) closes nothing.
void gen_endblock();
// The token layer marks the start of every delayed unit, after its file's
// section is entered: the blocks open then belong to the section, not to
// the unit.
void gen_unit_start();
// Closes the innermost block opened since the unit began; false (nothing
// written) when there is none.
bool gen_close_unit_block();
void gen_endfunc(defn* function, int end_line, int code_lines);
void gen_params(defn* function);
void gen_localvar(defn* variable, SourcePos pos, const char* type_text);
void gen_varinit(defn* variable, filedef* file, int line);
void gen_field(defn* field, const char* class_path, SourcePos pos);
void gen_classfile_func(defn* method, const char* parent_path);
defn* gen_macrodef(defn* macro, int line);

// ---- type, reference, call and import records ----
void gen_typeref(defn* def, SourcePos pos);
void gen_hasref(symrec* type, defn* def, SourcePos pos);
void gen_classref(defn* def, SourcePos pos, int mode);
void gen_import(defn* def, SourcePos pos);
// `open_def` is the open definition at the call; `form` the call's form flag.
void gen_call(defn* callee, defn* open_def, int form, SourcePos pos);
void gen_macroref(defn* macro, SourcePos pos, int with_context);
void gen_undefmacroref(const char* name, SourcePos pos);
void gen_declref(defn* def, defn* other, SourcePos pos);
void gen_exprsetsreads(expdesc* e);
void gen_readref(expdesc* e, defn* open_def);
void gen_setref(expdesc* e);

}  // namespace jv
