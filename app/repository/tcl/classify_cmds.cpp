// Commands that compare and classify script values: vtiEqual, vtiTypeIn and
// objtype.
//
// They look at a value's internal type as well as its text. Tcl 8.6 keeps
// most literals as pure strings without any internal type; where a test asks
// for "the string type" such a value counts as a string.
#include <cstring>
#include <string>

#include "commands.h"
#include "globals.h"

namespace {

bool isHandleObj(const Tcl_Obj* obj) { return obj->typePtr == &vdbEntityType || obj->typePtr == &vdbEntityListType; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An internal type whose name begins with `letter`; no internal type counts as
// a string ('s').
bool hasTypeLetter(const Tcl_Obj* obj, char letter) {
  if (!obj->typePtr) return letter == 's';
  return obj->typePtr->name && obj->typePtr->name[0] == letter;
}

// "+12", "-3", "7": an optional sign and one or more digits, nothing else.
bool isIntegerText(const char* t) {
  if (*t == '+' || *t == '-') ++t;
  if (!isDigit(*t)) return false;
  while (isDigit(*t)) ++t;
  return *t == '\0';
}

// objtype's classes.
enum ObjClass { kEmpty = 0, kTclList = 1, kText = 2, kListObj = 4, kEntityObj = 5, kListText = 7, kEntityText = 8 };

struct Classified {
  ObjClass cls;
  bool oneElement;  // a Tcl list object of one element (classified by its text)
};

ObjClass classifyText(const char* text) {
  if (!*text) return kEmpty;
  if (text[0] == 'V' && vtiIsHandleDigits(text + 1)) return kListText;
  if (text[0] == 'E' && vtiIsHandleDigits(text + 1)) return kEntityText;
  return kText;
}

Classified classify(Tcl_Interp* interp, Tcl_Obj* value) {
  if (value->typePtr == &vdbEntityListType) return {kListObj, false};
  if (value->typePtr == &vdbEntityType) return {kEntityObj, false};
  if (hasTypeLetter(value, 'l') && value->typePtr) {
    int length = 0;
    Tcl_ListObjLength(interp, value, &length);
    if (length == 0) return {kEmpty, false};
    if (length > 1) return {kTclList, false};
    ObjClass c = classifyText(Tcl_GetString(value));
    return {c == kText ? kTclList : c, true};
  }
  return {classifyText(Tcl_GetString(value)), false};
}

// A plain text, or a one-element Tcl list taken as its text.
bool isPlainText(const Classified& c) { return c.cls == kText || (c.cls == kTclList && c.oneElement); }

// The number of elements of a text read as a Tcl list, 0 when it is not one.
int listLengthOfText(const char* text) {
  int count = 0;
  const char** elements = nullptr;
  if (Tcl_SplitList(nullptr, text, &count, &elements) != TCL_OK) return 0;
  Tcl_Free(reinterpret_cast<char*>(elements));
  return count;
}

}  // namespace

VTI_OBJ_CMD(vtiEqualCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiEqual");
  Tcl_Obj* a = objv[1];
  Tcl_Obj* b = objv[2];
  if (isHandleObj(a) && isHandleObj(b))
    return vtiSetBool(interp, a->internalRep.otherValuePtr == b->internalRep.otherValuePtr);
  const char* tb = Tcl_GetString(b);
  if (isHandleObj(a)) {
    bool handleText = (tb[0] == 'E' || tb[0] == 'V') && isDigit(tb[1]);
    return vtiSetBool(interp, handleText && std::strcmp(Tcl_GetString(a), tb) == 0);
  }
  int la = 0, lb = 0;
  const char* ta = Tcl_GetStringFromObj(a, &la);
  Tcl_GetStringFromObj(b, &lb);
  return vtiSetBool(interp, la == lb && std::memcmp(ta, tb, size_t(la)) == 0);
}

VTI_OBJ_CMD(vtiTypeInCmd) {
  if (objc < 3) return vtiWrongParams(interp, "vtiTypeIn");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) {
    const char* t = Tcl_GetString(objv[2]);
    bool answerEmpty = hasTypeLetter(objv[2], 's') && t[0] != 'E' && t[0] != 'V';
    Tcl_SetObjResult(interp, Tcl_NewStringObj(answerEmpty ? "empty" : "0", -1));
    return TCL_OK;
  }
  EntityRecord* T = e->type;
  for (int i = 2; i < objc; ++i) {
    Elist list = vtiObjToList(objv[i]);
    if (list) {
      // The answer is the list's position among the lists, counted from 1.
      if (vdsIsIn(T, list)) return vtiSetInt(interp, i - 1);
      continue;
    }
    if (i != 2 || objc < 4) return vtiInvalidEntity(interp, objv[i], "vtiTypeIn");
    // Array mode: the second word names a global array, the rest are keys.
    const char* array = Tcl_GetString(objv[2]);
    for (int k = 3; k < objc; ++k) {
      Tcl_Obj* element = Tcl_GetVar2Ex(interp, array, Tcl_GetString(objv[k]), TCL_GLOBAL_ONLY);
      Elist types = element ? vtiObjToList(element) : nullptr;
      if (!types) return vtiErrorf(interp, "invalid array selector %s in vtiTypeIn", Tcl_GetString(objv[k]));
      if (vdsIsIn(T, types)) {
        Tcl_SetObjResult(interp, objv[k]);
        return TCL_OK;
      }
    }
    break;
  }
  return vtiSetBool(interp, false);
}

VTI_OBJ_CMD(objtypeCmd) {
  if (objc != 3) return vtiWrongParams(interp, "objtype");
  Classified c = classify(interp, objv[1]);
  const char* keyword = Tcl_GetString(objv[2]);
  const char* text = Tcl_GetString(objv[1]);
  switch (keyword[0]) {
    case 'e':
      if (keyword[1] == 'n') return vtiSetBool(interp, c.cls == kEntityObj || c.cls == kEntityText);
      if (keyword[1] == 'm') return vtiSetBool(interp, c.cls == kEmpty);
      return vtiSetBool(interp, c.cls == kListObj || c.cls == kListText);
    case 'i':
      return vtiSetBool(interp, isPlainText(c) && isIntegerText(text));
    case 'n':
      return vtiSetBool(interp, c.cls == kTclList || c.cls == kText);
    case 's':
      if (keyword[1] == 'y') {
        if (c.cls == kEntityObj || c.cls == kEntityText) return vtiSetBool(interp, true);
        if (c.cls == kListObj || c.cls == kListText) return vtiSetBool(interp, vdsFirstCell(vtiObjToList(objv[1])));
        return vtiSetBool(interp, false);
      }
      return vtiSetBool(interp, c.cls == kText);
    case 't':
      if (c.cls == kTclList) {
        int length = 0;
        Tcl_ListObjLength(interp, objv[1], &length);
        return vtiSetInt(interp, length);
      }
      return vtiSetInt(interp, c.cls == kText ? listLengthOfText(text) : 0);
    case 'v': {
      bool handle = c.cls == kListObj || c.cls == kEntityObj || c.cls == kListText || c.cls == kEntityText;
      return vtiSetBool(interp, handle || (isPlainText(c) && std::strcmp(text, "V0") == 0));
    }
    case 'z':
      return vtiSetInt(interp, c.cls);
    default:
      return vtiErrorf(interp, "Invalid keyword %s in objtype", keyword);
  }
}
