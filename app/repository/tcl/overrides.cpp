// vtiOverrides: derives Overrides relationships from the virtual functions of
// base classes.
//
// For every function f the search starts at f's classes (its containers of a
// Class type, else the classes that declare it) and climbs the DerivedFrom
// relationship one level of bases at a time, at most 51 levels. At each
// level f is matched against the virtual functions that each base contains or
// declares; the first level with a match ends the search, so f overrides the
// nearest matching functions and not those of more distant bases.
//
// Two functions match when they fall in the same category (constructor,
// destructor, other, by their exact Kind value) and their keys are equal. A
// key is cut from the function's Alias text: for constructors and
// destructors the text from the first "(" on; for the others the text four
// characters after the start of the first "::" (past the "::" and the "#n"
// that marks a written function name), so that the class part of the name
// does not count.
#include <cstring>
#include <string>

#include "commands.h"
#include "core.h"
#include "globals.h"
#include "queries.h"

namespace {

constexpr int kMaxBaseLevels = 50;

// The six script array elements the derivation reads.
struct OverrideTypes {
  Elist contDecl;
  Elist derivedFrom;
  Elist overRides;
  Elist classTypes;
  Elist funcTypes;
  Elist virFuncTypes;
};

int readElement(Tcl_Interp* interp, const char* array, const char* key, Elist& out) {
  Tcl_Obj* value = Tcl_GetVar2Ex(interp, array, key, TCL_GLOBAL_ONLY);
  out = value ? vtiObjToList(value) : nullptr;
  if (!out) return vtiErrorf(interp, "%s(%s) not set in vtiOverrides", array, key);
  return TCL_OK;
}

int category(EntityRecord* f) {
  switch (int32_t(uint32_t(avToInt(vdsGetAttr(f, vdsSchema.Kind))))) {
    case 1: case 33: case 37: return 0;  // constructor
    case 2: case 34: case 38: return 1;  // destructor
    default: return 2;
  }
}

// The key of a function's name, or false when the name has none. With
// ownKey a name without the separator is its own key.
bool keyOf(EntityRecord* f, int cat, bool ownKey, std::string& key) {
  const char* name = vtiValueText(vdsGetAttr(f, vdsSchema.Alias));
  if (!name || !*name) return false;
  const char* start = nullptr;
  if (cat < 2) {
    start = std::strchr(name, '(');
  } else if (const char* sep = std::strstr(name, "::")) {
    // A name that ends within the four characters has an empty key.
    size_t rest = std::strlen(sep);
    start = sep + (rest < 4 ? rest : 4);
  }
  if (!start) {
    if (!ownKey) return false;
    start = name;
  }
  key = start;
  return true;
}

// The members of `list` whose type is in `types`, in a new list.
Elist ofTypes(Elist list, Elist types) {
  Elist result = vdsNewList();
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
    if (vtiIsLiveRecord(c->entity) && vdsIsIn(c->entity->type, types)) vdsInsert(c->entity, result);
  return result;
}

// f against the virtual functions of base b: every candidate with an equal
// key becomes an overridden function of f.
bool matchBase(EntityRecord* f, EntityRecord* b, const OverrideTypes& t, Elist virtuals, EntityRecord* overrides) {
  int cat = category(f);
  std::string fKey;
  if (!keyOf(f, cat, false, fKey)) return false;
  Elist candidates = vdsRelships(b, t.contDecl, virtuals, nullptr, nullptr, true);
  bool matched = false;
  for (ElistNode* c = vdsFirstCell(candidates); c; c = c->next) {
    EntityRecord* g = c->entity;
    std::string gKey;
    if (!vtiIsLiveRecord(g) || category(g) != cat || !keyOf(g, cat, true, gKey)) continue;
    if (gKey == fKey) {
      vdsMkRelship(overrides, f, g);
      matched = true;
    }
  }
  vdsFreeList(candidates);
  return matched;
}

void deriveFor(EntityRecord* f, const OverrideTypes& t, Elist virtuals, EntityRecord* derivedFrom,
               EntityRecord* overrides) {
  Elist classes = ofTypes(&f->containedIn, t.classTypes);
  if (!vdsFirstCell(classes)) {
    vdsFreeList(classes);
    classes = ofTypes(avList(vdsGetAttr(f, vdsSchema.DeclaresInverse)), t.classTypes);
  }
  for (int depth = 0; vdsFirstCell(classes) && depth <= kMaxBaseLevels; ++depth) {
    Elist bases = vdsNewList();
    for (ElistNode* c = vdsFirstCell(classes); c; c = c->next) {
      Elist targets = avList(vdsGetAttr(c->entity, derivedFrom));
      for (ElistNode* d = vdsFirstCell(targets); d; d = d->next) vdsAddUnique(d->entity, bases);
    }
    vdsFreeList(classes);
    classes = bases;
    bool matched = false;
    for (ElistNode* c = vdsFirstCell(bases); c && !matched; c = c->next)
      matched = matchBase(f, c->entity, t, virtuals, overrides);
    if (matched) break;
  }
  vdsFreeList(classes);
}

}  // namespace

VTI_OBJ_CMD(vtiOverridesCmd) {
  OverrideTypes t;
  if (readElement(interp, "vtgRT", "ContDecl", t.contDecl) != TCL_OK ||
      readElement(interp, "vtgRT", "DerivedFrom", t.derivedFrom) != TCL_OK ||
      readElement(interp, "vtgRT", "OverRides", t.overRides) != TCL_OK ||
      readElement(interp, "vtgET", "Class", t.classTypes) != TCL_OK ||
      readElement(interp, "vtgET", "Func", t.funcTypes) != TCL_OK ||
      readElement(interp, "vtgET", "VirFunc", t.virFuncTypes) != TCL_OK)
    return TCL_ERROR;
  EntityRecord* derivedFrom = vdsFirstCell(t.derivedFrom) ? t.derivedFrom[0]->entity : nullptr;
  EntityRecord* overrides = vdsFirstCell(t.overRides) ? t.overRides[0]->entity : nullptr;
  Elist functions = vdsGet("*", t.funcTypes, nullptr, false, nullptr);
  Elist virtuals = vdsGet("*", t.virFuncTypes, nullptr, false, nullptr);
  for (ElistNode* c = vdsFirstCell(functions); c; c = c->next)
    if (vtiIsLiveRecord(c->entity)) deriveFor(c->entity, t, virtuals, derivedFrom, overrides);
  vdsFreeList(functions);
  vdsFreeList(virtuals);
  return vtiSetEmpty(interp);
}
