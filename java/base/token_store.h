// The storage of the captured token lists' elements.
//
// Every body of an invocation is captured during the first pass and
// replayed, once and in the order of capture, after it; the elements of a
// replayed body are never read again. Kept in the pool, they stayed until
// the pool was released, beside everything the replay itself allocates
// (they were the largest part of the process's memory over a large tree).
// Here they come from chunks of their own, taken in order, and a chunk goes
// back as soon as the replay has passed every element it holds.
#pragma once

#include <cstddef>

namespace jv {

// Zeroed memory of `size` bytes (rounded up to 8) behind every element taken
// before it.
void* lx_store_alloc(size_t size);
// Gives back every chunk taken before the one that holds `element`: the
// replay has passed `element`, and every element taken before it belongs to
// a body already replayed or dropped. An element the store does not hold
// gives back nothing.
void lx_store_release_before(const void* element);
// Gives back every chunk (the captured lists were dropped).
void lx_store_clear();
// The bytes of the chunks the store holds now.
size_t lx_store_held();
// The bytes handed out since the pool was last released (the memory report
// counts them under the captured lists' pool tag).
size_t lx_store_taken();

}  // namespace jv
