// The include opener: finds a file along directory lists, opens it and
// pushes it as a new input source.
//
// Each candidate path is made absolute and looked up in the file table, so
// that a file is known by one record however it was named. The record
// remembers the outcome for the rest of the process: a once-only file
// already read (noreopen 1), a file skipped while its guard macro is defined
// (2), and a candidate whose opening failed (3), which later searches reject
// without a system call. Only regular files are include candidates; a
// directory, FIFO or device of that name is a failed opening, so a search
// never blocks on a FIFO. Candidate paths live in a fixed 1,024-byte buffer;
// a longer one counts as not found.
//
// A guarded header is named by hundreds of #include lines of a compilation,
// and each search tries the same candidates along the same directories.
// Making a candidate absolute read the current directory and asked the file
// system about the candidate's directory every time (a system call or two
// per candidate, 6,000 candidates for one kernel file), so the answers, and
// the current directory, are remembered for the rest of the compilation: the
// current directory changes only between compilations (-cwd), and the
// -keeplinks spelling is part of the key. A directory that appears in the middle of a compilation is seen
// from the next one on, as the failed candidates of the file table were
// already rejected without asking again.
//
// Most candidates of a kernel compilation lie in directories that do not
// exist (an include directory joined with "linux/", "asm/" ...): each new
// one cost a stat of its directory while being made absolute and an open
// that fails. A directory whose candidate failed with "no such file" is
// looked at once; when it is missing, the compilation's later new
// candidates in it fail without a system call. Their absolute form is the
// one MkAbsolute gives when the directory cannot be resolved, the text
// normalized (as with -keeplinks). Only names without ".." take this path:
// the text normalization removes "dir/.." even where "dir" is missing, so
// such a candidate may exist.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "diag.h"
#include "file_table.h"
#include "filedef.h"
#include "file_track.h"
#include "include_nesting.h"
#include "input.h"
#include "option_words.h"
#include "paths.h"
#include "pool.h"
#include "shared_trace.h"
#include "source_files.h"
#include "stats.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"
#include "writer.h"

// Defined in input.cpp: the read block and the first read of a file.
struct ReadBlock;
ReadBlock* new_read_block();
char* read_block_text(ReadBlock* b);
int readblock_first(int fd);

namespace {

void fold_case(char* p, int mode) {
  for (; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    *p = static_cast<char>(mode > 0 ? tolower(c) : toupper(c));
  }
}

bool list_empty(const PoolList* l) { return !l || !l->first; }

// The name has no extension: no ".", or more than 4 characters after the last.
bool lacks_extension(const char* name) {
  const char* dot = strrchr(name, '.');
  return !dot || strlen(dot) > 5;
}

void trace_insert(const char* path, int fd, const filedef* f) {
  if (!(maint_bit(0) || maint_bit(2))) return;
  const defn* guard = f && f->include_once ? st_get_macro(f->include_once, 0) : nullptr;
  trace_line("InsertFile: try include %s, open=%d, filedef=%lx(%s), filedef->include_once=%lx, "
             "macdef=%lx, st_get_noreopen(filedef)=%d",
             path, fd, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(f)),
             f ? lx_file_name(f) : "", 
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(f ? f->include_once : nullptr)),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(guard)), f ? f->noreopen : 0);
}

// Candidates made absolute in this compilation: the candidate as tried
// (case folded) -> MkAbsolute's answer, both in heap copies the table owns.
// The current directory is read once, at the first candidate that is not
// known yet.
struct AbsoluteCandidates {
  std::unordered_map<std::string_view, const char*> answers;
  bool keeplinks = false;
  char cwd[kPathBufSize] = "";
  bool cwd_read = false;
  bool cwd_known = false;

  // Directories of candidates as tried (the text before the last '/'),
  // looked at after a candidate in them was not found: true when missing.
  std::unordered_map<std::string, bool> directory_missing;

  void clear() {
    for (auto& [given, absolute] : answers) {
      xfree(const_cast<char*>(given.data()));
      xfree(const_cast<char*>(absolute));
    }
    answers.clear();
    directory_missing.clear();
    cwd_read = false;
  }
  // Null when the directory cannot be read: MkAbsolute then finds that out
  // for itself.
  const char* current_directory() {
    if (!cwd_read) {
      cwd_known = get_cwd(cwd, sizeof cwd) != nullptr;
      cwd_read = true;
    }
    return cwd_known ? cwd : nullptr;
  }
};
AbsoluteCandidates absolute_candidates;

// The directory part of a candidate as tried, when the candidate may take
// the missing-directory path: it has a '/', no "..", and the current
// directory is known (a relative candidate is made absolute against it).
bool candidate_directory(const char* buf, std::string* directory) {
  const char* slash = strrchr(buf, '/');
  if (!slash || strstr(buf, "..") || shared_tracing()) return false;
  if (buf[0] != '/' && !absolute_candidates.current_directory()) return false;
  directory->assign(buf, static_cast<size_t>(slash - buf));
  if (directory->empty()) directory->assign("/");
  return true;
}

// Whether the directory of the candidate in `buf` is known to be missing in
// this compilation.
bool in_missing_directory(const char* buf) {
  if (absolute_candidates.directory_missing.empty()) return false;
  static std::string directory;  // one buffer for the thousands of candidates
  if (!candidate_directory(buf, &directory)) return false;
  auto known = absolute_candidates.directory_missing.find(directory);
  return known != absolute_candidates.directory_missing.end() && known->second;
}

// After a new candidate in `buf` (as tried) was not found (`open_errno`):
// looks at its directory once.
void note_candidate_not_found(const char* buf, int open_errno) {
  if (open_errno != ENOENT && open_errno != ENOTDIR) return;
  std::string directory;
  if (!candidate_directory(buf, &directory)) return;
  auto& known = absolute_candidates.directory_missing;
  if (known.count(directory)) return;
  struct stat st;
  bool missing = stat(directory.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
  known.emplace(std::move(directory), missing);
}

// MkAbsolute of a candidate in `buf` (kPathBufSize bytes), in place; false
// when it gives no answer (which is not remembered). With the path trace on,
// every candidate goes through MkAbsolute, so that its trace lines stay.
// `directory_missing`: the candidate's directory is known to be missing, so
// that resolving it would fail; the text is normalized without asking.
bool make_candidate_absolute(char* buf, bool directory_missing) {
  const bool keeplinks = opt_keeplinks != 0;
  if (shared_tracing()) return MkAbsolute(buf, nullptr, false, keeplinks) && buf[0];
  if (keeplinks != absolute_candidates.keeplinks) {
    absolute_candidates.clear();
    absolute_candidates.keeplinks = keeplinks;
  }
  auto known = absolute_candidates.answers.find(std::string_view(buf));
  if (known != absolute_candidates.answers.end()) {
    strcpy(buf, known->second);
    return true;
  }
  char* given = xstrdup(buf);
  const bool normalize_only = keeplinks || directory_missing;
  if (!MkAbsolute(buf, absolute_candidates.current_directory(), false, normalize_only) || !buf[0]) {
    xfree(given);
    return false;
  }
  absolute_candidates.answers.emplace(std::string_view(given), xstrdup(buf));
  return true;
}

// The size of the file InsertFile opened last (-1 when not a regular file),
// for the reader of the source open_include pushes.
int64_t opened_size = -1;

}  // namespace

void forget_absolute_candidates() { absolute_candidates.clear(); }

filedef* InsertFile(int case_mode, const char* path, int force, int* out_fd, int fold_from,
                    bool allow_special) {
  *out_fd = -1;
  opened_size = -1;
  char buf[kPathBufSize];
  size_t n = strlen(path);
  if (n >= sizeof buf) {
    trace_insert(path, -1, nullptr);
    return nullptr;
  }
  memcpy(buf, path, n + 1);
  if (case_mode != 0 && fold_from >= 0 && static_cast<size_t>(fold_from) <= n)
    fold_case(buf + fold_from, case_mode);
  // The candidate as tried, for the missing-directory memory.
  char tried[kPathBufSize];
  memcpy(tried, buf, n + 1);
  const bool directory_missing = in_missing_directory(tried);
  if (!make_candidate_absolute(buf, directory_missing)) {
    trace_insert(path, -1, nullptr);
    return nullptr;
  }
  filedef* f = st_find_file(buf);
  bool refused = false;
  if (f) {
    if (f->noreopen == 1) {
      *out_fd = kOnceOnlyRead;
      trace_insert(buf, *out_fd, f);
      return f;
    }
    if (f->noreopen == 2 && f->include_once && st_get_macro(f->include_once, 0)) {
      *out_fd = kGuardDefined;
      trace_insert(buf, *out_fd, f);
      return f;
    }
    if (!force && f->noreopen == 3) {
      *out_fd = kEarlierFailure;
      trace_insert(buf, *out_fd, f);
      return nullptr;
    }
    int fd = open_include_candidate(buf, allow_special, &refused, &opened_size);
    ++glbStatistics.file_searches;
    trace_insert(buf, fd, f);
    if (fd < 0) {
      if (refused)
        f->noreopen = 3;
      else
        msg_error("cannot reopen file %s\n", buf);
      return nullptr;
    }
    if (f->noreopen == 3) f->noreopen = 0;  // a forced attempt found it after all
    *out_fd = fd;
    return f;
  }
  f = st_add_file(buf);
  int fd = -1;
  if (!directory_missing) {
    fd = open_include_candidate(buf, allow_special, &refused, &opened_size);
    if (fd < 0 && !refused) note_candidate_not_found(tried, errno);
  }
  ++glbStatistics.file_searches;
  trace_insert(buf, fd, f);
  if (fd < 0) {
    f->noreopen = 3;
    return nullptr;
  }
  *out_fd = fd;
  return f;
}

// Fuzzing builds only. A file that includes itself twice, without a guard,
// asks for 2^59 inclusions before the nesting limit cuts the tree; every
// preprocessor spends exponential time on that, and a fuzzer finds it in
// minutes and reports nothing else from then on. Such builds refuse
// inclusions beyond a budget per compilation as if the nesting limit had been
// reached. Real runs have no budget.
static bool over_include_budget() {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  static uint64_t generation = 0;
  static int opened = 0;
  if (pool_released_since(generation)) opened = 0;
  return ++opened > 2000;
#else
  return false;
#endif
}

// Whether `file` is open at some level of the include stack.
static bool file_is_open(const filedef* file) {
  for (int depth = 0; depth <= nestcount && depth < kMaxIncludeDepth; ++depth)
    if (lx_filestack[depth] == file) return true;
  return false;
}

filedef* try_include_dirs(PoolList* list1, PoolList* list2, PoolList* list3, const char* name,
                          int case_mode, int* out_fd) {
  PoolList* lists[3] = {list1, list2, list3};
  // InsertFile copies the path it keeps, so one buffer serves every try; a
  // pool copy per directory and include grew the pool with each #include.
  static std::string candidate;
  for (PoolList* list : lists) {
    if (list_empty(list)) continue;
    for (PoolNode* node = list->first; node; node = node->next) {
      const char* dir = node->value.as<const char>();
      if (!dir) continue;
      candidate.assign(dir).append("/").append(name);
      filedef* f = InsertFile(case_mode, candidate.c_str(), 0, out_fd, static_cast<int>(strlen(dir)) + 1);
      if (f) return f;
    }
  }
  return nullptr;
}

filedef* open_include(const char* name, PoolList* list1, PoolList* list2, PoolList* list3,
                      int base_retry, int flags) {
  ++glbStatistics.includes;
  int mode = opt_lc ? 1 : 0;
  int fd = -1;
  filedef* f = nullptr;
  const char* slash = strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  bool absolute = name[0] == '/';
  if ((!list_empty(list2) || !list_empty(list3)) && !absolute) {
    auto search = [&](const char* candidate, bool both_cases) {
      f = try_include_dirs(list1, list2, list3, candidate, mode, &fd);
      if (!f && both_cases && mode != 0) f = try_include_dirs(list1, list2, list3, candidate, -1, &fd);
    };
    search(name, true);
    if (!f && lacks_extension(name)) search(pool_strcat2(name, ".h"), true);
    if (!f && base_retry && slash) search(base, false);
  } else {
    // Case folding touches only the name as written: all of a relative name,
    // the last component of an absolute one.
    int fold_from = absolute ? static_cast<int>(base - name) : 0;
    bool special = (flags & OI_ALLOW_SPECIAL) != 0;
    int force = (flags & OI_FORCE) ? 1 : 0;
    f = InsertFile(mode, name, force, &fd, fold_from, special);
    if (!f && mode != 0) f = InsertFile(-1, name, force, &fd, fold_from, special);
    if (!f && base_retry && slash) f = InsertFile(mode, base, force, &fd, 0, special);
  }
  if (!f) {
    if (flags & OI_QUIET) return nullptr;
    msg_error("cannot find file \"%s\"", name);
    if (opt_pconfig)
      print_include_paths("Current", !list_empty(list3) ? list3 : !list_empty(list2) ? list2 : list1);
    return nullptr;
  }
  if (fd == kOnceOnlyRead || fd == kGuardDefined) {
    gen_include(f, 0, lx_token.pos.line + 1);
    return f;
  }
  const bool at_limit = nestcount >= kMaxIncludeDepth - 1 || over_include_budget();
  if (include_refused(name, at_limit, [f] { return file_is_open(f); })) {
    close(fd);
    return nullptr;
  }
  ReadBlock* block = new_read_block();
  InputSource* s = push_input();
  s->kind = SourceKind::file;
  s->block = block;
  s->text = read_block_text(block);
  s->fd = fd;
  s->file = f;
  s->unread = opened_size;
  _ipp = s->text;
  ipp_floor = s->text;
  if (!readblock_first(fd)) {
    close(fd);
    s->fd = -1;
    pop_input();
    if (!cur_input) input_reset();
    msg_error("reading file \"%s\"", name);
    return nullptr;
  }
  _ipp = s->text;
  ipp_floor = _ipp;
  EnteringFile(f);
  return f;
}
