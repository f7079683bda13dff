// The per-compilation marks that directives leave in a file record: the
// once-only and guard marks of the include opener, the guard name and the
// statement counts. A compilation starts without them (directives_init), and
// the writer clears them when it finishes a file, so that a header's guard
// is recognised afresh in every compilation. The mark of a failed opening
// (noreopen 3) lasts for the process. Kept apart from the directive handlers
// so that the writer can call it without them.
#include "directives.h"
#include "filedef.h"

void reset_file_marks(filedef* file) {
  if (!file) return;
  if (file->noreopen != 3) file->noreopen = 0;
  file->include_once = nullptr;
  file->inconcestmtcnt = 0;
  file->stmtcnt = 0;
}
