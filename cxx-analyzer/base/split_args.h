// How velmor-nolk splits a command-file line or a #pragma cmdflag text into
// words, and the apostrophes it strips from its command line.
#pragma once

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
