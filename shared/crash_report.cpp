// The crash report (see crash_report.h).
//
// Everything is formatted by hand into fixed buffers and written with
// write(2): the handler may run while the heap or stdio is in an
// inconsistent state. backtrace() is primed by crash_report_prepare so that
// its first use inside a handler does not load libgcc.
#include "crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Fixed-size text built without allocation; what does not fit is dropped.
struct Text {
  char* buffer;
  size_t capacity;
  size_t length = 0;
  bool truncated = false;

  Text(char* b, size_t c) : buffer(b), capacity(c) { buffer[0] = '\0'; }

  void add(const char* s) {
    while (*s != '\0' && length + 1 < capacity) buffer[length++] = *s++;
    if (*s != '\0') truncated = true;
    buffer[length] = '\0';
  }
  void add_unsigned(uint64_t value, unsigned base, int min_digits) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = "0123456789ABCDEF"[value % base];
      value /= base;
    } while (value != 0);
    while (n < min_digits && n < 24) digits[n++] = '0';
    char reversed[25];
    for (int i = 0; i < n; i++) reversed[i] = digits[n - 1 - i];
    reversed[n] = '\0';
    add(reversed);
  }
  void add_decimal(long long value) {
    if (value < 0) {
      add("-");
      add_unsigned(0 - static_cast<uint64_t>(value), 10, 1);
    } else {
      add_unsigned(static_cast<uint64_t>(value), 10, 1);
    }
  }
  void add_address(uintptr_t address) {
    add("0x");
    add_unsigned(address, 16, 16);
  }
};

void write_all(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<size_t>(written);
  }
}

void write_text(int fd, const Text& text) { write_all(fd, text.buffer, text.length); }

const char* signal_name(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

int open_exclusive(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Tries `prefix` + name, then, when that exists, `prefix` + name + "." + pid.
// On success `path` holds the name that was created.
int open_in(const char* prefix, const char* file_name, char* path, size_t path_size) {
  Text candidate(path, path_size);
  candidate.add(prefix);
  candidate.add(file_name);
  if (candidate.truncated) return -1;  // never create a shortened name
  int fd = open_exclusive(path);
  if (fd >= 0 || errno != EEXIST) return fd;
  candidate.add(".");
  candidate.add_decimal(getpid());
  if (candidate.truncated) return -1;
  return open_exclusive(path);
}

int open_crash_file(const char* file_name, char* path, size_t path_size) {
  int fd = open_in("/tmp/", file_name, path, path_size);
  if (fd >= 0) return fd;
  // The current directory, named in full so that the report says where.
  char cwd[1024];
  if (syscall(SYS_getcwd, cwd, sizeof cwd - 1) <= 0) return -1;
  size_t length = std::strlen(cwd);
  if (length > 0 && cwd[length - 1] != '/') {
    cwd[length] = '/';
    cwd[length + 1] = '\0';
  }
  return open_in(cwd, file_name, path, path_size);
}

// The interrupted program counter, stack pointer and frame pointer.
struct CrashRegisters {
  uintptr_t pc = 0;
  uintptr_t sp = 0;
  uintptr_t fp = 0;
  bool known = false;
};

CrashRegisters registers_of(const void* context) {
  CrashRegisters r;
  if (context == nullptr) return r;
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  r.pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  r.sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
  r.fp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
  r.known = true;
#elif defined(__aarch64__)
  r.pc = static_cast<uintptr_t>(uc->uc_mcontext.pc);
  r.sp = static_cast<uintptr_t>(uc->uc_mcontext.sp);
  r.fp = static_cast<uintptr_t>(uc->uc_mcontext.regs[29]);
  r.known = true;
#else
  (void)uc;
#endif
  return r;
}

void write_general_registers(int fd, const void* context) {
#if defined(__x86_64__)
  if (context == nullptr) return;
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
  static const struct {
    int index;
    const char* name;
  } names[] = {
      {REG_RAX, "rax"}, {REG_RBX, "rbx"}, {REG_RCX, "rcx"}, {REG_RDX, "rdx"}, {REG_RSI, "rsi"},
      {REG_RDI, "rdi"}, {REG_RBP, "rbp"}, {REG_RSP, "rsp"}, {REG_R8, "r8"},   {REG_R9, "r9"},
      {REG_R10, "r10"}, {REG_R11, "r11"}, {REG_R12, "r12"}, {REG_R13, "r13"}, {REG_R14, "r14"},
      {REG_R15, "r15"}, {REG_RIP, "rip"}, {REG_EFL, "eflags"},
  };
  char buffer[128];
  Text line(buffer, sizeof buffer);
  write_all(fd, "registers:\n", 11);
  for (const auto& entry : names) {
    line.length = 0;
    line.add("  ");
    line.add(entry.name);
    line.add(" ");
    line.add_address(static_cast<uintptr_t>(uc->uc_mcontext.gregs[entry.index]));
    line.add("\n");
    write_text(fd, line);
  }
#else
  (void)fd;
  (void)context;
#endif
}

void copy_memory_map(int fd) {
  int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(maps, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    write_all(fd, buffer, static_cast<size_t>(got));
  }
  close(maps);
}

constexpr int max_stack = 64;
constexpr int max_frames = 10;
// The frame listing stops before the report text would reach this length.
constexpr size_t frame_listing_limit = 944;

char report[1024];
// The path of the last crash file written, empty before.
char dump_path[1200];

}  // namespace

void crash_report_prepare() {
  void* frames[2];
  backtrace(frames, 2);
}

const char* write_crash_dump(const CrashInfo& crash, const char* file_name, int full) {
  Text text(report, sizeof report);
  CrashRegisters registers = registers_of(crash.context);

  void* stack[max_stack];
  int depth = backtrace(stack, max_stack);
  // The handler's own frames come first; the listing starts at the
  // interrupted instruction when the unwinder found it.
  int start = 0;
  if (registers.known) {
    start = depth;
    for (int i = 0; i < depth; i++)
      if (reinterpret_cast<uintptr_t>(stack[i]) == registers.pc) {
        start = i;
        break;
      }
  }

  char path[1200];
  int fd = open_crash_file(file_name, path, sizeof path);
  if (fd >= 0) {
    char buffer[256];
    Text line(buffer, sizeof buffer);
    line.add("crash report of process ");
    line.add_decimal(getpid());
    line.add("\nsignal: ");
    line.add_decimal(crash.signal);
    line.add(" (");
    line.add(signal_name(crash.signal));
    line.add(")\n");
    if (crash.info != nullptr) {
      line.add("code: ");
      line.add_decimal(crash.info->si_code);
      line.add("\n");
      // si_addr means something only for faults the kernel raised.
      if (crash.info->si_code > 0) {
        line.add("fault address: ");
        line.add_address(reinterpret_cast<uintptr_t>(crash.info->si_addr));
        line.add("\n");
      } else {
        line.add("sent by process ");
        line.add_decimal(crash.info->si_pid);
        line.add("\n");
      }
    }
    if (registers.known) {
      line.add("instruction: ");
      line.add_address(registers.pc);
      line.add("\n");
    }
    write_text(fd, line);
    if (full) write_general_registers(fd, crash.context);
    write_all(fd, "backtrace:\n", 11);
    if (registers.known && start == depth) {
      // The unwinder lost the interrupted frame: name it on its own.
      void* pc = reinterpret_cast<void*>(registers.pc);
      backtrace_symbols_fd(&pc, 1, fd);
    }
    backtrace_symbols_fd(stack + (start < depth ? start : 0), start < depth ? depth - start : depth, fd);
    write_all(fd, "memory map:\n", 12);
    copy_memory_map(fd);
    close(fd);
    Text kept(dump_path, sizeof dump_path);
    kept.add(path);

    text.add("Please submit ");
    text.add(path);
    text.add(" to Velmor\n");
  }

  // The frame listing: the interrupted instruction, then the return
  // addresses of its callers. Without the interrupted context, the stack as
  // the unwinder saw it.
  uintptr_t frames[max_frames];
  int count = 0;
  int next = 0;
  if (registers.known) {
    frames[count++] = registers.pc;
    next = start < depth ? start + 1 : 0;
  }
  for (int i = next; i < depth && count < max_frames; i++) frames[count++] = reinterpret_cast<uintptr_t>(stack[i]);
  for (int i = 0; i < count && text.length < frame_listing_limit; i++) {
    text.add("\tFrame ");
    text.add_decimal(i);
    text.add(":");
    text.add_unsigned(frames[i], 16, 8);
    text.add("\n");
  }
  return report;
}

int open_crash_companion(const char* suffix, char* path, size_t path_size) {
  if (dump_path[0] == '\0') return -1;
  return open_in(dump_path, suffix, path, path_size);
}
