// The pieces of a control-flow node that do not depend on the analyzer's
// records: the checked write, the node's head with its condition part and
// its end. The file switch, the node frame and the for loop are templates
// over each analyzer's records (flow_file.h).
#include "flow_file.h"

#include <charconv>
#include <cstring>

#include "diag.h"
#include "paths.h"

void gcf_append_number(std::string& out, long long value) {
  char digits[24];
  std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(r.ptr - digits));
}

// A failed write of a flow file loses the file's nodes: the run cannot
// report success.
void gcf_put(FILE* stream, const std::string& name, const std::string& text) {
  if (!stream) return;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
    msg_fatal("error writing %s", name.c_str());
  if (std::ferror(stream)) msg_fatal("error writing %s", name.c_str());
}

namespace {

bool has_text(const GcfCondition& condition) {
  return condition.kind == GcfCondition::Kind::text && condition.text && *condition.text;
}

void append_condition(std::string& out, const char* kind, const GcfCondition& condition, GcfConditionRule rule) {
  const bool number = condition.kind == GcfCondition::Kind::number;
  switch (rule) {
    case GcfConditionRule::count_by_kind:
      if (kind[0] == 'I' || kind[0] == 'W' || kind[0] == 'D') {
        out += "} ";
        gcf_append_number(out, number ? condition.number : 0);
        out += " {";
        return;
      }
      break;
    case GcfConditionRule::count_or_text:
      // A condition count lies from 1 to 999; 0 (no condition) writes none.
      if (number && condition.number >= 1 && condition.number <= 999) {
        out += "} ";
        gcf_append_number(out, condition.number);
        out += " {";
        return;
      }
      break;
  }
  if (has_text(condition)) {
    out += "} ";
    out += condition.text;
    out += " {";
  } else {
    out += "} {} {";
  }
}

}  // namespace

void gcf_node_head(std::string& out, const char* kind, int32_t a, int32_t b, int32_t c, const PoolList* nodes,
                   GcfCondition condition, GcfConditionRule rule) {
  out += '{';
  out += kind;
  out += ' ';
  gcf_append_number(out, a);
  out += ' ';
  gcf_append_number(out, b);
  out += ' ';
  gcf_append_number(out, c);
  out += " {";
  for (const PoolNode* n = nodes ? nodes->first : nullptr; n; n = n->next) {
    gcf_append_number(out, n->value.number());
    out += ' ';
  }
  append_condition(out, kind, condition, rule);
}

void gcf_node_end(std::string& out, long extra) {
  if (extra != 0) {
    out += "} ";
    gcf_append_number(out, extra);
    out += "}\n";
  } else {
    out += "} }\n";
  }
}

bool gcf_has_expression(const PoolList* list) {
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next)
    if (n->value.pointer()) return true;
  return false;
}

std::string vdb_absolute_directory(const char* dir, bool keeplinks) {
  if (!dir) dir = ".";
  char buffer[kPathBufSize];
  if (std::strlen(dir) >= sizeof buffer) return dir;
  std::strcpy(buffer, dir);
  if (!MkAbsolute(buffer, nullptr, true, keeplinks)) return dir;
  return buffer;
}
