// velmor-java's option parser: the option table, the letter options, the
// restricted mode and `#pragma cmdflag`.
//
// Options act only at an invocation's first file: analyze_invocation resets
// them (reset_options) and runs parse_options once over the invocation's
// words. The first call of the process reads the ini file and is the only
// one that opens the output, message and trace files. A word that begins
// with '=' switches the process to restricted mode for good: every named
// option but "-cp" and "-classpath" then becomes a letter option (do_option)
// and so a marker macro.
#pragma once

namespace jv {

// Applies every option word of argv[1..argc-1].
void parse_options(int argc, char** argv);
// The defaults of every invocation (the -genvdb, -genflow and -genqcf
// directories are kept).
void reset_options();
// One option that the table does not name: `text` is the word without its
// '-', `next` the following word or "". Returns 1 when it used `next`.
int do_option(const char* text, const char* next, int restricted);
// `#pragma cmdflag`: the text's words applied as options. Words that would
// change the process (-h, -cwd, -o, -msg, -maint, -genvdb, -genflow,
// -genqcf, words beginning with '=') draw a warning and change nothing.
void do_cmdflag(const char* text);

// Set until the first parse_options call of the process has finished.
extern int glbFirstOptionParse;
// The number of words of the process's own command line once a command file
// is in use (the words of a command-file line come after them); the whole
// vector counts as the command line without a command file.
extern int glbFixedArgc;

}  // namespace jv
