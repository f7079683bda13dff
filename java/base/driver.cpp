// The driver of velmor-java (see driver.h).
//
// An invocation first classifies its words: file words of a known kind go on
// the work list, and of the option words only the printing ones act now
// (-pcmmd, -pversion, -pconfig) with -nousr and -yesusr; the others wait for
// the option parser, which runs at the invocation's first file together with
// the lexer's start, the built-in classes and the forced includes. At the
// first file of the first invocation the pool is released and the symbol
// table made; they live for the whole process, so what one invocation learns
// stays known to the later ones.
//
// Each entry of the work list is analysed by its kind: a jar or class file
// through the class search, a Java source by a parse. A parse that returns
// -1 was interrupted because an on-demand import found a source that must
// be analysed first: the list is rebuilt with that source in front and the
// loop starts over; the invocation's start steps do not run again, since the
// invocation-start state is 0 by then. After the last entry the second phase
// analyses the sources that the pending imports need, until none is left;
// then the static imports are settled and the captured method bodies parsed.
// Deleting the command file ends the run after the current entry.
#include "driver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "command_file.h"
#include "diag.h"
#include "file_status.h"
#include "input.h"
#include "keywords.h"
#include "macro_expand.h"
#include "memory.h"
#include "messages.h"
#include "options.h"
#include "pool.h"
#include "run_state.h"
#include "scanner.h"
#include "run_streams.h"
#include "seams.h"
#include "streams.h"
#include "symtab.h"
#include "text.h"
#include "token.h"
#include "trace_bits.h"
#include "writer.h"
#include "yylex.h"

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

// The work list of an invocation: its file words in order. The interruption
// of a parse and the second phase replace it.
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
      if (kind != 0)
        list.files[list.count++] = FileArg{name, kind};
      else
        xfree(name);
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

void release(WorkList& list) {
  for (int i = 0; i < list.count; i++) xfree(list.files[i].name);
  xfree(list.files);
  list = WorkList{nullptr, 0, 0};
}

// A work list of `count` entries, the names heap copies.
WorkList new_list(int count) {
  int size = count > 0 ? count : 1;
  return WorkList{static_cast<FileArg*>(xmalloc(sizeof(FileArg) * static_cast<size_t>(size))), 0, size};
}

void add(WorkList& list, const char* name, char kind) {
  list.files[list.count++] = FileArg{xstrdup(name), kind};
}

const char* name_of(const filedef* file) { return file != nullptr && file->name != nullptr ? file->name : "???"; }

// After an interrupted parse: the insertion file, then the current entry and
// every entry after it.
void insert_before(WorkList& list, int current) {
  WorkList rebuilt = new_list(list.count - current + 1);
  add(rebuilt, name_of(glbInsertionFile), 'J');
  for (int i = current; i < list.count; i++) add(rebuilt, list.files[i].name, list.files[i].kind);
  release(list);
  list = rebuilt;
}

void trace_memory(const char* what) {
  if (!tr(TR_MEMORY | TR_GENERAL)) return;
  std::fprintf(glbTraceFile, "TRACE: %s: %s\n", what, mem_statistics());
  std::fflush(glbTraceFile);
}

// Step 1: the first file of the invocation. The pool and the symbol table are
// made at the first invocation only and live for the whole process.
void start_invocation(int argc, char** argv) {
  if (glbInvocationStart == 1) {
    pool_release();
    st_init();
    create_builtin_macros();
  }
  init_keywords();
  java_seams.sem_parse_init();
  java_seams.javInitBuiltins();
  parse_options(argc, argv);
  // Checked once every option word is read, so that the warnings go where
  // -msg sends messages whatever the words' order.
  if (java_seams.javCheckClasspath) java_seams.javCheckClasspath();
  trace_memory("Invoke initialized");
}

// Step 3: the forced includes, each parsed once per invocation as a source
// of its own, and the on-demand import of java.lang.
void start_forced_includes() {
  gen_init(glbOpt.genvdb, glbOpt.vdb_dir, 1);
  for (PoolNode* n = glbOpt.forced_includes != nullptr ? glbOpt.forced_includes->first : nullptr; n != nullptr;
       n = n->next) {
    if (java_seams.lx_open_source(n->value.as<const char>(), 3, 'J') == nullptr) continue;
    java_seams.yyparse();
    // A parse that read to the end of input had its records ended there
    // (ending them again would count the file's lines twice). Its lines end
    // before the current token's line (none before line 1).
    if (lx_source_ended) continue;
    int lines = lx_token.pos.line > 0 ? lx_token.pos.line - 1 : 0;
    gen_endfile(nullptr, lines, 1, lx_pos.codelines, lx_pos.commentlines);
  }
  nameSeq* names = st_mk_nameseq("java", nullptr, 0, 0, st_mk_nameseq("lang", nullptr, 0, 0, nullptr));
  PoolList* classes = nullptr;
  java_seams.javFindClassList(glbJavaLangPackage, names, kZeroPos, &classes);
}

enum class Outcome : uint8_t { done, interrupted };

// Step 7 for one entry: the file record of a parsed source in `*parsed`.
Outcome analyze_entry(const FileArg& entry, filedef** parsed) {
  *parsed = nullptr;
  switch (entry.kind) {
    case 'F':
      utlInformation(1, "Analyzing %s...\n", entry.name, nullptr);
      java_seams.javAnalyzeJarFile(entry.name);
      return Outcome::done;
    case 'V':
      utlInformation(1, "Analyzing %s...\n", entry.name, nullptr);
      java_seams.javAnalyzeClassFile(entry.name, 1);
      return Outcome::done;
    default:
      break;
  }
  filedef* file = java_seams.lx_open_source(entry.name, glbInvocationStart, 'J');
  if (file == nullptr) return Outcome::done;
  utlInformation(1, "Analyzing %s...\n", entry.name, nullptr);
  gen_javalang();
  Outcome outcome = Outcome::done;
  int result = java_seams.yyparse();
  if (result == 2 && !lx_source_ended) {
    // The stacks were exhausted: the parse of this file ends there. The rest
    // of its input is dropped and its records end, so that the next file is
    // read alone and its section holds only its own records.
    java_seams.CloseInput();
    lx_end_input(lx_token.pos.line);
    lx_token.code = 0;
  }
  if (result == -1) {
    java_seams.CloseInput();
    gen_endfile(nullptr, 0, 0, 0, 0);
    lx_token.code = 0;
    if (tr(TR_GENERAL1 | TR_GENERAL))
      trace_line("Parsing interrupted; inserting %s", name_of(glbInsertionFile));
    outcome = Outcome::interrupted;
  } else {
    file->state = 2;  // parsed to its end
    *parsed = file;
  }
  yyerror_flush();
  return outcome;
}

// Step 8: the time of one entry.
void add_time(const char* name, time_t started) {
  int64_t seconds = static_cast<int64_t>(std::time(nullptr) - started);
  glbRunStats.total_seconds += seconds;
  if (seconds > glbRunStats.max_seconds) {
    glbRunStats.max_seconds = seconds;
    glbRunStats.max_seconds_file = pool_strdup(name);
  }
  glbInvocationStart = 0;
}

// Step 9, the second phase: the sources the pending imports need become the
// new work list; when there are none, the imports are settled and the
// captured bodies parsed. Answers whether a new list was made.
bool second_phase(WorkList& list) {
  if (tr(TR_MEMORY | TR_GENERAL)) trace_line("Start 2nd phase");
  PoolList* sources = java_seams.javDetermineJavaImports();
  if (sources != nullptr && sources->first != nullptr) {
    int count = 0;
    for (PoolNode* n = sources->first; n != nullptr; n = n->next) count++;
    WorkList next = new_list(count);
    for (PoolNode* n = sources->first; n != nullptr; n = n->next) add(next, name_of(n->value.as<filedef>()), 'J');
    release(list);
    list = next;
    return true;
  }
  glbFirstProcessing = 0;
  java_seams.javDetermineStaticImports();
  if (java_seams.lx_switch_to_delayed()) {
    if (tr(TR_MEMORY | TR_GENERAL)) trace_line("Start delayed bodies");
    if (tr(TR_MEMORY)) st_final();
    java_seams.javClearIgnoreImports();
    time_t started = std::time(nullptr);
    // A body that exhausts the parser's stacks ends alone (the token layer
    // drops the rest of it): the bodies after it get a parse of their own.
    while (java_seams.yyparse() == 2 && lx_replay_cursor != nullptr) yyerror_flush();
    yyerror_flush();
    glbRunStats.total_seconds += static_cast<int64_t>(std::time(nullptr) - started);
  }
  return false;
}

// Step 11: the caller deleted the command file.
void stop_if_cancelled() {
  if (!command_file_gone()) return;
  lx_token.pos.file = nullptr;
  msg_warning("processing interrupted by user", 0);
  gen_term();
  run_exit(0);
}

// Step 3 for every entry of the list, the lists that replace it included.
void analyze_files(WorkList& list, int argc, char** argv) {
  for (int i = 0; i < list.count; i++) {
    const FileArg& entry = list.files[i];
    if (glbInvocationStart != 0) {
      start_invocation(argc, argv);
      // After the options (-cwd), before java.lang's on-demand import.
      if (java_seams.jav_note_invocation_sources) java_seams.jav_note_invocation_sources(list.files, list.count);
    }
    st_reopen_scope(st_get_global_scope());
    gen_flowdir(glbOpt.flow_dir);
    gen_qcfdir(glbOpt.qcf_dir);
    java_seams.lx_clear_token_counts();
    qcm_resetops();
    if (glbInvocationStart != 0) start_forced_includes();
    gen_init(glbOpt.genvdb, glbOpt.vdb_dir, 0);
    if (tr(TR_GENERAL1 | TR_GENERAL))
      trace_line("============= java (%s): %s ==============", java_build_date(), entry.name);
    trace_memory("Memory");
    if (tr(TR_GENERAL)) trace_line("Global scope: %lx", hx(st_get_global_scope()));
    if (glbFirstProcessing == 0)
      glbRunStats.imports++;
    else
      glbRunStats.source_files++;
    time_t started = std::time(nullptr);
    filedef* parsed = nullptr;
    Outcome outcome = analyze_entry(entry, &parsed);
    add_time(entry.name, started);
    if (outcome == Outcome::interrupted) {
      insert_before(list, i);
      i = -1;
      continue;
    }
    if (i == list.count - 1 && second_phase(list)) i = -1;
    gen_final(parsed);
    stop_if_cancelled();
  }
}

}  // namespace

void print_usage(FILE* out, const char* program) {
  std::fprintf(out, kUsage, program);
  std::fflush(out);
}

void analyze_invocation(int argc, char** argv) {
  if (glbInvocationStart == 0) glbInvocationStart = 2;
  reset_options();
  WorkList list = classify(argc, argv);
  analyze_files(list, argc, argv);
  // An invocation without file words comes here straight from its words.
  gen_finalfiles();
  st_final();
  release(list);
  trace_memory("End invoke");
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
