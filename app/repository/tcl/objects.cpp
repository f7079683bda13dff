// The two Tcl object types and the conversions of script words into records
// and lists (see vti.h).
//
// The types have a string procedure only: an object never owns its record or
// list, a copy shares the pointer, and text becomes a record only through the
// conversions here, which check every handle (handles.cpp). An object whose
// pointer fails the check is treated exactly like its text, which fails the
// same check, so a stale object and a stale text behave alike.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core.h"
#include "globals.h"
#include "vti.h"

namespace {

void setHandleString(Tcl_Obj* obj, char letter) {
  char text[24];
  int n = std::snprintf(text, sizeof text, "%c%" PRIuPTR, letter,
                        reinterpret_cast<uintptr_t>(obj->internalRep.otherValuePtr));
  obj->bytes = Tcl_Alloc(unsigned(n) + 1);
  std::memcpy(obj->bytes, text, size_t(n) + 1);
  obj->length = n;
}

void vdbEntityUpdateString(Tcl_Obj* obj) { setHandleString(obj, 'E'); }
void vdbEntityListUpdateString(Tcl_Obj* obj) { setHandleString(obj, 'V'); }

Tcl_Obj* newHandleObj(const Tcl_ObjType* type, void* pointer) {
  Tcl_Obj* obj = Tcl_NewObj();
  Tcl_InvalidateStringRep(obj);
  obj->internalRep.otherValuePtr = pointer;
  obj->typePtr = type;
  return obj;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

EntityRecord* recordOfText(const char* digits) {
  auto* e = reinterpret_cast<EntityRecord*>(uintptr_t(vtiParseHandle(digits)));
  return vtiIsLiveRecord(e) ? e : nullptr;
}

Elist listOfText(const char* digits) {
  auto list = reinterpret_cast<Elist>(uintptr_t(vtiParseHandle(digits)));
  return vtiIsLiveList(list) ? list : nullptr;
}

EntityRecord* firstMember(Elist list) {
  ElistNode* c = vdsFirstCell(list);
  return c && vtiIsLiveRecord(c->entity) ? c->entity : nullptr;
}

}  // namespace

const Tcl_ObjType vdbEntityType = {"vdbEntity", nullptr, nullptr, vdbEntityUpdateString, nullptr};
const Tcl_ObjType vdbEntityListType = {"vdbEntityList", nullptr, nullptr, vdbEntityListUpdateString, nullptr};

Tcl_Obj* vtiNewEntityObj(EntityRecord* e) { return newHandleObj(&vdbEntityType, e); }

Tcl_Obj* vtiNewListObj(Elist list) {
  vtiNoteHandedList(list);
  return newHandleObj(&vdbEntityListType, list);
}

uint64_t vtiParseHandle(const char* digits) {
  uint64_t n = 0;
  int count = 0;
  for (const char* p = digits; isDigit(*p); ++p, ++count) {
    uint64_t d = uint64_t(*p - '0');
    if (n > (UINT64_MAX - d) / 10) return 0;
    n = n * 10 + d;
  }
  if (count < 5 || n % 4 != 0) return 0;
  return n;
}

int vtiIsHandleDigits(const char* text) {
  int count = 0;
  for (const char* p = text; *p; ++p, ++count)
    if (!isDigit(*p)) return 0;
  return count >= 5;
}

Elist vtiObjToList(Tcl_Obj* obj) {
  if (obj->typePtr == &vdbEntityListType) {
    auto list = static_cast<Elist>(obj->internalRep.otherValuePtr);
    if (vtiIsLiveList(list)) return list;
  } else if (obj->typePtr == &vdbEntityType) {
    auto* e = static_cast<EntityRecord*>(obj->internalRep.otherValuePtr);
    if (vtiIsLiveRecord(e)) return vdsInsert(e, vdsNewList());
  }
  const char* text = Tcl_GetString(obj);
  if (std::strcmp(text, "*") == 0) return vdsAllList();
  if (text[0] == 'V') return listOfText(text + 1);
  if (text[0] == 'E') {
    Elist list = vdsNewList();
    if (EntityRecord* e = recordOfText(text + 1)) vdsInsert(e, list);
    return list;
  }
  return nullptr;
}

EntityRecord* vtiObjToEntity(Tcl_Obj* obj) {
  if (obj->typePtr == &vdbEntityType) {
    auto* e = static_cast<EntityRecord*>(obj->internalRep.otherValuePtr);
    if (vtiIsLiveRecord(e)) return e;
  } else if (obj->typePtr == &vdbEntityListType) {
    auto list = static_cast<Elist>(obj->internalRep.otherValuePtr);
    if (vtiIsLiveList(list)) return firstMember(list);
  }
  const char* text = Tcl_GetString(obj);
  if (text[0] == 'E') return recordOfText(text + 1);
  if (text[0] == 'V') return firstMember(listOfText(text + 1));
  return nullptr;
}

EntityRecord* vtiObjToSchemaEntity(Tcl_Obj* obj, Elist metaList) {
  EntityRecord* meta = firstMember(metaList);
  if (!meta) return nullptr;
  const char* text = Tcl_GetString(obj);
  bool handle = obj->typePtr == &vdbEntityType || obj->typePtr == &vdbEntityListType ||
                ((text[0] == 'E' || text[0] == 'V') && isDigit(text[1]));
  if (!handle) return vdsFindByName(text, typesIn(metaList));
  // A handle must name a record of the wanted kind: an entity used as a type
  // would be written into lists that only types hold.
  EntityRecord* e = vtiObjToEntity(obj);
  return e && e->type == meta ? e : nullptr;
}

std::string vtiFmtListName(Elist list) { return "V" + std::to_string(reinterpret_cast<uintptr_t>(list)); }

std::string vtiFmtEntityName(const EntityRecord* e) { return "E" + std::to_string(reinterpret_cast<uintptr_t>(e)); }
