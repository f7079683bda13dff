// Queries and traversal: relationship walks that build entity lists.
//
// Every query walks forward lists only (each relationship is stored with its
// inverse), marks visited entities with generation stamps (generation.h)
// instead of keeping visited sets, and tests its filter lists by mark bits, so
// it is linear in the edges it walks. Results are new lists in the list heap;
// they stay there until the scripts release the heap to a mark. NULL lists are
// empty lists; relationship types are given as lists of relationship-type
// records.
//
// The filter of a relationship walk: a target is reported when it is a member
// of the domain (if one is given), its type is in the type list (if a
// non-empty one is given) and it is not in the exclusion list. With user-group
// lifting on, an entity of type UserGroup stands for its members: a walk from
// a group starts from each member, and a target that fails the filter is
// reported as each UserGroup containing it that passes.
//
// Derived relationship types (drv-N, drv2-N and their inverses) lift their
// base type N to containers: drv-N leads from an entity, and from everything
// it contains, to the nearest enclosing entities of N's targets that pass the
// filter; drv2-N also climbs and descends through Declares.
#pragma once

#include <cstdint>

#include "elist.h"
#include "entity.h"

// Receives a target of a walk; a non-zero answer stops the walk.
using RelshipVisitor = int (*)(EntityRecord* target, void* context);

// The containers of the members whose own type is in containerTypes, each
// once; containers that are members themselves are left out unless
// includeMembers is set. A NULL type list gives an empty list.
Elist vdsContainers(Elist list, Elist containerTypes, bool includeMembers);

// The entities related to e under the relationship types, filtered as above.
// NULL when a domain and a type list are both given and both empty.
Elist vdsRelships(EntityRecord* e, Elist rtypes, Elist domain, Elist types, Elist exclusion, bool noUserGroups);
// The same over the members of a list, into one result.
Elist vdsRelshipsOfList(Elist list, Elist rtypes, Elist domain, Elist types, Elist exclusion, bool noUserGroups);
// Mode 0: the number of targets visited (a target reached twice counts twice);
// any other mode: 1 when a target passes, else 0.
int vdsRelshipsExistCount(EntityRecord* e, Elist rtypes, Elist domain, Elist types, Elist exclusion, int mode,
                          bool noUserGroups);
int vdsRelshipsExistCountOfList(Elist list, Elist rtypes, Elist domain, Elist types, Elist exclusion, int mode,
                                bool noUserGroups);

// Sets the filter of a relationship walk and raises the generation counter by
// 2. False (and nothing set) when a domain and a type list are both given and
// both empty: no target can pass.
bool vdsBeginRelshipQuery(Elist domain, Elist types, Elist exclusion, bool noUserGroups);
// Walks the relationship types from e under the filter of the current query,
// giving each target to the visitor; `excluded` is never reported. 1 when the
// visitor stopped the walk, else 0.
int vdsVisitRelships(EntityRecord* e, EntityRecord* excluded, Elist rtypes, RelshipVisitor visitor, void* context);

// The transitive closure from the list's members. Only targets whose type is
// in `via` are followed (all when via is NULL or empty); only those whose type
// is in `results` are reported (all when it is NULL or empty). A start is in
// the result when it is reached again, or always with includeStarts.
Elist vdsTransitive(Elist list, Elist rtypes, Elist via, Elist results, bool includeStarts);
uint32_t vdsTransitiveCount(Elist list, Elist rtypes, Elist via, Elist results, bool includeStarts);

// The closure walking only targets that pass the traversal filter (domain,
// types; user groups lifted unless noUserGroups), reporting those that also
// pass the final filter (finalDomain, finalTypes, not in finalExclusion).
// With includeStarts the result begins as a copy of the list. NULL when a
// domain and a type list are both given and both empty.
Elist vdsExtTransitive(Elist list, Elist rtypes, Elist domain, Elist types, Elist finalDomain, Elist finalTypes,
                       Elist finalExclusion, bool includeStarts, bool noUserGroups);
// With exist: 1 when that closure has a member, else 0; otherwise its length.
int vdsExtTransitiveExistCount(Elist list, Elist rtypes, Elist domain, Elist types, Elist finalDomain,
                               Elist finalTypes, Elist finalExclusion, bool includeStarts, bool exist,
                               bool noUserGroups);

// Everything reachable from the list's members through the relationship types
// inside the domain. With release, the list heap is marked first and released
// at the end, so that only the result stays (any mark the scripts had set is
// replaced).
Elist vdsDomainTransitive(Elist list, Elist rtypes, Elist domain, bool release);
