// The include directives: #include, #include_next, #import and #using, and
// the generator of declaration files for .NET assemblies and COM type
// libraries.
//
// #include and #include_next read a file name (quoted, in angle brackets,
// or as a fallback the rest of the line), choose the directory lists and
// hand the search to the include opener (open_include, input.h). #import and
// #using look for a declaration file generated earlier ("NAME.tlh" for a
// type library, "NAME.inc" for an assembly) and, when there is none, ask the
// clrmeta library to write one; the file found or written is then included
// like a header. The clrmeta library is optional: it is loaded on first
// need, only from the directory of the running program, and without it such
// inputs are reported once and skipped.
#pragma once

struct filedef;
struct PoolList;

// #include: the first entry of glbIncludes must hold the includer's
// directory (do_directive sets it).
void do_include();
// Reads the file name of an include directive (a pool text, or null when
// there is none); `*system` is 1 for a name in angle brackets.
char* do_include_parse(int* system);
// Searches and opens one included name.
void include_file(const char* name, int system);
// #include_next: the search continues after the directory in which the
// including file was found.
void do_include_next();
// The include list `list` without the entries up to the first one that
// names one of the including directories `dirs`, and without the entries
// that name the later ones; `list` itself when no entry matches.
PoolList* removedirs(PoolList* dirs, PoolList* list);
// 1 when the include-list entry `dir1` denotes the directory `dir2`.
int IsIncDirSame(const char* dir1, const char* dir2);

void do_import();
void do_using();

// One rename_namespace request of #import: the declaration file that was
// included, and the text given to rename_namespace.
struct ImportRename {
  filedef* file;
  char* rename;
};
// Values are ImportRename*; pool memory, emptied for each compilation.
extern PoolList* glbImportRenames;

// Kinds of generate_inc.
enum : int { GEN_ASSEMBLY = 1, GEN_TYPELIB = 2 };
// Has the clrmeta library write a declaration file for `name` in `dir`.
// Returns the generated file's path in a heap buffer of 2,048 bytes that the
// caller frees with xfree, or null (reported).
char* generate_inc(const char* name, const char* dir, int kind);
// Writes "    Search path: %s\n" with the variable's value to the message
// stream when it is set and not empty.
void search_path_env(const char* variable);
