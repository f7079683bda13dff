// The seam table and the driver's defaults for the stages not yet joined.
//
// The defaults keep a run meaningful without a parser: a source file is
// opened through the include opener (so that missing files are reported and
// file records are made) and read to its end, counting its lines; the resets
// and the syntax report have nothing to do. The declaration-file generator is
// the include directives' own.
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

// Reads the input to its end, counting its line ends.
int default_parse() {
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) return 0;
    if (char_class(c) == CC_NEWLINE) lx_newline();
  }
}

void default_report_syntax_error(const char*) {}

}  // namespace

FrontendSeams nolk_seams = {
    default_open_source,  generate_inc, do_nothing, default_parse,
    default_report_syntax_error, do_nothing, do_nothing, do_nothing,
};
