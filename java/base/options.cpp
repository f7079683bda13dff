// parse_options and its table, do_option, reset_options and do_cmdflag (see
// options.h).
//
// Each option word is compared, less its first character, with the option
// table in the table's order: "exact" words must equal the whole text,
// "prefix" words begin it and pass what follows to their effect. The first
// match wins; a word that matches nothing goes to do_option. Nothing here
// changes the argument vector; every text that outlives the call is copied
// into the pool, which lives for the whole process from the first file on.
#include "options.h"

#include <cstdio>
#include <cstring>

#include "char_class.h"
#include "command_file.h"
#include "diag.h"
#include "driver.h"
#include "ini_file.h"
#include "macro_def.h"
#include "paths.h"
#include "run_state.h"
#include "run_streams.h"
#include "seams.h"
#include "streams.h"
#include "text.h"
#include "trace_bits.h"

namespace jv {

int glbFirstOptionParse = 1;
int glbFixedArgc = 0x7fffffff;

namespace {

// Set while do_cmdflag runs the parser on a pragma's words.
int in_cmdflag = 0;

// The encoded part of a marker macro's name keeps at most this many characters.
constexpr size_t kMarkerEncodingMax = 255;

enum class Match : uint8_t { exact, prefix };

// What one parse_options call knows while it walks its words.
struct ParseCall {
  int argc;
  char** argv;
  int index;  // the word being applied
};

// An effect answers 1 when it used the next word.
using OptionEffect = int (*)(const char* value, ParseCall& call);

struct OptionEntry {
  const char* word;
  Match match;
  bool OptionWords::*field;  // the switch it sets, or null
  bool field_value;
  OptionEffect effect;       // an effect of its own, or null
  bool refused_in_pragma;    // changes the process or where its output goes
};

// ---- effects ----

// The unquoted, normalised pool copy of an option's value, or null for none.
char* normalized_value(const char* value) {
  const char* text = unquote_arg(value);
  if (text == nullptr) return nullptr;
  return path_normalize(pool_strdup(text));
}

void set_directory(const char** dir, const char* value) {
  if (char* text = normalized_value(value)) *dir = text;
}

int java4(const char*, ParseCall&) {
  JavaLevel = 0x2000;
  return 0;
}
int genvdb(const char* v, ParseCall&) {
  glbOpt.genvdb = true;
  set_directory(&glbOpt.vdb_dir, v);
  return 0;
}
int genflow(const char* v, ParseCall&) {
  glbOpt.genflow = true;
  set_directory(&glbOpt.flow_dir, v);
  return 0;
}
int genqcf(const char* v, ParseCall&) {
  glbOpt.genqcf = true;
  set_directory(&glbOpt.qcf_dir, v);
  return 0;
}
int inc(const char* v, ParseCall&) {
  if (char* text = normalized_value(v)) glbOpt.forced_includes = lst_append(glbOpt.forced_includes, text);
  return 0;
}
int cwd(const char* v, ParseCall&) {
  run_cwd_option(unquote_arg(v));
  return 0;
}
int warn(const char*, ParseCall&) {
  glbMsgLevel = 2;
  return 0;
}
int mrk(const char*, ParseCall&) {
  glbMsgMarker = true;
  return 0;
}
int maint(const char* v, ParseCall&) {
  run_maint_option(v, glbFirstOptionParse != 0, glbOpt.keeplinks, java_version());
  return 0;
}
int usage(const char*, ParseCall& call) {
  // Only the process's own command line may end the run with the usage
  // text, at its first option parse, before any database is open.
  if (CommandFile != nullptr && call.index >= glbFixedArgc) {
    msg_warning("option %s ignored in command file", call.argv[call.index]);
    return 0;
  }
  print_usage(stdout, call.argv[0]);
  run_exit(0);
}
int output(const char* v, ParseCall& call) {
  if (glbFirstOptionParse) run_output_option(unquote_arg(v), call.argv[call.index]);
  return 0;
}
int messages(const char* v, ParseCall& call) {
  if (glbFirstOptionParse) run_message_option(unquote_arg(v), call.argv[call.index]);
  return 0;
}
int classpath(const char*, ParseCall& call) {
  if (call.index + 1 >= call.argc) return 0;
  java_seams.javAddClasspath(path_normalize(pool_strdup(call.argv[call.index + 1])));
  return 1;
}
// -impco, -impcj, -impjc keep the bits 8 and 16 and choose the order.
int import_order(uint32_t order) {
  ImportMode = (ImportMode & (8 | 16)) | order;
  return 0;
}
int impco(const char*, ParseCall&) { return import_order(1); }
int impcj(const char*, ParseCall&) { return import_order(2); }
int impjc(const char*, ParseCall&) { return import_order(4); }
int impwopkg(const char*, ParseCall&) {
  ImportMode |= 8;
  return 0;
}
int impmin(const char*, ParseCall&) {
  ImportMode |= 16;
  return 0;
}

constexpr bool kOn = true;
constexpr bool kOff = false;

// In the order of comparison.
const OptionEntry kOptionTable[] = {
    {"java4", Match::exact, nullptr, kOn, java4, false},
    {"genvdb", Match::prefix, nullptr, kOn, genvdb, true},
    {"genflow", Match::prefix, nullptr, kOn, genflow, true},
    {"genqcf", Match::prefix, nullptr, kOn, genqcf, true},
    {"inc", Match::prefix, nullptr, kOn, inc, false},
    {"cwd", Match::prefix, nullptr, kOn, cwd, true},
    {"warn", Match::exact, nullptr, kOn, warn, false},
    {"nodfi", Match::exact, &OptionWords::dfi, kOff, nullptr, false},
    {"mrk", Match::exact, nullptr, kOn, mrk, false},
    {"nosys", Match::exact, &OptionWords::write_sys, kOff, nullptr, false},
    {"mangle", Match::exact, &OptionWords::mangle, kOn, nullptr, false},
    {"nosysbodies", Match::exact, &OptionWords::sys_bodies, kOff, nullptr, false},
    {"novars", Match::exact, &OptionWords::write_vars, kOff, nullptr, false},
    {"locals", Match::exact, &OptionWords::write_locals, kOn, nullptr, false},
    {"nound", Match::exact, &OptionWords::write_underscore, kOff, nullptr, false},
    {"lc", Match::exact, &OptionWords::lc, kOn, nullptr, false},
    {"lci", Match::exact, &OptionWords::lci, kOn, nullptr, false},
    {"nestcom", Match::exact, &OptionWords::nestcom, kOn, nullptr, false},
    {"sfx", Match::exact, &OptionWords::sfx, kOn, nullptr, false},
    {"keeplinks", Match::exact, &OptionWords::keeplinks, kOn, nullptr, false},
    {"unique", Match::exact, &OptionWords::unique, kOn, nullptr, false},
    {"vuid", Match::exact, &OptionWords::vuid, kOn, nullptr, false},
    {"1prog", Match::exact, &OptionWords::one_prog, kOn, nullptr, false},
    {"maint", Match::prefix, nullptr, kOn, maint, true},
    {"h", Match::exact, nullptr, kOn, usage, true},
    {"o", Match::prefix, nullptr, kOn, output, true},
    {"msg", Match::prefix, nullptr, kOn, messages, true},
    {"cp", Match::exact, nullptr, kOn, classpath, false},
    {"classpath", Match::exact, nullptr, kOn, classpath, false},
    {"impco", Match::exact, nullptr, kOn, impco, false},
    {"impcj", Match::exact, nullptr, kOn, impcj, false},
    {"impjc", Match::exact, nullptr, kOn, impjc, false},
    {"impwopkg", Match::exact, nullptr, kOn, impwopkg, false},
    {"impmin", Match::exact, nullptr, kOn, impmin, false},
    {"pimport", Match::exact, &OptionWords::pimport, kOn, nullptr, false},
};

// The entry `text` (a word less its first character) matches, with what
// follows the entry's word in `*value`; null when none does.
const OptionEntry* find_option(const char* text, const char** value) {
  for (const OptionEntry& e : kOptionTable) {
    size_t n = std::strlen(e.word);
    if (std::strncmp(text, e.word, n) != 0) continue;
    if (e.match == Match::exact && text[n] != '\0') continue;
    *value = text + n;
    return &e;
  }
  return nullptr;
}

bool refused_in_cmdflag(const char* word) {
  if (word[0] == '=') return true;
  if (word[0] != '-') return false;
  const char* value = nullptr;
  const OptionEntry* e = find_option(word + 1, &value);
  return e != nullptr && e->refused_in_pragma;
}

// The ini file's "Trace" switches tracing on from the start: the trace file
// opened afresh and the general trace bit.
void read_ini_file() {
  char value[256];
  ini_get_string("NOLK", "Trace", "0", value, sizeof value);
  if (value[0] != '1' && value[0] != 'y' && value[0] != 'Y') return;
  if (run_open_trace_file_fresh()) MaintMask = TR_GENERAL;
}

// ---- letter options ----

// -D's text: NAME or NAME=VALUE.
void define_option_macro(const char* text) {
  if (char_class(static_cast<signed char>(text[0])) != CC_IDENT) {
    msg_error("identifier missing in -D%s", text);
    return;
  }
  const char* p = text;
  while (*p != '\0' && is_ident_char(static_cast<signed char>(*p))) ++p;
  const char* value = "1";
  if (*p != '\0') {
    if (*p != '=') {
      msg_error("malformed option -D%s", text);
      return;
    }
    value = p + 1;
  }
  auto length = static_cast<size_t>(p - text);
  auto* name = static_cast<char*>(pool_memdup(text, length, length + 1, TAG_OPTIONS));
  macro_def(name, pool_strdup(value), -1, static_cast<int>(std::strlen(value)), 0, 0);
}

// Any other option: the macro "__VLMR_" + encoding + "__" with the text 1.
// Identifier characters stand for themselves, every other byte becomes '$'
// and its code in decimal; the encoding is cut at 255 characters.
void define_marker_macro(char letter, const char* text) {
  char encoding[kMarkerEncodingMax + 8];
  size_t n = 0;
  auto add = [&](unsigned char c) {
    if (is_ident_char(static_cast<signed char>(c))) {
      encoding[n++] = static_cast<char>(c);
    } else {
      n += static_cast<size_t>(std::snprintf(encoding + n, sizeof encoding - n, "$%u", c));
    }
  };
  add(static_cast<unsigned char>(letter));
  for (const char* p = text; *p != '\0' && n < kMarkerEncodingMax; ++p) add(static_cast<unsigned char>(*p));
  if (n > kMarkerEncodingMax) n = kMarkerEncodingMax;
  encoding[n] = '\0';
  char* name = pool_strcat3("__VLMR_", encoding, "__");
  macro_def(name, pool_strdup("1"), -1, 1, 0, 0);
}

// The absolute form of a directory in a 1,024-byte pool buffer, or null
// with an error when it does not fit.
char* absolute_directory(const char* dir) {
  if (std::strlen(dir) >= kPathBufSize) {
    msg_error("name too long: %s", dir);
    return nullptr;
  }
  auto* buf = static_cast<char*>(pool_alloc(kPathBufSize, TAG_OPTIONS));
  std::strcpy(buf, dir);
  if (!MkAbsolute(buf, nullptr, true, glbOpt.keeplinks) || buf[0] == '\0') {
    msg_error("name too long: %s", dir);
    return nullptr;
  }
  return buf;
}

// -I, -S, -H, -R with the normalised directory `dir`.
void add_directory(char letter, char* dir) {
  if (letter == 'S' || letter == 'R') {
    char* absolute = absolute_directory(dir);
    if (absolute == nullptr) return;
    glbSystemPaths = lst_push_front(absolute, glbSystemPaths);
  }
  if (letter == 'I' || letter == 'S')
    glbIncludes = lst_append(glbIncludes, dir);
  else
    glbSysincludes = lst_append(glbSysincludes, dir);
}

}  // namespace

int do_option(const char* text, const char* next, int restricted) {
  char letter = text[0];
  if (letter == '\0') return 0;
  const char* value = text + 1;
  if (tr(TR_GENERAL | TR_MACRO)) trace_line("do_option: flag=%c text=%s", letter, value);
  if (std::strchr("-CPc", letter) != nullptr) return 0;
  int used = 0;
  if (*value == '\0' && next != nullptr && *next != '\0' && *next != '-') {
    value = next;
    used = 1;
  }
  bool directory = letter == 'I' || (!restricted && std::strchr("SHR", letter) != nullptr);
  if (letter == 'D') {
    define_option_macro(value);
  } else if (letter == 'U') {
    defn* def = *value != '\0' ? st_get_macro(value) : nullptr;
    if (def != nullptr) macro_undef(def);
  } else if (directory) {
    if (*value != '\0') add_directory(letter, path_normalize(pool_strdup(value)));
  } else {
    define_marker_macro(letter, value);
  }
  return used;
}

void parse_options(int argc, char** argv) {
  if (glbFirstOptionParse && !in_cmdflag) read_ini_file();
  ParseCall call{argc, argv, 0};
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : "";
    call.index = i;
    if (in_cmdflag && refused_in_cmdflag(word)) {
      msg_warning("option %s ignored in #pragma cmdflag", word);
      continue;
    }
    int cls = is_option_arg(word);
    if (glbRestrictedOptions && cls == 1) {
      if (do_option(word + 1, next, 1)) ++i;
      continue;
    }
    if (cls == 0) continue;
    const char* value = nullptr;
    if (const OptionEntry* e = find_option(word + 1, &value)) {
      if (e->field != nullptr) glbOpt.*(e->field) = e->field_value;
      if (e->effect != nullptr && e->effect(value, call)) ++i;
      continue;
    }
    if (std::strcmp(word, "-") == 0) continue;
    if (do_option(word + 1, next, 0)) ++i;
  }
  if (!in_cmdflag) glbFirstOptionParse = 0;
}

void reset_options() {
  glbMsgMarker = false;
  glbMsgLevel = 1;  // warnings suppressed
  const char* vdb = glbOpt.vdb_dir;
  const char* flow = glbOpt.flow_dir;
  const char* qcf = glbOpt.qcf_dir;
  glbOpt = OptionWords{};
  glbOpt.write_sys = true;
  glbOpt.sys_bodies = true;
  glbOpt.write_vars = true;
  glbOpt.write_underscore = true;
  glbOpt.dfi = true;
  glbOpt.vdb_dir = vdb;
  glbOpt.flow_dir = flow;
  glbOpt.qcf_dir = qcf;
  JavaLevel = 0x4000;
  ImportMode = 2;
  glbFirstProcessing = 1;
}

void do_cmdflag(const char* text) {
  char** words = nullptr;
  int count = split_args(text, &words);
  ++in_cmdflag;
  parse_options(count, words);
  --in_cmdflag;
  for (int i = 1; i < count; ++i) xfree(words[i]);
  xfree(words);
}

}  // namespace jv
