// The quality-check metrics files: the output selection, the finding
// records, the Halstead counts and the end of the run (see metrics_file.h).
#include "metrics_file.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <vector>

#include "diag.h"
#include "streams.h"

MetricsVariant qcm_variant{};

namespace {

struct MetricsState {
  FILE* stream = nullptr;
  std::string name;           // the open file's name, for the failure message
  bool file_changed = false;  // all.qcm: the next record first names the current file
  std::vector<const void*> operands;
};
MetricsState qcm;

bool tracing() { return qcm_variant.traces && (maint_bit(16) || maint_bit(2)); }
bool all_in_one() { return maint_bit(21); }

void put(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), qcm.stream) != text.size() || std::ferror(qcm.stream))
    msg_fatal("error writing %s", qcm.name.c_str());
}

// The current local time in the 24-character form of ctime.
std::string now_text() {
  std::time_t now = std::time(nullptr);
  char buffer[64];
  const char* text = ctime_r(&now, buffer);
  return std::string(text ? text : "", text ? 24 : 0);
}

bool open_stream(const std::string& name, bool append) {
  FILE* stream = all_in_one() ? std::fopen(name.c_str(), "a") : qcm_variant.open_stream(name, append);
  if (!stream) {
    msg_syntax("error", "could not open qcf file for writing", name.c_str());
    return false;
  }
  qcm.stream = stream;
  qcm.name = name;
  return true;
}

const char* current_file() {
  const char* name = qcm_variant.current_file ? qcm_variant.current_file() : nullptr;
  return name;
}

// The file line that begins a section of all.qcm.
void file_line() {
  if (!qcm.file_changed) return;
  const char* name = current_file();
  put(std::string("} {{file \"/") + (name ? name : "") + "\"}\n");
  if (tracing()) trace_line("QCM: change to file %s", name ? name : "");
  qcm.file_changed = false;
}

bool writing() { return current_file() && qcm.stream; }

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
void begin_record(const char* keyword, int32_t l1, int32_t c1, int32_t l2, int32_t c2) {
  record_buf.clear();
  record_buf += '{';
  if (keyword) record_buf += keyword;
  for (int32_t number : {l1, c1, l2, c2}) {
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

int32_t count_of(int code) { return qcm_variant.token_count ? qcm_variant.token_count(code) : 0; }

// The sum of a set's counts and the number of its entries whose count is
// not 0; an entry that stands twice counts twice.
void count_set(const QcmTokenSet& set, long& sum, long& distinct) {
  for (size_t i = 0; i < set.count; i++) {
    const int32_t count = count_of(set.codes[i]);
    sum += count;
    if (count != 0) distinct++;
  }
}

void halstead_of(const char* name, bool init_record) {
  if (!writing()) return;
  file_line();
  // The counts between definitions (no name) are written only when asked
  // for; every external declaration ends with them, so they are not counted
  // for nothing.
  if (!name && !init_record) return;
  long op_count = 0, distinct_ops = 0;
  count_set(qcm_variant.operators, op_count, distinct_ops);
  if (op_count <= 0) return;
  long operand_count = 0, distinct_operands = 0;
  count_set(qcm_variant.type_keywords, operand_count, distinct_operands);
  long unused = 0;
  count_set(qcm_variant.operands, operand_count, unused);
  // Every literal counts as an operand of its own; a definition once.
  for (size_t i = 0; i < qcm_variant.literals.count; i++) distinct_operands += count_of(qcm_variant.literals.codes[i]);
  // Distinct definitions: the operands sorted in a kept copy.
  static std::vector<const void*> distinct;
  distinct.assign(qcm.operands.begin(), qcm.operands.end());
  std::sort(distinct.begin(), distinct.end());
  distinct_operands += std::unique(distinct.begin(), distinct.end()) - distinct.begin();
  if (operand_count <= 0) return;
  if (!name) name = "$INIT$";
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

// The per-file stream is left for another file or for none.
void leave_stream() {
  FILE* stream = qcm.stream;
  qcm.stream = nullptr;
  qcm_variant.leave_stream(stream);
}

}  // namespace

void vdb_qcm_select(bool enabled, const std::string& dir, const char* file_name, const std::string& per_file_name,
                    int mode) {
  if (!enabled) return;
  if (all_in_one()) {
    if (!qcm.stream) {
      if (!open_stream(dir + "/all.qcm", true)) {
        qcm.file_changed = true;
        return;
      }
      if (mode == 0)
        put("{{QualityCheck 200 \"" + std::string(qcm_variant.build_date) + "\" \"" + now_text() + "\"}\n");
    }
    qcm.file_changed = true;
    return;
  }
  if (!file_name) return;
  if (qcm.stream) leave_stream();
  if (!open_stream(per_file_name, mode != 0)) return;
  if (mode == 0) {
    put("{QualityCheck 150 \"" + std::string(qcm_variant.build_date) + "\" \"" + now_text() + "\" \"" + file_name +
        "\"}\n");
    if (tracing()) trace_line("QCM: change to file %s", file_name);
  }
}

void vdb_qcm_leave() {
  if (qcm.stream && !all_in_one()) leave_stream();
}

void vdb_qcm_close_all() {
  vdb_qcm_leave();
  qcm_variant.close_left_streams();
}

void vdb_qcm_finding(const char* keyword, int32_t l1, int32_t c1, int32_t l2, int32_t c2, const char* name) {
  if (!writing()) return;
  file_line();
  begin_record(keyword, l1, c1, l2, c2);
  if (name) {
    record_buf += ' ';
    record_buf += name;
  }
  record_buf += "}\n";
  put(record_buf);
  if (tracing()) trace_line("QCM: info1=%s %d %d %d %d", keyword ? keyword : "", l1, c1, l2, c2);
}

void vdb_qcm_finding_value(const char* keyword, int32_t l1, int32_t c1, int32_t l2, int32_t c2, long value) {
  if (!writing()) return;
  file_line();
  begin_record(keyword, l1, c1, l2, c2);
  record_buf += ' ';
  append_number(record_buf, value);
  record_buf += "}\n";
  put(record_buf);
  if (tracing()) trace_line("QCM: info3=%s %d %d %d %d", keyword ? keyword : "", l1, c1, l2, c2);
}

void vdb_qcm_add_operand(const void* def) {
  if (def) qcm.operands.push_back(def);
}

void vdb_qcm_clear_operands() { qcm.operands.clear(); }

void vdb_qcm_halstead(const char* name, bool init_record) {
  halstead_of(name, init_record);
  if (qcm_variant.clear_token_counts) qcm_variant.clear_token_counts();
  qcm.operands.clear();
}

void vdb_qcm_endofrun(const std::string& end_line) {
  if (qcm.stream) {
    put(end_line);
    FILE* stream = qcm.stream;
    qcm.stream = nullptr;
    qcm_variant.close_stream(stream, qcm.name);
  }
  qcm_variant.close_left_streams();
}

bool vdb_qcm_open() { return qcm.stream != nullptr; }

bool vdb_qcm_all_in_one() { return all_in_one(); }
