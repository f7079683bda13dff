// A Tcl shell with the repository package linked in.
//
// The sanitizer build runs the package's test scripts here: a library built
// with the sanitizers cannot be loaded into a tclsh built without them. The
// shell initialises Tcl, runs the package's init and registers it as a static
// package, so that scripts may also `load {} Velmorrepo`.
#include <tcl.h>

#include "vti.h"

namespace {

int appInit(Tcl_Interp* interp) {
  if (Tcl_Init(interp) == TCL_ERROR) return TCL_ERROR;
  if (Velmorrepo_Init(interp) == TCL_ERROR) return TCL_ERROR;
  Tcl_StaticPackage(interp, "Velmorrepo", Velmorrepo_Init, nullptr);
  return TCL_OK;
}

}  // namespace

int main(int argc, char** argv) {
  Tcl_Main(argc, argv, appInit);
  return 0;
}
