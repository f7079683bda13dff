// The driver of velmor-java (see driver.h).
//
// An invocation first classifies its words: file words of a known kind go on
// the work list, and of the option words only the printing ones act now
// (-pcmmd, -pversion, -pconfig) with -nousr and -yesusr; the others wait for
// the option parser, which runs at the invocation's first file. At the first
// file of the first invocation the pool is released and the symbol table
// made; after the list the open database files are closed and the symbol
// table's statistics gathered.
#include "driver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "diag.h"
#include "file_status.h"
#include "memory.h"
#include "pool.h"
#include "run_state.h"
#include "streams.h"
#include "symtab.h"
#include "text.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

int glbInvocationStart = 1;
int glbRestrictedOptions = 0;

namespace {

bool version_shown = false;

constexpr char kUsage[] =
    "USAGE: %s [-classpath|-cp DIRNAME] [-java4] \t [-impco|-impcj|-impjc] [-impwopkg] [-impmin] \t [-warn] "
    "[-pimport] [-pversion] [-pcmmd] [-mrk] [-lc] [-lci] [-vuid] \t [-locals] [-keeplinks] [-nosys -Sdirname] "
    "[-novars] \t [-sfx] [-nodfi] [-unique] \t [-cwdDIRNAME]  [-msgFILE] \t [-oOUTFILE | -genvdbDBDIR] "
    "[-genflow[DBDIR]] [-genqcf[DBDIR]]  \t [-incFILE] [-cmmdFILE]    FILE ...\n";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void print_version_once() {
  if (version_shown) return;
  version_shown = true;
  std::fprintf(glbMsgFile, "%s - Java Source Code Analyzer\n", java_version());
  std::fflush(glbMsgFile);
}

void print_command(int argc, char** argv) {
  for (int i = 0; i < argc; i++) std::fprintf(glbMsgFile, "%s ", argv[i]);
  std::fputc('\n', glbMsgFile);
  std::fflush(glbMsgFile);
}

// The option words that act while the words are classified.
void classify_option(const char* word, int argc, char** argv) {
  if (std::strcmp(word, "-nousr") == 0)
    glbOpt.usr_include = false;
  else if (std::strcmp(word, "-yesusr") == 0)
    glbOpt.usr_include = true;
  else if (std::strcmp(word, "-pcmmd") == 0)
    print_command(argc, argv);
  else if (std::strcmp(word, "-pversion") == 0 || std::strcmp(word, "-pconfig") == 0)
    print_version_once();
  // "-cpp" is known and does nothing; every other option waits for the parser.
}

// The work list of an invocation: its file words in order.
struct WorkList {
  FileArg* files;
  int count;
  int size;  // entries allocated
};

WorkList classify(int argc, char** argv) {
  WorkList list{static_cast<FileArg*>(xmalloc(sizeof(FileArg) * static_cast<size_t>(argc))), 0, argc};
  for (int i = 1; i < argc; i++) {
    int cls = is_option_arg(argv[i]);
    if (cls == 0) {
      char* name = path_normalize(xstrdup(argv[i]));
      char kind = java_file_kind(name);
      if (kind != 0) list.files[list.count++] = FileArg{name, kind};
      continue;
    }
    if (cls == -1) {
      i++;  // the class path that follows
      continue;
    }
    classify_option(argv[i], argc, argv);
  }
  return list;
}

// The start of the analysis of one work-list entry. No source is read yet:
// what stands is the process's one pool and symbol table, made at the first
// file of the first invocation.
void start_file(const FileArg&) {
  if (glbInvocationStart == 1) {
    pool_release();
    st_init();
  }
  glbInvocationStart = 0;
}

}  // namespace

void print_usage(const char* program) {
  std::fprintf(glbMsgFile, kUsage, program);
  std::fflush(glbMsgFile);
}

void analyze_invocation(int argc, char** argv) {
  if (glbInvocationStart == 0) glbInvocationStart = 2;
  reset_options();
  WorkList list = classify(argc, argv);
  for (int i = 0; i < list.count; i++) start_file(list.files[i]);
  // An invocation without file words comes here straight from its words.
  gen_finalfiles();
  st_final();
  for (int i = 0; i < list.count; i++) xfree(list.files[i].name);
  xfree(list.files);
  if (tr(TR_MEMORY | TR_GENERAL)) {
    std::fprintf(glbTraceFile, "TRACE: %s: %s\n", "End invoke", mem_statistics());
    std::fflush(glbTraceFile);
  }
}

int is_option_arg(const char* word) {
  if (std::strcmp(word, "-cp") == 0 || std::strcmp(word, "-classpath") == 0) return -1;
  if (word[0] == '-') return 1;
  if (word[0] == '=') {
    glbRestrictedOptions = 1;
    return 2;
  }
  return 0;
}

char* unquote_arg(char* text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  if (text[0] != '"') return text;
  char* inner = text + 1;
  size_t n = std::strlen(inner);
  if (n > 0 && inner[n - 1] == '"') inner[n - 1] = '\0';
  return inner;
}

int split_args(const char* line, char*** words) {
  int capacity = 10;
  int count = 1;
  auto** array = static_cast<char**>(xmalloc(sizeof(char*) * static_cast<size_t>(capacity)));
  const char* p = line;
  for (;;) {
    while (is_space(*p)) p++;
    if (*p == '\0') break;
    const char* start = p;
    const char* end;
    if (*p == '"') {
      start = ++p;
      while (*p != '\0' && *p != '"') p++;
      end = p;
      if (*p == '"') p++;
    } else {
      while (*p != '\0' && !is_space(*p)) p++;
      end = p;
    }
    if (count == capacity) {
      array = static_cast<char**>(xrealloc(array, sizeof(char*) * static_cast<size_t>(capacity + 10),
                                           sizeof(char*) * static_cast<size_t>(capacity)));
      capacity += 10;
    }
    size_t n = static_cast<size_t>(end - start);
    auto* word = static_cast<char*>(xmalloc(n + 1));
    std::memcpy(word, start, n);
    array[count++] = word;
  }
  array[0] = nullptr;
  *words = array;
  return count;
}

char java_file_kind(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return 0;
  struct Kind {
    const char* extension;
    char kind;
  };
  static constexpr Kind kinds[] = {{"java", 'J'}, {"class", 'V'}, {"jar", 'F'}};
  for (const Kind& k : kinds)
    if (strcasecmp(dot + 1, k.extension) == 0) return k.kind;
  return 0;
}

int64_t file_size(const char* path) {
  const FileStatus* status = stat_cached(path);
  return status != nullptr ? status->size : -1;
}

}  // namespace jv
