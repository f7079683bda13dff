// The seam table and the driver's defaults for the stages not yet joined.
//
// The defaults keep a run meaningful without a parser: a source file is
// opened through the include opener (so that missing files are reported and
// file records are made) and read to its end, counting its lines, and the
// writer hears of its start and end as it would from the token layer; the
// resets and the syntax report have nothing to do. The declaration-file
// generator is the include directives' own.
#include "frontend_seams.h"

#include "char_tables.h"
#include "file_track.h"
#include "include_directives.h"
#include "input.h"
#include "option_words.h"
#include "token.h"
#include "writer.h"

namespace {

filedef* default_open_source(const char* name, int search) {
  nestcount = -1;
  lx_mainfile = nullptr;
  lx_token.pos = SourcePos{nullptr, 0, 0};
  PoolList* first = search ? glbPriorityIncludes : nullptr;
  PoolList* second = search ? glbIncludes : nullptr;
  PoolList* third = search ? glbSysincludes : nullptr;
  filedef* file = open_include(name, first, second, third, 0, OI_ALLOW_SPECIAL);
  lx_mainfile = file;
  if (!file) return nullptr;
  gen_file(file, (LanguageFlags & LF_ANY_CPP) ? 'X' : 'C');
  lx_linestart = 1;
  return file;
}

void do_nothing() {}

// Reads the input to its end as the token layer would see it pass: every
// line end is counted, a line holding more than blanks is a code line, and
// the end of the input ends the file for the writer (the last line, complete,
// with its code-line and comment-line counts).
int default_parse() {
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) break;
    if (char_class(c) == CC_NEWLINE)
      lx_newline();
    else if (char_class(c) != CC_BLANK)
      line_has_code = 1;
  }
  gen_endfile(nullptr, LineNumber - 1, 1, lx_codelines, lx_commentlines);
  return 0;
}

void default_report_syntax_error(const char*) {}

}  // namespace

FrontendSeams nolk_seams = {
    default_open_source,  generate_inc, do_nothing, default_parse,
    default_report_syntax_error, do_nothing, do_nothing, do_nothing,
};
