// Set operations on entity lists and the direct queries: containers, a
// relationship type's own target list, domain closure, roots and leaves.
#include "commands.h"
#include "core.h"
#include "globals.h"
#include "queries.h"
#include "roots_leaves.h"

namespace {

using SetOp = Elist (*)(Elist, Elist);

// Shared body of the commands that take exactly two lists. The word count is checked before either
// word is converted, and name only serves the error message.
int setCommand(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], const char* name, SetOp op) {
  if (objc != 3) return vtiWrongParams(interp, name);
  return vtiSetList(interp, op(vtiObjToList(objv[1]), vtiObjToList(objv[2])));
}

// The members of a (duplicates included) that are, or are not, in b.
uint64_t countMembers(Elist a, Elist b, bool wantIn) {
  vdsMarkList(b);
  uint64_t count = 0;
  // With a = {x x y} and b = {x}, wantIn gives 2 and its opposite gives 1. The two counts add up
  // to the length of a.
  for (ElistNode* c = vdsFirstCell(a); c; c = c->next)
    if ((vdsIsIn(c->entity, b) != 0) == wantIn) ++count;
  return count;
}

}  // namespace

VTI_OBJ_CMD(vtiDUnionCmd) {
  if (objc != 3 && objc != 4) return vtiWrongParams(interp, "vtiDUnion");
  bool keep = objc == 4;
  // Only the leading '-' is tested, so the rest of the word has no effect.
  if (keep && Tcl_GetString(objv[3])[0] != '-')
    return vtiErrorf(interp, "3rd arg %s in vtiDUnion needs to be -firstonly", Tcl_GetString(objv[3]));
  Elist a = vtiObjToList(objv[1]);
  Elist b = vtiObjToList(objv[2]);
  // Tested before vdsDUnion runs, so neither list has been changed when this error is returned.
  if (keep && !a) return vtiErrorf(interp, "First arg cannot be null in vtiDUnion with -firstonly");
  // The result may be b itself. Its handle must then stay known, which is why the cleanup below
  // compares the two before forgetting b.
  Elist result = vdsDUnion(a, b, keep);
  // Without the keep flag b's header and cells went back to the list heap.
  if (!keep && b && result != b) vtiForgetHandedList(b);
  return vtiSetList(interp, result);
}

VTI_OBJ_CMD(vtiUnionCmd) {
  if (objc < 3) return vtiWrongParams(interp, "vtiUnion");
  Elist result = vtiObjToList(objv[1]);
  // Folds from the left, each result being the first operand of the next union. With a single list
  // the loop does not run and that list itself is the result.
  for (int i = 2; i < objc; ++i) result = vdsUnion(result, vtiObjToList(objv[i]));
  return vtiSetList(interp, result);
}

VTI_OBJ_CMD(vtiSubCmd) { return setCommand(interp, objc, objv, "vtiSub", vdsSubtract); }
VTI_OBJ_CMD(vtiIntersectCmd) { return setCommand(interp, objc, objv, "vtiIntersect", vdsIntersect); }
VTI_OBJ_CMD(vtiDiffCmd) { return setCommand(interp, objc, objv, "vtiDiff", vdsDiff); }

// Gives the size of a difference without building a list for it. Repeated members of the first
// list count each time.
VTI_OBJ_CMD(vtiSubCountCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiSubCount");
  return vtiSetUnsigned(interp, countMembers(vtiObjToList(objv[1]), vtiObjToList(objv[2]), false));
}

VTI_OBJ_CMD(vtiIntersectCountCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiIntersectCount");
  return vtiSetUnsigned(interp, countMembers(vtiObjToList(objv[1]), vtiObjToList(objv[2]), true));
}

VTI_OBJ_CMD(vtiContainersCmd) {
  if (objc != 3 && objc != 4) return vtiWrongParams(interp, "vtiContainers");
  // The presence of a fourth word sets the flag, whatever its text says.
  return vtiSetList(interp, vdsContainers(vtiObjToList(objv[1]), vtiObjToList(objv[2]), objc == 4));
}

VTI_OBJ_CMD(vtiDirectRelshipsCmd) {
  if (objc != 3 && objc != 4) return vtiWrongParams(interp, "vtiDirectRelships");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiInvalidEntity(interp, objv[1], "vtiDirectRelships");
  // Only a relationship type's value is a list; any other attribute's value
  // would be handed out as one.
  EntityRecord* R = vtiObjToEntity(objv[2]);
  if (!R || R->type != vdsSchema.RelshipType) return vtiInvalidEntity(interp, objv[2], "vtiDirectRelships");
  Elist targets = avList(vdsGetAttr(e, R));
  // The restriction depends on the word being there, not on its content: an empty word still goes
  // through vdsRestrict.
  if (objc == 4) targets = vdsRestrict(targets, vtiObjToList(objv[3]));
  return vtiSetList(interp, targets);
}

VTI_OBJ_CMD(vtiDomainTransitiveCmd) {
  if (objc != 4) return vtiWrongParams(interp, "vtiDomainTransitive");
  Elist rtypes = vtiObjToList(objv[2]);
  // The relationship types must hold at least one cell, otherwise the command fails instead of
  // returning an empty closure. The start list and the last list are passed on without such a
  // test.
  if (!vdsFirstCell(rtypes)) return vtiEmptyList(interp, "vtiDomainTransitive");
  return vtiSetList(interp, vdsDomainTransitive(vtiObjToList(objv[1]), rtypes, vtiObjToList(objv[3]), false));
}

// Neither list is tested for being empty here, unlike in vtiDomainTransitive; gdsRoots receives
// them as they are. vtiLeaves works the same way.
VTI_OBJ_CMD(vtiRootsCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiRoots");
  return vtiSetList(interp, gdsRoots(vtiObjToList(objv[1]), vtiObjToList(objv[2])));
}

VTI_OBJ_CMD(vtiLeavesCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiLeaves");
  return vtiSetList(interp, gdsLeaves(vtiObjToList(objv[1]), vtiObjToList(objv[2])));
}
