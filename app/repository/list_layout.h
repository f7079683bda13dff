// Laying out relationship lists for traversal.
//
// Relationship cells are made in the order the data arrives, so the cells of
// one entity's list lie wherever the list heap happened to be at each step,
// and a closure pays a cache miss for nearly every cell it follows.
// vdsLayOutLists moves the member cells and headers of every entity's
// relationship lists so that each list's cells lie next to each other, in
// list order, in the memory those same cells already occupy. Nothing stored
// changes but addresses: each cell keeps its words, each list its order, and
// the heaps neither grow nor shrink.
#pragma once

#include <cstddef>

#include "elist.h"

// Whether a list header must stay where it is because something outside the
// repository knows its address (the Tcl layer sets this to its own test of
// the lists it has handed out). A pinned list keeps its header and cells.
extern bool (*vdsListIsPinned)(Elist list);

struct ListLayoutResult {
  size_t lists;  // lists laid out
  size_t cells;  // cells (headers included) that took part
  bool done;     // false when the layout was not attempted or was given up
};

// Lays out the relationship lists of every entity in the all-entities list.
// Nothing moves while the list heap has a mark (a release would free cells
// by address), or when a list's cells are not where a relationship list's
// cells can be (outside the list heap, shared between lists): the layout is
// then given up before any cell has moved.
ListLayoutResult vdsLayOutLists();

// Set by every new relationship cell; cleared by a completed layout.
extern bool vdsListsNeedLayout;
// vdsLayOutLists when relationships were made since the last layout.
void vdsLayOutListsIfNeeded();
