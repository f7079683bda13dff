// The entry points of velmor-java's database writer that the base and the
// parser call. The writer keeps its own state; callers hand it file records,
// definitions and positions, and nothing comes back but the few answers
// named here.
#pragma once

#include <cstdint>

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

// ---- flow and metrics files ----
void gen_flowdir(const char* dir);
void gen_qcfdir(const char* dir);
void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def);
void qcm_resetops();

// ---- definition records ----
defn* gen_macrodef(defn* macro, int line);
void gen_block(defn* def);
void gen_endblock();

// ---- reference records ----
void gen_macroref(defn* macro, SourcePos pos, int with_context);
void gen_undefmacroref(const char* name, SourcePos pos);

}  // namespace jv
