// The marks one walk over expression descriptors leaves on them.
//
// An operand can be shared: `x++` assigns and reads one descriptor, and
// `x++ ++ ++ ...` shares each level twice, so a walk as of a tree doubles
// with every level. A walk marks what it has taken (a bit per way of taking
// it, in a byte of the descriptor's padding) and does not take it again;
// the marks are cleared when the walk ends, so the next walk starts with
// none. The writer's walks (sets and reads, data flow) never run at once.
#pragma once

#include <cstdint>
#include <vector>

#include "symtab.h"

namespace jv {

class WalkMarks {
 public:
  // `marked` is the walk's list of marked descriptors, kept by the caller
  // from walk to walk (a walk runs per statement, and a list made anew
  // each time cost more than the walk).
  explicit WalkMarks(std::vector<expdesc*>& marked) : marked_(marked) { marked_.clear(); }
  ~WalkMarks() {
    for (expdesc* e : marked_) e->walk_marks = 0;
  }
  WalkMarks(const WalkMarks&) = delete;
  WalkMarks& operator=(const WalkMarks&) = delete;

  // Marks `e` with `bit`; false when it had that mark already.
  bool first(expdesc* e, uint8_t bit) {
    if ((e->walk_marks & bit) != 0) return false;
    if (e->walk_marks == 0) marked_.push_back(e);
    e->walk_marks |= bit;
    return true;
  }

 private:
  std::vector<expdesc*>& marked_;
};

}  // namespace jv
