// The use table: the definitions used inside the open function since the
// last control-flow node, which the next node lists (flow_file.h). The
// reference and call writers add an entry for every definition they name
// while a definition is open; gcf_node reads the entries that lie inside
// the node from the newest down and removes them, and a "Function" node
// empties the table.
//
// Entries are kept in position order within each file: a new entry goes
// directly after the newest entry of its file that lies before it (first
// when none). Both
// analyzers keep their table in a vector of their own entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// One use of a definition. `kind`: 'c' a call, 'i' any other use.
template <class File, class Def>
struct UseEntryOf {
  char kind;
  Def* def;
  File* file;
  int32_t line;
  int32_t column;
  int32_t reserved;  // always 0
};

// The table holds at most this many entries; further uses are dropped.
inline constexpr size_t kUseTableMax = 10000;

// Adds a use: nothing for no definition or a full table; outside an open
// definition the table is emptied and the use dropped; otherwise the entry
// goes in after the newest earlier entry of its file (first when none).
template <class Entry>
void gen_use_add(std::vector<Entry>& uses, const Entry& entry, bool definition_open) {
  if (!entry.def || uses.size() >= kUseTableMax) return;
  if (!definition_open) {
    uses.clear();
    return;
  }
  // The entries of one file stand in position order (each goes in after
  // the newest one before it), so the one to follow is found by halving
  // the table: the entries of other files in between are passed over
  // towards the start. Uses often arrive from the last to the first (the
  // uses of one macro call share its position and each goes first), which
  // a walk from the newest entry paid for with the whole table each time.
  auto before = [&entry](const Entry& e) {
    return e.line < entry.line || (e.line == entry.line && e.column < entry.column);
  };
  size_t slot = 0;  // one past the newest entry of the file before `entry`
  size_t low = 0, high = uses.size();
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    size_t own = mid + 1;  // the nearest entry of the file in [low, mid], plus one
    while (own > low && uses[own - 1].file != entry.file) own--;
    if (own == low) {
      low = mid + 1;
    } else if (before(uses[own - 1])) {
      slot = own;
      low = mid + 1;
    } else {
      high = own - 1;
    }
  }
  uses.insert(uses.begin() + static_cast<std::ptrdiff_t>(slot), entry);
}

// Lists the uses of a node that starts at `start` (a position {file, line,
// column}): the table is read from its newest entry down to the first
// entry that lies before the start (same file, an earlier line or the same
// line and a smaller column); every entry read leaves the table, and its
// definition's name (`name`) and a blank are appended unless a newer entry
// of the same definition was already listed.
template <class Entry, class Pos, class Name>
void gen_list_uses(std::vector<Entry>& uses, const Pos& start, std::string& out, Name name) {
  auto before = [&start](const Entry& use) {
    if (use.file != start.file) return false;
    return use.line < start.line || (use.line == start.line && use.column < start.column);
  };
  // A node lists a handful of names: a kept vector searched from its start
  // answers "seen before" without the hash set's allocations per node; a
  // long list takes the set.
  constexpr size_t kLinearSeen = 64;
  static std::vector<const void*> seen_few;
  std::unordered_set<const void*> seen_many;
  seen_few.clear();
  auto first_time = [&](const void* def) {
    if (seen_few.size() < kLinearSeen) {
      if (std::find(seen_few.begin(), seen_few.end(), def) != seen_few.end()) return false;
      seen_few.push_back(def);
      return true;
    }
    if (seen_many.empty()) seen_many.insert(seen_few.begin(), seen_few.end());
    return seen_many.insert(def).second;
  };
  size_t count = uses.size();
  while (count > 0 && !before(uses[count - 1])) {
    const Entry& use = uses[--count];
    if (!use.def || !first_time(use.def)) continue;
    out += name(use.def);
    out += ' ';
  }
  uses.resize(count);
}
