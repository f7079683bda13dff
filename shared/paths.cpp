// Path names; see paths.h.
//
// MkAbsolute first tries to let the file system answer: the directory part of
// the path is resolved by CleanPath (realpath, cached per directory), which
// removes ".", ".." and symbolic links in one step. Only when links are to be
// kept, or the directory cannot be entered, is the path normalized as text.
// Every intermediate text lives in a bounded PathText; a text that would not fit
// marks the whole result as not found.
#include "paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "shared_heap.h"
#include "shared_trace.h"
#include "variant.h"

char CwdBuf[kPathBufSize];

const char* find_char_back(const char* start, const char* from, char c) {
  for (const char* p = from; p >= start; p--)
    if (*p == c) return p;
  return nullptr;
}

const char* root_path(const char* path) {
  static char* buffer = nullptr;
  static std::size_t capacity = 0;
  if (std::strcmp(path, "/") == 0) return "#root /";
  const char* rest = path;
  if (rest[0] == '/') rest += rest[1] == '/' ? 2 : 1;
  static const char kPrefix[] = "/#root/";
  std::size_t needed = sizeof kPrefix + std::strlen(rest);
  if (needed > capacity) {
    buffer = static_cast<char*>(sh_realloc(buffer, needed));
    capacity = needed;
  }
  std::strcpy(buffer, kPrefix);
  std::strcat(buffer, rest);
  return buffer;
}

char* get_cwd(char* buffer, std::size_t size) {
  if (size == 0 || !getcwd(buffer, size)) return nullptr;
  return buffer;
}

int set_cwd(const char* path) { return chdir(path) == 0 ? 0 : 1; }

namespace {

// The CleanPath cache: pairs {path as given, real spelling}, sorted by the
// first member in unsigned byte order (strcmp's order), growing by 1,000.
struct CleanPair {
  char* given;
  char* real;
};
constexpr std::size_t kCleanGrowth = 1000;
CleanPair* clean_cache = nullptr;
std::size_t clean_count = 0;
std::size_t clean_capacity = 0;

// Index of the first pair not below `path`.
std::size_t clean_search(const char* path) {
  std::size_t low = 0, high = clean_count;
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (std::strcmp(clean_cache[middle].given, path) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

void clean_insert(std::size_t at, char* given, char* real) {
  if (clean_count == clean_capacity) {
    clean_capacity += kCleanGrowth;
    clean_cache = static_cast<CleanPair*>(sh_realloc(clean_cache, clean_capacity * sizeof(CleanPair)));
  }
  std::memmove(clean_cache + at + 1, clean_cache + at, (clean_count - at) * sizeof(CleanPair));
  clean_cache[at] = CleanPair{given, real};
  clean_count++;
}

// A directory the process may enter: one with search permission.
bool enterable_directory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && access(path, X_OK) == 0;
}

}  // namespace

int CleanPath(const char* path, char* out) {
  std::size_t at = clean_search(path);
  if (at < clean_count && std::strcmp(clean_cache[at].given, path) == 0) {
    std::strcpy(out, clean_cache[at].real);
    shared_trace("CleanPath (done before): %s -> %s", clean_cache[at].given, out);
    return 1;
  }
  // What is not a directory now cannot be resolved into one. One stat
  // answers that, where realpath would read every component first: an
  // include search asks about many directories that do not exist, each time
  // again (such answers are not cached: the directory may appear later).
  struct stat st;
  char* real = stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? realpath(path, nullptr) : nullptr;
  if (!real || std::strlen(real) >= kPathBufSize || !enterable_directory(real)) {
    std::free(real);
    shared_trace("CleanPath (not found): %s", path);
    return 0;
  }
  // `out` may be `path`: keep the given text before writing the answer.
  char* given = sh_strdup(path);
  clean_insert(at, given, sh_strdup(real));
  std::free(real);
  std::strcpy(out, clean_cache[at].real);
  shared_trace("CleanPath (new entry): %s -> %s", given, out);
  return 1;
}

namespace {

// A text of at most kPathBufSize - 1 bytes. Appending past that sets
// `overflow` and keeps the text as it was.
struct PathText {
  char text[kPathBufSize] = "";
  std::size_t length = 0;
  bool overflow = false;

  void append(std::string_view part) {
    if (overflow || length + part.size() >= kPathBufSize) {
      overflow = true;
      return;
    }
    std::memcpy(text + length, part.data(), part.size());
    length += part.size();
    text[length] = '\0';
  }
  void assign(std::string_view part) {
    length = 0;
    text[0] = '\0';
    append(part);
  }
  std::string_view view() const { return {text, length}; }
  void resync() { length = std::strlen(text); }
};

// `directory` + "/" + `name`, without doubling a "/" that ends the directory.
void join(PathText& out, std::string_view directory, std::string_view name) {
  out.assign(directory);
  if (directory.empty() || directory.back() != '/') out.append("/");
  out.append(name);
}

// The directory without its last component; the root stays the root.
std::string_view without_last(std::string_view directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.remove_suffix(1);
  std::size_t slash = directory.rfind('/');
  if (slash == std::string_view::npos) return directory;
  return slash == 0 ? directory.substr(0, 1) : directory.substr(0, slash);
}

bool ends_with(const char* text, std::size_t length, const char* tail) {
  std::size_t n = std::strlen(tail);
  return length >= n && std::memcmp(text + length - n, tail, n) == 0;
}

// Text normalization for paths that are not resolved by the file system.
void normalize(PathText& work) {
  char* t = work.text;
  for (char* p; (p = std::strstr(t, "/./")) != nullptr;) std::memmove(p, p + 2, std::strlen(p + 2) + 1);
  std::size_t length = std::strlen(t);
  if (ends_with(t, length, "/.")) t[length - 2] = '\0';
  // The analyzer removes every "/../" with the component before it; the other
  // programs' callers pass paths whose only climbing is a leading "../",
  // handled before the text is built (see resolve_leading_parents).
  if constexpr (kSharedVariant == SharedVariant::Nolk) {
    for (char* p; (p = std::strstr(t, "/../")) != nullptr;) {
      const char* before = p > t ? find_char_back(t, p - 1, '/') : nullptr;
      if (!before) break;
      std::memmove(t + (before - t), p + 3, std::strlen(p + 3) + 1);
    }
  }
  length = std::strlen(t);
  if (ends_with(t, length, "/..") && length > 3) {
    const char* before = find_char_back(t, t + length - 4, '/');
    if (before) t[before - t] = '\0';
  }
  if (t[0] == '\0') std::strcpy(t, "/");
  work.resync();
}

// The Java analyzer's and the application's rule for a relative path that
// begins with "../../": every leading "../" climbs one directory of the parent.
[[maybe_unused]] void resolve_leading_parents(const char*& relative, PathText& parent) {
  if (std::strncmp(relative, "../../", 6) != 0) return;
  while (std::strncmp(relative, "../", 3) == 0) {
    relative += 3;
    PathText up;
    up.assign(without_last(parent.view()));
    parent.assign(up.view());
  }
}

// The directory part of a path (up to its last "/"; "/" for a name at the
// top) into `directory`; returns the index of that last "/".
std::size_t split_directory(std::string_view whole, PathText& directory) {
  std::size_t slash = whole.rfind('/');
  directory.assign(slash == 0 ? std::string_view("/") : whole.substr(0, slash));
  return slash;
}

// The absolute form of `path` into `result`; false when a text does not fit.
bool make_absolute(const char* path, const char* parent_text, bool isdir, bool keeplinks, PathText& result) {
  bool absolute = path[0] == '/';
  char cleaned[kPathBufSize];

  // An absolute path without any "." needs no normalizing: at most its
  // directory part (or, for a directory, all of it) gets its real spelling.
  if (absolute && !std::strchr(path, '.')) {
    result.assign(path);
    if (result.overflow) return false;
    if (isdir && !keeplinks && CleanPath(path, cleaned)) {
      result.assign(cleaned);
      return true;
    }
    if (keeplinks) return true;
    PathText directory;
    std::size_t slash = split_directory(path, directory);
    if (CleanPath(directory.text, cleaned)) join(result, cleaned, std::string_view(path).substr(slash + 1));
    return !result.overflow;
  }

  PathText work;
  if (absolute) {
    work.assign(path);
  } else {
    PathText parent;
    parent.assign(parent_text);
    const char* relative = path;
    if constexpr (kSharedVariant != SharedVariant::Nolk) resolve_leading_parents(relative, parent);
    if (parent.overflow) return false;
    if (!std::strchr(relative, '/')) {
      if (std::strcmp(relative, ".") == 0 || relative[0] == '\0')
        result.assign(parent.view());
      else if (std::strcmp(relative, "..") == 0)
        result.assign(without_last(parent.view()));
      else
        join(result, parent.view(), relative);
      return !result.overflow;
    }
    join(work, parent.view(), relative);
  }
  if (work.overflow) return false;

  PathText directory;
  std::string_view last = work.view().substr(split_directory(work.view(), directory) + 1);
  if (!keeplinks && CleanPath(directory.text, cleaned)) {
    if (last == ".")
      result.assign(cleaned);
    else if (last == "..")
      result.assign(without_last(cleaned));
    else
      join(result, cleaned, last);
  } else {
    normalize(work);
    result.assign(work.view());
  }
  return !result.overflow;
}

}  // namespace

int MkAbsolute(char* path, const char* parent, bool isdir, bool keeplinks) {
  shared_trace(">MkAbsolute: path=%s, parent=%s, IsDir=%d, KeepLinks=%d, cwd=%s", path,
               parent ? parent : "---", isdir, keeplinks, CwdBuf);
  bool fits = true;
  if (!parent) {
    if (get_cwd(CwdBuf, sizeof CwdBuf))
      parent = CwdBuf;
    else
      fits = path[0] == '/';  // a relative path has nothing to be made absolute against
  }
  PathText result;
  if (fits) fits = make_absolute(path, parent ? parent : "", isdir, keeplinks, result);
  if (fits)
    std::memcpy(path, result.text, result.length + 1);
  else
    path[0] = '\0';
  shared_trace("<MkAbsolute: %s", path);
  return fits ? 1 : 0;
}
