// The application init procedure and the registration of every command (see
// startup.h).
//
// The built-in start-up script defines q7Init and calls it. q7Init looks for
// the user-interface script "vlmrq7" in one directory, "tcl" inside the
// parent of the directory that holds the program file, and sources it at
// global level. The program file is the running program's resolved path
// (/proc/self/exe), so that a symbolic link to an installed program still
// finds its tcl directory.
#include <X11/Xlib.h>

#include <cstdlib>

#include "gds_window.h"
#include "platform.h"
#include "startup.h"
#include "vti.h"

extern "C" int Tcldot_Init(Tcl_Interp* interp);

namespace {

const char kStartupScript[] = R"script(
proc q7Init {} {
    global tk_library tk_version tk_patchLevel env errorInfo
    set errors ""
    set dirs [list [file join [file dirname [file dirname [file readlink /proc/self/exe]]] tcl]]
    foreach dir $dirs {
        set script [file join $dir vlmrq7]
        if {[file exists $script]} {
            if {[catch {uplevel #0 [list source $script]} message] == 0} {
                return
            }
            append errors "$script: $message\n$errorInfo\n"
        }
    }
    error "Unable to find required files in the following directories: \n    $dirs\n\n$errors\n\nThis probably means that Velmor Q7 wasn't installed properly.\n"
}
q7Init
)script";

Tcl_Interp* gBellInterp = nullptr;

// Tk's bell on the main window's display.
void tkBell() {
  if (!gBellInterp) return;
  Tk_Window main = Tk_MainWindow(gBellInterp);
  if (!main) return;
  XBell(Tk_Display(main), 0);
  XFlush(Tk_Display(main));
}

[[noreturn]] void startupFailed(Tcl_Interp* interp) {
  vtiBeep();
  vtiMessageBox(kErrorCaption, Tcl_GetStringResult(interp));
  std::exit(1);
}

}  // namespace

int vtiRegisterCommands(Tcl_Interp* interp) {
  return vtiRegisterCommandSteps(interp, gdsRegisterCommands, winRegisterCommands);
}

int vtiAppInit(Tcl_Interp* interp) {
  if (Tcl_Init(interp) == TCL_ERROR) startupFailed(interp);
  if (Tk_Init(interp) == TCL_ERROR) startupFailed(interp);
  Tcl_StaticPackage(interp, "Tk", Tk_Init, Tk_SafeInit);
  gBellInterp = interp;
  vtiSetBeep(tkBell);
  Tcl_SetVar2(interp, "tcl_rcFileName", nullptr, "~/wishrc.tcl", TCL_GLOBAL_ONLY);
  // A package that does not come up would leave an interpreter without the
  // application's commands: a failed start, not a warning.
  if (Tcldot_Init(interp) == TCL_ERROR) startupFailed(interp);
  Tcl_StaticPackage(interp, "Tcldot", Tcldot_Init, nullptr);
  if (Tkspline_Init(interp) == TCL_ERROR) startupFailed(interp);
  Tcl_StaticPackage(interp, "Tkspline", Tkspline_Init, nullptr);
  if (vtiRegisterCommands(interp) == 1) startupFailed(interp);
  if (Tcl_Eval(interp, kStartupScript) == TCL_ERROR) startupFailed(interp);
  return TCL_OK;
}
