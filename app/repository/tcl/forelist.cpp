// forelist: runs a script body once for every member of an entity list.
//
// The next member is read from the current member's cell after the body has
// run, so members that the body appends to the walked list are visited too.
// A body may also release list memory (vtiRelease), delete data or discard
// the whole database; the cell in hand may then be gone. Every such command
// raises the heap epoch, and the loop stops with an error as soon as the
// epoch has moved, before it touches the cell again.
#include "commands.h"

VTI_OBJ_CMD(forelistCmd) {
  if (objc != 4) return vtiWrongParams(interp, "vtiForelist");
  Elist list = vtiObjToList(objv[2]);
  VtiObjRef ref(objv[3]);
  uint64_t epoch = vtiHeapEpoch;
  for (ElistNode* c = vdsFirstCell(list); c;) {
    if (!Tcl_ObjSetVar2(interp, objv[1], nullptr, vtiNewEntityObj(c->entity), TCL_LEAVE_ERR_MSG)) return TCL_ERROR;
    int code = Tcl_EvalObjEx(interp, ref.obj, 0);
    if (code == TCL_ERROR) {
      Tcl_AddErrorInfo(interp, "\n    (\"forelist\" body)");
      return TCL_ERROR;
    }
    if (vtiHeapEpoch != epoch) return vtiErrorf(interp, "list released in forelist body");
    if (code == TCL_BREAK) break;
    if (code != TCL_OK && code != TCL_CONTINUE) return code;
    c = c->next;
  }
  return vtiSetEmpty(interp);
}
