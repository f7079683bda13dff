// The database writer asks the parser's token layer whether the delayed
// member-function bodies are being replayed.
#include "scanner.h"
#include "writer_hooks.h"

namespace {

int replaying() { return replay_delayed; }

struct JoinWriter {
  JoinWriter() { gen_hooks.replaying = replaying; }
} join_writer;

}  // namespace
