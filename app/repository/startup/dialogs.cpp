// The print and font dialogs and winBreak.
//
// The printer context is the default printer's name, found once by
// winPrnSettings and kept for the process. winPrnDialog is a small modal Tk
// dialog owned by the given window that lists the printers; on OK it answers
// the capabilities of the printer chosen in it. winFontDialog shows Tk's own
// font chooser, opened on the previous choice (Tk's default font the first
// time), and waits until it closes. Both service all events while they are
// open, as a modal dialog does, and restore the service mode afterwards.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform.h"
#include "startup.h"

namespace {

// The dialog scripts; procedures in ::velmor so that they never meet the
// user interface's names.
const char kDialogScript[] = R"script(
namespace eval ::velmor {}
proc ::velmor::printDialog {parent printers} {
    set w [expr {$parent eq "." ? ".velmorPrint" : "$parent.velmorPrint"}]
    catch {destroy $w}
    toplevel $w
    wm title $w Print
    wm transient $w [winfo toplevel $parent]
    listbox $w.printers -exportselection 0 -height [llength $printers]
    foreach p $printers { $w.printers insert end $p }
    $w.printers selection set 0
    button $w.ok -text OK -command [list set ::velmor::printDone 1]
    button $w.cancel -text Cancel -command [list set ::velmor::printDone 0]
    pack $w.printers -fill both -expand 1
    pack $w.ok $w.cancel -side left -expand 1
    wm protocol $w WM_DELETE_WINDOW [list set ::velmor::printDone 0]
    set ::velmor::printDone -1
    catch {grab $w}
    vwait ::velmor::printDone
    set chosen ""
    if {$::velmor::printDone == 1 && [llength [$w.printers curselection]]} {
        set chosen [$w.printers get [lindex [$w.printers curselection] 0]]
    }
    catch {grab release $w}
    destroy $w
    return [list $::velmor::printDone $chosen]
}
proc ::velmor::fontDialog {parent font} {
    set ::velmor::fontChosen ""
    tk fontchooser configure -parent $parent -font $font \
        -command [list set ::velmor::fontChosen]
    tk fontchooser show
    set w $::tk::fontchooser::S(W)
    if {[winfo exists $w]} { tkwait window $w }
    tk fontchooser configure -command {}
    return $::velmor::fontChosen
}
)script";

std::string gPrinter;                      // the kept printer context
std::string gFontChoice = "TkDefaultFont";  // the kept font choice

// Runs `script` with every event serviced, restoring the previous mode.
int evalModal(Tcl_Interp* interp, Tcl_Obj* script) {
  int previous = Tcl_SetServiceMode(TCL_SERVICE_ALL);
  Tcl_IncrRefCount(script);
  int code = Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL);
  Tcl_DecrRefCount(script);
  Tcl_SetServiceMode(previous);
  return code;
}

// The named window, or an error with Tk's own message; no word names "".
int ownerWindow(Tcl_Interp* interp, int argc, const char* argv[], const char** path) {
  *path = argc > 1 ? argv[1] : "";
  Tk_Window main = Tk_MainWindow(interp);
  if (!main) return TCL_ERROR;
  return Tk_NameToWindow(interp, *path, main) ? TCL_OK : TCL_ERROR;
}

int answerCaps(Tcl_Interp* interp, const PrinterCaps& caps) {
  Tcl_ResetResult(interp);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(winPrinterCapsText(caps).c_str(), -1));
  return TCL_OK;
}

int winPrnSettingsCmd(ClientData, Tcl_Interp* interp, int, const char*[]) {
  Tcl_ResetResult(interp);
  if (gPrinter.empty()) {
    for (const PrinterEntry& p : winListPrinters())
      if (p.isDefault) gPrinter = p.name;
    if (gPrinter.empty()) return TCL_ERROR;
  }
  PrinterCaps caps;
  if (!winPrinterCaps(gPrinter, &caps)) return TCL_ERROR;
  return answerCaps(interp, caps);
}

int winPrnDialogCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  const char* path;
  if (ownerWindow(interp, argc, argv, &path) != TCL_OK) return TCL_ERROR;
  std::vector<PrinterEntry> printers = winListPrinters();
  if (printers.empty()) return winCommDlgError(interp, kPdErrNoDefaultPrn);
  Tcl_Obj* names = Tcl_NewListObj(0, nullptr);
  for (const PrinterEntry& p : printers) Tcl_ListObjAppendElement(nullptr, names, Tcl_NewStringObj(p.name.c_str(), -1));
  Tcl_Obj* script = Tcl_NewListObj(0, nullptr);
  Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj("::velmor::printDialog", -1));
  Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj(path, -1));
  Tcl_ListObjAppendElement(nullptr, script, names);
  if (evalModal(interp, script) != TCL_OK) return TCL_ERROR;
  Tcl_Obj* answer = Tcl_GetObjResult(interp);
  Tcl_Obj *done, *chosen;
  int ok = 0;
  if (Tcl_ListObjIndex(interp, answer, 0, &done) != TCL_OK || Tcl_ListObjIndex(interp, answer, 1, &chosen) != TCL_OK ||
      Tcl_GetIntFromObj(interp, done, &ok) != TCL_OK)
    return TCL_ERROR;
  if (ok != 1) return winCommDlgError(interp, 0);
  PrinterCaps caps;
  if (!winPrinterCaps(Tcl_GetString(chosen), &caps)) return winCommDlgError(interp, 0x100B);
  return answerCaps(interp, caps);
}

// The font text of a Tk font description.
int answerFont(Tcl_Interp* interp, const std::string& description) {
  Tcl_Obj* script = Tcl_NewListObj(0, nullptr);
  for (const char* word : {"font", "actual"}) Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj(word, -1));
  Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj(description.c_str(), -1));
  Tcl_IncrRefCount(script);
  int code = Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL);
  Tcl_DecrRefCount(script);
  if (code != TCL_OK) return TCL_ERROR;
  Tcl_Obj* actual = Tcl_GetObjResult(interp);
  Tcl_IncrRefCount(actual);
  auto field = [&](const char* key) -> std::string {
    Tcl_Obj* value = nullptr;
    Tcl_DictObjGet(nullptr, actual, Tcl_NewStringObj(key, -1), &value);
    return value ? Tcl_GetString(value) : "";
  };
  FontChoice font{field("-family"), 0, field("-weight") == "bold" ? 700 : 400, field("-slant") == "italic",
                  field("-underline") == "1", field("-overstrike") == "1"};
  double size = std::atof(field("-size").c_str());
  if (size < 0) {
    // A size in pixels: Tk's scaling is pixels per point.
    double scaling = 1.0;
    if (Tcl_Eval(interp, "tk scaling") == TCL_OK) Tcl_GetDoubleFromObj(nullptr, Tcl_GetObjResult(interp), &scaling);
    size = -size / (scaling > 0 ? scaling : 1.0);
  }
  font.tenthsOfPoint = int(std::lround(size * 10));
  Tcl_DecrRefCount(actual);
  Tcl_ResetResult(interp);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(winFontText(font).c_str(), -1));
  return TCL_OK;
}

int winFontDialogCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  const char* path;
  if (ownerWindow(interp, argc, argv, &path) != TCL_OK) return TCL_ERROR;
  if (Tcl_Eval(interp, "llength [font families]") != TCL_OK) return TCL_ERROR;
  int families = 0;
  Tcl_GetIntFromObj(nullptr, Tcl_GetObjResult(interp), &families);
  if (families == 0) return winCommDlgError(interp, kCfErrNoFonts);
  Tcl_Obj* script = Tcl_NewListObj(0, nullptr);
  Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj("::velmor::fontDialog", -1));
  Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj(path, -1));
  Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj(gFontChoice.c_str(), -1));
  if (evalModal(interp, script) != TCL_OK) return TCL_ERROR;
  std::string chosen = Tcl_GetStringResult(interp);
  // Closed without OK: a cancel.
  if (chosen.empty()) return winCommDlgError(interp, 0);
  gFontChoice = chosen;
  return answerFont(interp, chosen);
}

int winBreakCmd(ClientData, Tcl_Interp* interp, int, const char*[]) {
  Tcl_ResetResult(interp);
  return TCL_OK;
}

}  // namespace

int winCommDlgError(Tcl_Interp* interp, uint32_t code) {
  Tcl_ResetResult(interp);
  if (code == 0) return TCL_OK;
  const char* name = winCommDlgErrorName(code);
  std::string text = std::string("Win32 internal error: ") + (name ? name : "unknown error");
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
  return TCL_ERROR;
}

void winRegisterCommands(Tcl_Interp* interp) {
  Tcl_Eval(interp, kDialogScript);
  Tcl_ResetResult(interp);
  Tcl_CreateCommand(interp, "winPrnDialog", winPrnDialogCmd, nullptr, nullptr);
  Tcl_CreateCommand(interp, "winPrnSettings", winPrnSettingsCmd, nullptr, nullptr);
  Tcl_CreateCommand(interp, "winFontDialog", winFontDialogCmd, nullptr, nullptr);
  Tcl_CreateCommand(interp, "winBreak", winBreakCmd, nullptr, nullptr);
}
