// Line sets and the -msrc line filter: each line's records are written by the
// first compilation that reaches the line.
//
// A file record carries two sets. While the file is written for the first
// time (writer state below 2) every record line goes into "lines before" and
// passes. Once the file is complete (state 2 or 3), a record at a line in
// "lines before" is suppressed; a new line passes and goes into "lines now".
// At the end of each compilation "lines now" is merged into "lines before",
// so the next compilation sees everything written so far. The input layer
// also marks every line it reads (gen_markline) and asks gen_IsLineDone
// before it analyses a function body again.
#include "diag.h"
#include "option_words.h"
#include "streams.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

LineBitSet* SetLinetBit(LineBitSet* set, int32_t line) {
  if (line < 0 || line > kLineBitMax) return set;
  if (!set) set = new LineBitSet{-1, {}};
  if (line > set->highest) {
    // Grows in steps of 256 lines, with room for 480 more.
    int32_t words = (line / 256) * 8 + 15;
    set->words.resize(static_cast<size_t>(words), 0);
    set->highest = words * 32 - 1;
  }
  set->words[static_cast<size_t>(line / 32)] |= 1u << (line % 32);
  gen.last_marked_line = line;
  if (maint_bit(2) || maint_bit(14)) trace_line("SetLinetBit %d", line);
  return set;
}

int gen_IsLineBitSet(const LineBitSet* set, int32_t line) {
  if (!set || line < 0 || line > set->highest) return 0;
  return (set->words[static_cast<size_t>(line / 32)] >> (line % 32)) & 1u;
}

int gen_linefilter(filedef* file, int32_t line) {
  if (!opt_msrc || line == 0 || !file || file->unfiltered) return 0;
  // Replayed function bodies of a file whose include just completed still
  // belong to its first writing.
  if (file->state < kFileIncluded || (file->state == kFileIncluded && gen_replaying())) {
    file->lines_before = SetLinetBit(file->lines_before, line);
    return 0;
  }
  if (gen_IsLineBitSet(file->lines_before, line)) return 1;
  file->lines_now = SetLinetBit(file->lines_now, line);
  return 0;
}

void gen_markline(filedef* file, int line) {
  if (opt_msrc && line > 0 && file) file->lines_now = SetLinetBit(file->lines_now, line);
}

int gen_IsLineDone(filedef* file, int line) {
  if (!opt_msrc || line <= 0 || !file || file->state < kFileIncluded) return 0;
  if (gen_IsLineBitSet(file->lines_before, line)) return 1;
  // The line being read right now is never done.
  if (line == gen.last_marked_line) return 0;
  return gen_IsLineBitSet(file->lines_now, line);
}

void gen_mergelines(filedef* file) {
  LineBitSet* now = file->lines_now;
  if (!now) return;
  LineBitSet* before = file->lines_before;
  if (!before) {
    file->lines_before = now;
  } else {
    LineBitSet* larger = before->highest >= now->highest ? before : now;
    LineBitSet* smaller = larger == before ? now : before;
    for (size_t i = 0; i < smaller->words.size(); i++) larger->words[i] |= smaller->words[i];
    delete smaller;
    file->lines_before = larger;
  }
  file->lines_now = nullptr;
}
