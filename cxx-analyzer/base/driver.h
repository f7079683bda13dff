// The driver of velmor-nolk: one process runs a series of invocations, one
// invocation analyzes its source files one after another, and each source
// file is a compilation of its own.
//
// Without a command file the process's command line is the only invocation.
// With -cmmd every line of the command file is one invocation whose arguments
// are the fixed command-line arguments followed by the line's words. Deleting
// the command file while the run goes on cancels it after the current source
// file. The program entry itself (main/velmor_nolk_main.cpp) strings these
// pieces together; this header holds what the rest of the analyzer shares with
// the driver.
#pragma once

#include <cstdint>
#include <cstdio>

#include "command_file.h"

struct filedef;

// The version text and the build date that every banner and header line shows.
extern const char* const kNolkVersion;    // "Velmor NOLK Win Oct  4 2016"
extern const char* const kNolkBuildDate;  // "Oct  4 2016"

// The directory the run started in; -cwd overwrites it. The include code reads it.
constexpr int kStartDirSize = 1024;
extern char StartDir[kStartDirSize];

// The file record of the current compilation's source file (null when opening
// it failed); the database writer reads it.
extern filedef* CompilationFile;

// A forced include (-inc, -FI): its name and, once the compilation has opened
// it, its file record.
struct IncFileNode {
  IncFileNode* next;
  const char* name;
  filedef* file;
};
// In command-line order. The nodes live in the compilation pool: the list is
// emptied whenever the pool is released and rebuilt by the option pass.
extern IncFileNode* ForcedIncludes;
void forced_includes_clear();
void forced_include_add(const char* name);

// Runs one invocation: resets the options, pre-scans the arguments and
// analyzes every source file among them. Returns normally, or ends the
// process when the command file has been deleted.
void analyze_invocation(char** argv, int argc);

// Writes the database header line ("# VDB File ...") to `stream`.
void write_vdb_header(FILE* stream);

// The "  Flags Set: " line of -pconfig, with its line end.
void print_config_line();

// The banner "%s - C/C++ Source Code Analyzer\n" of -pversion and -pconfig,
// written only the first time either is met in the process.
void print_version_banner_once();

// The usage text with the program name `program`, on `stream`.
void print_usage(FILE* stream, const char* program);
