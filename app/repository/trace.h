// Trace switch and option word of the application.
//
// Tracing is a flags word plus one trace file, "vlmr.trc". The file is made
// the first time tracing is switched on with bit 0x20, in the shared temp
// directory when that works and otherwise in the current directory; its path
// is then kept for the rest of the process. With bit 0x40 every write opens
// the file for appending and closes it again, so the file survives a crash
// intact; without it the file stays open, unbuffered, until process exit.
//
// The option word collects the "-flag N" switches of the command line and of
// the trace command; the loader reads bit 0 of it.
#pragma once

#include <cstdint>

// Trace flag bits.
constexpr uint32_t kTrcOpenFile = 0x20;    // create the trace file when switched on
constexpr uint32_t kTrcCloseEach = 0x40;   // close the file after every write
constexpr uint32_t kTrcByCommand = 0x800;  // switched on by a command: may be switched off
// Values of trcControl that switch tracing off rather than on.
constexpr uint32_t kTrcOffInit = 1024;     // the loader's initialisation
constexpr uint32_t kTrcOffCommand = 2048;  // the trace command

extern uint32_t trcFlags;
extern uint32_t vtiOptionFlags;

// Directory that stands for the platform's shared temp directory ("/tmp"
// unless changed, which tests do so that they never touch the real one).
extern const char *trcSharedDir;

// The deliberate fault that the trace command's word "Error" raises, to test
// the crash handler. A program sets it once its crash handler stands; it
// stays null in the Tcl package, where the word does nothing.
extern void (*vtiDeliberateFault)();

void trcControl(uint32_t flags);
void trcWrite(const char *text);
void trcClose();

// The chosen trace file's path, "" while none has been chosen.
const char *trcPath();
