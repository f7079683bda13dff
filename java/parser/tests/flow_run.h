// Reading the flow nodes out of the recording writer's log: every
// "gcf_node" and "gcf_for" line answers the next node number (from 1), so a
// node list "[3 1 -1 2]" can be read back as the kinds of the nodes it joins.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "preprocess_runner.h"

struct FlowLog {
  std::vector<std::string> nodes;  // node n is nodes[n - 1]

  explicit FlowLog(const std::string& log) {
    for (const std::string& line : lines_with(log, ""))
      if (line.rfind("gcf_node ", 0) == 0 || line.rfind("gcf_for ", 0) == 0) nodes.push_back(line);
  }

  // The kind of a node line: "For" for a loop, else gcf_node's kind.
  static std::string kind(const std::string& line) {
    if (line.rfind("gcf_for ", 0) == 0) return "For";
    std::istringstream in(line);
    std::string word, k;
    in >> word >> k;
    return k;
  }

  // The kinds of the nodes that a node line joins, "-1" for the separator.
  std::vector<std::string> joined(const std::string& line) const {
    std::vector<std::string> out;
    size_t open = line.find('[');
    size_t close = line.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return out;
    std::istringstream in(line.substr(open + 1, close - open - 1));
    int n;
    while (in >> n) {
      if (n == -1)
        out.push_back("-1");
      else if (n >= 1 && n <= static_cast<int>(nodes.size()))
        out.push_back(kind(nodes[n - 1]));
      else
        out.push_back("?" + std::to_string(n));
    }
    return out;
  }

  // The node line joined at `index` of `line`'s list.
  std::string joined_line(const std::string& line, size_t index) const {
    size_t open = line.find('[');
    size_t close = line.find(']', open);
    std::istringstream in(line.substr(open + 1, close - open - 1));
    int n = 0;
    for (size_t i = 0; i <= index && (in >> n); i++) {
    }
    return n >= 1 && n <= static_cast<int>(nodes.size()) ? nodes[n - 1] : "";
  }

  // The first node line of `kind` whose line contains `part`.
  std::string find(const std::string& kind_name, const std::string& part = "") const {
    for (const std::string& line : nodes)
      if (kind(line) == kind_name && line.find(part) != std::string::npos) return line;
    return "";
  }
};
