// Directory-data records; see dir_data.h.
//
// The kind of a file comes from a table of names and extensions, then from the
// owner-execute bit. Directory scans are sorted by byte order so that the
// records never depend on the order the file system returns.
#include "dir_data.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "crc.h"
#include "file_status.h"
#include "paths.h"
#include "shared_heap.h"
#include "variant.h"

namespace {

struct KindByExtension {
  const char* extension;
  const char* entry;
};

// The extension is the text after the last "." of the file's own name.
const KindByExtension kKindsByExtension[] = {
    {"h", "GH"},   {"H", "GH"},    {"hh", "GH"},  {"hxx", "GH"}, {"hpp", "GH"},
    {"h++", "GH"}, {"HH", "GH"},   {"HXX", "GH"}, {"HPP", "GH"},
    {"c", "GC"},   {"C", "GC"},
    {"cc", "GX"},  {"cpp", "GX"},  {"cxx", "GX"}, {"c++", "GX"}, {"CC", "GX"},
    {"CPP", "GX"}, {"CXX", "GX"},
    {"a", "GL"},   {"so", "GSharable_Library"},   {"o", "GO"},
};

const char* entry_by_name(const char* name, uint32_t mode) {
  if (std::strcmp(name, "makefile") == 0 || std::strcmp(name, "Makefile") == 0) return "GM";
  if (const char* dot = std::strrchr(name, '.')) {
    for (const KindByExtension& kind : kKindsByExtension)
      if (std::strcmp(dot + 1, kind.extension) == 0) return kind.entry;
  }
  return (mode & S_IXUSR) ? "GExecutable" : "GF";
}

// "//server" with no further slash: a network root, which is not examined.
bool is_network_root(std::string_view path) {
  return path.substr(0, 2) == "//" && path.find('/', 2) == std::string_view::npos;
}

// An entry's lines, built in one text and written with one call: every
// database of the analyzer repeats the entries of its file's directories,
// and a formatted print for each line was a fiftieth of a compilation.
class EntryText {
 public:
  EntryText() { text_.reserve(256); }
  EntryText& add(std::string_view part) {
    text_.append(part);
    return *this;
  }
  // `value` in decimal, or in octal with base 8.
  template <typename Number>
  EntryText& number(Number value, int base = 10) {
    char digits[24];
    std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, base);
    text_.append(digits, static_cast<std::size_t>(end.ptr - digits));
    return *this;
  }
  // A record line: the record, then the path in its root form, quoted.
  EntryText& record(std::string_view head, const char* path) {
    return add(head).add(" \"").add(root_path(path)).add("\"\n");
  }
  void write(std::FILE* stream) const { std::fwrite(text_.data(), 1, text_.size(), stream); }

 private:
  std::string text_;
};

// S1, S2 and, when known, SP: the lines every record has.
void add_checksums(EntryText& text, const char* path, const char* parent) {
  std::size_t length = std::strlen(path);
  text.add("S1 ").number(compute_crc(path, length)).add("\n");
  text.add("S2 ").number(length ? compute_crc(path + 1, length - 1) : compute_crc(path, 0)).add("\n");
  if (parent) text.add("SP ").add(parent).add("\n");
}

void add_entry(EntryText& text, const char* path, const char* parent, const char* name, char kind) {
  if (is_network_root(path)) {
    text.record("GD", path);
    add_checksums(text, path, parent);
    return;
  }
  const char letter[] = {'G', kind == ' ' ? 'F' : kind, '\0'};
  const FileStatus* status = stat_cached(path);
  if (!status) {
    text.record(letter, path);
    add_checksums(text, path, parent);
    return;
  }
  if (S_ISDIR(status->mode)) {
    if (std::strcmp(name, ".sb") == 0)
      text.record("GSource_Browser_Database", path).add("SD 2\n");
    else if (std::strcmp(path, "/") == 0)
      text.add("GD \"/#root\"\nSD 0\n");
    else
      text.record("GD", path).add("SD 0\n");
  } else if (kind != ' ') {
    text.record(letter, path);
  } else {
    text.record(entry_by_name(name, status->mode), path);
  }
  add_checksums(text, path, parent);
  text.add("SS ").number(static_cast<long long>(status->size)).add("\n");
  text.add("SR ").number(status->mode, 8).add("\n");
  text.add("SM ").number(static_cast<long long>(status->mtime)).add("\n");
}

// `directory` + "/" + `name` on the heap; the root does not double its "/".
char* child_path(const char* directory, const char* name) {
  std::size_t length = std::strlen(directory);
  bool slash = length == 0 || directory[length - 1] != '/';
  char* path = static_cast<char*>(sh_alloc(length + slash + std::strlen(name) + 1));
  std::strcpy(path, directory);
  if (slash) std::strcat(path, "/");
  std::strcat(path, name);
  return path;
}

}  // namespace

void DirDataEntry(const char* path, const char* parent, const char* name, std::FILE* stream, char kind,
                  bool /*keeplinks*/) {
  EntryText text;
  add_entry(text, path, parent, name, kind);
  text.write(stream);
}

void DirDataParents(const char* path, std::FILE* stream, int value, bool /*keeplinks*/) {
  if (std::strcmp(path, "/") == 0) return;
  // The path and its ancestors, cutting at the last "/" until that "/" is the
  // first or second character (so a network path stops at its root).
  std::size_t count = 1;
  for (const char* p = path; *p; p++) count += *p == '/';
  char** chain = static_cast<char**>(sh_alloc(count * sizeof(char*)));
  std::size_t n = 0;
  chain[n++] = sh_strdup(path);
  for (;;) {
    const char* last = std::strrchr(chain[n - 1], '/');
    if (!last || last - chain[n - 1] <= 1) break;
    chain[n] = sh_strdup(chain[n - 1]);
    chain[n][last - chain[n - 1]] = '\0';
    n++;
  }
  for (std::size_t i = n; i-- > 0;) {
    EntryText text;
    add_entry(text, chain[i], i + 1 < n ? chain[i + 1] : nullptr, "don't care", ' ');
    text.add("SD ").number(i == 0 ? value : 0).add("\n");
    text.write(stream);
  }
  for (std::size_t i = 0; i < n; i++) sh_free(chain[i]);
  sh_free(chain);
}

int DirDataSkip(const char* name, int argc, const char* const argv[]) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 1;
  for (int i = 3; i < argc; i++)
    if (std::strcmp(name, argv[i]) == 0) return 1;
  return 0;
}

int DirDataWalk(const char* directory, std::FILE* stream, int argc, const char* const argv[]) {
  DIR* dir = opendir(directory);
  if (!dir) return 0;
  char** names = nullptr;
  std::size_t count = 0, capacity = 0;
  while (const dirent* entry = readdir(dir)) {
    if (DirDataSkip(entry->d_name, argc, argv)) continue;
    if (count == capacity) {
      capacity = capacity ? capacity * 2 : 64;
      names = static_cast<char**>(sh_realloc(names, capacity * sizeof(char*)));
    }
    names[count++] = sh_strdup(entry->d_name);
  }
  closedir(dir);
  std::sort(names, names + count, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  for (std::size_t i = 0; i < count; i++) {
    char* path = child_path(directory, names[i]);
    DirDataEntry(path, directory, names[i], stream, ' ', false);
    sh_free(path);
    sh_free(names[i]);
  }
  sh_free(names);
  return 0;
}

namespace {

// The application's copy ends its two own messages with "!".
constexpr bool kBang = kSharedVariant == SharedVariant::App;
const char* const kWrongArguments =
    kBang ? "Wrong # of arguments in DirDataCol!\n" : "Wrong # of arguments in DirDataCol\n";
const char* const kOpenError = kBang ? "File Open Error in DirDataCol!\n" : "File Open Error in DirDataCol\n";

// Closes the output; a write that failed anywhere is reported, not hidden.
int finish_output(std::FILE* out, const char* name) {
  bool failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0) failed = true;
  if (!failed) return 0;
  std::fprintf(stdout, "error writing %s\n", name);
  return 1;
}

}  // namespace

int DirDataCol(int argc, const char* const argv[]) {
  if (argc < 3) {
    std::fputs(kWrongArguments, stdout);
    return 1;
  }
  const char* output = argv[1];
  const char* directory = argv[2];
  const char* word = argc > 3 ? argv[3] : nullptr;
  if (word && word[0] && std::strcmp(word, ".") != 0) {
    std::FILE* out = std::fopen(output, "w");
    if (!out) {
      std::fputs("File Open Error !\n", stdout);
      return 1;
    }
    DirDataWalk(directory, out, argc, argv);
    return finish_output(out, output);
  }
  std::FILE* out = std::fopen(output, "w");
  if (!out) {
    std::fputs(kOpenError, stdout);
    return 1;
  }
  DirDataEntry("/", nullptr, "/", out, ' ', false);
  if (word && std::strcmp(word, ".") == 0) {
    DirDataParents(directory, out, 0, false);
  } else {
    DirDataParents(directory, out, 2, false);
    DirDataWalk(directory, out, argc, argv);
  }
  return finish_output(out, output);
}
