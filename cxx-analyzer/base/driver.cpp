// One invocation and its compilations.
//
// analyze_invocation resets the options, pre-scans the arguments for the few
// words that act once per invocation, and then runs one compilation for each
// source file among the arguments. A compilation starts from nothing: the
// pool of the previous one is released, the symbol table, keywords and
// predefined macros are made again and every option is applied again, so
// that no macro or definition of one source file reaches the next. Only the
// file records and the statistics carry over. The forced includes are parsed
// first, each as a main input of its own, then the source file.
#include "driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "diag.h"
#include "file_track.h"
#include "frontend_seams.h"
#include "input.h"
#include "option_words.h"
#include "options.h"
#include "pool.h"
#include "run_streams.h"
#include "stats.h"
#include "streams.h"
#include "symtab.h"
#include "text.h"
#include "token.h"
#include "writer.h"

const char* const kNolkVersion = "Velmor NOLK Win Oct  4 2016";
const char* const kNolkBuildDate = "Oct  4 2016";

char StartDir[kStartDirSize];
filedef* CompilationFile = nullptr;
IncFileNode* ForcedIncludes = nullptr;

namespace {

const char* mark() { return glbMsgMarker ? "velmor: " : ""; }

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// The names -pconfig prints for the bits of LanguageFlags, from bit 0 up.
const char* const language_flag_names[] = {
    "-cpp", "",     "-vms",      "-msc",  "-aix", "-gnu", "-asm",   "-cdyn",  "-ccs", "-icc",
    "-kr",  "-noendasm", "-asm2", "-neu",  "-c11", "-plainc", "-ghs", "-c11k", "",
};

// The settings -pconfig lists when they are in effect, in their order. A
// "no" word is in effect when its switch is off.
enum class ConfigKind : uint8_t { flag, code_page, msrcf };
struct ConfigWord {
  const char* word;
  ConfigKind kind;
  const int* target;
  int in_effect;  // the switch's value while the word is in effect
};

const ConfigWord config_words[] = {
    {"-1prog", ConfigKind::flag, &opt_1prog, 1},
    {"-cfrontpt", ConfigKind::flag, &opt_cfrontpt, 1},
    {nullptr, ConfigKind::code_page, nullptr, 0},
    {"-dotnetfuncs", ConfigKind::flag, &opt_dotnetfuncs, 1},
    {"-encmac", ConfigKind::flag, &opt_encmac, 1},
    {"-fptronly", ConfigKind::flag, &opt_fptronly, 1},
    {"-keeplinks", ConfigKind::flag, &opt_keeplinks, 1},
    {"-lc", ConfigKind::flag, &opt_lc, 1},
    {"-lci", ConfigKind::flag, &opt_lci, 1},
    {"-locals", ConfigKind::flag, &opt_locals, 1},
    {"-m64", ConfigKind::flag, &glbM64, 1},
    {"-mangle", ConfigKind::flag, &opt_mangle, 1},
    {"-mingen", ConfigKind::flag, &opt_mingen, 1},
    {"-msrc", ConfigKind::flag, &opt_msrc, 1},
    {"-msrcf", ConfigKind::msrcf, nullptr, 0},
    {"-nestcom", ConfigKind::flag, &opt_nestcom, 1},
    {"-nodfi", ConfigKind::flag, &opt_dataflow, 0},
    {"-nofuncs", ConfigKind::flag, &opt_funcs, 0},
    {"-nomacs", ConfigKind::flag, &opt_macs, 0},
    {"-nosys", ConfigKind::flag, &opt_syshdrs, 0},
    {"-nosysbodies", ConfigKind::flag, &opt_sysbodies, 0},
    {"-notypes", ConfigKind::flag, &opt_types, 0},
    {"-novars", ConfigKind::flag, &opt_vars, 0},
    {"-sysincfirst", ConfigKind::flag, &opt_sysincfirst, 1},
    {"-trkarray", ConfigKind::flag, &opt_trkarray, 1},
    {"-trkmem", ConfigKind::flag, &opt_trkmem, 1},
    {"-uaggr", ConfigKind::flag, &opt_uaggr, 1},
    {"-unique", ConfigKind::flag, &opt_unique, 1},
    {"-voidfptr", ConfigKind::flag, &opt_voidfptr, 1},
    {"-vuid", ConfigKind::flag, &opt_vuid, 1},
};

const char* config_word_in_effect(const ConfigWord& w) {
  switch (w.kind) {
    case ConfigKind::flag:
      return *w.target == w.in_effect ? w.word : nullptr;
    case ConfigKind::code_page:
      return opt_codepage_word;
    case ConfigKind::msrcf:
      return opt_msrcf ? w.word : nullptr;
  }
  return nullptr;
}

// A bounded text of the configuration line's 1,024 bytes.
struct LineText {
  char data[1024];
  size_t length;
  void add(const char* s) {
    size_t n = std::strlen(s);
    if (length + n >= sizeof data) n = sizeof data - 1 - length;
    std::memcpy(data + length, s, n);
    length += n;
    data[length] = '\0';
  }
};

bool version_printed = false;
char* max_seconds_name = nullptr;
// The run's time so far, with its fractions: adding each compilation's whole
// seconds would drop up to a second per file, and a run of many short
// compilations would report almost no time and a rate many times too high.
double run_seconds = 0;

double monotonic_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void trace_include_list(const char* label, const PoolList* list) {
  if (!list) return;
  for (const PoolNode* n = list->first; n; n = n->next) {
    const char* dir = n->value.as<const char>();
    trace_line("%s: %s", label, dir ? dir : "-/-");
  }
}

// Step 2 of an invocation: the words that act once per invocation. Returns
// the dialect of the invocation (-cpp or -plainc, the later one wins).
uint32_t prescan_arguments(char** argv, int argc) {
  uint32_t dialect = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') continue;
    const char* rest = argv[i] + 1;
    if (std::strcmp(rest, "mingen") == 0) {
      opt_mingen = 1;
    } else if (std::strcmp(rest, "cpp") == 0) {
      dialect = LF_CPP;
    } else if (std::strcmp(rest, "plainc") == 0) {
      dialect = LF_PLAINC;
    } else if (std::strcmp(rest, "nousr") == 0) {
      opt_usr_include = 0;
    } else if (std::strcmp(rest, "yesusr") == 0) {
      opt_usr_include = 1;
    } else if (std::strcmp(rest, "pcmmd") == 0) {
      for (int j = 0; j < argc; ++j) std::fprintf(glbMsgFile, "%s ", argv[j]);
      std::fputc('\n', glbMsgFile);
      std::fflush(glbMsgFile);
    } else if (std::strcmp(rest, "pversion") == 0 || std::strcmp(rest, "pconfig") == 0) {
      print_version_banner_once();
    }
  }
  return dialect;
}

// Steps 6 to 12: a fresh compilation of `source`, which is the source file
// or the declaration file generated for a binary input.
void compile(const char* source) {
  nolk_seams.parse_init();
  gen_flowdir(opt_genflow_dir);
  gen_qcfdir(opt_genqcf_dir);
  nolk_seams.clear_token_counts();
  qcm_resetops();
  gen_init(opt_genvdb, opt_genvdb_dir, 1);

  if (maint_any(maint_general_bits)) {
    trace_line("============= nolk (%s): %s ==============", kNolkBuildDate, source);
    trace_line("Global scope: %lx", address(st_global_scope()));
  }

  for (IncFileNode* inc = ForcedIncludes; inc; inc = inc->next) {
    // Each forced include is searched from the run's directory, as the first
    // one is: the includer's slot at the head of the user list still names
    // the directory of the last file the previous forced include pulled in.
    WorkingDir = nullptr;
    if (glbIncludes && glbIncludes->first) glbIncludes->first->value = ListValue(".");
    inc->file = nolk_seams.open_source(inc->name, 1);
    if (!inc->file) continue;
    if (opt_pinclude) std::fprintf(glbMsgFile, "   Including %s\n", lx_file_name(inc->file));
    nolk_seams.parse();
    gen_endfile(nullptr, lx_token.pos.line - 1, 1, lx_codelines, lx_commentlines);
  }

  if (maint_bit(0) || maint_bit(2) || maint_bit(8)) write_vdb_header(glbTraceFile);
  if (maint_bit(0) || maint_bit(2)) {
    trace_include_list("glbIncludes", glbIncludes);
    trace_include_list("glbSysincludes", glbSysincludes);
  }
  if (opt_pconfig) {
    print_config_line();
    // Every compilation puts "." first in the user list; it is not shown.
    PoolList shown{nullptr, nullptr};
    if (glbIncludes && glbIncludes->first && glbIncludes->first->next) {
      shown.first = glbIncludes->first->next;
      shown.last = glbIncludes->last;
    }
    print_include_paths("User", &shown);
    print_include_paths("System", glbSysincludes);
  }

  gen_init(opt_genvdb, opt_genvdb_dir, 0);
  CompilationFile = nolk_seams.open_source(source, 0);
  if (CompilationFile) {
    --glbStatistics.includes;  // the source file itself is not an include
    for (IncFileNode* inc = ForcedIncludes; inc; inc = inc->next)
      if (inc->file) gen_include(inc->file, 1, 0);
    nolk_seams.parse();
  }
  nolk_seams.report_syntax_error("syntax error");
  gen_final(CompilationFile);
  st_final(source);
}

// Step 5 for the argument `argv[index]`.
void analyze_source(char** argv, int argc, int index, uint32_t dialect) {
  char* name = path_normalize(argv[index]);
  LanguageFlags = dialect;
  bool cpp = is_cpp_file(name) != 0;
  int binary = cpp ? 0 : binary_input_kind(name);
  if (!cpp && !binary && !is_c_file(name)) {
    msg_information("ignoring command line argument %s", name);
    return;
  }
  if (cpp || binary) LanguageFlags |= LF_CPP;
  ++glbStatistics.source_files;
  double started = monotonic_seconds();

  // Start the compilation: nothing of the previous one survives but the file
  // records. The input stack lives in the pool, so it goes first.
  input_reset();
  pool_release();
  forced_includes_clear();
  st_init();
  init_predefined_macros();
  nolk_seams.reset_template_state();
  if (opt_usr_include) add_usr_include();
  parse_options(argc, argv, OPT_NORMAL);

  char* generated = nullptr;
  const char* source = name;
  if (binary) {
    generated = nolk_seams.generate_inc(name, ".", binary);
    if (!generated) return;
    std::fprintf(glbMsgFile, "%sAnalyzing %s in %s...\n", mark(), name, generated);
    source = generated;
  } else {
    std::fprintf(glbMsgFile, "%sAnalyzing %s...\n", mark(), name);
  }
  std::fflush(glbMsgFile);

  compile(source);

  double seconds = monotonic_seconds() - started;
  auto elapsed = static_cast<int32_t>(seconds);
  run_seconds += seconds;
  glbStatistics.total_seconds = static_cast<int32_t>(run_seconds);
  if (elapsed > glbStatistics.max_seconds) {
    glbStatistics.max_seconds = elapsed;
    char* copy = xstrdup(CompilationFile ? lx_file_name(CompilationFile) : "???");
    xfree(max_seconds_name);
    max_seconds_name = copy;
    glbStatistics.max_seconds_file = copy;
  }
  if (command_file_gone()) {
    lx_pos.file = nullptr;  // the message names no position
    msg_warning("processing interrupted by user", 0);
    gen_term();
    run_exit(0);
  }
  xfree(generated);
}

}  // namespace

void forced_includes_clear() { ForcedIncludes = nullptr; }

void forced_include_add(const char* name) {
  auto* node = static_cast<IncFileNode*>(pool_alloc(sizeof(IncFileNode)));
  node->name = name;
  IncFileNode** tail = &ForcedIncludes;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
}

void analyze_invocation(char** argv, int argc) {
  reset_options();
  uint32_t dialect = prescan_arguments(argv, argc);
  if (argc < 2) return;
  for (int i = 1; i < argc; ++i) {
    if (is_option_arg(argv[i]) != 0) continue;
    analyze_source(argv, argc, i, dialect);
  }
}

void write_vdb_header(FILE* stream) {
  // Every database of a compilation (hundreds for a kernel source) starts
  // with this line, and it changes only with an option: it is formatted
  // again only when one of its values differs from the last time.
  const int values[] = {static_cast<int>(LanguageFlags), opt_mingen, opt_msrc, opt_vars, opt_locals,
                        opt_funcs, opt_macs, opt_types, opt_keeplinks, opt_syshdrs, opt_unique, opt_uaggr,
                        opt_trkarray, opt_trkmem, opt_1prog, opt_fptronly, opt_voidfptr, opt_encmac,
                        opt_sysbodies, opt_dotnetfuncs, opt_lc, opt_vuid, opt_msrcf ? 1 : 0};
  static int last_values[sizeof values / sizeof values[0]];
  // The fixed text, the version and 23 numbers of at most 11 characters fit.
  static char line[1024];
  if (!line[0] || std::memcmp(values, last_values, sizeof values) != 0) {
    std::snprintf(line, sizeof line,
                  "# VDB File %s - ext:%d min:%d msrc:%d variables:%d locals:%d funcs:%d macs:%d "
                  "types:%d links:%d syshdrs:%d uids:%d uaggr:%d trka:%d trkmem:%d 1prog:%d "
                  "fptronly:%d voidptr:%d encmac:%d nosysb:%d .netf:%d lc:%d vuid:%d msrcf:%d\n",
                  kNolkVersion, values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                  values[7], values[8], values[9], values[10], values[11], values[12], values[13], values[14],
                  values[15], values[16], values[17], values[18], values[19], values[20], values[21],
                  values[22]);
    std::memcpy(last_values, values, sizeof values);
  }
  std::fputs(line, stream);
}

void print_config_line() {
  LineText line{{0}, 0};
  line.add("  Flags Set: ");
  constexpr int named_bits = sizeof language_flag_names / sizeof language_flag_names[0];
  for (int bit = 0; bit < named_bits; ++bit) {
    if (!(LanguageFlags & (1u << bit))) continue;
    line.add(language_flag_names[bit]);
    line.add(" ");
  }
  line.add("  ");
  for (const ConfigWord& w : config_words) {
    const char* word = config_word_in_effect(w);
    if (!word) continue;
    line.add(word);
    line.add(" ");
  }
  std::fprintf(glbMsgFile, "%s%s\n", mark(), line.data);
  std::fflush(glbMsgFile);
}

void print_version_banner_once() {
  if (version_printed) return;
  version_printed = true;
  std::fprintf(glbMsgFile, "%s%s - C/C++ Source Code Analyzer\n", mark(), kNolkVersion);
  std::fflush(glbMsgFile);
}

void print_usage(FILE* stream, const char* program) {
  std::fprintf(
      stream,
      "USAGE: %s [-D ?string] [-I ?string] [-U ?string] \n"
      "         [-S ?string] [-H ?string] [-R ?string] \n"
      "         [-kr | -trad] [-cpp] [-msc] [-gnu | -lnx] [-asm] [-asm2] [-at] [-c11] [-plainc] \n"
      "\t [-ghs] [-c11k] [-cdyn] [-ccs] [-cfrontpt] [-neu] [-noendasm] [-sysincfirst] [-dotnetfuncs] \n"
      "\t [-warn] [-mrk] [-encmac] [-nestcom] [-lc] [-lci] [-vuid]  [-keeplinks] \n"
      "\t [-locals] [-nosys] [-nosysbodies] [-nofuncs] [-novars] [-nomacs] [-notypes] [-fptronly]  [-mingen] \n"
      "         [-msrc] [-sfx] [-nodfi] [-mangle] [-unique] [-1prog] [-uaggr] [-trkarray] [-voidfptr] \n"
      "         [-cpascii] [-cpsjis] [-cputf8] [-cpeuc] \n"
      "\t [-cwdDIRNAME]  [-msgFILE] [-pversion] [-pcmmd] [-pdefine] [-pinclude] [-pstats] [-pconfig] \n"
      "\t [-oOUTFILE | -genvdbDBDIR] [-genflow[DBDIR]] [-genqcf[DBDIR]] [-geninc[DBDIR]] \n"
      "         [-incFILE] [-FIFILE] [-cmmdFILE] [-msrcfFILE] \n"
      "         (FILE.c | FILE.cpp | FILE.cc | FILE.h | FILE.hpp) ...\n",
      program);
  std::fflush(stream);
}
