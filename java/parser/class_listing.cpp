// The class search's listings (see class_search.h): the classes of a package
// for an on-demand import, from a class-path directory (class files and,
// when sources count, sources) or from the entries of a jar; and the class
// files and jars named on the command line.
//
// A listed class is only declared, as a placeholder whose import is still
// to be requested: it is read when the source uses it. A directory is
// listed in byte order of its names, so the order of aliases and records
// never depends on the file system. An on-demand import that finds a source
// where a class was expected (a/b/C.java for a.b.C.*) hands it to the driver
// to be analysed first, once per source. Beside what the class path lists,
// a package offers the classes that the invocation's sources declare in it,
// those parsed before the importing source (declared already) and those
// parsed after it (read ahead by invocation_sources.cpp, declared here as
// listed classes are).
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "class_reader.h"
#include "class_search.h"
#include "classes.h"
#include "file_status.h"
#include "jar_archive.h"
#include "messages.h"
#include "paths.h"
#include "run_state.h"
#include "seams.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

namespace {

constexpr uint32_t kTraceImports = TR_GENERAL1 | TR_GENERAL | TR_JAVA;
constexpr size_t kMaxPath = kPathBufSize - 1;

bool ends_with(const std::string& text, const char* tail) {
  size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool starts_with(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// The names joined, each followed by '/', while the whole stays a path.
std::string package_path(const nameSeq* names) {
  std::string path;
  for (const nameSeq* n = names; n; n = n->next) {
    const char* name = n->name ? n->name : "";
    if (path.size() + std::strlen(name) + 1 > kMaxPath) break;
    path += name;
    path += '/';
  }
  return path;
}

// The names of a directory in byte order.
std::vector<std::string> directory_names(const char* directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory);
  if (!dir) return names;
  while (const dirent* e = readdir(dir)) names.emplace_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// An on-demand import of a class's nested classes: the class file `base`
// .class read, its nested classes listed.
bool list_class_file(const std::string& base, PoolList** list) {
  std::string file = base + ".class";
  defn* klass = javAnalyzeClassFile(file.c_str(), 0);
  if (!klass) return false;
  if (glbOpt.pimport) utlInformation(1, "Importing %s\n", file.c_str(), nullptr);
  glbRunStats.imports++;
  if (tr(kTraceImports)) trace_line("javFindClassList: found %lx with name %s in %s", hx(klass), klass->name, file.c_str());
  *list = javPackageClasses(klass);
  return true;
}

enum class Listing { next_entry, ended, analyse_source_first, source_handed_over };

Listing list_directory(const char* entry, const std::string& path, defn* package, PoolList** list) {
  glbRunStats.file_searches++;
  std::string candidate = entry;
  if (candidate.empty() || candidate.back() != '/') candidate += '/';
  candidate += path;
  if (candidate.size() > kMaxPath) return Listing::next_entry;
  if (jav_path_kind(candidate) == 1) {
    *list = javListPackageDir(candidate.c_str(), package, *list);
    return Listing::ended;
  }
  std::string base = candidate.substr(0, candidate.size() - 1);
  if (ImportMode != 4 && list_class_file(base, list)) return Listing::ended;
  if (ImportMode & (2 | 4)) {
    std::string source = base + ".java";
    if (jav_path_kind(source) == 2) {
      if (filedef* file = jav_register_source(source)) {
        glbInsertionFile = file;
        if (file->inserted) return Listing::source_handed_over;
        file->inserted = 1;
        return Listing::analyse_source_first;
      }
    }
  }
  if (ImportMode == 4 && list_class_file(base, list)) return Listing::ended;
  return Listing::next_entry;
}

void list_jar(const char* jar_path, const std::string& path, defn* package, PoolList** list) {
  JarArchive* jar = jarOpen(jar_path);
  glbRunStats.file_searches++;
  if (!jar) return;
  uint32_t seen = 0;
  for (JarEntry* e = jarFirstEntry(jar); e && seen < jar->count; e = jarNextEntry(e), seen++) {
    const std::string& name = e->name;
    if (!starts_with(name, path) || !ends_with(name, ".class")) continue;
    std::string simple = name.substr(path.size(), name.size() - path.size() - 6);
    if (simple.empty() || simple.find('/') != std::string::npos) continue;
    if (defn* klass = javDeclareListedClass(simple.c_str(), package)) *list = lst_append(*list, klass);
  }
  jarClose(jar);
}

// The classes that the invocation's sources (or class files read) have
// declared in a package: an on-demand import finds them as it finds listed
// ones, whether the class path holds the package or not (sources named on
// the command line need not lie along it).
PoolList* declared_classes(defn* package, PoolList* list) {
  scope* members = package && package->typeof ? st_get_defof(package->typeof) : nullptr;
  for (defn* d = members ? st_get_first_defn(members) : nullptr; d; d = st_get_next_scope_defn(d)) {
    int kind = d->typeof ? d->typeof->kind : 0;
    if (d->kind != DK_TAG || (kind != DK_CLASS && kind != DK_TEMPLTYPE) || (d->flags & DF_FORWARD)) continue;
    if (!lst_member(d, list)) list = lst_append(list, d);
  }
  return list;
}

// The classes that the invocation's sources declare in the package, those
// parsed later included: declared as a directory's listed classes are
// (placeholders the source fills), appended to `list` unless there.
PoolList* own_source_classes(defn* package, const std::string& path, PoolList* list) {
  const std::vector<std::string>* names = package ? jav_own_source_classes(path) : nullptr;
  if (!names) return list;
  std::unordered_set<const defn*> listed;
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next) listed.insert(n->value.as<const defn>());
  for (const std::string& name : *names) {
    defn* klass = javDeclareListedClass(name.c_str(), package);
    if (klass && listed.insert(klass).second) list = lst_append(list, klass);
  }
  return list;
}

}  // namespace

int javFindClassList(defn* package, nameSeq* names, SourcePos, PoolList** out) {
  PoolList* list = nullptr;
  if (out) *out = nullptr;
  if (!names) return 0;
  if (package && !(package->flags & DF_FORWARD)) {
    int kind = package->typeof ? package->typeof->kind : 0;
    if (out && (kind == DK_CLASS || kind == DK_TEMPLTYPE)) *out = javPackageClasses(package);
    // A package searched before in vain: what the sources declared in it,
    // and what the invocation's sources still to be parsed declare there.
    if (out && kind == DK_NAMESPACE)
      *out = own_source_classes(package, package_path(names), declared_classes(package, nullptr));
    return 0;
  }
  std::string path = package_path(names);
  for (PoolNode* n = jav_search.classpath ? jav_search.classpath->first : nullptr; n; n = n->next) {
    const char* entry = n->value.as<const char>();
    if (!entry) continue;
    if (tr(kTraceImports)) trace_line("javFindClassList: checking %s for %s", entry, path.c_str());
    int kind = file_kind(entry);
    if (kind == 1) {
      Listing listing = list_directory(entry, path, package, &list);
      if (listing == Listing::analyse_source_first) return 1;
      // The source was analysed before; what it did not declare stays unknown.
      if (listing == Listing::source_handed_over) return 0;
      if (listing == Listing::ended) break;
    } else if (kind == 2) {
      list_jar(entry, path, package, &list);
      if (list && list->first) break;
    }
  }
  if (package && package->typeof && package->typeof->kind == DK_NAMESPACE) list = declared_classes(package, list);
  list = own_source_classes(package, path, list);
  if (!list || !list->first) {
    utlInformation(2, "Warning: could not locate imports for %s\n", path.c_str(), nullptr);
    if (package) package->flags &= static_cast<uint8_t>(~DF_FORWARD);
  }
  if (out) *out = list;
  return 0;
}

PoolList* javListPackageDir(const char* directory, defn* package, PoolList* list) {
  bool sources = (ImportMode & (2 | 4)) != 0;
  for (const std::string& name : directory_names(directory)) {
    const char* ending = ends_with(name, ".class") ? ".class" : sources && ends_with(name, ".java") ? ".java" : nullptr;
    if (!ending) continue;
    std::string simple = name.substr(0, name.size() - std::strlen(ending));
    defn* klass = javDeclareListedClass(simple.c_str(), package);
    if (!klass) continue;
    if (tr(kTraceImports)) trace_line("javFindClassList: found class %lx in %s%s", hx(klass), simple.c_str(), ending);
    list = lst_append(list, klass);
  }
  return list;
}

defn* javDeclareListedClass(const char* name, defn* package) {
  if (!name || !package || !package->typeof || std::strchr(name, '$')) return nullptr;
  scope* members = st_get_defof(package->typeof);
  if (!members) return nullptr;
  scope* saved = st_get_current_scope();
  st_reopen_scope(members);
  defn* d = st_get_defn_in_scope(name, members, DK_TAG, 0);
  while (d && d->kind != DK_TAG) d = st_get_next_defn(d, 0);
  if (!d) {
    d = st_add_defn(DK_TAG, pool_strdup(name));
    typedecl* t = st_add_typedecl(DK_CLASS);
    st_add_typeof(d, t);
    d->flags |= DF_FORWARD | DF_IMPORT_PENDING;
    st_add_scope(d->name);
    st_add_defof(d, t, st_get_current_scope());
    gen_classref(d, kZeroPos, 0);
  }
  st_reopen_scope(saved);
  return d;
}

PoolList* javPackageClasses(defn* def) {
  PoolList* list = nullptr;
  scope* members = def && def->typeof ? st_get_defof(def->typeof) : nullptr;
  for (defn* d = members ? st_get_first_defn(members) : nullptr; d; d = st_get_next_scope_defn(d))
    if (d->kind == DK_TAG && d->typeof && d->typeof->kind >= DK_STRUCT) list = lst_append(list, d);
  return list;
}

defn* javAnalyzeClassFile(const char* path, int from_command_line) {
  int fd = jav_open_class_file(path);
  if (fd < 0) {
    if (from_command_line) utlInformation(3, "Error: not able to open %s\n", path, nullptr);
    return nullptr;
  }
  defn* klass = jav_read_open_class_file(path, fd);
  // The reader has reported why; this names the file that was not read.
  if (!klass) utlInformation(3, "Error: analyzing .class file %s\n", path, nullptr);
  jav_run_deferred_imports();
  return klass;
}

void javAnalyzeJarFile(const char* path) {
  JarArchive* jar = jarOpen(path);
  int read = 0;
  uint32_t seen = 0;
  for (JarEntry* e = jar ? jarFirstEntry(jar) : nullptr; e && seen < jar->count; e = jarNextEntry(e), seen++) {
    // A multi-release jar repeats its classes under META-INF/versions/.
    if (!ends_with(e->name, ".class") || starts_with(e->name, "META-INF/versions/")) continue;
    if (jav_load_jar_entry(path, e)) read++;
  }
  if (jar) jarClose(jar);
  jav_run_deferred_imports();
  if (read == 0) utlInformation(2, "Warning: no .class files found in %s\n", path, nullptr);
}

}  // namespace jv
