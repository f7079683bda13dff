// The class search: finding the classes a source names along the class path
// (class files and sources in directories, entries of jars), loading them
// through the class-file reader, the queues that hold import requests until
// the sources of an invocation are parsed, static imports, the listing of
// whole packages for on-demand imports, and the class files and jars named
// on the command line. The import requests themselves (javRequestImport,
// javRequestImportFromDef, javRequestStaticImport) are declared in classes.h,
// beside the semantic routines that make them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pool.h"
#include "symtab.h"

namespace jv {

struct FileArg;

// FindClass's modes: during the first pass a class that is not found stays
// a placeholder; later the last name may be a member, so a second search
// drops it (the second chance, which answers through `out`).
enum FindClassMode : int { FIND_FIRST_PASS = 0, FIND_WITH_SECOND_CHANCE = 1, FIND_SECOND_CHANCE = 2 };

// Searches the class path for the class named by `names` (a PoolList of
// component texts), of which the last `k` - 1 are nested classes. A class
// file found is read; a source found (only when `importing`, in the orders of
// ImportMode) is answered as its file record, to be analysed. `*out` is set
// to 1 when the class was found only by the second chance.
filedef* FindClass(PoolList* names, int importing, int k, int mode, int* out);

// The import of `names`: null when the class is known already, else
// FindClass's answer. A placeholder that is not found is marked as searched.
filedef* DetermineJavaImports(PoolList* names, int importing, int* out);

// Withdraws the import requests that the placeholder `def` queued in the
// first pass: its file declared the class it meant (a nested class or a
// type parameter used before its declaration). jav_forget_import_requests
// forgets every request noted (a new invocation).
void javWithdrawImport(const defn* def);
void jav_forget_import_requests();

// Copies the static members of `klass` into `into`; when there are none and
// `member` is given, `member` becomes a final int field there.
void javImportStaticMember(defn* klass, const char* member, scope* into);
// The queued static imports, in order (the driver's end of the second phase).
void javDetermineStaticImports();
// The pending import requests, including those that reading appends meanwhile:
// the file records of the sources they need.
PoolList* javDetermineJavaImports();

// An on-demand import `names`.* of `package`: 1 when a source must be
// analysed first (glbInsertionFile), else 0; `*out` receives the classes.
int javFindClassList(defn* package, nameSeq* names, SourcePos pos, PoolList** out);
// Adds the classes of one package directory to `list`, names in byte order.
PoolList* javListPackageDir(const char* directory, defn* package, PoolList* list);
// The class `name` of `package` (a placeholder when new), or null for a
// nested class's file name (with '$').
defn* javDeclareListedClass(const char* name, defn* package);
// The classes and interfaces declared in the member scope of `def`.
PoolList* javPackageClasses(defn* def);

// The invocation's sources (the files of kind 'J' among `files`), noted by
// the driver before the first is parsed and forgotten by javInitBuiltins:
// an on-demand import offers the classes they declare in the package, as it
// offers the listed ones of a class-path directory, whatever the order of
// the files (invocation_sources.cpp).
void jav_note_invocation_sources(const FileArg* files, int count);
// The top-level classes that those sources declare in the package
// `package_path` ("a/b/"), or null for none; the sources are read at the
// first call of an invocation.
const std::vector<std::string>* jav_own_source_classes(const std::string& package_path);
// Whether those sources declare the top-level class `class_path` ("a/b/C").
bool jav_own_source_declares(const std::string& class_path);
// The member classes that the class `class_path` ("a/b/C", "a/b/C$D") of
// those sources declares (the same read notes them), or null for none: a
// class names them anywhere in its body, before their declarations too.
const std::vector<std::string>* jav_own_member_classes(const std::string& class_path);

// Reads the class of the placeholder `klass` (its packages and the classes
// around it give the path) from a class file or jar entry of the class path
// at once, in the first pass too, without a message when none holds it: a
// class's member classes inherited from that base are needed before the
// second phase reads it. Sources are not searched. Whether the class is
// filled now.
bool jav_read_class_ahead(defn* klass);

// The names the extends and implements clauses of the class `class_path`
// of those sources give, as written ("Base", "a.b.C", "Outer.Inner"; type
// arguments and annotations left out), or null for none; and the imports
// of the source that declares it ("a.b.C", "a.b.*"; not the static ones),
// or null when no source does.
const std::vector<std::string>* jav_own_class_bases(const std::string& class_path);
const std::vector<std::string>* jav_own_class_imports(const std::string& class_path);

// A class file or jar named on the command line (or found by an on-demand import).
defn* javAnalyzeClassFile(const char* path, int from_command_line);
void javAnalyzeJarFile(const char* path);

// ---- shared by the class search's files ----
struct JarEntry;
// A source found on the class path: made absolute and registered in the
// file table; null when its absolute path does not fit.
filedef* jav_register_source(const std::string& file);
// open(2) of a class file for reading: the descriptor, or -1.
int jav_open_class_file(const char* path);
// file_kind of a path of the class path (a package directory, a class file,
// a source): 0 missing, 1 directory, 2 other. A path found missing, here or
// by jav_open_class_file, is not asked for again until
// jav_forget_missing_paths (at the start of each invocation).
int jav_path_kind(const std::string& path);
void jav_forget_missing_paths();
// Whether the class path offers a class `name` in the package
// `package_path` ("a/b/"): a class file (not a nested class's) or, when
// sources count (ImportMode), a source, in a directory or a jar. Each
// package directory and jar is read once an invocation.
bool jav_class_path_has_class(const std::string& package_path, const char* name);
// Reads the open class file `path` and closes it.
defn* jav_read_open_class_file(const char* path, int fd);
// As jav_read_open_class_file; the class is also reported
// ("Importing", under -pimport) and counted.
defn* jav_load_directory_class(const char* path, int fd);
// Reads one entry of an open jar; reported and counted as above.
defn* jav_load_jar_entry(const char* jar_path, JarEntry* entry);
// Runs the import requests made while class files were read. Call it after
// the read has returned and its file or jar is closed.
void jav_run_deferred_imports();

}  // namespace jv
