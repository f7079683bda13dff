// The generation counter that replaces visited sets.
//
// Loads, resolve passes and queries each raise one process-wide unsigned
// 32-bit counter and stamp the records they touch with the new value G, in
// the records' index-or-stamp field. A query reads an entity's stamp as: G,
// reported in this query; G - 1, visited (expanded) in this query; anything
// lower, not yet seen. Since the counter only grows, nothing has to be
// cleared between queries.
//
// Only grows, that is, until it would wrap: a stamp left from before a wrap
// would read as "seen" for billions of queries. Once the counter has used half
// its range, the next raise first sets every entity's stamp back to 0 and
// starts again from 0; the other half is headroom for the loader, whose own
// stamp counter runs ahead of G during a load.
#pragma once

#include <cstdint>

extern uint32_t vdsGeneration;

// Raises the counter by `step` (restarting the generations first when it has
// passed half its range) and returns the new value.
uint32_t vdsRaiseGeneration(uint32_t step);
