// The quality-check metrics files: the output selection, the finding
// records, the Halstead counts and the end of the run.
//
//   all.qcm:   {{QualityCheck 200 "date" "time"}
//              } {{file "/name"}
//              {Keyword l1 c1 l2 c2 [name|value]}
//              } { ENDOFRUN msrc=0 }
//   per file:  {QualityCheck 150 "date" "time" "name"}
//              {Keyword ...}
#include "metrics_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "diag.h"
#include "option_words.h"
#include "set_aside_streams.h"
#include "streams.h"
#include "symtab.h"
#include "token_codes.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

// The analyzer's build date as its metrics headers carry it.
const char* const kBuildDate = "Oct  4 2016";

struct MetricsState {
  FILE* stream = nullptr;
  std::string name;           // the open file's name, for the failure message
  bool file_changed = false;  // all.qcm: the next record first names curfile
  std::vector<defn*> operands;
};
MetricsState qcm;

// The per-file metrics files of the include chain are left and returned to
// over and over; the ones left are set aside open until the compilation
// ends (qcm_final). Never destroyed: a run that exits with streams open has
// them flushed by the C library after every destructor, into the table's
// buffers. all.qcm is one stream for the run and is not set aside.
constexpr size_t kMetricsStreamsSetAside = 64;
SetAsideStreams& metrics_streams = *new SetAsideStreams(kMetricsStreamsSetAside);

// A metrics file name made once per file, as long as the directory and the
// suffix it was made for stay: naming a file tests for the directory index
// and makes the directory absolute, each a system call.
struct KnownName {
  std::string dir;
  bool sfx = false;
  std::string name;
};
std::unordered_map<const filedef*, KnownName>& known_names = *new std::unordered_map<const filedef*, KnownName>;

bool tracing() { return maint_bit(16) || maint_bit(2); }
bool all_in_one() { return maint_bit(21); }

void put(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), qcm.stream) != text.size() || std::ferror(qcm.stream))
    msg_fatal("error writing %s", qcm.name.c_str());
}

void close_stream() {
  FILE* stream = qcm.stream;
  qcm.stream = nullptr;
  if (metrics_streams.open.count(stream))
    gen_close_stream(metrics_streams, stream);
  else
    close_checked(stream, qcm.name);
}

// The per-file stream is left for another file or for none.
void leave_stream() {
  FILE* stream = qcm.stream;
  qcm.stream = nullptr;
  gen_set_aside_stream(metrics_streams, stream);
}

// The current local time in the 24-character form of ctime.
std::string now_text() {
  std::time_t now = std::time(nullptr);
  char buffer[64];
  const char* text = ctime_r(&now, buffer);
  return std::string(text ? text : "", text ? 24 : 0);
}

bool open_stream(const std::string& name, const char* mode) {
  FILE* stream =
      all_in_one() ? std::fopen(name.c_str(), mode) : gen_open_stream(metrics_streams, name, mode[0] == 'a');
  if (!stream) {
    msg_syntax("error", "could not open qcf file for writing", name.c_str());
    return false;
  }
  qcm.stream = stream;
  qcm.name = name;
  return true;
}

const char* curfile_name() { return gen.curfile && gen.curfile->name ? gen.curfile->name : ""; }

// The file line that begins a section of all.qcm.
void file_line() {
  if (!qcm.file_changed) return;
  put(std::string("} {{file \"/") + curfile_name() + "\"}\n");
  if (tracing()) trace_line("QCM: change to file %s", curfile_name());
  qcm.file_changed = false;
}

bool writing() { return gen.curfile && qcm.stream; }

// Every record is built in this one kept buffer: a metrics file has a
// record or four for every function, and a string made and freed for every
// piece of each was a heap call per piece.
std::string record_buf;

template <class Int>
void append_number(std::string& out, Int value) {
  char digits[24];
  std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(r.ptr - digits));
}

// "{keyword l1 c1 l2 c2" into record_buf, emptied first.
void begin_record(const char* keyword, SourcePos start, SourcePos end) {
  record_buf.clear();
  record_buf += '{';
  if (keyword) record_buf += keyword;
  for (int32_t number : {start.line, start.column, end.line, end.column}) {
    record_buf += ' ';
    append_number(record_buf, number);
  }
}

// "{KEY name count}\n"
void append_count(const char* key, const char* name, long count) {
  record_buf += '{';
  record_buf += key;
  record_buf += ' ';
  record_buf += name;
  record_buf += ' ';
  append_number(record_buf, count);
  record_buf += "}\n";
}

// The token sets of the Halstead counts.
const int kOperatorTokens[] = {
    '!', '%', '&', '(', '*', '+', '-', '.', '/', ':', '<', '=', '>', '[', '^', '{', '|', '~',
    tok::SIZEOF, tok::PTR_OP, tok::INC_OP, tok::DEC_OP, tok::LEFT_OP, tok::RIGHT_OP, tok::LE_OP, tok::GE_OP,
    tok::EQ_OP, tok::NE_OP, tok::AND_OP, tok::OR_OP, tok::MUL_ASSIGN, tok::DIV_ASSIGN, tok::MOD_ASSIGN,
    tok::ADD_ASSIGN, tok::SUB_ASSIGN, tok::LEFT_ASSIGN, tok::RIGHT_ASSIGN, tok::AND_ASSIGN, tok::XOR_ASSIGN,
    tok::OR_ASSIGN, tok::TYPEDEF, tok::STRUCT, tok::UNION, tok::ENUM, tok::CASE, tok::IF, tok::ELSE, tok::SWITCH,
    tok::WHILE, tok::DO, tok::FOR, tok::GOTO, tok::CONTINUE, tok::BREAK, tok::RETURN, tok::CASTOP, tok::CATCH,
    tok::TKN_CLASS, tok::TKN_DELETE, tok::FRIEND, tok::NAMESPACE, tok::TKN_NEW, tok::OPERATOR, tok::PROTECTED,
    tok::PRIVATE, tok::PUBLIC, tok::TEMPLATE, tok::THROW, tok::TRY, tok::TKN_USING, tok::VIRTUAL, tok::MEMPTR_OP,
    tok::SCOPE_OP, tok::SCOPE_OP_PTR, tok::VARIANT_STRUCT, tok::VARIANT_UNION, tok::ALIGN, tok::LOADDS,
    tok::SAVEREGS, tok::TKN_ENTRY, tok::BASED, tok::TKN_ASM, tok::SEGMENT, tok::SEG_OP};
static_assert(sizeof kOperatorTokens / sizeof kOperatorTokens[0] == 84, "the operator set has 84 tokens");

const int kTypeKeywordTokens[] = {tok::TKN_CHAR,   tok::TKN_SHORT, tok::TKN_INT,  tok::TKN_LONG,
                                  tok::TKN_SIGNED, tok::TKN_UNSIGNED, tok::TKN_FLOAT, tok::TKN_DOUBLE,
                                  tok::TKN_VOID,   tok::TKN_BOOL,  tok::WCHAR_T,  tok::TKN_FAR,
                                  tok::TKN_HUGE,   tok::TKN_NEAR,  tok::TKN_THIS, tok::AUTO_C11};
static_assert(sizeof kTypeKeywordTokens / sizeof kTypeKeywordTokens[0] == 16, "16 type keywords");

const int kOperandTokens[] = {tok::INT_CONSTANT, tok::FLOAT_CONSTANT, tok::STRING_LITERAL, tok::CHAR_LITERAL,
                              tok::IDENTIFIER,   tok::TYPE_NAME,      tok::CLASS_NAME,     tok::IDENTIFIER_MBR};
const int kLiteralTokens[] = {tok::INT_CONSTANT, tok::FLOAT_CONSTANT, tok::STRING_LITERAL, tok::CHAR_LITERAL};

int32_t count_of(int code) { return gen_hooks.token_count ? gen_hooks.token_count(code) : 0; }

void clear_counts() {
  if (gen_hooks.clear_token_counts) gen_hooks.clear_token_counts();
  qcm.operands.clear();
}

void halstead_of(const char* name) {
  if (!writing()) return;
  file_line();
  // The counts between definitions (no name) are written only under
  // maintenance bit 20; every external declaration of every header ends
  // with them, so they are not counted for nothing.
  if (!name && !maint_bit(20)) return;
  long op_count = 0, distinct_ops = 0;
  for (int code : kOperatorTokens) {
    const int32_t count = count_of(code);
    op_count += count;
    if (count != 0) distinct_ops++;
  }
  if (op_count <= 0) return;
  long operand_count = 0, distinct_operands = 0;
  for (int code : kTypeKeywordTokens) {
    const int32_t count = count_of(code);
    operand_count += count;
    if (count != 0) distinct_operands++;
  }
  for (int code : kOperandTokens) operand_count += count_of(code);
  // Every literal counts as an operand of its own; a definition once.
  for (int code : kLiteralTokens) distinct_operands += count_of(code);
  // Distinct definitions: the operands sorted in a kept copy.
  static std::vector<defn*> distinct;
  distinct.assign(qcm.operands.begin(), qcm.operands.end());
  std::sort(distinct.begin(), distinct.end());
  distinct_operands += std::unique(distinct.begin(), distinct.end()) - distinct.begin();
  if (operand_count <= 0) return;
  if (!name) {
    if (!maint_bit(20)) return;
    name = "$INIT$";
  }
  if (distinct_operands < 1) distinct_operands = 1;
  record_buf.clear();
  append_count("FncOpCnt", name, op_count);
  append_count("FncUOpCnt", name, distinct_ops);
  append_count("FncOpdCnt", name, operand_count);
  append_count("FncUOpdCnt", name, distinct_operands);
  put(record_buf);
  if (tracing())
    trace_line("QCM: Halstead fnc=%s FncOpCnt=%ld FncUOpCnt=%ld FncOpdCnt=%ld FncUOpdCnt=%ld", name, op_count,
               distinct_ops, operand_count, distinct_operands);
}

}  // namespace

std::string gen_qcmname(filedef* file) {
  if (!file || !file->name) return vdb_filename("???", gen.qcfdir.c_str(), opt_sfx ? "_sfx" : nullptr);
  KnownName& known = known_names[file];
  const bool sfx = opt_sfx != 0;
  if (known.name.empty() || known.dir != gen.qcfdir || known.sfx != sfx) {
    known.name = vdb_filename(file->name, gen.qcfdir.c_str(), sfx ? "_sfx" : nullptr);
    known.dir = gen.qcfdir;
    known.sfx = sfx;
  }
  return known.name;
}

void qcm_file(filedef* file, int mode) {
  if (!opt_genqcf) return;
  if (all_in_one()) {
    if (!qcm.stream) {
      if (!open_stream(gen.qcfdir + "/all.qcm", "a")) {
        qcm.file_changed = true;
        return;
      }
      if (mode == 0) put("{{QualityCheck 200 \"" + std::string(kBuildDate) + "\" \"" + now_text() + "\"}\n");
    }
    qcm.file_changed = true;
    return;
  }
  if (!file) return;
  const std::string name = gen_qcmname(file);
  if (qcm.stream) leave_stream();
  if (!open_stream(name, mode == 0 ? "w" : "a")) return;
  if (mode == 0) {
    put("{QualityCheck 150 \"" + std::string(kBuildDate) + "\" \"" + now_text() + "\" \"" +
        (file->name ? file->name : "") + "\"}\n");
    if (tracing()) trace_line("QCM: change to file %s", file->name ? file->name : "");
  }
}

void qcm_close() {
  if (qcm.stream && !all_in_one()) leave_stream();
}

void qcm_final() {
  qcm_close();
  gen_close_set_aside(metrics_streams);
}

void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def) {
  if (!writing()) return;
  file_line();
  begin_record(keyword, start, end);
  if (def) {
    record_buf += ' ';
    record_buf += gen_defname(def);
  }
  record_buf += "}\n";
  put(record_buf);
  if (tracing())
    trace_line("QCM: info1=%s %d %d %d %d", keyword ? keyword : "", start.line, start.column, end.line, end.column);
}

void qcm_info3(const char* keyword, SourcePos start, SourcePos end, int number) {
  if (!writing()) return;
  file_line();
  begin_record(keyword, start, end);
  record_buf += ' ';
  append_number(record_buf, number);
  record_buf += "}\n";
  put(record_buf);
  if (tracing())
    trace_line("QCM: info3=%s %d %d %d %d", keyword ? keyword : "", start.line, start.column, end.line, end.column);
}

void qcm_resetops() { qcm.operands.clear(); }

void qcm_addop(defn* def) {
  if (def) qcm.operands.push_back(def);
}

void qcm_halstead(const char* name) {
  halstead_of(name);
  clear_counts();
}

void qcm_halstead_init() { qcm_halstead(nullptr); }

void qcm_omitted(filedef* file) {
  if (!file || gen_IsSysFile(file, file->name)) return;
  gen_mergelines(file);
  const LineBitSet* lines = file->lines_before;
  if (!lines) return;
  gen.curfile = file;
  qcm_file(file, 1);
  int32_t run_start = 0;
  for (int32_t line = 1; line <= lines->highest; ++line) {
    if (!gen_IsLineBitSet(lines, line)) {
      if (!run_start) run_start = line;
    } else if (run_start) {
      qcm_info1("Omitted", SourcePos{file, run_start, 0}, SourcePos{file, line - 1, 0}, nullptr);
      run_start = 0;
    }
  }
  gen.curfile = nullptr;
}

void qcm_endofrun() {
  if (qcm.stream) {
    put("} { ENDOFRUN msrc=" + std::to_string(opt_msrc) + " }\n");
    close_stream();
  }
  gen_close_set_aside(metrics_streams);
}
