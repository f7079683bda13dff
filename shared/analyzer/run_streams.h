// The options that touch the process itself, as both analyzers apply them:
// the working directory (-cwd), the output file (-o), the message file (-msg)
// and the trace bits with their trace file (-maint); and the end of the run,
// which checks that everything written has reached its file.
//
// Files are opened only by the first option pass of the process (the caller
// knows which pass it is in); later passes leave the streams alone. Trace
// lines never go to the output stream: -o leaves the trace stream where it
// was, and -maint opens the trace file as it does without -o, so that no
// "TRACE:" line ends up among database records. The variant decides the
// little that differs: how old a trace file may be before it is started
// afresh (C/C++ half an hour, Java three minutes), whether opening it is
// announced on the message stream (C/C++ only) and the banner -maint writes.
#pragma once

#include <cstdio>

// The -o file name, "" when none was given. The writer reopens the output
// file by this name.
extern const char* glbOutFileName;

// -cwd DIR (null or "" for none): made absolute on its first application and
// changed to only when it differs from the current directory, so that a
// relative directory applied on every pass does not drift. Answers the
// absolute directory (also when changing to it failed, which is reported),
// or null when there was none or it could not be made absolute.
const char* run_cwd_option(const char* dir);
// -o FILE: opens the output file (fatal when it cannot be: the message names
// `shown`) and writes "<FILE" as its first line. Call it only on the first
// pass; nothing happens for a null name.
void run_output_option(const char* name, const char* shown);
// -msg FILE: the same for the message file.
void run_message_option(const char* name, const char* shown);
// -maint N: `digits` is the text after the word, read as an unsigned decimal
// number (none: 0). Sets bit N mod 32 of the trace mask; for N below 20 also
// opens the trace file (on the first pass, once per process) and writes the
// banner with `version` to the trace stream. Answers 1 when N was below 20.
int run_maint_option(const char* digits, bool first_pass, bool keeplinks, const char* version);
// Opens the trace file afresh (truncated), unbuffered, as the trace stream,
// unless one is open already. Answers 1 when a trace file is open afterwards.
int run_open_trace_file_fresh();
// Whether the trace file is open.
bool run_trace_file_open();

// Closes the output stream unless it is standard output, and makes standard
// output the output stream again. Reports "error writing %s" when the file
// could not be written completely. Returns 1 when everything was written.
int close_output_stream();

// A database file could not be opened for writing. The writer reports it and
// the run goes on with its other sources, but it ends with status 1: a run
// that wrote no database must not look like a success.
// (Kept apart from the streams, in run_status.cpp, so that a writer's own
// tests link it without the whole driver.)
void run_note_unwritten_database();
bool run_database_unwritten();

// Flushes and closes every stream of the run and ends the process with
// `status`, or with 1 when something could not be written.
[[noreturn]] void run_exit(int status);
