// parse_options and its tables: the dialect words, the switch words and the
// words with an effect of their own.
//
// Each argument is compared, less its leading "-", with the dialect words
// first and then with the switch words, in table order; "exact" words must
// equal the rest of the argument, "prefix" words begin it and pass what
// follows them to their effect. The first match wins; an option that matches
// nothing goes to do_option. Arguments that are not options (source files)
// are passed over. Nothing here changes the argument vector: the same vector
// is parsed once per compilation, so every value that outlives the call is
// copied (pool copies for what a compilation uses, heap copies for what the
// whole run keeps).
#include "options.h"


#include <cstdint>
#include <cstdio>
#include <cstring>

#include "command_file.h"
#include "diag.h"
#include "driver.h"
#include "input.h"
#include "option_words.h"
#include "pool.h"
#include "run_streams.h"
#include "streams.h"
#include "symtab.h"
#include "split_args.h"
#include "text.h"
#include "writer.h"

int opt_first_pass = 1;
int opt_restricted = 0;
int opt_fixed_argc = 0x7fffffff;

namespace {

// Set while do_cmdflag runs the parser on a pragma's words.
int in_cmdflag = 0;

enum class Match : uint8_t { exact, prefix };

struct DialectWord {
  const char* word;
  Match match;
  uint32_t bit;
};

// In the order in which they are compared.
const DialectWord dialect_words[] = {
    {"cpp", Match::exact, LF_CPP},       {"c11", Match::exact, LF_C11},
    {"c11k", Match::exact, LF_C11K},     {"plainc", Match::exact, LF_PLAINC},
    {"vms", Match::exact, LF_VMS},       {"msc", Match::exact, LF_MSC},
    {"gnu", Match::exact, LF_GNU},       {"lnx", Match::exact, LF_GNU},
    {"ghs", Match::exact, LF_GHS},       {"kr", Match::exact, LF_KR},
    {"trad", Match::prefix, LF_KR},      {"at", Match::exact, LF_AT},
    {"cdyn", Match::exact, LF_CDYN},     {"asm2", Match::exact, LF_ASM2},
    {"asm", Match::exact, LF_ASM},       {"noendasm", Match::exact, LF_NOENDASM},
    {"ccs", Match::exact, LF_CCS},       {"icc", Match::exact, LF_ICC},
    {"neu", Match::exact, LF_NEU},
};

// What one parse_options call knows while it walks its arguments.
struct ParseCall {
  char** argv;
  int index;  // the argument being applied
};

using WordEffect = void (*)(const char* value, ParseCall& call);

// Whether a `#pragma cmdflag` line may use the word.
enum class Pragma : uint8_t {
  allowed,
  refused,             // changes the process or its output locations
  refused_with_value,  // refused when a directory follows the word
};

struct SwitchWord {
  const char* word;
  Match match;
  int* target;         // the switch the word sets, or null
  int value;           // the value it sets
  WordEffect effect;   // words with an effect of their own
  Pragma pragma;
};

// ---- effects ----

// A heap copy of `text` kept in `*slot`; the copy made for the slot before is
// freed. The options that are never reset keep their texts this way, so a
// text outlives the compilation pool.
void keep_text(const char** slot, char** owned, const char* text) {
  char* copy = xstrdup(text);
  xfree(*owned);
  *owned = copy;
  *slot = copy;
}

// The unquoted, normalized pool copy of an option value, or null for none.
char* normalized_value(const char* value) {
  const char* text = unquote_arg(value);
  if (!text) return nullptr;
  return path_normalize(pool_strdup(text));
}

void set_directory(int* sw, const char** dir, char** owned, const char* value) {
  *sw = 1;
  char* text = normalized_value(value);
  if (text) keep_text(dir, owned, text);
}

char* genvdb_owned = nullptr;
char* genflow_owned = nullptr;
char* genqcf_owned = nullptr;
char* geninc_owned = nullptr;
char* msrcf_owned = nullptr;

void apply_genvdb(const char* v, ParseCall&) {
  set_directory(&opt_genvdb, &opt_genvdb_dir, &genvdb_owned, v);
}
void apply_genflow(const char* v, ParseCall&) {
  set_directory(&opt_genflow, &opt_genflow_dir, &genflow_owned, v);
}
void apply_genqcf(const char* v, ParseCall&) {
  set_directory(&opt_genqcf, &opt_genqcf_dir, &genqcf_owned, v);
}
void apply_geninc(const char* v, ParseCall&) {
  char* text = normalized_value(v);
  if (text) keep_text(&opt_geninc_dir, &geninc_owned, text);
}

void apply_inc(const char* v, ParseCall&) {
  char* text = normalized_value(v);
  if (text) forced_include_add(text);
}

void apply_cwd(const char* v, ParseCall&) {
  const char* dir = run_cwd_option(unquote_arg(v));
  forget_absolute_candidates();
  if (!dir) return;
  WorkingDir = dir;
  std::snprintf(StartDir, sizeof StartDir, "%s", dir);
}

void apply_mrk(const char*, ParseCall&) { glbMsgMarker = true; }

void apply_msrcf(const char* v, ParseCall&) {
  const char* text = unquote_arg(v);
  keep_text(&opt_msrcf, &msrcf_owned, text ? text : ".c");
  opt_msrc = 1;
}

void apply_codepage(int page, const char* word) {
  set_codepage(page);
  opt_codepage_word = word;
}
void apply_cpascii(const char*, ParseCall&) { apply_codepage(0, "-cpascii"); }
void apply_cpsjis(const char*, ParseCall&) { apply_codepage(1, "-cpsjis"); }
void apply_cputf8(const char*, ParseCall&) { apply_codepage(2, "-cputf8"); }
void apply_cpeuc(const char*, ParseCall&) { apply_codepage(3, "-cpeuc"); }

void apply_maint(const char* v, ParseCall&) {
  if (run_maint_option(v, opt_first_pass != 0, opt_keeplinks != 0, kNolkVersion) && (maint_bit(2) || maint_bit(8)))
    trace_line("Global scope = %lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(st_global_scope())));
}

void apply_h(const char*, ParseCall& call) {
  // Only the process's own command line may end the run with the usage text.
  if (CommandFile && call.index >= opt_fixed_argc) {
    msg_warning("option %s ignored in command file", call.argv[call.index]);
    return;
  }
  print_usage(stdout, call.argv[0]);
  run_exit(0);
}

void apply_o(const char* v, ParseCall&) {
  const char* name = unquote_arg(v);
  if (!opt_first_pass || !name) return;
  run_output_option(name, name);
  gen_set_output_name(glbOutFileName);
}

void apply_msg(const char* v, ParseCall&) {
  const char* name = unquote_arg(v);
  if (opt_first_pass) run_message_option(name, name);
}

void apply_m64(const char*, ParseCall&) { glbM64 = 1; }

// In the order in which they are compared.
const SwitchWord switch_words[] = {
    {"cfrontpt", Match::exact, &opt_cfrontpt, 1, nullptr, Pragma::allowed},
    {"encmac", Match::exact, &opt_encmac, 1, nullptr, Pragma::allowed},
    {"fptronly", Match::exact, &opt_fptronly, 1, nullptr, Pragma::allowed},
    {"sysincfirst", Match::exact, &opt_sysincfirst, 1, nullptr, Pragma::allowed},
    {"genvdb", Match::prefix, nullptr, 0, apply_genvdb, Pragma::refused_with_value},
    {"genflow", Match::prefix, nullptr, 0, apply_genflow, Pragma::refused_with_value},
    {"genqcf", Match::prefix, nullptr, 0, apply_genqcf, Pragma::refused_with_value},
    {"geninc", Match::prefix, nullptr, 0, apply_geninc, Pragma::refused_with_value},
    {"inc", Match::prefix, nullptr, 0, apply_inc, Pragma::allowed},
    {"FI", Match::prefix, nullptr, 0, apply_inc, Pragma::allowed},
    {"fi", Match::prefix, nullptr, 0, apply_inc, Pragma::allowed},
    {"cwd", Match::prefix, nullptr, 0, apply_cwd, Pragma::refused},
    {"warn3", Match::exact, &glbMsgLevel, 3, nullptr, Pragma::allowed},
    {"warn", Match::exact, &glbMsgLevel, 2, nullptr, Pragma::allowed},
    {"nodfi", Match::exact, &opt_dataflow, 0, nullptr, Pragma::allowed},
    {"mrk", Match::exact, nullptr, 0, apply_mrk, Pragma::allowed},
    {"nousr", Match::exact, &opt_usr_include, 0, nullptr, Pragma::allowed},
    {"yesusr", Match::exact, &opt_usr_include, 1, nullptr, Pragma::allowed},
    {"nosys", Match::exact, &opt_syshdrs, 0, nullptr, Pragma::allowed},
    {"mangle", Match::exact, &opt_mangle, 1, nullptr, Pragma::allowed},
    {"mingen", Match::exact, &opt_mingen, 1, nullptr, Pragma::allowed},
    {"msrc", Match::exact, &opt_msrc, 1, nullptr, Pragma::allowed},
    {"msrcf", Match::prefix, nullptr, 0, apply_msrcf, Pragma::refused},
    {"nosysbodies", Match::exact, &opt_sysbodies, 0, nullptr, Pragma::allowed},
    {"dotnetfuncs", Match::exact, &opt_dotnetfuncs, 1, nullptr, Pragma::allowed},
    {"nofuncs", Match::exact, &opt_funcs, 0, nullptr, Pragma::allowed},
    {"nomacs", Match::exact, &opt_macs, 0, nullptr, Pragma::allowed},
    {"notypes", Match::exact, &opt_types, 0, nullptr, Pragma::allowed},
    {"novars", Match::exact, &opt_vars, 0, nullptr, Pragma::allowed},
    {"locals", Match::exact, &opt_locals, 1, nullptr, Pragma::allowed},
    {"nound", Match::exact, &opt_undefs, 0, nullptr, Pragma::allowed},
    {"lc", Match::exact, &opt_lc, 1, nullptr, Pragma::allowed},
    {"lci", Match::exact, &opt_lci, 1, nullptr, Pragma::allowed},
    {"nestcom", Match::exact, &opt_nestcom, 1, nullptr, Pragma::allowed},
    {"sfx", Match::exact, &opt_sfx, 1, nullptr, Pragma::allowed},
    {"keeplinks", Match::exact, &opt_keeplinks, 1, nullptr, Pragma::allowed},
    {"alive", Match::exact, &opt_alive, 1, nullptr, Pragma::allowed},
    {"pconfig", Match::exact, &opt_pconfig, 1, nullptr, Pragma::allowed},
    {"pdefine", Match::exact, &opt_pdefine, 1, nullptr, Pragma::allowed},
    {"pinclude", Match::exact, &opt_pinclude, 1, nullptr, Pragma::allowed},
    {"pstats", Match::exact, &opt_pstats, 1, nullptr, Pragma::allowed},
    {"unique", Match::exact, &opt_unique, 1, nullptr, Pragma::allowed},
    {"uaggr", Match::exact, &opt_uaggr, 1, nullptr, Pragma::allowed},
    {"trkarray", Match::exact, &opt_trkarray, 1, nullptr, Pragma::allowed},
    {"trkmem", Match::exact, &opt_trkmem, 1, nullptr, Pragma::allowed},
    {"vuid", Match::exact, &opt_vuid, 1, nullptr, Pragma::allowed},
    {"1prog", Match::exact, &opt_1prog, 1, nullptr, Pragma::allowed},
    {"voidfptr", Match::exact, &opt_voidfptr, 1, nullptr, Pragma::allowed},
    {"cpascii", Match::exact, nullptr, 0, apply_cpascii, Pragma::allowed},
    {"cpsjis", Match::exact, nullptr, 0, apply_cpsjis, Pragma::allowed},
    {"cputf8", Match::exact, nullptr, 0, apply_cputf8, Pragma::allowed},
    {"cpeuc", Match::exact, nullptr, 0, apply_cpeuc, Pragma::allowed},
    {"maint", Match::prefix, nullptr, 0, apply_maint, Pragma::refused},
    {"h", Match::exact, nullptr, 0, apply_h, Pragma::refused},
    {"o", Match::prefix, nullptr, 0, apply_o, Pragma::refused},
    {"msg", Match::prefix, nullptr, 0, apply_msg, Pragma::refused},
    {"m64", Match::prefix, nullptr, 0, apply_m64, Pragma::allowed},
};

// The switches that every invocation starts from, with their defaults.
struct ResetWord {
  int* target;
  int value;
};

const ResetWord reset_words[] = {
    {&opt_cfrontpt, 0},   {&opt_encmac, 0},    {&opt_sysincfirst, 0}, {&opt_genvdb, 0},
    {&opt_genflow, 0},    {&opt_genqcf, 0},    {&glbMsgLevel, 1},     {&opt_dataflow, 1},
    {&opt_usr_include, 0}, {&opt_syshdrs, 1},  {&opt_mangle, 0},      {&opt_mingen, 0},
    {&opt_msrc, 0},       {&opt_sysbodies, 1}, {&opt_dotnetfuncs, 0}, {&opt_funcs, 1},
    {&opt_macs, 1},       {&opt_types, 1},     {&opt_vars, 1},        {&opt_locals, 0},
    {&opt_undefs, 1},     {&opt_lc, 0},        {&opt_lci, 0},         {&opt_nestcom, 0},
    {&opt_sfx, 0},        {&opt_keeplinks, 0}, {&opt_alive, 0},       {&opt_pconfig, 0},
    {&opt_pdefine, 0},    {&opt_pinclude, 0},  {&opt_pstats, 0},      {&opt_unique, 0},
    {&opt_uaggr, 0},      {&opt_trkarray, 0},  {&opt_trkmem, 0},      {&opt_vuid, 0},
    {&opt_1prog, 0},
};

// What follows `word` at the start of `rest`, or null when the word does not
// match.
const char* match_word(const char* rest, const char* word, Match match) {
  size_t n = std::strlen(word);
  if (std::strncmp(rest, word, n) != 0) return nullptr;
  if (match == Match::exact && rest[n] != '\0') return nullptr;
  return rest + n;
}

// The table entry an option (less its "-") matches: dialect words first,
// then switch words, each in table order; the first match wins. `value` is
// what follows a matched switch word.
struct WordMatch {
  const DialectWord* dialect = nullptr;
  const SwitchWord* word = nullptr;
  const char* value = nullptr;
};

WordMatch find_word(const char* rest) {
  WordMatch m;
  for (const DialectWord& d : dialect_words) {
    if (match_word(rest, d.word, d.match)) {
      m.dialect = &d;
      return m;
    }
  }
  for (const SwitchWord& s : switch_words) {
    m.value = match_word(rest, s.word, s.match);
    if (m.value) {
      m.word = &s;
      return m;
    }
  }
  return m;
}

// Whether a pragma's word must be refused. `argument` is the whole word.
bool refused_in_cmdflag(const char* argument) {
  if (argument[0] == '=') return true;
  if (argument[0] != '-') return false;
  const char* rest = argument + 1;
  if (std::strncmp(rest, "cmmd", 4) == 0) return true;
  WordMatch m = find_word(rest);
  if (!m.word) return false;
  if (m.word->pragma == Pragma::refused) return true;
  if (m.word->pragma == Pragma::refused_with_value) return *m.value != '\0';
  return false;
}

// Compares one option with the tables; true when a word matched.
bool apply_word(const char* rest, ParseCall& call) {
  WordMatch m = find_word(rest);
  if (m.dialect) {
    LanguageFlags |= m.dialect->bit;
    return true;
  }
  if (!m.word) return false;
  if (m.word->target) *m.word->target = m.word->value;
  if (m.word->effect) m.word->effect(m.value, call);
  return true;
}

// -mingen keeps the database to the functions and their pointers.
void apply_mingen_limits() {
  opt_genflow = 0;
  opt_genqcf = 0;
  opt_locals = 0;
  opt_dataflow = 0;
  opt_macs = 0;
  opt_types = 0;
  opt_vars = 0;
  opt_trkarray = 0;
  opt_trkmem = 0;
  opt_fptronly = 1;
}

}  // namespace

void parse_options(int argc, char** argv, int mode) {
  ParseCall call{argv, 0};
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : "";
    call.index = i;
    if (mode != OPT_CLEANUP) check_quotes(argument);
    if (in_cmdflag && refused_in_cmdflag(argument)) {
      msg_warning("option %s ignored in #pragma cmdflag", argument);
      continue;
    }
    if (opt_restricted && is_option_arg(argument) == 1) {
      if (do_option(argument + 1, next, OPT_RESTRICTED)) ++i;
      continue;
    }
    if (is_option_arg(argument) == 0) continue;
    const char* rest = argument + 1;
    if (apply_word(rest, call)) continue;
    if (*rest != '\0' && do_option(rest, next, mode)) ++i;
  }
  if (opt_mingen) apply_mingen_limits();
  opt_first_pass = 0;
}

void reset_options() {
  for (const ResetWord& r : reset_words) *r.target = r.value;
  glbMsgMarker = false;
  LanguageFlags = 0;
  forced_includes_clear();
}

int is_option_arg(const char* argument) {
  if (argument[0] == '-') return 1;
  if (argument[0] == '=') {
    opt_restricted = 1;
    return 2;
  }
  return 0;
}

void check_quotes(const char* argument) {
  bool apostrophe_open = false;
  bool quote_open = false;
  for (const char* p = argument; *p; ++p) {
    if (*p == '\\') {
      if (p[1] == '\0') break;
      ++p;
    } else if (*p == '\'' && !quote_open) {
      apostrophe_open = !apostrophe_open;
    } else if (*p == '"' && !apostrophe_open) {
      quote_open = !quote_open;
    }
  }
  if (apostrophe_open) msg_warning("Unbalanced quote in command line argument %s", argument);
  if (quote_open) msg_warning("Unbalanced double quote in command line argument %s", argument);
}

void do_cmdflag(const char* text) {
  char** words = nullptr;
  int count = split_args(text, &words);
  ++in_cmdflag;
  parse_options(count, words, OPT_NORMAL);
  --in_cmdflag;
  free_args(words, count);
}
