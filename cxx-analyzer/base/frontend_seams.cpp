// The seam table and the driver's defaults for the stages not yet joined.
//
// The defaults keep a run meaningful without a parser: a source file is
// opened by the token layer and its token stream read to its end; the
// parser's resets and the syntax report have nothing to do. The
// declaration-file generator is the include directives' own.
#include "frontend_seams.h"

#include "file_track.h"
#include "include_directives.h"
#include "input.h"
#include "macro_expand.h"
#include "scanner.h"
#include "token.h"
#include "token_queue.h"
#include "writer.h"

namespace {

void do_nothing() {}

// Until the grammar joins, the parse step reads the token stream to its end
// and ends the main file as the parser's token source does at the end of
// input. Temporary: the grammar replaces it.
int scan_tokens_to_end() {
  while (preprocess(1, nullptr) != 0) lx_count_token(lx_token.code);
  gen_endfile(nullptr, lx_token.pos.line - 1, 1, lx_codelines, lx_commentlines);
  return 0;
}

void clear_token_counts() { lx_clear_token_counts(); }

void default_report_syntax_error(const char*) {}

}  // namespace

FrontendSeams nolk_seams = {
    lx_open_source,   generate_inc, do_nothing, scan_tokens_to_end, default_report_syntax_error,
    do_nothing,       reset_expansions, clear_token_counts,
};
