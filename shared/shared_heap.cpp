// Fatal heap wrappers of the shared path code; see shared_heap.h.
#include "shared_heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "variant.h"

namespace {

[[noreturn]] void default_out_of_memory(std::size_t size) {
  if constexpr (kSharedVariant == SharedVariant::App) {
    std::fputs("Memory overflow (1)\n", stderr);
    std::exit(1);
  } else {
    // The analyzers end an out-of-memory failure through abort, on their
    // message stream, which is standard output until an option moves it.
    std::fprintf(stdout, "Fatal error - Out of memory while allocating %zu bytes\n\n", size);
    std::fflush(stdout);
    std::abort();
  }
}

SharedOutOfMemory out_of_memory_handler = nullptr;

}  // namespace

void shared_out_of_memory(std::size_t size) {
  if (out_of_memory_handler) out_of_memory_handler(size);
  // A handler that returns has nothing sensible to hand back either.
  default_out_of_memory(size);
}

void shared_set_out_of_memory(SharedOutOfMemory handler) { out_of_memory_handler = handler; }

void* sh_alloc(std::size_t size) {
  void* block = std::calloc(1, size ? size : 1);
  if (!block) shared_out_of_memory(size);
  return block;
}

void* sh_realloc(void* block, std::size_t size) {
  void* moved = std::realloc(block, size ? size : 1);
  if (!moved) shared_out_of_memory(size);
  return moved;
}

char* sh_strdup(const char* text) {
  std::size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(sh_alloc(length));
  std::memcpy(copy, text, length);
  return copy;
}

void sh_free(void* block) { std::free(block); }
