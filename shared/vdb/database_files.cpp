// Database files: opening, closing and the final renaming.
//
// A database file is never written in place. The first opening makes a
// temporary file beside it (same directory, a unique suffix); every later
// opening of the same database, for writing anew or for appending, goes to
// that temporary, and gen_term renames each temporary to its database name
// once the run is complete. A run that ends early (a fatal error) removes its
// temporaries, so that a database directory never holds a half-written file
// under a database name. Every close is checked: a database that could not be
// written completely ends the run with "error writing %s" and exit status 1;
// one that cannot be opened is reported, the run goes on with its other
// sources and still ends with status 1.
//
// An include that is left for a file it includes is returned to later: its
// stream is set aside open (parkvdbfile) and taken up again by the opening
// for appending, instead of being closed and opened again by name each
// time (hundreds of times per kernel source). Only that one stream ever
// writes the temporary, so the bytes land in the same order. What is set
// aside is closed, and checked, at the end of the compilation at the latest.
//
// Both writers use this code (see database_files.h); what differs reaches it
// through vdb_database_hooks.
#include "database_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "diag.h"
#include "run_streams.h"
#include "set_aside_streams.h"
#include "streams.h"
#include "vdb_records.h"

namespace {

// Database name -> its temporary, for every database made in this run and not
// yet renamed.
std::map<std::string, std::string> temporaries;
// Include depth is limited, so the limit is never reached by nesting alone.
constexpr size_t kMaxParkedStreams = 128;
// A database averages some 30 KB: stdio's default buffer of one block would
// take several writes for each, one buffer of this size mostly one.
constexpr size_t kDatabaseBufferSize = 32768;
// Every open database stream, and those set aside by parkvdbfile. Never
// destroyed: a run that exits with databases open (a fatal error) has them
// flushed by the C library after every destructor, into the table's buffers.
SetAsideStreams& databases = *new SetAsideStreams(kMaxParkedStreams, kDatabaseBufferSize);
bool cleanup_registered = false;

void remove_temporaries() {
  for (const auto& entry : temporaries) unlink(entry.second.c_str());
  temporaries.clear();
}

// The six characters that make a temporary's name unique, as mkstemp's
// are: letters and digits, from a generator seeded once per process.
std::string unique_suffix() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static uint64_t state = [] {
    std::random_device seed;
    return (uint64_t{seed()} << 32 ^ seed() ^ static_cast<uint64_t>(getpid())) | 1;
  }();
  std::string suffix(6, 'A');
  for (char& c : suffix) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    c = kChars[state % (sizeof kChars - 1)];
  }
  return suffix;
}

// A new file beside `name` under a name no file has, opened by fopen's
// own rule with O_EXCL added ("x"): it gets the permissions every file of
// the run gets (0666 less the umask) without a change of mode after
// mkstemp's 0600, and the stream needs no second look at the descriptor.
FILE* create_unique(const std::string& name, bool append, std::string& temporary) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temporary = name + "." + unique_suffix();
    FILE* stream = std::fopen(temporary.c_str(), append ? "ax" : "wx");
    if (stream || errno != EEXIST) return stream;
  }
  return nullptr;
}

// Copies the current contents of `from` (when it exists) to the open file `fd`.
bool copy_existing(const std::string& from, int fd) {
  int in = open(from.c_str(), O_RDONLY);
  if (in < 0) return errno == ENOENT;
  char buffer[65536];
  ssize_t got;
  bool ok = true;
  while (ok && (got = read(in, buffer, sizeof buffer)) != 0) {
    if (got < 0) {
      ok = errno == EINTR;
      continue;
    }
    for (ssize_t done = 0; ok && done < got;) {
      ssize_t put = write(fd, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno != EINTR) ok = false;
      if (put > 0) done += put;
    }
  }
  close(in);
  return ok;
}

// A new temporary for `name`, already holding the database's current
// contents when it is opened for appending. Null when it cannot be made.
FILE* make_temporary(const std::string& name, bool append) {
  std::string temporary;
  FILE* stream = create_unique(name, append, temporary);
  if (!stream) return nullptr;
  // Copied through the descriptor before the stream writes anything; the
  // stream appends behind it.
  if (append && !copy_existing(name, fileno(stream))) {
    std::fclose(stream);
    unlink(temporary.c_str());
    return nullptr;
  }
  temporaries[name] = temporary;
  if (!cleanup_registered) {
    std::atexit(remove_temporaries);
    cleanup_registered = true;
  }
  return stream;
}

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

FILE* openvdbfile(const std::string& name, const char* mode) {
  bool append = mode[0] == 'a';
  FILE* stream = gen_take_up_stream(databases, name, append);
  bool taken_up = stream != nullptr;
  if (!taken_up) {
    auto temporary = temporaries.find(name);
    if (temporary != temporaries.end())
      stream = std::fopen(temporary->second.c_str(), append ? "a" : "w");
    else
      stream = make_temporary(name, append);
  }
  if (maint_bit(0) || maint_bit(2))
    trace_line("gen:openvdbfile: %s -> %lx", name.c_str(), static_cast<unsigned long>(address(stream)));
  // A failed opening counts too: the compilation's source has had its turn
  // at the ".vdb" name, and its headers must still get ".vdh" names.
  if (vdb_database_hooks.opened) vdb_database_hooks.opened();
  if (!stream) {
    msg_syntax("error", "could not open file for writing", name.c_str());
    run_note_unwritten_database();
    return nullptr;
  }
  if (!taken_up) gen_adopt_stream(databases, stream, name);
  vdb_database_hooks.write_header(stream);
  return stream;
}

void closevdbfile(FILE* stream) {
  if (!stream) return;
  if (databases.open.count(stream))
    gen_close_stream(databases, stream);
  else
    close_checked(stream, "database file");
}

void closevdbpair(FILE*& vdb, FILE*& vdbprev, void (*close)(FILE*)) {
  FILE* current = vdb;
  FILE* previous = vdbprev;
  vdb = nullptr;
  vdbprev = nullptr;
  close(current);
  if (previous != current) close(previous);
}

void parkvdbfile(FILE* stream) {
  if (!stream) return;
  if (databases.open.count(stream))
    gen_set_aside_stream(databases, stream);
  else
    closevdbfile(stream);
}

bool gen_is_database_stream(FILE* stream, const std::string& name) {
  auto open = databases.open.find(stream);
  return stream && open != databases.open.end() && open->second.name == name;
}

void gen_close_parked_databases() { gen_close_set_aside(databases); }

void gen_close_all_databases() { gen_close_all_streams(databases); }

namespace {

bool read_whole(const std::string& name, std::string& text) {
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool is_header_database(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".vdh") == 0;
}

// A header's database that another run left: this run's reading of the
// header goes into it (database_merge.cpp) through a new temporary renamed
// over it. False when a file could not be read or written.
std::string base_name(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The order in which a loader takes the databases of the directory: each at
// its first mention in the loading lists, earlier runs' lines first, then
// this run's.
std::map<std::string, size_t> load_order;

void read_load_order() {
  load_order.clear();
  std::set<std::string> lists;
  for (const auto& line : *vdb_database_hooks.loading_lines) lists.insert(line.first);
  auto take = [](const std::string& text) {
    size_t at = 0;
    while ((at = text.find('{', at)) != std::string::npos) {
      size_t end = text.find('}', at);
      if (end == std::string::npos) break;
      load_order.emplace(text.substr(at + 1, end - at - 1), load_order.size());
      at = end + 1;
    }
  };
  for (const std::string& list : lists) {
    std::string text;
    if (read_whole(list, text)) take(text);
  }
  for (const auto& line : *vdb_database_hooks.loading_lines) take(line.second);
}

size_t load_position(const std::string& name) {
  auto at = load_order.find(base_name(name));
  return at == load_order.end() ? SIZE_MAX : at->second;
}

// The database being merged into.
std::string merging_into;

// Whether the section a root name ("/#root/dir/file.h", a relative path
// after its "/") names has its database loaded after the one merged into.
bool section_loaded_later(std::string_view root_name) {
  std::string rest(root_name.substr(std::strlen("/#root")));
  for (const std::string& path : {rest, rest.empty() ? rest : rest.substr(1)}) {
    const char* dbname = path.empty() ? nullptr : vdb_database_hooks.database_of(path.c_str());
    if (dbname) return load_position(dbname) > load_position(merging_into);
  }
  return false;
}

bool merge_into_existing(const std::string& name, const std::string& temporary) {
  std::string existing, reading;
  if (!read_whole(name, existing) || !read_whole(temporary, reading)) return false;
  merging_into = name;
  std::string appended = vdb_database_hooks.merged_lines(existing, reading, section_loaded_later);
  unlink(temporary.c_str());
  if (appended.empty()) return true;
  std::string merged;
  FILE* out = create_unique(name, false, merged);
  if (!out) return false;
  bool ok = std::fwrite(existing.data(), 1, existing.size(), out) == existing.size() &&
            std::fwrite(appended.data(), 1, appended.size(), out) == appended.size();
  if (std::fclose(out) != 0) ok = false;
  if (ok && std::rename(merged.c_str(), name.c_str()) == 0) return true;
  unlink(merged.c_str());
  return false;
}

std::string directory_part(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// The directories this run's databases and loading lists go to, each locked
// (flock on the directory itself) until the descriptors are closed. Taken in
// name order, so that two runs never wait for each other's second lock.
std::vector<int> lock_directories() {
  std::set<std::string> directories;
  for (const auto& entry : temporaries) directories.insert(directory_part(entry.first));
  for (const auto& line : *vdb_database_hooks.loading_lines) directories.insert(directory_part(line.first));
  std::vector<int> locks;
  for (const std::string& directory : directories) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    locks.push_back(fd);
  }
  return locks;
}

void append_loading_lines() {
  auto& lines = *vdb_database_hooks.loading_lines;
  for (const auto& line : lines) {
    FILE* list = std::fopen(line.first.c_str(), "a");
    if (!list) msg_fatal("error writing %s", line.first.c_str());
    std::fputs(line.second.c_str(), list);
    close_checked(list, line.first);
  }
  lines.clear();
}

}  // namespace

void gen_rename_databases() {
  gen_close_all_databases();
  std::vector<int> locks = lock_directories();
  read_load_order();
  while (!temporaries.empty()) {
    auto entry = temporaries.begin();
    std::string name = entry->first;
    std::string temporary = entry->second;
    temporaries.erase(entry);
    bool ok = vdb_database_hooks.merged_lines && is_header_database(name) && access(name.c_str(), F_OK) == 0
                  ? merge_into_existing(name, temporary)
                  : std::rename(temporary.c_str(), name.c_str()) == 0;
    if (!ok) {
      unlink(temporary.c_str());
      msg_fatal("error writing %s", name.c_str());
    }
  }
  append_loading_lines();
  for (int fd : locks) close(fd);
}

FILE* openuniquevdb(const std::string& dbdir, void (*header)(FILE*), std::string& name) {
  // Named by the current time; an existing name is never reused or truncated.
  long number = static_cast<long>(std::time(nullptr));
  int fd = -1;
  for (int attempt = 0; attempt < 100000; attempt++, number++) {
    name = dbdir + "/" + std::to_string(number);
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) break;
  }
  FILE* stream = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!stream) {
    if (fd >= 0) close(fd);
    msg_fatal("could not open output file '%s'", name.c_str());
  }
  header(stream);
  vdb_stream_title(stream, name.c_str());
  if (maint_bit(0) || maint_bit(2))
    trace_line("gen:openuniquevdb: %s -> %lx", name.c_str(), static_cast<unsigned long>(address(stream)));
  return stream;
}
