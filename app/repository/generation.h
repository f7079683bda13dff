// The generation counter shared by the loader and the queries.
//
// Instead of keeping visited sets, traversals and loads stamp entities with
// generation numbers. Each load, resolve pass and query raises the counter and
// works with the new value; a stamp below it means "not seen in this pass".
// The counter only grows (until the database is discarded), so old stamps can
// never look current.
#pragma once

#include <cstdint>

extern uint32_t vdsGeneration;
