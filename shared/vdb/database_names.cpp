// Names of database files.
//
// The source file of a compilation gets its base name with ".vdb" in the
// database directory; every other file (headers, and every file of the
// forced-include phase) gets a name made from its whole path, so that two
// headers of the same name in different directories never share a file. Two
// schemes keep those names short and unique:
// - With a directory index "dir_map" beside the database directory, each
//   directory is a line of that file and the name is "@<line>@<base name>".
// - Without it, the part of the path that the database directory shares with
//   it is replaced by one "@" per directory level, and every "/" and ":" of the
//   rest becomes "@".
// Two sources with the same base name would overwrite each other's ".vdb": the
// later one is named by its whole path instead, with a warning. That holds
// across the runs that fill one directory too (one per directory of a tree):
// a ".vdb" an earlier run left for another source is kept, since the loading
// list loads it at that source's place, before the headers the later source
// names.
//
// Both writers name their databases here (see database_files.h); each hands
// over its own state: the database directory, whether the source has its
// ".vdb" turn, and its file records' directory index (vdb_database_hooks).
#include "database_files.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "diag.h"
#include "paths.h"
#include "streams.h"

namespace {

// Which source file (its path) claimed each ".vdb" name in this run.
std::map<std::string, std::string> vdb_claims;

bool tracing() { return maint_bit(0) || maint_bit(2); }

// The source whose records a database an earlier run left holds: the path
// its top section names ("</#root/dir/x.c"); "" when there is no such file
// or it names none near its top (after its directory records).
std::string source_of_database(const std::string& name) {
  FILE* in = std::fopen(name.c_str(), "r");
  if (!in) return std::string();
  std::string found;
  char line[4096];
  for (int n = 0; n < 1000 && std::fgets(line, sizeof line, in); n++) {
    if (std::strncmp(line, "</#root", 7) != 0) continue;
    found = line + 7;
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    break;
  }
  std::fclose(in);
  return found;
}

// Whether a top section's path ("/dir/x.c", or "/x.c" for a relative
// "x.c") names `path`.
bool names_path(const std::string& section_path, const char* path) {
  return section_path == path || section_path == std::string("/") + path;
}

// Reads dir_map once: the k-th line is the directory with index k.
void read_dir_map(const std::string& dirmap) {
  FILE* in = std::fopen(dirmap.c_str(), "r");
  if (!in) return;
  char* line = nullptr;
  size_t capacity = 0;
  ssize_t length;
  int32_t index = 0;
  while ((length = getline(&line, &capacity, in)) >= 0) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
    index++;
    *vdb_database_hooks.dir_index(line) = index;
    if (tracing()) trace_line("vdb-filename: reading directory %s with index %d\n", line, index);
  }
  std::free(line);
  std::fclose(in);
  *vdb_database_hooks.dirmap_count = index;
}

// Appends a directory to dir_map; false (after a message) when it cannot be
// stored, so that no index is handed out that the file does not hold.
bool append_dir_map(const std::string& dirmap, const std::string& directory) {
  if (directory.find_first_of("\r\n") != std::string::npos) return false;
  FILE* out = std::fopen(dirmap.c_str(), "a");
  bool ok = out != nullptr;
  if (out) {
    std::fprintf(out, "%s\n", directory.c_str());
    if (std::ferror(out)) ok = false;
    if (std::fclose(out) != 0) ok = false;
  }
  if (!ok) msg_error("could not add a directory to %s", dirmap.c_str());
  return ok;
}

std::string name_by_dir_map(const std::string& dirmap, const char* path, const char* dbdir, const char* suffix,
                            bool* stored) {
  int32_t& count = *vdb_database_hooks.dirmap_count;
  if (count == 0) read_dir_map(dirmap);
  const char* slash = std::strrchr(path, '/');
  std::string directory = slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string();
  const char* rest = slash ? slash + 1 : path;
  int32_t* index = vdb_database_hooks.dir_index(directory.c_str());
  if (*index == 0) {
    if (!append_dir_map(dirmap, directory)) {
      *stored = false;
      return std::string();
    }
    *index = ++count;
    if (tracing()) trace_line("vdb-filename: adding directory %s with index %d\n", directory.c_str(), *index);
  }
  *stored = true;
  return std::string(dbdir) + "/@" + std::to_string(*index) + "@" + rest + suffix;
}

// The absolute form of a database directory that is given absolute and
// exists depends on nothing that can change during the run (the real
// spelling of an existing directory is kept for the process): it is made
// once per directory and -keeplinks setting, not for every file named (each
// time a call for the current directory). Any other is made every time.
std::map<std::pair<std::string, bool>, std::string> absolute_dirs;

void absolute_dbdir(const char* dbdir, char (&absolute)[kPathBufSize]) {
  const bool keeplinks = vdb_database_hooks.keeplinks();
  const bool stable = dbdir[0] == '/';
  if (stable) {
    auto known = absolute_dirs.find({dbdir, keeplinks});
    if (known != absolute_dirs.end()) {
      std::strcpy(absolute, known->second.c_str());
      return;
    }
  }
  if (std::strlen(dbdir) >= sizeof absolute) {
    absolute[0] = '\0';
    return;
  }
  std::strcpy(absolute, dbdir);
  if (!MkAbsolute(absolute, nullptr, true, keeplinks)) std::strcpy(absolute, dbdir);
  char real[kPathBufSize];
  if (stable && CleanPath(dbdir, real)) absolute_dirs.emplace(std::make_pair(std::string(dbdir), keeplinks), absolute);
}

std::string name_by_levels(const char* path, const char* dbdir, const char* suffix) {
  char absolute[kPathBufSize];
  absolute_dbdir(dbdir, absolute);
  // Every "/" of the common part is one level, and so is a "/" of the path
  // right after the whole database directory.
  size_t i = 0;
  int levels = 0;
  size_t rest = 0;
  while (path[i] && absolute[i] &&
         std::tolower(static_cast<unsigned char>(path[i])) == std::tolower(static_cast<unsigned char>(absolute[i]))) {
    if (path[i] == '/') {
      levels++;
      rest = i + 1;
    }
    i++;
  }
  if (!absolute[i] && path[i] == '/') {
    levels++;
    rest = i + 1;
  }
  std::string text(path + rest - static_cast<size_t>(levels));
  for (int k = 0; k < levels; k++) text[static_cast<size_t>(k)] = '@';
  for (char& c : text)
    if (c == '/' || c == ':') c = '@';
  return std::string(dbdir) + "/" + text + suffix;
}

}  // namespace

std::string vdb_filename(const char* path, const char* dbdir, const char* suffix) {
  if (!suffix) suffix = "";
  std::string dirmap = std::string(dbdir) + "/../dir_map";
  if (access(dirmap.c_str(), R_OK | W_OK) == 0) {
    bool stored = false;
    std::string name = name_by_dir_map(dirmap, path, dbdir, suffix, &stored);
    if (stored) return name;
  }
  return name_by_levels(path, dbdir, suffix);
}

std::string vdb_database_name(const char* path, const std::string& dbdir, bool source_turn) {
  if (source_turn) {
    std::string base = path ? vdb_basename(path) : "???";
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    std::string name = dbdir + "/" + base + ".vdb";
    if (!path) return name;
    auto claim = vdb_claims.find(name);
    if (claim == vdb_claims.end()) {
      std::string earlier = source_of_database(name);
      if (earlier.empty() || names_path(earlier, path)) {
        vdb_claims.emplace(name, path);
        return name;
      }
      claim = vdb_claims.emplace(name, earlier).first;
    }
    if (claim->second == path) return name;
    std::string own = vdb_filename(path, dbdir.c_str(), ".vdb");
    std::string text = "database " + name + " of " + claim->second + " is kept; " + path + " is written to " + own;
    msg_warning("%s", text.c_str());
    return own;
  }
  return vdb_filename(path ? path : "???", dbdir.c_str(), ".vdh");
}

std::string vdb_load_name(std::string name, int strip) {
  if (strip) {
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
  }
  return name;
}

const char* vdb_basename(const char* path) {
  if (!path) return "undef";
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}
