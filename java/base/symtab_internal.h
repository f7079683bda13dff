// What the symbol table's files share among themselves.
#pragma once

namespace jv {

// Figures of a set of hash chains: records, chains in use, the longest chain
// and the name its first record carries.
struct ChainStats {
  int count = 0;
  int used = 0;
  int maxlen = 0;
  const char* example = "";
  int average() const { return used > 0 ? count / used : 0; }
  void add_chain(int length, const char* first_name) {
    if (length == 0) return;
    count += length;
    used++;
    if (length > maxlen) {
      maxlen = length;
      example = first_name != nullptr ? first_name : "";
    }
  }
};

ChainStats st_file_chain_stats();

}  // namespace jv
