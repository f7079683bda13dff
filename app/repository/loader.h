// The VDB loader: reads an analysis database or schema file line by line into
// the repository.
//
// Each line's first character selects what it does (entity, attribute and
// relationship records, sections and blocks, schema records, abbreviation
// letters). Entities are found or made through name resolution (names.h)
// within the nesting of sections: a section or block that becomes visible is
// stamped with the next value of a stamp counter, closing a level hides again
// what it made visible, and the stamps decide which namesake an operand
// means. Relationships whose ends are not loaded yet can be queued and made
// later by vdsResolveRelships. No error stops a load: each failing line is
// written to the log file with its message and the load goes on.
//
// The define tables, the root frame and the queue of delayed relationships
// last from one load to the next, so a schema file loaded once serves every
// later data file; vdsLoaderReset forgets them (vtiTerminate, project restore).
#pragma once

#include <cstddef>
#include <cstdint>

#include "elist.h"
#include "entity.h"

constexpr int kSectionLevels = 200;

// One level of the section stack; level 0 is the root frame.
struct SectionFrame {
  EntityRecord* section;         // the section or block entity of this level
  Elist subSections;             // sections opened within it
  Elist crossSections;           // sections made visible in it by "X" lines
  EntityRecord* savedContainer;  // "^" when the level was opened
  uint32_t savedCounter;         // the stamp counter when the level was opened
};

// What a queued relationship was made in: its type and the sections and
// container that were current. Consecutive relationships of one function's
// lines share one.
struct DelayedContext {
  EntityRecord* type;
  EntityRecord* section;      // the section that was current
  EntityRecord* container;    // "^"
  EntityRecord* lastSection;  // "|"
};

// A relationship queued until its missing end is loaded. Its texts (the
// names of the two ends and the attribute text, each when it was given)
// follow it in the same allocation; a large load queues millions of these.
struct DelayedRelship {
  DelayedRelship* next;
  const DelayedContext* context;
  EntityRecord* source;  // NULL when not known yet
  EntityRecord* target;
  uint8_t texts;          // which texts follow: bit 0 the source's name, 1 the target's, 2 the attribute text
  char firstText[7];      // where they begin, running on past the struct
};
static_assert(offsetof(DelayedRelship, firstText) == 33 && sizeof(DelayedRelship) == 40,
              "a large load queues millions: the fixed part stays within five words");

// A queued relationship's own copy of its source's name, its target's name
// or its attribute text (0, 1, 2), or NULL when it was not given.
const char* vdsDelayedText(const DelayedRelship* d, int which);

// Abbreviation letters, indexed by the letter as an unsigned byte.
struct DefineTables {
  EntityRecord* relships[256];
  EntityRecord* attributes[256];
  Elist entityTypes[256];  // a list of entity types per letter
};

// Called with the byte count just passed (1,048,576, then every further
// 1,048,576) after the line that crossed it.
using VdsProgressFn = void (*)(int32_t bytes);

// Loader state that outlives one load.
struct VdsLoaderState {
  DefineTables defines;
  EntityRecord* rootSection;  // NULL until the first load after a reset
  Elist rootSubSections;
  Elist rootCrossSections;
  DelayedRelship* delayed;  // newest first
  bool resolveLater;        // the flag given to the latest vdsLoadVdb
  // Why the latest vdsLoadVdb loaded nothing, or NULL: a file of analysis
  // data over a restored schema whose letters no schema file has defined
  // since (they live only in the loader, not in a project file).
  const char* refusal;
};
extern VdsLoaderState vdsLoader;

// Refuses (see VdsLoaderState::refusal) a file of data over a restored schema
// whose letters are undefined: every record would be dropped.
void vdsLoadVdb(const char* path, bool resolveLater, int skipCount, char** skipPatterns, VdsProgressFn progress);
void vdsResolveRelships();

// Makes one relationship (mode 1 while loading, 2 while resolving the queue).
// `line` is the line number during a load and the queued record's identity
// during a resolve pass; it is only printed. Names are writable texts.
void vdsLoadRelship(int mode, EntityRecord* type, uintptr_t line, const char* attrText, char* sourceName,
                    EntityRecord* source, char* targetName, EntityRecord* target, EntityRecord* section,
                    uint32_t threshold, bool global);

// Deletes a section's contents: pass 1 strips the outgoing relationships of
// everything in the section tree, pass 2 deletes what nothing refers to.
void vdsDeleteSection(EntityRecord* section);
void vdsDeleteSectionContents(EntityRecord* section, int pass);

void vdsLoaderInit();
void vdsLoaderReset();
