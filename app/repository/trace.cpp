// Trace switch, trace file and option word (see trace.h).
//
// The trace file has a fixed name. In the shared temp directory it is only
// ever created anew (exclusive create, no symlink followed, mode 0600), so a
// file or link planted there cannot be written through; when that fails the
// file goes to the current directory. Later writes never create the file
// again: a trace file that has disappeared receives nothing.
#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

void (*vtiDeliberateFault)() = nullptr;
uint32_t trcFlags = 0;
uint32_t vtiOptionFlags = 0;
const char *trcSharedDir = "/tmp";

namespace {

constexpr const char *kTraceName = "vlmr.trc";
constexpr const char *kTraceVersion = "Dec 17 2014";

std::string tracePath;       // chosen once, kept for the process
FILE *traceStream = nullptr; // open while tracing without kTrcCloseEach
bool closeRegistered = false;

void closeAtExit() { trcClose(); }

int createInSharedDir() {
  std::string path = std::string(trcSharedDir) + "/" + kTraceName;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) tracePath = path;
  return fd;
}

int createInCurrentDir() {
  int fd = open(kTraceName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fd;
  // Keep an absolute path so that later appends find the same file even
  // when the current directory changes.
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) {
    tracePath = std::string(cwd) + "/" + kTraceName;
  } else {
    tracePath = kTraceName;
  }
  return fd;
}

void createTraceFile() {
  int fd = createInSharedDir();
  if (fd < 0) fd = createInCurrentDir();
  if (fd < 0) return;
  if (trcFlags & kTrcCloseEach) {
    close(fd);
    return;
  }
  traceStream = fdopen(fd, "w");
  if (!traceStream) {
    close(fd);
    return;
  }
  setvbuf(traceStream, nullptr, _IONBF, 0);
  if (!closeRegistered) {
    closeRegistered = true;
    atexit(closeAtExit);
  }
}

}  // namespace

void trcControl(uint32_t flags) {
  if (flags == kTrcOffInit || flags == kTrcOffCommand) {
    // Tracing switched on at start-up stays on; only a command's own
    // switch-on can be undone.
    if (trcFlags & kTrcByCommand) {
      trcWrite("########## Trace Turned Off ###########\n");
      trcFlags = 0;
    }
    return;
  }
  trcFlags = flags;
  if ((flags & kTrcOpenFile) && tracePath.empty()) createTraceFile();

  time_t now = time(nullptr);
  char when[64];
  if (!ctime_r(&now, when)) strcpy(when, "?\n");
  char header[160];
  snprintf(header, sizeof header, "########## Trace Run by Version %s at %s", kTraceVersion, when);
  trcWrite(header);
}

void trcWrite(const char *text) {
  if (!(trcFlags & kTrcCloseEach) && traceStream) {
    fputs(text, traceStream);
    return;
  }
  if (tracePath.empty()) return;
  int fd = open(tracePath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  size_t len = strlen(text);
  while (len > 0) {
    ssize_t n = write(fd, text, len);
    if (n <= 0) break;
    text += n;
    len -= static_cast<size_t>(n);
  }
  close(fd);
}

void trcClose() {
  if (traceStream) {
    fclose(traceStream);
    traceStream = nullptr;
  }
}

const char *trcPath() { return tracePath.c_str(); }
