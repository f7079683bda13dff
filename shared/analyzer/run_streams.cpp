// -cwd, -o, -msg, -maint and the checked end of the run.
//
// The trace file has a fixed name in the current directory, so it is opened
// without following a symbolic link and created with mode 0600. A trace file
// last written long ago is started afresh; a younger one is appended to, so
// that the runs of one session stay together.
#include "run_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "diag.h"
#include "paths.h"
#include "pool.h"
#include "streams.h"
#include "variant.h"

const char* glbOutFileName = "";

namespace {

constexpr bool kJava = kSharedVariant == SharedVariant::Java;
constexpr const char* kTraceFileName = "vlmrnolk.trc";
// Seconds after its last change at which a trace file is started afresh.
constexpr time_t kTraceFileFreshSeconds = kJava ? 180 : 1800;

char* out_name_owned = nullptr;
char* msg_file_name = nullptr;
char trace_file_path[kPathBufSize];
FILE* trace_file = nullptr;

// A -cwd directory as given and as made absolute on its first application.
struct CwdMemo {
  CwdMemo* next;
  char* given;
  char* absolute;
};
CwdMemo* cwd_memos = nullptr;

const char* mark() { return glbMsgMarker ? "velmor: " : ""; }

// The absolute form of a -cwd directory, made once per distinct text; null
// when it does not fit a path buffer.
const char* absolute_cwd(const char* dir) {
  for (CwdMemo* m = cwd_memos; m; m = m->next)
    if (std::strcmp(m->given, dir) == 0) return m->absolute;
  char buf[kPathBufSize];
  size_t n = std::strlen(dir);
  if (n >= sizeof buf) return nullptr;
  std::memcpy(buf, dir, n + 1);
  if (!MkAbsolute(buf, nullptr, true, true) || !buf[0]) return nullptr;
  auto* m = static_cast<CwdMemo*>(xmalloc(sizeof(CwdMemo)));
  m->given = xstrdup(dir);
  m->absolute = xstrdup(buf);
  m->next = cwd_memos;
  cwd_memos = m;
  return m->absolute;
}

// "error writing %s", without a source position: on the message stream while
// that one still works, else on standard error.
void report_write_error(const char* name, bool message_stream_failed) {
  if (message_stream_failed) {
    std::fprintf(stderr, "%serror - error writing %s\n", mark(), name);
    return;
  }
  if (glbMsgLevel > 0) msg_write("error - ", nullptr, 0, "error writing %s", name);
  glbMessageCounts.errors++;
  if (std::ferror(glbMsgFile)) std::fprintf(stderr, "%serror - error writing %s\n", mark(), name);
}

// Closes a stream of the run; 1 when everything reached the file.
int close_checked(FILE* stream, const char* name, bool is_message_stream) {
  bool bad = std::fflush(stream) != 0 || std::ferror(stream);
  if (std::fclose(stream) != 0) bad = true;
  if (bad) report_write_error(name, is_message_stream);
  return bad ? 0 : 1;
}

// Opens the trace file: "w" when `fresh` or when it was last written long
// ago, else "a".
FILE* open_trace_file(const char* path, bool fresh) {
  struct stat st;
  bool append = !fresh;
  if (append && lstat(path, &st) == 0 && std::time(nullptr) - st.st_mtime > kTraceFileFreshSeconds)
    append = false;
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd = open(path, flags, 0600);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, append ? "a" : "w");
  if (!f) close(fd);
  return f;
}

// Opens the trace file once per process and makes it the trace stream.
void start_trace_file(bool fresh, bool keeplinks) {
  if (trace_file) return;  // one trace file per run, however often -maint comes
  std::snprintf(trace_file_path, sizeof trace_file_path, "%s", kTraceFileName);
  if (!MkAbsolute(trace_file_path, nullptr, false, keeplinks) || !trace_file_path[0])
    std::snprintf(trace_file_path, sizeof trace_file_path, "%s", kTraceFileName);
  FILE* f = open_trace_file(trace_file_path, fresh);
  if (!f) {
    // The C/C++ analyzer says so; the Java analyzer traces on where it did.
    if constexpr (!kJava) {
      std::fprintf(glbMsgFile, "%sUnable to create trace file %s\n\n", mark(), trace_file_path);
      std::fflush(glbMsgFile);
    }
    return;
  }
  trace_file = f;
  glbTraceFile = f;
  if constexpr (!kJava) {
    std::fprintf(glbMsgFile, "%sCreating trace file %s\n\n", mark(), trace_file_path);
    std::fflush(glbMsgFile);
  }
}

}  // namespace

const char* run_cwd_option(const char* dir) {
  if (!dir || !*dir) return nullptr;
  if (maint_any(0x5)) trace_line("changing directory to %s", dir);
  const char* target = absolute_cwd(dir);
  if (!target) {
    msg_error("could not change directory to %s", dir);
    return nullptr;
  }
  char current[kPathBufSize];
  if (!get_cwd(current, sizeof current) || std::strcmp(current, target) != 0) {
    if (set_cwd(target) != 0) msg_error("could not change directory to %s", dir);
  }
  return target;
}

void run_output_option(const char* name, const char* shown) {
  if (!name) return;
  FILE* f = std::fopen(name, "w");
  if (!f) msg_fatal("could not open output file '%s'\n", shown);
  std::fprintf(f, "<%s\n", name);
  close_output_stream();
  char* copy = xstrdup(name);
  xfree(out_name_owned);
  out_name_owned = copy;
  glbOutFileName = copy;
  glbOutFile = f;
}

void run_message_option(const char* name, const char* shown) {
  if (!name) return;
  FILE* f = std::fopen(name, "w");
  if (glbMsgFile != stdout) close_checked(glbMsgFile, msg_file_name, true);
  glbMsgFile = stdout;
  if (!f) msg_fatal("could not open message output file '%s'\n", shown);
  xfree(msg_file_name);
  msg_file_name = xstrdup(name);
  glbMsgFile = f;
}

int run_maint_option(const char* digits, bool first_pass, bool keeplinks, const char* version) {
  // An unsigned decimal number; only its value mod 32 and whether it is
  // below 20 matter, so a number of any length is read without overflow.
  uint32_t bit = 0;
  unsigned value = 0;  // saturates at 20
  for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) {
    bit = (bit * 10 + static_cast<uint32_t>(*p - '0')) % 32;
    if (value < 20) value = value * 10 + static_cast<unsigned>(*p - '0');
  }
  MaintMask |= 1u << bit;
  if (value >= 20) return 0;
  if (first_pass) start_trace_file(false, keeplinks);
  if constexpr (kJava)
    std::fprintf(glbTraceFile, "#TRACE:---------- %s -----------\n", version);
  else
    std::fprintf(glbTraceFile, "#TRACE:---------- %s %d -----------\n", version, 24);
  std::fflush(glbTraceFile);
  return 1;
}

int run_open_trace_file_fresh() {
  if (trace_file) return 1;
  start_trace_file(true, false);
  if (!trace_file) return 0;
  std::setvbuf(trace_file, nullptr, _IONBF, 0);
  return 1;
}

bool run_trace_file_open() { return trace_file != nullptr; }

int close_output_stream() {
  if (glbOutFile == stdout) return 1;
  FILE* f = glbOutFile;
  glbOutFile = stdout;
  return close_checked(f, glbOutFileName, false);
}

void run_exit(int status) {
  int ok = close_output_stream() && !run_database_unwritten();
  if (trace_file) {
    glbTraceFile = stdout;
    ok &= close_checked(trace_file, trace_file_path, false);
    trace_file = nullptr;
  }
  if (glbMsgFile != stdout) {
    FILE* f = glbMsgFile;
    glbMsgFile = stdout;
    ok &= close_checked(f, msg_file_name, true);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%serror - error writing %s\n", mark(), "standard output");
    ok = 0;
  }
  std::exit(ok ? status : 1);
}
