// What follows a reset of the repository's heaps (see vti.h).
//
// Whatever outside the repository keeps pointers into the heaps (the graph
// display's scene) registers a listener here; the commands that reset the
// heaps call vtiHeapsWereReset once they are done.
#include <vector>

#include "vti.h"

namespace {

std::vector<VtiHeapsResetFn>& listeners() {
  static std::vector<VtiHeapsResetFn> fns;
  return fns;
}

}  // namespace

void vtiOnHeapsReset(VtiHeapsResetFn fn) {
  for (VtiHeapsResetFn known : listeners())
    if (known == fn) return;
  listeners().push_back(fn);
}

void vtiHeapsWereReset() {
  vtiForgetHandles();
  vtiRaiseHeapEpoch();
  for (VtiHeapsResetFn fn : listeners()) fn();
}
