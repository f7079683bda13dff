// The list-store commands: the vlList object type and the vl* commands over
// the paged integer-list store (vlist.h).
//
// A vlList object carries one store handle and prints as "L" and the handle in
// unsigned decimal. The type has only a string procedure: an object does not
// own its list, a copy shares the handle, and text never turns back into a
// list except through vlCast2vl. A command accepts a list only when the
// object's current type is vlList and its handle is the null list or a list
// the store holds live; a forged, freed, moved or pre-reset handle is treated
// like any other value that is not a list, so the store never follows it.
//
// Values are 1 to 2,147,483,647: the element words spell ranges with negative
// numbers, so an insertion refuses any other value before it changes anything.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands.h"
#include "vlist.h"

namespace {

void vlListUpdateString(Tcl_Obj* obj) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "L%" PRIu32, VlHandle(obj->internalRep.longValue));
  obj->bytes = Tcl_Alloc(unsigned(n) + 1);
  std::memcpy(obj->bytes, text, size_t(n) + 1);
  obj->length = n;
}

const Tcl_ObjType vlListType = {"vlList", nullptr, nullptr, vlListUpdateString, nullptr};

Tcl_Obj* newListObj(VlHandle h) {
  Tcl_Obj* obj = Tcl_NewObj();
  Tcl_InvalidateStringRep(obj);
  obj->typePtr = &vlListType;
  obj->internalRep.longValue = long(h);
  return obj;
}

// True when the object is a list the commands may use; its handle in *h.
bool listOf(Tcl_Obj* obj, VlHandle* h) {
  if (obj->typePtr != &vlListType) return false;
  VlHandle handle = VlHandle(obj->internalRep.longValue);
  if (handle != 0 && !vlIsLive(handle)) return false;
  *h = handle;
  return true;
}

// A list or the null list for a value that is none ("empty" in the commands).
VlHandle listOrNull(Tcl_Obj* obj) {
  VlHandle h = 0;
  return listOf(obj, &h) ? h : 0;
}

int notAList(Tcl_Interp* interp, const char* name) { return vtiErrorf(interp, "%s - argument not a vlList", name); }

// The result of an operation that makes a list: the new object, or the
// error for why the store could not make it.
int listResult(Tcl_Interp* interp, const char* name, VlHandle h) {
  switch (vlLastStatus()) {
    case VlStatus::Ok:
      Tcl_SetObjResult(interp, newListObj(h));
      return TCL_OK;
    case VlStatus::NotReset:
      return vtiErrorf(interp, "%s - vlReset not called", name);
    case VlStatus::TooLarge:
      return vtiErrorf(interp, "%s - result too large for one page", name);
    case VlStatus::StoreFull:
      break;
  }
  return vtiErrorf(interp, "vlList store full (65536 pages)");
}

// A value for the store, or an error naming the word.
bool valueOf(Tcl_Interp* interp, const char* name, Tcl_Obj* word, int32_t* value) {
  Tcl_WideInt v = 0;
  if (Tcl_GetWideIntFromObj(nullptr, word, &v) != TCL_OK || v < 1 || v > kVlMaxValue) {
    vtiErrorf(interp, "%s - value %s not in 1..2147483647", name, Tcl_GetString(word));
    return false;
  }
  *value = int32_t(v);
  return true;
}

// The four insertions: value and list words at their places, and the store
// operation.
int insertCommand(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], const char* name, int valueAt,
                  VlHandle (*insert)(int32_t, VlHandle)) {
  char handler[24];
  std::snprintf(handler, sizeof handler, "tcl%s", name);
  if (objc != 3) return vtiWrongParams(interp, handler);
  VlHandle h;
  if (!listOf(objv[3 - valueAt], &h)) return notAList(interp, name);
  int32_t value;
  if (!valueOf(interp, name, objv[valueAt], &value)) return TCL_ERROR;
  return listResult(interp, name, insert(value, h));
}

VlHandle appendInPlace(int32_t value, VlHandle h) { return vlAppendInPlace(h, value); }

enum class SecondWord { MustBeList, MayBeAnything };

int setCommand(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], const char* name, SecondWord second,
               VlHandle (*operation)(VlHandle, VlHandle)) {
  char handler[24];
  std::snprintf(handler, sizeof handler, "tcl%s", name);
  if (objc != 3) return vtiWrongParams(interp, handler);
  VlHandle a, b = 0;
  if (!listOf(objv[1], &a)) return notAList(interp, name);
  if (!listOf(objv[2], &b) && second == SecondWord::MustBeList) return notAList(interp, name);
  return listResult(interp, name, operation(a, b));
}

}  // namespace

VTI_OBJ_CMD(vlResetCmd) {
  if (objc != 3) return vtiWrongParams(interp, "tclvlReset");
  int megabytes = 0;
  if (Tcl_GetIntFromObj(nullptr, objv[2], &megabytes) != TCL_OK || megabytes < 0) megabytes = 0;
  if (!vlStoreReset(Tcl_GetString(objv[1]), uint32_t(megabytes))) return vtiErrorf(interp, "vlReset failed");
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vlFreeCmd) {
  if (objc != 2) return vtiWrongParams(interp, "tclvlFree");
  VlHandle h;
  if (!listOf(objv[1], &h)) return notAList(interp, "vlFree");
  vlFree(h);
  objv[1]->internalRep.longValue = 0;
  Tcl_InvalidateStringRep(objv[1]);
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vlMkListCmd) {
  if (objc != 1) return vtiWrongParams(interp, "tclvlMkList");
  Tcl_SetObjResult(interp, newListObj(0));
  return TCL_OK;
}

VTI_OBJ_CMD(vlIsEmptyCmd) {
  if (objc != 2) return vtiWrongParams(interp, "tclvlIsEmpty");
  return vtiSetBool(interp, listOrNull(objv[1]) == 0);
}

VTI_OBJ_CMD(vlIsVListCmd) {
  if (objc != 2) return vtiWrongParams(interp, "tclvlIsVList");
  VlHandle h;
  return vtiSetBool(interp, listOf(objv[1], &h));
}

VTI_OBJ_CMD(vlCast2vlCmd) {
  if (objc != 2) return vtiWrongParams(interp, "tclvlCast2vl");
  const char* text = Tcl_GetString(objv[1]);
  VlHandle h = 0;
  if (text[0] != '\0') {
    if (text[0] != 'L') return vtiErrorf(interp, "vlCast2vl - argument %s not of format L<num>", text);
    if (text[1] != '0') {
      // The C library's conversion; a handle is 32 bits, so anything larger is
      // refused rather than cut down to another list's handle.
      errno = 0;
      long long n = std::strtoll(text + 1, nullptr, 10);
      if (n <= 0 || n > 0xffffffffLL || errno == ERANGE)
        return vtiErrorf(interp, "vlCast2vl - argument %s not of format L<num>", text);
      h = VlHandle(n);
    }
  }
  Tcl_SetObjResult(interp, newListObj(h));
  return TCL_OK;
}

VTI_OBJ_CMD(vlNthCmd) {
  if (objc != 3) return vtiWrongParams(interp, "tclvlNth");
  VlHandle h = listOrNull(objv[1]);
  Tcl_WideInt index;
  if (h == 0 || Tcl_GetWideIntFromObj(nullptr, objv[2], &index) != TCL_OK) return vtiSetEmpty(interp);
  return vtiSetInt(interp, vlGetNth(h, index));
}

VTI_OBJ_CMD(vlLengthCmd) {
  if (objc != 2) return vtiWrongParams(interp, "tclvlLength");
  VlHandle h = listOrNull(objv[1]);
  return vtiSetInt(interp, int64_t(h ? vlCount(h) : 0));
}

VTI_OBJ_CMD(vlInCmd) {
  if (objc != 3) return vtiWrongParams(interp, "tclvlIn");
  VlHandle h = listOrNull(objv[2]);
  Tcl_WideInt value;
  if (h == 0 || Tcl_GetWideIntFromObj(nullptr, objv[1], &value) != TCL_OK) return vtiSetBool(interp, false);
  return vtiSetBool(interp, vlHas(value, h));
}

VTI_OBJ_CMD(vlIsSameListCmd) {
  if (objc != 3) return vtiWrongParams(interp, "tclvlIsSameList");
  VlHandle a = listOrNull(objv[1]), b = listOrNull(objv[2]);
  if (a == 0 || b == 0) return vtiSetBool(interp, a == b);
  return vtiSetBool(interp, vlSame(a, b));
}

VTI_OBJ_CMD(vlCopyCmd) {
  if (objc != 2) return vtiWrongParams(interp, "tclvlCopy");
  VlHandle h = listOrNull(objv[1]);
  if (h == 0) {
    Tcl_SetObjResult(interp, newListObj(vlNullList()));
    return TCL_OK;
  }
  return listResult(interp, "vlCopy", vlCopyList(h));
}

VTI_OBJ_CMD(vlInsertCmd) { return insertCommand(interp, objc, objv, "vlInsert", 1, vlInsertCopy); }
VTI_OBJ_CMD(vlDInsertCmd) { return insertCommand(interp, objc, objv, "vlDInsert", 1, vlInsertInPlace); }
VTI_OBJ_CMD(vlDAppendCmd) { return insertCommand(interp, objc, objv, "vlDAppend", 2, appendInPlace); }
VTI_OBJ_CMD(vlDAddCmd) { return insertCommand(interp, objc, objv, "vlDAdd", 1, vlAddInPlace); }

VTI_OBJ_CMD(vlConcatCmd) { return setCommand(interp, objc, objv, "vlConcat", SecondWord::MayBeAnything, vlMerge); }
VTI_OBJ_CMD(vlUnionCmd) { return setCommand(interp, objc, objv, "vlUnion", SecondWord::MustBeList, vlMerge); }
VTI_OBJ_CMD(vlIntersectCmd) {
  return setCommand(interp, objc, objv, "vlIntersect", SecondWord::MustBeList, vlIntersectOf);
}
VTI_OBJ_CMD(vlSubtractCmd) {
  return setCommand(interp, objc, objv, "vlSubtract", SecondWord::MustBeList, vlSubtractOf);
}

// The loop walks a copy of the list's element words and expands each range as
// it goes, so a list of any length is walked and the body may change or free
// the list without changing the loop.
VTI_OBJ_CMD(forvlistCmd) {
  if (objc != 4) return vtiWrongParams(interp, "forvlist");
  VlHandle h;
  if (!listOf(objv[2], &h)) {
    if (Tcl_GetString(objv[2])[0] == '\0') return vtiSetEmpty(interp);
    return vtiErrorf(interp, "2nd argument %s not vlist in forvlist", Tcl_GetString(objv[2]));
  }
  if (h == 0) return vtiSetEmpty(interp);
  VlListHeader* list = vlDeref(h, false);
  std::vector<int32_t> words(list->elements, list->elements + list->NumElements);
  VtiObjRef body(objv[3]);
  for (size_t i = 0; i < words.size(); ++i) {
    int64_t lo = words[i] < 0 ? -int64_t(words[i]) : words[i];
    int64_t hi = lo;
    if (words[i] < 0 && i + 1 < words.size()) hi = -int64_t(words[++i]);
    for (int64_t v = lo; v <= hi; ++v) {
      if (!Tcl_ObjSetVar2(interp, objv[1], nullptr, Tcl_NewWideIntObj(v), TCL_LEAVE_ERR_MSG)) return TCL_ERROR;
      int code = Tcl_EvalObjEx(interp, body.obj, 0);
      if (code == TCL_OK || code == TCL_CONTINUE) continue;
      if (code == TCL_BREAK) return vtiSetEmpty(interp);
      if (code == TCL_ERROR) Tcl_AddErrorInfo(interp, "\n    (\"forvlist\" body)");
      return code;
    }
  }
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vlInternalCmd) {
  if (objc != 2) return vtiWrongParams(interp, "tclvlInternal");
  VlHandle h;
  if (!listOf(objv[1], &h)) return notAList(interp, "vlInternal");
  Tcl_SetObjResult(interp, Tcl_NewStringObj(vlDumpHeader(h), -1));
  return TCL_OK;
}
