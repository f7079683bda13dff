// The generation counter that replaces visited sets.
//
// Loads, resolve passes and queries each raise one process-wide unsigned
// 32-bit counter and stamp the records they touch with the new value G, in
// the records' index-or-stamp field. A query reads an entity's stamp as: G,
// reported in this query; G - 1, visited (expanded) in this query; anything
// lower, not yet seen. Since the counter only grows, nothing has to be
// cleared between queries.
#pragma once

#include <cstdint>

extern uint32_t vdsGeneration;

// Raises the counter by `step` and returns the new value.
inline uint32_t vdsRaiseGeneration(uint32_t step) { return vdsGeneration += step; }
