// velmor-nolk's word splitter (see split_args.h).
#include "split_args.h"

#include <cstring>

#include "pool.h"

namespace {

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
