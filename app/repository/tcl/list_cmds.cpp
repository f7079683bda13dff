// Commands that build, inspect and release entity lists.
//
// Lists handed to Tcl stay in the list heap until the scripts release it to a
// mark; the release forgets the handles that lay in released memory and
// raises the heap epoch. Names that go to the name resolver are copied first,
// since it cuts its text while it works.
#include <string>
#include <vector>

#include "commands.h"
#include "core.h"
#include "fatal.h"
#include "globals.h"
#include "heaps.h"
#include "names.h"

namespace {

// The type list of vtiGet's selector word.
Elist getSelector(Tcl_Obj* word) {
  if (word->typePtr == &vdbEntityListType) return vtiObjToList(word);
  // Only the first character counts, so any word starting with E, an entity handle's text
  // included, selects all entity types. List handles start with V and reach the default.
  switch (Tcl_GetString(word)[0]) {
    // The star is caught here because vtiObjToList would turn it into the list of all entities
    // instead of a null type list.
    case '*': return nullptr;
    case 'E': return vdsSchema.entityTypes;
    case 'R': return vdsSchema.relshipTypes;
    case 'A': return vdsSchema.attributes;
    default: return vtiObjToList(word);
  }
}

}  // namespace

VTI_OBJ_CMD(vtiMkListCmd) {
  if (objc != 1) return vtiWrongParams(interp, "vtiMkList");
  return vtiSetList(interp, vdsNewList());
}

VTI_OBJ_CMD(vtiInsertCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiInsert");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiInvalidEntity(interp, objv[1], "vtiInsert");
  Elist list = vtiObjToList(objv[2]);
  // Unlike vtiAdd, which ignores a word that does not resolve, this command reports it as an
  // error.
  if (!list) return vtiInvalidEntity(interp, objv[2], "vtiInsert");
  vdsInsert(e, list);
  return vtiSetBool(interp, true);
}

VTI_OBJ_CMD(vtiAddCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiAdd");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  Elist list = vtiObjToList(objv[2]);
  if (e && list) vdsAddUnique(e, list);
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vtiGetCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiGet");
  return vtiSetList(interp, vdsGet(Tcl_GetString(objv[1]), getSelector(objv[2]), nullptr, false, nullptr));
}

VTI_OBJ_CMD(vtiGetENameCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiGetEName");
  Elist types;
  if (objv[2]->typePtr == &vdbEntityListType)
    types = vtiObjToList(objv[2]);
  else if (Tcl_GetString(objv[2])[0] == '*')
    types = nullptr;
  else
    types = vtiObjToList(objv[2]);
  std::string path = Tcl_GetString(objv[1]);
  return vtiSetList(interp, vdsGetEName(&path[0], nullptr, types, nullptr, false, false));
}

VTI_OBJ_CMD(vtiGetDFIEntityCmd) {
  if (objc != 5) return vtiWrongParams(interp, "vtiGetDFIEntity");
  std::string path = Tcl_GetString(objv[1]);
  std::string object = Tcl_GetString(objv[4]);
  // Either entity argument may resolve to null and is passed on as such; a search without a match
  // gives an empty result, not an error.
  EntityRecord* found =
      vdsGetDFIEntity(path.c_str(), vtiObjToEntity(objv[2]), vtiObjToEntity(objv[3]), object.c_str());
  return found ? vtiSetEntity(interp, found) : vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vtiEmptyCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiEmpty");
  // True whenever no live first member is found: for an empty list, a stale handle or a word that
  // is no handle at all.
  return vtiSetBool(interp, vtiObjToEntity(objv[1]) == nullptr);
}

// The result shares its cells with the argument and copies nothing. For a list of a, b and c it
// holds b and c; for a list of one member it is empty, and a further vtiNext on it is an error.
VTI_OBJ_CMD(vtiNextCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiNext");
  ElistNode* first = vdsFirstCell(vtiObjToList(objv[1]));
  if (!first) return vtiEmptyList(interp, "vtiNext");
  // The first member's cell serves as the header of the rest.
  return vtiSetList(interp, &first->next);
}

VTI_OBJ_CMD(vtiElemCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiElem");
  // A list handle resolves to its first member, so the new list holds just that one record.
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiInvalidEntity(interp, objv[1], "vtiElem");
  return vtiSetList(interp, vdsInsert(e, vdsNewList()));
}

VTI_OBJ_CMD(vtiEntityCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiEntity");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiInvalidEntity(interp, objv[1], "vtiEntity");
  return vtiSetEntity(interp, e);
}

VTI_OBJ_CMD(vtiInCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiIn");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiSetBool(interp, false);
  return vtiSetBool(interp, vdsIsIn(e, vtiObjToList(objv[2])) != 0);
}

VTI_OBJ_CMD(vtiCountCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiCount");
  // An entity handle counts as 1 while its record is live, since the conversion wraps it in a new
  // list.
  return vtiSetInt(interp, int64_t(vdsListLength(vtiObjToList(objv[1]))));
}

VTI_OBJ_CMD(vtiFastFindCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiFastFind");
  if (Elist list = vtiObjToList(objv[1])) vdsMarkList(list);
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vtiDestroyCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiDestroy");
  // The argument is not even looked at: the handle stays usable until its memory is released.
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vtiRestrictCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiRestrict");
  return vtiSetList(interp, vdsRestrict(vtiObjToList(objv[1]), vtiObjToList(objv[2])));
}

VTI_OBJ_CMD(vtiRestrictCountCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiRestrictCount");
  Elist list = vtiObjToList(objv[1]);
  Elist types = vtiObjToList(objv[2]);
  // A type list without cells turns the filter off.
  bool all = !vdsFirstCell(types);
  // Flags by entity-type index; types numbered 100 and above never count.
  bool wanted[kMaxEntityTypes] = {};
  // Types with indexes 3 and 7 set wanted[3] and wanted[7]; members whose types have indexes 3, 3
  // and 5 then count 2. A type listed twice changes nothing, but a member listed twice counts
  // twice.
  for (ElistNode* c = vdsFirstCell(types); c; c = c->next)
    if (vtiIsLiveRecord(c->entity) && entStamp(c->entity) < uint32_t(kMaxEntityTypes))
      wanted[entStamp(c->entity)] = true;
  uint64_t count = 0;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
    // Without a filter the record is never read, so cells of dead records count as well.
    if (all) {
      ++count;
      continue;
    }
    const EntityRecord* e = c->entity;
    // A cell can outlast its record, so the record is checked before its type is read.
    if (!vtiIsLiveRecord(e) || !e->type) continue;
    uint32_t index = entStamp(e->type);
    // The range test must come first, as it guards the array access.
    if (index < uint32_t(kMaxEntityTypes) && wanted[index]) ++count;
  }
  return vtiSetUnsigned(interp, count);
}

VTI_OBJ_CMD(vtiCopyCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiCopy");
  return vtiSetList(interp, vdsCopyList(vtiObjToList(objv[1])));
}

VTI_OBJ_CMD(vtiConcatCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiConcat");
  Elist a = vtiObjToList(objv[1]);
  if (!a) return vtiInvalidEntity(interp, objv[1], "vtiConcat");
  vdsAppendList(a, vtiObjToList(objv[2]));
  return vtiSetEmpty(interp);
}

namespace {

// A mark that the repository's own lists ended (they took cells after it)
// releases nothing; the log says why.
void noteEndedMark() {
  if (!vdsListMark.ended) return;
  // Clearing the flag logs an ended mark once, not at every later release.
  vdsListMark.ended = false;
  vtiLogAppend("vtiRelease: nothing released: the repository's lists grew after vtiMark\n");
}

}  // namespace

VTI_OBJ_CMD(vtiReleaseCmd) {
  if (objc != 1 && objc != 2) return vtiWrongParams(interp, "vtiRelease");
  noteEndedMark();
  // The mark is copied before the heap changes, because vtiDropReleasedLists judges the handles by
  // the mark as it stood. With 100 words left in the marked block, headers there survive from 800
  // bytes above its start.
  ListHeapMark before = vdsListMark;
  if (objc == 1) {
    uint64_t point = ReleaseListHeap();
    vtiDropReleasedLists(before);
    // The epoch rises even if nothing was released, so a forelist whose body calls this command
    // stops with an error.
    vtiRaiseHeapEpoch();
    return vtiSetUnsigned(interp, point);
  }
  // The argument must be converted while its handle is still known. The kept list goes to Tcl only
  // after the drop, which could otherwise forget its new handle.
  Elist kept = vdsKeepList(vtiObjToList(objv[1]));
  vtiDropReleasedLists(before);
  vtiRaiseHeapEpoch();
  return vtiSetList(interp, kept);
}
