// Reading the command file and splitting its lines into words.
//
// The line buffer starts at 10,000 bytes and grows by 10,000 whenever a read
// stops before the line end, so a line of any length is one invocation. The
// invocation vectors are never freed: they live until the process ends.
#include "command_file.h"

#include <cstdio>
#include <cstring>

#include "diag.h"
#include "driver.h"
#include "options.h"
#include "paths.h"
#include "pool.h"
#include "text.h"

InvocationList glbInvocations = {0, 0, nullptr, nullptr};

namespace {

constexpr size_t kLineChunk = 10000;
constexpr int kWordsChunk = 10;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A growable array of heap words.
struct WordArray {
  char** words;
  int count;
  int capacity;
};

void add_word(WordArray& a, char* word) {
  if (a.count == a.capacity) {
    a.capacity += kWordsChunk;
    a.words = static_cast<char**>(xrealloc(a.words, sizeof(char*) * static_cast<size_t>(a.capacity)));
  }
  a.words[a.count++] = word;
}

// A heap copy of the quoted word that starts after the quote at `*p`; `*p`
// moves past the closing quote (or to the end of the line).
char* read_quoted(const char** p) {
  char quote = **p;
  const char* s = *p + 1;
  char* word = static_cast<char*>(xmalloc(std::strlen(s) + 1));
  size_t n = 0;
  while (*s && *s != quote) {
    if (*s == '\\' && s[1] == quote) ++s;
    word[n++] = *s++;
  }
  word[n] = '\0';
  if (*s == quote) ++s;
  *p = s;
  return word;
}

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
void add_line(const char* line, int fixed_argc, char** fixed_argv) {
  char** words = nullptr;
  int nwords = split_args(line, &words);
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

}  // namespace

int split_args(const char* line, char*** out_words) {
  WordArray a{nullptr, 0, 0};
  add_word(a, xstrdup("velmor-nolk"));
  const char* p = line;
  for (;;) {
    while (is_space(*p)) ++p;
    if (!*p) break;
    if (*p == '"' || *p == '\'') {
      add_word(a, read_quoted(&p));
      continue;
    }
    const char* start = p;
    while (*p && !is_space(*p)) ++p;
    size_t n = static_cast<size_t>(p - start);
    auto* word = static_cast<char*>(xmalloc(n + 1));
    std::memcpy(word, start, n);
    word[n] = '\0';
    add_word(a, word);
  }
  *out_words = a.words;
  return a.count;
}

void free_args(char** words, int count) {
  for (int i = 0; i < count; ++i) xfree(words[i]);
  xfree(words);
}

void strip_apostrophe_args(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* a = argv[i];
    size_t n = std::strlen(a);
    if (n == 0 || a[0] != '\'' || a[n - 1] != '\'') continue;
    if (n == 1) {
      a[0] = '\0';
      continue;
    }
    std::memmove(a, a + 1, n - 2);
    a[n - 2] = '\0';
  }
}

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

int read_command_file(const char* name, int fixed_argc, char** fixed_argv) {
  const char* unquoted = unquote_arg(name);
  char* normalized = path_normalize(xstrdup(unquoted ? unquoted : ""));
  if (std::strlen(normalized) >= kPathBufSize) {
    msg_error("name too long: %s", normalized);
    return 0;
  }
  CommandFile = static_cast<char*>(xmalloc(kPathBufSize));
  std::memcpy(CommandFile, normalized, std::strlen(normalized) + 1);
  MkAbsolute(CommandFile, nullptr, false, false);
  FILE* f = CommandFile[0] ? std::fopen(CommandFile, "r") : nullptr;
  if (!f) {
    msg_error("could not open command line file '%s'\n", normalized);
    return 0;
  }
  size_t size = kLineChunk;
  auto* buffer = static_cast<char*>(xmalloc(size));
  while (read_line(f, &buffer, &size)) {
    if (buffer[0] == '\0') continue;
    add_line(buffer, fixed_argc, fixed_argv);
  }
  xfree(buffer);
  std::fclose(f);
  return 1;
}
