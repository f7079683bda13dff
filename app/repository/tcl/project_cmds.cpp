// vtiSaveProject and vtiRestoreProject: project files from the scripts.
//
// A restore replaces the heaps as vtiTerminate does, so it follows the same
// rules: not from within a load's progress command, every handle handed to
// Tcl is forgotten, the heap epoch moves and the listeners hear of it, so a forelist whose body
// restores a project stops before it touches a cell of the old heaps.
#include "commands.h"
#include "project.h"

VTI_STR_CMD(vtiSaveProjectCmd) {
  if (argc != 2) return vtiWrongParams(interp, "vtiSaveProject");
  Tcl_SetObjResult(interp, Tcl_NewStringObj(vdsSaveProject(argv[1]) ? "1" : "0", 1));
  return TCL_OK;
}

VTI_STR_CMD(vtiRestoreProjectCmd) {
  if (argc != 2) return vtiWrongParams(interp, "vtiRestoreProject");
  if (vtiLoading) return vtiErrorf(interp, "not allowed during vtiAddData");
  bool replaced = false;
  int failed = vdsRestoreProject(argv[1], &replaced);
  if (replaced) vtiHeapsWereReset();
  Tcl_SetObjResult(interp, Tcl_NewStringObj(failed ? "1" : "0", 1));
  return TCL_OK;
}
