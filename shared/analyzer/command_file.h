// The command file (-cmmd): one invocation per line.
//
// In the C/C++ analyzer every line that is not empty once its line end (LF
// or CR LF) is removed becomes one invocation; in the Java analyzer every
// line does, an empty one included. An invocation's arguments are the fixed
// command-line arguments followed by the line's words; a line of blanks is an
// invocation of the fixed arguments alone. Lines may be of any length; the
// last line counts without a line end. How a line splits into words is each
// analyzer's own (its split_args).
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

// The absolute path of the command file, null when none was given.
extern char* CommandFile;

// An analyzer's word splitter: heap words in entries 1 and up of a heap
// array (entry 0 is the splitter's own, null or a heap text); answers the
// number of entries.
using SplitArgsFunction = int (*)(const char* line, char*** out_words);

// Finds the first argument that begins with "-cmmd" and takes the command
// file's name from it (or from the next argument when nothing follows the
// word), removing what it used from the vector. Returns the name or null;
// `*argc` shrinks accordingly.
char* take_command_file_arg(int* argc, char** argv);

// Makes `name` (one pair of surrounding quotes removed, slashes normalised)
// the absolute CommandFile and reads its lines into glbInvocations, each
// prefixed by the fixed arguments and split by `split`. Reports and returns
// 0 when the name is too long or the file cannot be read.
int read_command_file(const char* name, int fixed_argc, char** fixed_argv, SplitArgsFunction split);

// 1 when a command file was given and no file of that name exists any more.
int command_file_gone();
