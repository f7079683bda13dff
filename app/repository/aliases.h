// Alias names: the further names an entity answers to.
//
// An alias is a record of its own, hashed under the alias name and chained to
// the entity it names. No entity gets an alias that repeats its own name or
// one of its aliases; every place that adds aliases (setting Name, the
// loader's entity records) goes through vdsAddAlias.
#pragma once

#include "entity.h"

// True when e's own name or one of its aliases is `name`.
bool vdsBearsName(const EntityRecord* e, const char* name);
// Adds `name` as an alias of e unless e already bears it; records whose word 7
// holds instances (types, meta-types) take no alias.
void vdsAddAlias(EntityRecord* e, const char* name);
