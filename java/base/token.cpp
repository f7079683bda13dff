// The current token, and the messages' view of it (see token.h).
#include "token.h"

#include "diag.h"
#include "symtab.h"

namespace jv {

TokenRecord lx_token;

const char* lx_file_name(const filedef* file) {
  return file != nullptr && file->name != nullptr ? file->name : "";
}

namespace {

// Messages stand at the current token. The source is installed while the
// program starts, before any message can be written, so that every program
// and test that links the token layer has it.
MsgToken current_token() {
  return MsgToken{lx_token.pos.file != nullptr ? lx_file_name(lx_token.pos.file) : nullptr, lx_token.pos.line,
                  lx_token.code, lx_token.text};
}
const bool token_source_installed = (msg_set_token_source(current_token), true);

}  // namespace

}  // namespace jv
