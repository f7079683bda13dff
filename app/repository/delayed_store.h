// Memory of the queue of delayed relationships.
//
// A large load queues millions of relationships whose ends come later in the
// data, and frees them all in one resolve pass, newest first. Taken one by
// one from the system allocator, their memory stays with the process after
// the pass and adds to its peak. They are therefore carved, in the order they
// are queued, from chunks mapped for them alone; the resolve pass gives each
// chunk back to the system as soon as it has passed the chunk's oldest
// record, so the queue shrinks while the relationships it held are made.
#pragma once

#include <cstddef>

// Zeroed memory for one queued record and its texts, or a context that
// records queued after it share; fatal on failure.
void* vdsDelayedAlloc(size_t bytes);
// Gives back every chunk newer than the one holding `record`: the records in
// them have been processed. NULL gives back every chunk.
void vdsDelayedReleaseNewerThan(const void* record);
