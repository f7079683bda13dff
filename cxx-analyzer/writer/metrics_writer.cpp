// velmor-nolk's metrics files over its own records: what it gives the
// shared metrics writer (shared/vdb/metrics_file.h) and what only it has,
// the "Omitted" walk of -msrc and the msrc value of the end-of-run line.
#include "metrics_writer.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "diag.h"
#include "flow_file.h"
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

// The per-file metrics files of the include chain are left and returned to
// over and over; the ones left are set aside open until the compilation
// ends (qcm_final). Never destroyed: a run that exits with streams open has
// them flushed by the C library after every destructor, into the table's
// buffers. all.qcm is one stream for the run and is not set aside.
constexpr size_t kMetricsStreamsSetAside = 64;
SetAsideStreams& metrics_streams() {
  static SetAsideStreams& table = *new SetAsideStreams(kMetricsStreamsSetAside);
  return table;
}
using MetricsStreams = SetAsideEntries<metrics_streams>;

// A metrics file name made once per file, as long as the directory and the
// suffix it was made for stay: naming a file tests for the directory index
// and makes the directory absolute, each a system call.
struct KnownName {
  std::string dir;
  bool sfx = false;
  std::string name;
};
std::unordered_map<const filedef*, KnownName>& known_names = *new std::unordered_map<const filedef*, KnownName>;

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

const char* current_file() {
  if (!gen.curfile) return nullptr;
  return gen.curfile->name ? gen.curfile->name : "";
}

int32_t token_count(int code) { return gen_hooks.token_count ? gen_hooks.token_count(code) : 0; }

void clear_token_counts() {
  if (gen_hooks.clear_token_counts) gen_hooks.clear_token_counts();
}


// The shared metrics writer's entries, filled when the program starts.
struct JoinMetrics {
  JoinMetrics() {
    qcm_variant = MetricsVariant{kBuildDate,
                                 true,
                                 current_file,
                                 MetricsStreams::open,
                                 MetricsStreams::leave,
                                 MetricsStreams::close,
                                 MetricsStreams::close_left,
                                 token_count,
                                 clear_token_counts,
                                 qcm_token_set(kOperatorTokens),
                                 qcm_token_set(kTypeKeywordTokens),
                                 qcm_token_set(kOperandTokens),
                                 qcm_token_set(kLiteralTokens)};
  }
} join_metrics;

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

void gen_qcfdir(const char* dir) {
  if (opt_genqcf) gen.qcfdir = vdb_absolute_directory(dir, opt_keeplinks != 0);
}

void qcm_file(filedef* file, int mode) { vdb_qcm_file(opt_genqcf != 0, gen.qcfdir, file, mode, gen_qcmname); }

void qcm_close() { vdb_qcm_leave(); }

void qcm_final() { vdb_qcm_close_all(); }

void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def) {
  vdb_qcm_info1(keyword, start, end, def ? gen_defname(def) : nullptr);
}

void qcm_info3(const char* keyword, SourcePos start, SourcePos end, int number) {
  vdb_qcm_info3(keyword, start, end, number);
}

void qcm_resetops() { vdb_qcm_clear_operands(); }

void qcm_addop(defn* def) { vdb_qcm_add_operand(def); }

void qcm_halstead(const char* name) { vdb_qcm_halstead(name, maint_bit(20)); }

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

void qcm_endofrun() { vdb_qcm_endofrun("} { ENDOFRUN msrc=" + std::to_string(opt_msrc) + " }\n"); }
