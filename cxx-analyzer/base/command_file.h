// The command file (-cmmd): one invocation per line.
//
// Every line that is not empty once its line end (LF or CR LF) is removed
// becomes one invocation: the fixed command-line arguments followed by the
// line's words. A line of blanks is an invocation of the fixed arguments
// alone. Lines may be of any length; the last line counts without a line end.
#pragma once

// The invocations read from the command file, in the order of the lines.
// Each argument vector is a heap block of `counts[i]` pointers plus a null.
struct InvocationList {
  int count;
  int capacity;   // starts at 10, grows by 10
  int* counts;
  char*** vectors;
};
extern InvocationList glbInvocations;

// Splits one line into words: entry 0 is "velmor-nolk", the words follow.
// Returns the number of entries including entry 0 (1 for an empty line).
// Words are separated by white space; a word that begins with a double quote
// or an apostrophe runs to the next such quote (a backslash before that quote
// stands for the quote itself) and may hold blanks. The array and every word
// are heap copies; free them with free_args.
int split_args(const char* line, char*** out_words);
void free_args(char** words, int count);

// Removes the apostrophes around every argument from the first on that
// begins and ends with one (a lone apostrophe becomes an empty argument).
void strip_apostrophe_args(int argc, char** argv);

// Finds the first argument that begins with "-cmmd" and takes the command
// file's name from it (or from the next argument when nothing follows the
// word), removing what it used from the vector. Returns the name or null;
// `*argc` shrinks accordingly.
char* take_command_file_arg(int* argc, char** argv);

// Makes `name` the absolute CommandFile and reads its lines into
// glbInvocations, each prefixed by the fixed arguments. Reports and returns
// 0 when the file cannot be read.
int read_command_file(const char* name, int fixed_argc, char** fixed_argv);
