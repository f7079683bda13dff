// The seam table and the driver's defaults for the stages not yet joined.
//
// The defaults keep the driver runnable without a parser: a source file is
// opened by the token layer, the parse step reads nothing, and the parser's
// resets and the syntax report have nothing to do. The parser fills its
// entries when it joins a program; the declaration-file generator is the
// include directives' own.
#include "frontend_seams.h"

#include "file_track.h"
#include "include_directives.h"
#include "macro_expand.h"
#include "token_queue.h"

namespace {

void do_nothing() {}
int parse_nothing() { return 0; }

void clear_token_counts() { lx_clear_token_counts(); }

void default_report_syntax_error(const char*) {}

}  // namespace

FrontendSeams nolk_seams = {
    lx_open_source,   generate_inc, do_nothing, parse_nothing, default_report_syntax_error,
    do_nothing,       reset_expansions, clear_token_counts,
};
