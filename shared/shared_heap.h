// Heap blocks of the shared path code.
//
// The caches and copies of the path code outlive any compilation, so they come
// from the heap. No failure is ever returned to a caller: a block that cannot
// be had ends the program through the out-of-memory handler. Each program
// installs its own handler (the analyzers' "Out of memory" line on their message
// stream, the application's "Memory overflow (1)"); until one is installed the
// handler of the variant writes the same text to the standard streams.
#pragma once

#include <cstddef>

using SharedOutOfMemory = void (*)(std::size_t size);

// Installs the program's handler; it must not return. Null restores the default.
void shared_set_out_of_memory(SharedOutOfMemory handler);

// Ends the program through the installed handler (or the variant's default).
[[noreturn]] void shared_out_of_memory(std::size_t size);

// Zeroed block of `size` bytes.
void* sh_alloc(std::size_t size);
// Resized block (a null block is allocated afresh); the added part is not cleared.
void* sh_realloc(void* block, std::size_t size);
// Heap copy of a text.
char* sh_strdup(const char* text);
void sh_free(void* block);
