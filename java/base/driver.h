// The driver of velmor-java: the command line, the command file's
// invocations and the work list of one invocation.
//
// One process keeps one pool and one symbol table: they are made at the first
// file of the first invocation and never rebuilt, so what one invocation
// learns stays known to the later ones.
#pragma once

#include <cstdint>
#include <cstdio>

namespace jv {

// One file word of an invocation: the name (slashes normalised, one pair of
// surrounding quotes removed) and its kind letter: 'J' .java, 'V' .class,
// 'F' .jar.
struct FileArg {
  char* name;
  char kind;
};

// 1 before the first invocation, 2 at the start of every later one, 0 once
// the first file of an invocation has been started.
extern int glbInvocationStart;
// Set for good by the first argument word that begins with '='.
extern int glbRestrictedOptions;

// The usage text with `program` as its %s, on `out`.
void print_usage(FILE* out, const char* program);

// Runs one invocation (see driver.cpp).
void analyze_invocation(int argc, char** argv);

// -1 for "-cp" and "-classpath" (they take the next word), 1 for any other
// word beginning with '-', 2 for one beginning with '=' (which sets the
// restricted-option flag), 0 for a file (paths begin with '/', and a path
// is never an option).
int is_option_arg(const char* word);

// Splits a line into words at white space; a word that begins with a double
// quote runs to the next one and is kept without the quotes. Answers the
// number of words plus one and a heap array whose entry 0 is null and whose
// entries 1 and up are heap copies of the words.
int split_args(const char* line, char*** words);

// 'J', 'V', 'F' or 0 by the text behind the last '.' of the name, compared
// without regard to case.
char java_file_kind(const char* name);

// Size in bytes of a file from the status cache, -1 when it does not exist.
int64_t file_size(const char* path);

}  // namespace jv
