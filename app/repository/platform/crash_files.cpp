// The crash handler of `velmor`, the fatal-error path and the panic hook (see
// platform.h).
//
// A crash writes two files: the crash file of the shared crash report
// ("velmor.dmp", in the temp directory or else the current directory) and,
// beside it under the same name with ".txt", the crash text: "Fatal Error %x"
// with the code in lower-case hexadecimal, a line break and the dump
// message. The code is the signal number, 0 on the fatal-error path that no
// signal started. Everything here may run in a signal handler, so it formats
// by hand and writes with write() only.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "globals.h"
#include "platform.h"
#include "vlist.h"

char vtiDumpMessage[1024];

namespace {

void writeAll(int fd, const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t written = write(fd, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

// "Fatal Error " and the code in lower-case hexadecimal.
void formatFatalLine(unsigned code, char* line) {
  char digits[9];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[code & 15];
    code >>= 4;
  } while (code != 0 && n < 8);
  std::strcpy(line, "Fatal Error ");
  size_t at = std::strlen(line);
  while (n > 0) line[at++] = digits[--n];
  line[at] = '\0';
}

// The crash box: "caption: text" on standard error and in the log file.
void crashBox(const char* caption, const char* text) {
  const int targets[2] = {STDERR_FILENO,
                          vtiLogFileName.empty() ? -1 : open(vtiLogFileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)};
  for (int fd : targets) {
    if (fd < 0) continue;
    writeAll(fd, caption);
    writeAll(fd, ": ");
    writeAll(fd, text);
    if (text[0] == '\0' || text[std::strlen(text) - 1] != '\n') writeAll(fd, "\n");
  }
  if (targets[1] >= 0) close(targets[1]);
}

void writeCrashFiles(const CrashInfo& crash, unsigned code) {
  const char* message = write_crash_dump(crash, kCrashFileName, 1);
  std::strncpy(vtiDumpMessage, message, sizeof vtiDumpMessage - 1);
  vtiDumpMessage[sizeof vtiDumpMessage - 1] = '\0';
  char line[32];
  formatFatalLine(code, line);
  char path[1300];
  int fd = open_crash_companion(".txt", path, sizeof path);
  if (fd >= 0) {
    writeAll(fd, line);
    writeAll(fd, "\n");
    writeAll(fd, vtiDumpMessage);
    close(fd);
  }
  crashBox(line, vtiDumpMessage);
}

bool tracerAttached() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  long tracer = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "TracerPid: %ld", &tracer) == 1) break;
  std::fclose(f);
  return tracer != 0;
}

}  // namespace

void vtiCrashHandler(const CrashInfo& crash) {
  writeCrashFiles(crash, static_cast<unsigned>(crash.signal));
  vlRemovePagingDirectoryAtCrash();
}

void vtiFatalErrorPath() {
  writeCrashFiles(CrashInfo{0, nullptr, nullptr}, 0);
  vlRemovePagingDirectoryAtCrash();
  std::fflush(nullptr);
  _exit(1);
}

void vtiPanic(const char* format, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  vtiBeep();
  vtiMessageBox(kPanicCaption, text);
  if (tracerAttached()) raise(SIGTRAP);
  std::fflush(nullptr);
  _exit(1);
}
