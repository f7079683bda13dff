// The application's platform layer: what the system asks of the window
// system's message boxes, beeps, printer services and crash handling, on
// Linux and without Tk, so that the Tcl package links it as well as `velmor`.
//
// A message box writes its caption, ": " and its text to standard error and
// appends the same to the log file when one is set. The beep is whatever the
// program installed (Tk's bell once a display is open), otherwise nothing. A
// serious error asks Abort, Retry or Ignore on the terminal; without one it
// answers Abort, and Abort takes the fatal-error path: the crash files with
// code 0, then exit 1.
//
// The crash handler writes the crash file "velmor.dmp" (the text report of
// the shared crash layer) and beside it PATH.txt holding "Fatal Error %x"
// with the signal number in hexadecimal and the dump message; the crash box
// goes to standard error with write() only, and the process ends with 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crash_report.h"

constexpr const char* kSeriousCaption = "Velmor: Serious Error";
constexpr const char* kErrorCaption = "Error in Velmor";
constexpr const char* kPanicCaption = "Fatal Error in Velmor";
constexpr const char* kCrashFileName = "velmor.dmp";

// ---- message boxes and beeps (message_box.cpp) ----

void vtiMessageBox(const char* caption, const char* text);
using VtiBeepProc = void (*)();
void vtiSetBeep(VtiBeepProc beep);
void vtiBeep();

enum class SeriousChoice { Abort, Retry, Ignore };
// The serious-error box. Abort does not come back: it takes the fatal-error
// path. Retry and Ignore are the caller's to act on.
SeriousChoice vtiSeriousErrorBox(const char* text);
// The seam through which tests (and nothing else) answer the box; null
// restores the terminal question.
using VtiSeriousChooser = SeriousChoice (*)(const char* text);
void vtiSetSeriousChooser(VtiSeriousChooser chooser);

// ---- crash handling (crash_files.cpp) ----

// The dump message of the last crash file written ("Please submit %s to
// Velmor\n" and the frame lines), empty until one was written.
extern char vtiDumpMessage[1024];
// The crash layer's handler of `velmor` (signal context: write() only).
void vtiCrashHandler(const CrashInfo& crash);
// The fatal-error path without a signal: the crash files with code 0, the
// crash box, exit 1.
[[noreturn]] void vtiFatalErrorPath();

// The Tcl panic procedure: the message under "Fatal Error in Velmor", a
// debugger (when one is attached) gets control, exit 1.
[[noreturn]] void vtiPanic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- printer and font services (printers.cpp) ----

// The common-dialog error names; null for a code outside the table.
const char* winCommDlgErrorName(uint32_t code);
constexpr uint32_t kPdErrNoDefaultPrn = 0x1008;
constexpr uint32_t kCfErrNoFonts = 0x2001;

struct PrinterCaps {
  int widthMm;
  int heightMm;
  int colorBits;
};
// " %d " three times: width, height, colour bits.
std::string winPrinterCapsText(const PrinterCaps& caps);
// The printers the system knows, the default first; empty without any.
struct PrinterEntry {
  std::string name;
  bool isDefault;
};
std::vector<PrinterEntry> winListPrinters();
// The capabilities of a named printer (its default media in millimetres, 24
// colour bits for a colour printer, else 1); false when it is unknown.
bool winPrinterCaps(const std::string& name, PrinterCaps* caps);

struct FontChoice {
  std::string face;
  int tenthsOfPoint;
  int weight;
  int italic;
  int underline;
  int strikeOut;
};
// "{", face, "} ", then " %d " for size, weight, italic, underline, strike-out.
std::string winFontText(const FontChoice& font);
