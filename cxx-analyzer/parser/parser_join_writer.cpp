// The database writer asks the parser about its state: whether the delayed
// member-function bodies are being replayed, whether a function or a class
// body is open, and how deep the blocks are.
#include "declarations.h"
#include "parser.h"
#include "scanner.h"
#include "writer_hooks.h"

namespace {

int replaying() { return replay_delayed; }
int function_open() { return cur_function != nullptr; }
int block_depth() { return sem_block_depth; }
int definition_context_open() { return sem_cur_class != nullptr; }
void clear_function() {
  cur_function = nullptr;
  prev_function = nullptr;
}
void clear_definition_context() { sem_cur_class = nullptr; }

struct JoinWriter {
  JoinWriter() {
    gen_hooks.replaying = replaying;
    gen_hooks.function_open = function_open;
    gen_hooks.block_depth = block_depth;
    gen_hooks.definition_context_open = definition_context_open;
    gen_hooks.clear_function = clear_function;
    gen_hooks.clear_definition_context = clear_definition_context;
  }
} join_writer;

}  // namespace
