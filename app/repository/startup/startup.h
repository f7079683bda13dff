// The program `velmor`: its entry, its application init procedure and the
// commands that only the program registers (the display's, the dialogs'), on
// top of the repository's Tcl package code, which it links in.
//
// Start-up: main() installs the panic hook and the C locale, reads the
// start-up words up to the first word that begins with "-log", creates the
// log file, stands up the crash layer and hands every word unchanged to Tk's
// standard main with vtiAppInit. vtiAppInit brings up Tcl, Tk, Tcldot and
// Tkspline, registers the commands and evaluates the built-in start-up
// script, which sources "vlmrq7" from the "tcl" directory beside the
// program's own directory. Every failure there is shown as "Error in Velmor"
// and ends the process with 1.
#pragma once

#include <tk.h>

#include <cstdint>

// The version texts of the log header.
constexpr const char* kLogVersion = "Sep 17 2015";

int vtiAppInit(Tcl_Interp* interp);
// The whole registration: schema, display, dialogs, the repository's table,
// profile. Returns 0.
int vtiRegisterCommands(Tcl_Interp* interp);

// The print and font dialogs and winBreak (dialogs.cpp).
void winRegisterCommands(Tcl_Interp* interp);
// The common-dialog error of `code` as the command's answer: code 0 is a
// cancel (empty, OK), any other an error naming it.
int winCommDlgError(Tcl_Interp* interp, uint32_t code);

// The package "Tkspline": the canvas smooth method "spline" (tkspline.cpp).
int Tkspline_Init(Tcl_Interp* interp);
