// The current token (see token.h).
#include "token.h"

#include "filedef.h"
#include "streams.h"

TokenRecord lx_token;
SourcePos& lx_pos = lx_token.pos;

TokenRecord LookaheadQueue[kLookaheadSize];
int32_t NextTokenCount = -1;
int32_t LookAheadCount = -1;

const char* lx_file_name(const filedef* file) {
  return file != nullptr && file->name != nullptr ? file->name : "";
}

void msg_error_at(const char* format, MsgArg arg, filedef* file, int line, int column) {
  (void)column;
  if (glbMsgLevel > 0) msg_write("error - ", file != nullptr ? lx_file_name(file) : nullptr, line, format, arg);
  glbMessageCounts.errors++;
}

namespace {

// Messages stand at the input position of the current token. The source is
// installed while the program starts, before any message can be written, so
// that every program and test that links the token layer has it.
MsgToken current_token() {
  return MsgToken{lx_pos.file != nullptr ? lx_file_name(lx_pos.file) : nullptr, lx_pos.line, lx_token.code,
                  lx_token.text};
}
const bool token_source_installed = (msg_set_token_source(current_token), true);

}  // namespace
