// The class search (see class_search.h): import requests, their queues and
// the search of one class along the class path.
//
// A request is dropped while `ignoreImports` is set, queued during the first
// pass (the second phase walks the queue), and loaded at once afterwards,
// when method bodies are parsed. The class-file reader is never re-entered:
// a request made while a class file is read (the reader names the classes it
// meets) waits in a queue of its own, which is drained after the read has
// returned and its file or jar is closed; a request that draining makes is
// appended to the same queue, so class files are read one after another
// however long the chain of classes they name.
//
// The class path is searched in order. A directory may hold the class as a
// class file or, for imports, as a source (ImportMode's orders); a jar as
// an entry. A class file found is read here; a source found is answered to
// the driver, which analyses it.
#include "class_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "class_reader.h"
#include "classes.h"
#include "driver.h"
#include "file_status.h"
#include "jar_archive.h"
#include "memory.h"
#include "messages.h"
#include "paths.h"
#include "run_state.h"
#include "trace_bits.h"
#include "types.h"
#include "writer.h"

namespace jv {

namespace {

constexpr uint32_t kTraceImports = TR_GENERAL1 | TR_GENERAL | TR_JAVA;
// The longest path tried (a path buffer less its terminator).
constexpr size_t kMaxPath = kPathBufSize - 1;

bool draining_deferred = false;

std::vector<const char*> texts_of(const PoolList* names) {
  std::vector<const char*> out;
  for (const PoolNode* n = names ? names->first : nullptr; n; n = n->next) {
    const char* text = n->value.as<const char>();
    out.push_back(text ? text : "");
  }
  return out;
}

const char* joined_names(const PoolList* names) { return names && names->first ? lst_join_path(names) : "-"; }

defn* class_of(defn* d) {
  if (d && d->kind == DK_TYPEDEF) return sem_tag_of_type(d->typeof);
  return d;
}

bool is_class_type(const defn* d) {
  int kind = d && d->typeof ? d->typeof->kind : 0;
  return kind == DK_CLASS || kind == DK_TEMPLTYPE;
}

// The search of one class: its names, the path built from them ("/a/b/C",
// nested classes joined by '$') and whether sources count.
struct Search {
  std::vector<const char*> names;
  std::string path;
  int importing;
  int mode;
};

std::string relative_path(const std::vector<const char*>& names, int k) {
  std::string path;
  size_t count = names.size();
  for (size_t i = 0; i < count; i++) {
    path += count - i >= static_cast<size_t>(k) ? '/' : '$';
    path += names[i];
  }
  if (path.size() > kMaxPath) path = std::string("/") + names.back();
  return path;
}

// A class-path directory joined with a path that begins with '/'.
std::string in_directory(const char* directory, const std::string& path) {
  std::string dir = directory;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir + path;
}

bool without_package_too(const Search& s) { return (ImportMode & 8) && s.names.size() >= 2; }

uint32_t size_for_reader(const char* path) {
  int64_t size = file_size(path);
  if (size < 0) return 0;
  return size > static_cast<int64_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading, and the requests that wait for a read to end

void jav_run_deferred_imports() {
  if (draining_deferred) return;  // the outer drain takes what is appended
  draining_deferred = true;
  while (jav_search.deferred_imports && jav_search.deferred_imports->first) {
    PoolList* names = jav_search.deferred_imports->first->value.as<PoolList>();
    lst_unlink_after(jav_search.deferred_imports, static_cast<const PoolList*>(jav_search.deferred_imports));
    javRequestImport(names);
  }
  draining_deferred = false;
}

filedef* jav_register_source(const std::string& file) {
  if (file.size() >= kPathBufSize) return nullptr;
  char buffer[kPathBufSize];
  std::memcpy(buffer, file.c_str(), file.size() + 1);
  if (!MkAbsolute(buffer, nullptr, false, glbOpt.keeplinks) || buffer[0] == '\0') return nullptr;
  return st_add_file(buffer);
}

namespace {

// The paths of the class path found missing in this invocation. The class
// path does not change while an invocation reads it, and the sources of a
// package import much the same packages: without this each of them asked
// the file system again for the same missing directories, class files and
// sources (over java.base, 4,700 failed lookups of 1,100 paths). Forgotten
// with the invocation, whose working directory the relative paths follow.
std::unordered_set<std::string> missing_paths;

bool missing(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

namespace {

// The classes each package of the class path holds, by package path, for
// the question whether a package has a class of a name: a directory's
// names are read once a package, a jar's entries once a jar.
std::unordered_map<std::string, std::unordered_set<std::string>> package_classes;
std::unordered_map<std::string, std::unordered_map<std::string, std::unordered_set<std::string>>> jar_packages;

bool has_suffix(const std::string& text, const char* tail) {
  size_t n = std::strlen(tail);
  return text.size() > n && text.compare(text.size() - n, n, tail) == 0;
}

// A class file's or source's name without its ending; "" for a nested
// class's file and for every other name.
std::string listed_class(const std::string& file) {
  std::string simple;
  if (has_suffix(file, ".class"))
    simple = file.substr(0, file.size() - 6);
  else if ((ImportMode & (2 | 4)) && has_suffix(file, ".java"))
    simple = file.substr(0, file.size() - 5);
  return simple.find('$') == std::string::npos ? simple : std::string();
}

const std::unordered_map<std::string, std::unordered_set<std::string>>& jar_listing(const char* jar_path) {
  auto found = jar_packages.find(jar_path);
  if (found != jar_packages.end()) return found->second;
  auto& packages = jar_packages[jar_path];
  JarArchive* jar = jarOpen(jar_path);
  uint32_t seen = 0;
  for (JarEntry* e = jar ? jarFirstEntry(jar) : nullptr; e && seen < jar->count; e = jarNextEntry(e), seen++) {
    const std::string& name = e->name;
    size_t slash = name.rfind('/');
    std::string simple = listed_class(slash == std::string::npos ? name : name.substr(slash + 1));
    if (!simple.empty()) packages[slash == std::string::npos ? "" : name.substr(0, slash + 1)].insert(simple);
  }
  if (jar) jarClose(jar);
  return packages;
}

const std::unordered_set<std::string>& class_path_package(const std::string& package_path) {
  auto found = package_classes.find(package_path);
  if (found != package_classes.end()) return found->second;
  std::unordered_set<std::string>& names = package_classes[package_path];
  for (PoolNode* n = jav_search.classpath ? jav_search.classpath->first : nullptr; n; n = n->next) {
    const char* entry = n->value.as<const char>();
    if (!entry) continue;
    int kind = jav_path_kind(entry);
    if (kind == 2) {
      const auto& packages = jar_listing(entry);
      auto in_jar = packages.find(package_path);
      if (in_jar != packages.end()) names.insert(in_jar->second.begin(), in_jar->second.end());
      continue;
    }
    if (kind != 1) continue;
    std::string directory = entry;
    if (directory.empty() || directory.back() != '/') directory += '/';
    directory += package_path;
    if (jav_path_kind(directory) != 1) continue;
    DIR* dir = opendir(directory.c_str());
    while (const dirent* e = dir ? readdir(dir) : nullptr) {
      std::string simple = listed_class(e->d_name);
      if (!simple.empty()) names.insert(simple);
    }
    if (dir) closedir(dir);
  }
  return names;
}

}  // namespace

bool jav_class_path_has_class(const std::string& package_path, const char* name) {
  return name && class_path_package(package_path).count(name) != 0;
}

void jav_forget_missing_paths() {
  missing_paths.clear();
  package_classes.clear();
  jar_packages.clear();
}

int jav_path_kind(const std::string& path) {
  if (missing_paths.count(path) != 0) return 0;
  errno = 0;
  int kind = file_kind(path.c_str());
  if (kind == 0 && missing(errno)) missing_paths.insert(path);
  return kind;
}

int jav_open_class_file(const char* path) {
  std::string key(path);
  if (missing_paths.count(key) != 0) {
    errno = ENOENT;
    return -1;
  }
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0 && missing(errno)) missing_paths.insert(std::move(key));
  return fd;
}

defn* jav_read_open_class_file(const char* path, int fd) {
  defn* klass = ReadClassFile(path, nullptr, fd, size_for_reader(path), 0);
  close(fd);
  return klass;
}

defn* jav_load_directory_class(const char* path, int fd) {
  defn* klass = jav_read_open_class_file(path, fd);
  if (klass) {
    if (glbOpt.pimport) utlInformation(1, "Importing %s\n", path, nullptr);
    glbRunStats.imports++;
  }
  return klass;
}

defn* jav_load_jar_entry(const char* jar_path, JarEntry* entry) {
  int fd = jarSeekEntry(entry);
  if (tr(kTraceImports)) trace_line("FindClass: jar class file %d", fd);
  if (fd < 0) return nullptr;
  const char* name = entry->name.c_str();
  if (entry->method != 0 && entry->method != 8)
    utlInformation(2, "warning - unknown compression in jar file %s for %s\n", jar_path, name);
  defn* klass = ReadClassFile(jar_path, name, fd, entry->uncompressed, entry->method != 0 ? entry->compressed : 0);
  if (klass) {
    if (glbOpt.pimport) utlInformation(1, "Importing %s->%s\n", jar_path, name);
    glbRunStats.imports++;
  }
  return klass;
}

// ---------------------------------------------------------------------------
// FindClass

namespace {

enum class Outcome { not_found, done, source };

struct SearchAnswer {
  Outcome outcome;
  filedef* source;
};

// The source of the class in `directory`, when sources count.
filedef* find_source(const char* directory, const Search& s) {
  if (!s.importing || !(ImportMode & (2 | 4))) return nullptr;
  std::string file = in_directory(directory, s.path) + ".java";
  if (jav_path_kind(file) != 2 && without_package_too(s))
    file = in_directory(directory, std::string("/") + s.names.back()) + ".java";
  if (jav_path_kind(file) != 2) return nullptr;
  return jav_register_source(file);
}

// The class file of the class in `directory`, read; `opened` says whether
// one was there.
defn* find_class_file(const char* directory, const Search& s, bool* opened) {
  std::string file = in_directory(directory, s.path) + ".class";
  int fd = jav_open_class_file(file.c_str());
  if (fd < 0 && without_package_too(s)) {
    file = in_directory(directory, std::string("/") + s.names.back()) + ".class";
    fd = jav_open_class_file(file.c_str());
  }
  *opened = fd >= 0;
  if (fd < 0) return nullptr;
  defn* klass = jav_load_directory_class(file.c_str(), fd);
  if (klass && tr(kTraceImports))
    trace_line("FindClass: found %lx with name %s in %s", hx(klass), klass->name, file.c_str());
  jav_run_deferred_imports();
  return klass;
}

SearchAnswer search_directory(const char* directory, const Search& s, defn** loaded) {
  glbRunStats.file_searches++;
  if (std::strlen(directory) + s.path.size() + 8 > kMaxPath) return {Outcome::not_found, nullptr};
  bool opened = false;
  if (ImportMode == 4) {
    if (filedef* source = find_source(directory, s)) return {Outcome::source, source};
    *loaded = find_class_file(directory, s, &opened);
  } else {
    *loaded = find_class_file(directory, s, &opened);
    if (!opened) {
      if (filedef* source = find_source(directory, s)) return {Outcome::source, source};
    }
  }
  return {Outcome::not_found, nullptr};
}

void search_jar(const char* jar_path, const Search& s, defn** loaded) {
  JarArchive* jar = jarOpen(jar_path);
  if (tr(TR_GENERAL)) trace_line("FindClass: opened jar %s -> jarfile=%d", jar_path, jar ? jar->fd : -1);
  glbRunStats.file_searches++;
  if (!jar) return;
  std::string name = s.path.substr(1) + ".class";
  JarEntry* entry = jarFindEntry(jar, &name[0]);
  if (tr(kTraceImports)) trace_line("FindClass: looking for entry %s -> jarentry=%lx", name.c_str(), hx(entry));
  if (entry) {
    *loaded = jav_load_jar_entry(jar_path, entry);
    if (*loaded && tr(kTraceImports))
      trace_line("FindClass: found %lx with name %s in %s under %s", hx(*loaded), (*loaded)->name, jar_path,
                 entry->name.c_str());
  }
  jarClose(jar);
  jav_run_deferred_imports();
}

SearchAnswer search_class_path(const Search& s, int* out) {
  for (PoolNode* n = jav_search.classpath ? jav_search.classpath->first : nullptr; n; n = n->next) {
    const char* entry = n->value.as<const char>();
    if (!entry) continue;
    int kind = file_kind(entry);
    if (tr(kTraceImports))
      trace_line("FindClass: checking path %s for %s with file status %d", entry, s.path.c_str(), kind);
    defn* loaded = nullptr;
    if (kind == 1) {
      SearchAnswer answer = search_directory(entry, s, &loaded);
      if (answer.outcome == Outcome::source) return answer;
    } else if (kind == 2) {
      search_jar(entry, s, &loaded);
    }
    if (!loaded) continue;
    if (s.mode == FIND_SECOND_CHANCE) {
      *out = 1;
      return {Outcome::done, nullptr};
    }
    if (loaded->name && std::strcmp(loaded->name, s.names.back()) == 0) return {Outcome::done, nullptr};
  }
  return {Outcome::not_found, nullptr};
}

}  // namespace

filedef* FindClass(PoolList* names, int importing, int k, int mode, int* out) {
  int ignored = 0;
  if (!out) out = &ignored;
  *out = 0;
  Search s{texts_of(names), std::string(), importing, mode};
  if (s.names.empty()) {
    if (tr(kTraceImports)) trace_line("FindClass - no names");
    return nullptr;
  }
  s.path = relative_path(s.names, k);
  SearchAnswer answer = search_class_path(s, out);
  if (answer.outcome == Outcome::source) return answer.source;
  if (answer.outcome == Outcome::done) return nullptr;
  size_t cut = s.path.rfind('/');
  if (mode == FIND_WITH_SECOND_CHANCE && k == 1 && cut != std::string::npos && cut > 0) {
    // The last name may be a member of the class the others name.
    Search second{s.names, s.path.substr(0, cut), importing, FIND_SECOND_CHANCE};
    second.names.pop_back();
    if (tr(kTraceImports)) trace_line("FindClass: second chance without last name %s", second.path.c_str());
    answer = search_class_path(second, out);
    if (answer.outcome == Outcome::source) return answer.source;
    if (answer.outcome == Outcome::done) return nullptr;
  }
  utlInformation(2, importing ? "Warning: could not locate import for %s\n" : "Warning: could not locate .class for %s\n",
                 s.path.c_str(), nullptr);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Imports

filedef* DetermineJavaImports(PoolList* names, int importing, int* out) {
  int ignored = 0;
  if (!out) out = &ignored;
  *out = 0;
  scope* sc = st_get_global_scope();
  defn* previous = nullptr;
  int k = 1;
  bool all_resolved = true;
  for (const PoolNode* n = names ? names->first : nullptr; n; n = n->next) {
    const char* name = n->value.as<const char>();
    if (previous && is_class_type(previous)) k++;
    defn* d = sc && name ? class_of(st_get_defn_in_scope(name, sc, DK_TAG, 0)) : nullptr;
    if (!d) {
      all_resolved = false;
      break;
    }
    previous = d;
    sc = st_get_defof(d->typeof);
  }
  defn* last = all_resolved ? previous : nullptr;
  if (last && !(last->flags & DF_FORWARD)) {
    if (tr(kTraceImports)) trace_line("DetermineJavaImports not loading %s; already there", gen_defname(last));
    return nullptr;
  }
  std::vector<const char*> texts = texts_of(names);
  if (tr(kTraceImports))
    trace_line("DetermineJavaImports loading %s, seq#=%d, first name=%s, last name=%s, numClasses=%d",
               joined_names(names), lst_count(names), texts.empty() ? "-" : texts.front(),
               texts.empty() ? "-" : texts.back(), k);
  int mode = glbFirstProcessing == 0 ? FIND_WITH_SECOND_CHANCE : FIND_FIRST_PASS;
  filedef* found = FindClass(names, importing, k, mode, out);
  if (!found && last) last->flags &= static_cast<uint8_t>(~DF_FORWARD);  // searched: not again
  return found;
}

int javRequestImport(PoolList* names) {
  if (jav_search.ignoreImports) {
    if (tr(kTraceImports)) {
      std::vector<const char*> texts = texts_of(names);
      trace_line("javRequestImport: ignoring import request for %s", texts.empty() ? "-" : texts.back());
    }
    return 0;
  }
  if (glbFirstProcessing) {
    jav_search.pending_imports = lst_append(jav_search.pending_imports, names);
    if (tr(kTraceImports))
      trace_line("javRequestImport: delayed import nameSeq#=%d seq=%s", lst_count(names), joined_names(names));
    return 0;
  }
  if (javReadingClassFile()) {
    jav_search.deferred_imports = lst_append(jav_search.deferred_imports, names);
    if (tr(kTraceImports))
      trace_line("javRequestImport: import after the class file nameSeq#=%d seq=%s", lst_count(names),
                 joined_names(names));
    return 0;
  }
  uint32_t saved = jav_search.ignoreImports;
  jav_search.ignoreImports = ImportMode & 16;
  int out = 0;
  DetermineJavaImports(names, 0, &out);
  jav_search.ignoreImports = saved;
  return out;
}

bool jav_read_class_ahead(defn* klass) {
  // The names from the outermost package in, and how many of the last are
  // classes: an upper-case component that a qualified name left a package
  // placeholder (`Outer` of a base `Outer.Inner`) counts as one.
  std::vector<const char*> names;
  int k = 0;
  bool classes = true;
  for (defn* d = klass; d && (d->kind == DK_TAG || d->kind == DK_TYPEDEF); d = d->defin ? d->defin->container : nullptr) {
    if (!d->name || names.size() >= 20) return false;
    names.insert(names.begin(), d->name);
    classes = classes && (is_class_type(d) || std::isupper(static_cast<unsigned char>(d->name[0])));
    if (classes) k++;
  }
  if (names.empty() || k == 0) return false;
  Search s{names, relative_path(names, k), 0, FIND_FIRST_PASS};
  if (tr(kTraceImports)) trace_line("jav_read_class_ahead: %s", s.path.c_str());
  uint32_t saved = jav_search.ignoreImports;
  scope* here = st_get_current_scope();
  jav_search.ignoreImports = ImportMode & 16;
  int out = 0;
  search_class_path(s, &out);
  jav_search.ignoreImports = saved;
  st_reopen_scope(here);
  return !(klass->flags & DF_FORWARD);
}

namespace {

// The first pass's requests of placeholders, each the names it queued, and
// the requests withdrawn since: a placeholder that a declaration of the
// file turned into its alias names no class to search for.
std::unordered_map<const defn*, std::vector<const PoolList*>> placeholder_requests;
std::unordered_set<const PoolList*> withdrawn_requests;

}  // namespace

void javWithdrawImport(const defn* def) {
  auto found = placeholder_requests.find(def);
  if (found == placeholder_requests.end()) return;
  withdrawn_requests.insert(found->second.begin(), found->second.end());
  placeholder_requests.erase(found);
}

void jav_forget_import_requests() {
  placeholder_requests.clear();
  withdrawn_requests.clear();
}

int javRequestImportFromDef(defn* def, PoolList* names) {
  PoolList* full = lst_copy_header(names);
  int len = lst_count(names);
  defn* d = def;
  int i = 0;
  for (; i < len && d; i++) {
    scope* holder = d->defin;
    d = holder ? holder->container : nullptr;
    if (d && d->kind != DK_TYPEDEF && d->kind != DK_TAG) break;
  }
  for (int level = 0; level < 20 && d && (d->kind == DK_TYPEDEF || d->kind == DK_TAG); level++) {
    full = lst_push_front(d->name, full);
    d = d->defin ? d->defin->container : nullptr;
  }
  if (tr(kTraceImports))
    trace_line("javRequestImportFromDef: def=%lx, len=%d, fullseq len=%d, i=%d", hx(def), len, lst_count(full), i);
  javRequestImport(full);
  if (glbFirstProcessing && !jav_search.ignoreImports && def && (def->flags & DF_FORWARD))
    placeholder_requests[def].push_back(full);
  return 0;
}

PoolList* javDetermineJavaImports() {
  // No source is parsed meanwhile: no file's imports stand.
  semActivateFileImports(nullptr);
  jav_search.ignoreImports = ImportMode & 16;
  if (tr(kTraceImports))
    trace_line("javDetermineJavaImports: list#=%d, ignoreImports=%d", lst_count(jav_search.pending_imports),
               static_cast<int>(jav_search.ignoreImports));
  PoolList* sources = nullptr;
  // A queue: what reading a class appends is taken in the same walk.
  while (jav_search.pending_imports && jav_search.pending_imports->first) {
    PoolList* names = jav_search.pending_imports->first->value.as<PoolList>();
    lst_unlink_after(jav_search.pending_imports, static_cast<const PoolList*>(jav_search.pending_imports));
    if (withdrawn_requests.count(names) != 0) {
      if (tr(kTraceImports)) trace_line("javDetermineJavaImports: withdrawn %s", joined_names(names));
      continue;
    }
    int out = 0;
    filedef* source = DetermineJavaImports(names, 1, &out);
    if (source && !lst_member(source, sources)) sources = lst_append(sources, source);
  }
  jav_search.pending_imports = nullptr;
  return sources;
}

// ---------------------------------------------------------------------------
// Static imports

void javRequestStaticImport(defn* klass, const char* member, scope* into) {
  if (glbFirstProcessing == 0) {
    javImportStaticMember(klass, member, into);
    return;
  }
  auto* record = static_cast<StaticImport*>(pool_alloc(sizeof(StaticImport), TAG_STATIC_IMPORT));
  *record = StaticImport{klass, member, into};
  jav_search.pending_static = lst_append(jav_search.pending_static, record);
}

void javDetermineStaticImports() {
  // Every class is known now: the names the first pass could not settle are.
  semSettleFirstPassNames();
  PoolList* queued = jav_search.pending_static;
  jav_search.pending_static = nullptr;
  for (PoolNode* n = queued ? queued->first : nullptr; n; n = n->next) {
    const StaticImport* record = n->value.as<StaticImport>();
    if (record) javImportStaticMember(record->klass, record->member, record->into);
  }
}

namespace {

bool held_by_interface(const defn* d) {
  const defn* owner = d->defin ? d->defin->container : nullptr;
  return owner && owner->typeof && owner->typeof->kind == DK_TEMPLTYPE;
}

bool imported_statically(const defn* d) {
  if (d->kind == DK_ENUMMEMB) return true;
  return d->kind >= DK_VARDECL && d->kind <= DK_UNIONMEMB && ((d->modifiers & MOD_STATIC) || held_by_interface(d));
}

// A static method is imported by its name (all of that name: the overloads),
// or with every static member. Without it a call of the imported name found
// no method (a plain name in the database), or a namesake of another class.
bool method_imported_statically(const defn* d, const char* member) {
  return d->kind == DK_FUNCTION && (d->modifiers & MOD_STATIC) && (!member || std::strcmp(d->name, member) == 0);
}

}  // namespace

void javImportStaticMember(defn* klass, const char* member, scope* into) {
  klass = class_of(klass);
  if (!into) return;
  scope* members = klass && klass->typeof ? st_get_defof(klass->typeof) : nullptr;
  int copied = 0;
  for (defn* d = members ? st_get_first_defn(members) : nullptr; d; d = st_get_next_scope_defn(d)) {
    if (!d->name || !(imported_statically(d) || method_imported_statically(d, member))) continue;
    defn* copy = st_add_defn_in_scope(d->kind, d->name, into);
    st_add_typeof(copy, st_get_typeof(d));
    copy->modifiers = d->modifiers;
    copy->text = d->text;
    // A method's class names it where it is called.
    if (d->kind == DK_FUNCTION) st_set_declin(copy, st_get_declin(d));
    copied++;
  }
  if (copied == 0 && member) {
    defn* field = st_add_defn_in_scope(DK_STRUCTMEMB, member, into);
    st_add_typeof(field, sem_types.int_type);
    field->modifiers = MOD_FINAL;
  }
}

}  // namespace jv
