// Running the analyzer on a small source text and reading back the symbol
// table it ended with (the dump of trace bit 1): each definition as one line
// of text that names its kind, name, owning scope, flags, storage, qualifier
// and the chain of its type, so that tests compare definitions without the
// addresses the dump prints.
#pragma once

#include <string>
#include <vector>

struct SymbolDump {
  // "kind name in SCOPE flags:F stcl:S qual:Q : TYPE", TYPE the type chain
  // outermost first ("pointer > int", "array[3] > char", "rename > #node"),
  // a qualifier shown as "/1"; one line per definition except keywords and
  // macros.
  std::vector<std::string> lines;
  std::string messages;  // the run's standard output
  // The lines of the definitions named `name`.
  std::vector<std::string> named(const std::string& name) const;
  // The one line of `name` of kind `kind`; "" when there is none.
  std::string one(const std::string& kind, const std::string& name) const;
  bool has(const std::string& line) const;
};

// Writes `files` ({name, text} pairs) into a fresh directory, runs the
// analyzer there on the first with `options`, and reads the dump.
SymbolDump dump_symbols(const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& options = "");
// One source file "t.c" (or the name given).
SymbolDump dump_source(const std::string& text, const std::string& options = "",
                       const std::string& name = "t.c");
