// The options that touch the process itself: the working directory (-cwd),
// the output file (-o), the message file (-msg) and the trace bits with their
// trace file (-maint); and the end of the run, which checks that everything
// written has reached its file.
//
// Files are opened only by the first option pass of the process; later passes
// leave the streams alone. Trace lines never go to the output stream: with -o
// the trace stream stays where it was, and -maint opens the trace file as it
// does without -o, so that no "TRACE:" line ends up among database records.
#pragma once

#include <cstdio>

// The -o file name, "" when none was given. The writer reopens the output
// file by this name.
extern const char* glbOutFileName;

// -cwd DIR (null or "" for none): made absolute on its first application and
// changed to only when it differs from the current directory, so that a
// relative directory applied on every pass does not drift.
void run_cwd_option(const char* dir);
// -o FILE: opens the output file on the first pass (fatal when it cannot be).
void run_output_option(const char* name);
// -msg FILE: opens the message file on the first pass (fatal when it cannot be).
void run_message_option(const char* name);
// -maint N: `digits` is the text after the word. Sets bit N mod 32 of the
// trace mask; below 20 also opens the trace file (once, on the first pass)
// and writes the trace header line.
void run_maint_option(const char* digits);

// Closes the output stream unless it is standard output, and makes standard
// output the output stream again. Reports "error writing %s" when the file
// could not be written completely. Returns 1 when everything was written.
int close_output_stream();

// A database file could not be opened for writing. The writer reports it and
// the run goes on with its other sources, but it ends with status 1: a run
// that wrote no database must not look like a success.
// (Kept apart from the streams, in run_status.cpp, so that the writer's own
// tests link it without the whole driver.)
void run_note_unwritten_database();
bool run_database_unwritten();

// Flushes and closes every stream of the run and ends the process with
// `status`, or with 1 when something could not be written.
[[noreturn]] void run_exit(int status);
