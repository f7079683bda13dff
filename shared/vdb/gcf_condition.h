// The condition operand of a control-flow node, as both analyzers' parsers
// hand it to gcf_node: a number (the condition count) for the node types
// beginning with "I", "W" or "D", else a text or nothing.
#pragma once

#include <cstdint>

struct GcfCondition {
  enum class Kind : uint8_t { none, number, text };
  Kind kind;
  long number;
  const char* text;
};
