// The quality-check metrics files (-genqcf) both analyzers write: findings
// of the parser and of semantic analysis, and the four Halstead counts of
// every function. One metrics file per written source file, or, under
// trace bit 21, one "all.qcm" that collects the whole run (and the runs
// before it: it is appended to).
//
//   all.qcm:   {{QualityCheck 200 "date" "time"}
//              } {{file "/name"}
//              {Keyword l1 c1 l2 c2 [name|value]}
//              } { ENDOFRUN ... }
//   per file:  {QualityCheck 150 "date" "time" "name"}
//              {Keyword ...}
//
// The records, the output selection and the Halstead steps are one code
// here; each analyzer's writer fills a MetricsVariant once (its build date,
// its current file, its token counts and token sets, how its per-file
// streams open and are left, whether it writes trace lines) and calls the
// vdb_qcm_* routines from its own qcm_* entry points. Metrics files are
// written in place; every write and close is checked and a failure ends the
// run with "error writing %s".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A set of token codes of the Halstead counts. A code may stand in a set
// more than once: every entry counts separately.
struct QcmTokenSet {
  const int* codes;
  size_t count;
};
template <size_t N>
QcmTokenSet qcm_token_set(const int (&codes)[N]) {
  return QcmTokenSet{codes, N};
}

struct MetricsVariant {
  const char* build_date;      // written in both headers
  bool traces;                 // "QCM: ..." trace lines under trace bits 16 or 2
  // The name of the writer's current file; null when there is none (then
  // no record is written).
  const char* (*current_file)();
  // The per-file streams: opened anew or for appending (null on failure),
  // left for another file, closed (checked) at the end.
  FILE* (*open_stream)(const std::string& name, bool append);
  void (*leave_stream)(FILE* stream);
  // Closes (checked) the open stream at the end of the run, per-file or
  // all.qcm.
  void (*close_stream)(FILE* stream, const std::string& name);
  void (*close_left_streams)();
  // The lexer's count of a token code, and their clearing.
  int32_t (*token_count)(int code);
  void (*clear_token_counts)();
  // The Halstead token sets: operators (sum and distinct), type keywords
  // (sum and distinct operands), operands (sum only) and literals (every
  // occurrence a distinct operand).
  QcmTokenSet operators;
  QcmTokenSet type_keywords;
  QcmTokenSet operands;
  QcmTokenSet literals;
};

// Filled by each writer when the program starts.
extern MetricsVariant qcm_variant;

// Selects the output for a file named `file_name` (null: none) whose
// per-file metrics file is `per_file_name`, in `dir`; mode 0 the first time
// the file is written in the run. Nothing without `enabled`.
void vdb_qcm_select(bool enabled, const std::string& dir, const char* file_name, const std::string& per_file_name,
                    int mode);
// The per-file stream is left (all.qcm stays open).
void vdb_qcm_leave();
// Every per-file stream is closed.
void vdb_qcm_close_all();
// A finding: "{keyword l1 c1 l2 c2}" or with the definition's written name.
void vdb_qcm_finding(const char* keyword, int32_t l1, int32_t c1, int32_t l2, int32_t c2, const char* name);
// A finding with a value: "{keyword l1 c1 l2 c2 value}".
void vdb_qcm_finding_value(const char* keyword, int32_t l1, int32_t c1, int32_t l2, int32_t c2, long value);
// The operand list: a definition appended (as its identity; null is
// ignored), the list emptied.
void vdb_qcm_add_operand(const void* def);
void vdb_qcm_clear_operands();
// Writes the Halstead counts of a function under `name` (when a file is
// current and a stream open, and both counts are above 0), then clears the
// token counts and the operand list. A null name writes "$INIT$" only when
// `init_record` is set, else nothing.
void vdb_qcm_halstead(const char* name, bool init_record);
// The end of the run: `end_line` ends the open stream, which is closed;
// every per-file stream left is closed.
void vdb_qcm_endofrun(const std::string& end_line);
// Whether a metrics stream is open.
bool vdb_qcm_open();
// Trace bit 21: one all.qcm for the run.
bool vdb_qcm_all_in_one();

// The writers' entry points over their own records (a file record with its
// `name`, positions with `line` and `column`): the output selection for a
// file (none: the per-file output is left alone), whose per-file name
// `per_file_name` makes; a finding with a written name or none; a finding
// with a value.
template <class File, class Name>
void vdb_qcm_file(bool enabled, const std::string& dir, File* file, int mode, Name per_file_name) {
  if (!enabled) return;
  const char* shown = file ? (file->name ? file->name : "") : nullptr;
  const bool per_file = file && !vdb_qcm_all_in_one();
  vdb_qcm_select(enabled, dir, shown, per_file ? per_file_name(file) : std::string(), mode);
}
template <class Pos>
void vdb_qcm_info1(const char* keyword, const Pos& start, const Pos& end, const char* name) {
  vdb_qcm_finding(keyword, start.line, start.column, end.line, end.column, name);
}
template <class Pos>
void vdb_qcm_info3(const char* keyword, const Pos& start, const Pos& end, long value) {
  vdb_qcm_finding_value(keyword, start.line, start.column, end.line, end.column, value);
}
