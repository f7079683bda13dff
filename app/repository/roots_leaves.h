// Roots and leaves of a set of entities under relationship types.
//
// A leaf of L has no relationship of the given types to a member of L; a root
// has none of the inverse types, that is, no member of L points to it. Both
// answer new lists in reverse order of L. They serve the roots and leaves
// queries of the scripts and the layered layout of the graph display.
#pragma once

#include "elist.h"

// The members of L with no relationship of a type in R to a member of L.
Elist gdsLeaves(Elist L, Elist R);
// The members of L with no incoming relationship of a type in R from a member of L.
Elist gdsRoots(Elist L, Elist R);
