// Alias names (see aliases.h).
//
// Names are compared as interned strings: a name that no record bears yet is
// not interned, so it cannot be one of e's names.
#include "aliases.h"

#include "namehash.h"

bool vdsBearsName(const EntityRecord* e, const char* name) {
  const char* interned = vdsInternName(name, false, nullptr);
  if (!interned) return false;
  if (e->name == interned) return true;
  for (const EntityRecord* a = vdsFirstAlias(e); vdsIsRecord(a); a = a->aliases)
    if (a->name == interned) return true;
  return false;
}

void vdsAddAlias(EntityRecord* e, const char* name) {
  if (!name || vdsHoldsInstances(e) || vdsBearsName(e, name)) return;
  vdsMkEntityRecord(true, e, name);
}
