// The metrics files of velmor-java: what it gives the shared metrics writer
// (shared/vdb/metrics_file.h). Its own: the build date "Oct  5 2016", the
// 401 token counts of its lexer and its token sets, no trace lines, no
// "$INIT$" record, and the end-of-run line "} { ENDOFRUN }".
//
// The token sets keep the layout of the C/C++ sets: the word of the keyword
// table that is no Java token (code 400) fills the places of C/C++ tokens
// Java lacks, and every entry counts, so each such word adds its count 26
// times to the operators, 7 times to the type keywords and 3 times to the
// operands.
#include <string>

#include "database_files.h"
#include "flow_state.h"
#include "metrics_file.h"
#include "run_state.h"
#include "set_aside_streams.h"
#include "streams.h"
#include "token_codes.h"
#include "writer.h"
#include "writer_state.h"
#include "yylex.h"

namespace jv {

namespace {

const char* const kBuildDate = "Oct  5 2016";

const int kOperatorTokens[] = {
    '!', '%', '&', '(', '*', '+', '-', '.', '/', ':', '<', '=', '>', '[', '^', '{', '|', '~',
    PTR_OP, INC_OP, DEC_OP, LEFT_OP, RIGHT_OP, LE_OP, GE_OP, EQ_OP, NE_OP, AND_OP, OR_OP,
    MUL_ASSIGN, DIV_ASSIGN, MOD_ASSIGN, ADD_ASSIGN, SUB_ASSIGN, LEFT_ASSIGN, RIGHT_ASSIGN, AND_ASSIGN, XOR_ASSIGN,
    OR_ASSIGN, ENUM, CASE, IF, ELSE, SWITCH, WHILE, DO, FOR, CONTINUE, BREAK, RETURN, CATCH, CLASS, NEW,
    PROTECTED, PRIVATE, PUBLIC, THROW, TRY, TK_USING, TK_ASM,
    TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE,
    TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE,
    TK_NONE, TK_NONE};
static_assert(sizeof kOperatorTokens / sizeof kOperatorTokens[0] == 86, "the operator set has 86 entries");

const int kTypeKeywordTokens[] = {CHAR, SHORT, INT, LONG, FLOAT, DOUBLE, VOID, THIS,
                                  TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE, TK_NONE};
static_assert(sizeof kTypeKeywordTokens / sizeof kTypeKeywordTokens[0] == 15, "15 type keywords");

const int kOperandTokens[] = {INT_CONSTANT, FLOAT_CONSTANT, STRING_LITERAL, CHAR_LITERAL, IDENTIFIER,
                              TK_NONE,      TK_NONE,        TK_NONE};
const int kLiteralTokens[] = {INT_CONSTANT, FLOAT_CONSTANT, STRING_LITERAL, CHAR_LITERAL};

const char* current_file() {
  if (!gen.curfile) return nullptr;
  return gen.curfile->name ? gen.curfile->name : "";
}

int32_t token_count(int code) { return code >= 0 && code < kTokenCounters ? lx_token_counts[code] : 0; }

// A per-file metrics file left for another file is set aside open until the
// compilation ends (qcm_final) and taken up again when its file is entered
// again; all.qcm is one stream for the run and is not set aside. Never
// destroyed, as the flow files' table.
constexpr size_t kMetricsStreamsSetAside = 64;
SetAsideStreams& metrics_streams() {
  static SetAsideStreams& table = *new SetAsideStreams(kMetricsStreamsSetAside);
  return table;
}
using MetricsStreams = SetAsideEntries<metrics_streams>;

// The shared metrics writer's entries, filled when the program starts.
struct JoinMetrics {
  JoinMetrics() {
    qcm_variant = MetricsVariant{kBuildDate,
                                 false,
                                 current_file,
                                 MetricsStreams::open,
                                 MetricsStreams::leave,
                                 MetricsStreams::close,
                                 MetricsStreams::close_left,
                                 token_count,
                                 lx_clear_token_counts,
                                 qcm_token_set(kOperatorTokens),
                                 qcm_token_set(kTypeKeywordTokens),
                                 qcm_token_set(kOperandTokens),
                                 qcm_token_set(kLiteralTokens)};
  }
} join_metrics;

}  // namespace

void qcm_file(filedef* file, int mode) { vdb_qcm_file(glbOpt.genqcf, flow.qcfdir, file, mode, gen_qcmname); }

void qcm_close() { vdb_qcm_leave(); }

void qcm_final() { vdb_qcm_close_all(); }

void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def) {
  vdb_qcm_info1(keyword, start, end, def ? gen_defname(def) : nullptr);
}

void qcm_info3(const char* keyword, SourcePos start, SourcePos end, int value) {
  vdb_qcm_info3(keyword, start, end, value);
}

void qcm_resetops() { vdb_qcm_clear_operands(); }

void qcm_addop(defn* def) { vdb_qcm_add_operand(def); }

// No "$INIT$" record: the Java analyzer counts only methods.
void qcm_halstead(const char* name) { vdb_qcm_halstead(name, false); }

void qcm_endofrun() { vdb_qcm_endofrun("} { ENDOFRUN }\n"); }

}  // namespace jv
