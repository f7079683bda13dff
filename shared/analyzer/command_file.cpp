// Reading the command file into invocations.
//
// The line buffer starts at 10,000 bytes and grows by 10,000 whenever a read
// stops before the line end, so a line of any length is one invocation. The
// invocation vectors are never freed: they live until the process ends.
#include "command_file.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "diag.h"
#include "paths.h"
#include "pool.h"
#include "text.h"
#include "variant.h"

InvocationList glbInvocations = {0, 0, nullptr, nullptr};
char* CommandFile = nullptr;

namespace {

constexpr size_t kLineChunk = 10000;

void add_invocation(int count, char** vector) {
  InvocationList& l = glbInvocations;
  if (l.count == l.capacity) {
    l.capacity += 10;
    l.counts = static_cast<int*>(xrealloc(l.counts, sizeof(int) * static_cast<size_t>(l.capacity)));
    l.vectors = static_cast<char***>(
        xrealloc(l.vectors, sizeof(char**) * static_cast<size_t>(l.capacity)));
  }
  l.counts[l.count] = count;
  l.vectors[l.count] = vector;
  ++l.count;
}

// The invocation of one line: the fixed arguments, then the line's words.
void add_line(const char* line, int fixed_argc, char** fixed_argv, SplitArgsFunction split) {
  char** words = nullptr;
  int nwords = split(line, &words);
  int count = fixed_argc + nwords - 1;
  auto** vector = static_cast<char**>(xmalloc(sizeof(char*) * static_cast<size_t>(count + 1)));
  for (int i = 0; i < fixed_argc; ++i) vector[i] = fixed_argv[i];
  for (int i = 1; i < nwords; ++i) vector[fixed_argc + i - 1] = words[i];
  vector[count] = nullptr;
  xfree(words[0]);
  xfree(words);
  add_invocation(count, vector);
}

// Reads one line of any length into `*buffer` (grown as needed), without its
// line end. Returns 0 at the end of the file.
int read_line(FILE* f, char** buffer, size_t* size) {
  size_t used = 0;
  for (;;) {
    if (!std::fgets(*buffer + used, static_cast<int>(*size - used), f)) {
      if (used == 0) return 0;
      break;  // the last line, without a line end
    }
    used += std::strlen(*buffer + used);
    if (used > 0 && (*buffer)[used - 1] == '\n') break;
    if (used + 1 < *size) break;  // the end of the file came first
    *size += kLineChunk;
    *buffer = static_cast<char*>(xrealloc(*buffer, *size));
  }
  // LF and CR LF end a line alike.
  if (used > 0 && (*buffer)[used - 1] == '\n') --used;
  if (used > 0 && (*buffer)[used - 1] == '\r') --used;
  (*buffer)[used] = '\0';
  return 1;
}

// The name without one pair of surrounding double quotes, as a heap copy;
// a lone opening quote is dropped.
char* unquoted_copy(const char* name) {
  size_t n = std::strlen(name);
  if (n == 0 || name[0] != '"') return xstrdup(name);
  size_t inner = n >= 2 && name[n - 1] == '"' ? n - 2 : n - 1;
  char* copy = static_cast<char*>(xmalloc(inner + 1));
  std::memcpy(copy, name + 1, inner);
  return copy;
}

}  // namespace

char* take_command_file_arg(int* argc, char** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "-cmmd", 5) != 0) continue;
    int used;
    char* name;
    if (argv[i][5] != '\0') {
      name = argv[i] + 5;
      used = 1;
    } else if (i + 1 < *argc) {
      name = argv[i + 1];
      used = 2;
    } else {
      return nullptr;  // a lone -cmmd at the end names nothing
    }
    for (int j = i; j + used <= *argc; ++j) argv[j] = argv[j + used];
    *argc -= used;
    return name;
  }
  return nullptr;
}

int read_command_file(const char* name, int fixed_argc, char** fixed_argv, SplitArgsFunction split) {
  constexpr bool java = kSharedVariant == SharedVariant::Java;
  char* normalized = path_normalize(unquoted_copy(name));
  if (std::strlen(normalized) >= kPathBufSize) {
    msg_error("name too long: %s", normalized);
    return 0;
  }
  CommandFile = static_cast<char*>(xmalloc(kPathBufSize));
  std::memcpy(CommandFile, normalized, std::strlen(normalized) + 1);
  // The Java analyzer names the file by its absolute form, so a name whose
  // absolute form does not fit the buffer is too long there.
  if (!MkAbsolute(CommandFile, nullptr, false, false) && java) {
    msg_error("name too long: %s", normalized);
    return 0;
  }
  FILE* f = CommandFile[0] ? std::fopen(CommandFile, "r") : nullptr;
  if (!f) {
    msg_error("could not open command line file '%s'\n", java ? CommandFile : normalized);
    return 0;
  }
  size_t size = kLineChunk;
  auto* buffer = static_cast<char*>(xmalloc(size));
  while (read_line(f, &buffer, &size)) {
    if (buffer[0] == '\0' && !java) continue;
    add_line(buffer, fixed_argc, fixed_argv, split);
  }
  xfree(buffer);
  std::fclose(f);
  return 1;
}

int command_file_gone() {
  if (!CommandFile) return 0;
  return access(CommandFile, F_OK) != 0 ? 1 : 0;
}
