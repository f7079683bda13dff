// The entry of `velmor`.
//
// The start-up words are read from the second word on and only up to the
// first word that begins with "-log": "-trcon", "-trcinit" and "-trcvl"
// switch tracing, "-flag" with a number sets a bit of the option word, the
// rest is Tk's. The "-log" word names the log file in the rest of the word
// or in the next word; it is created anew with its header line. Every word
// then goes unchanged to Tk's standard main, which runs a script file when
// the first word names one. The program's path is not rewritten: on this
// platform "\" is an ordinary character of a file name. Tk's console is not
// created: it would take over standard input and output.
#include <signal.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "crash_layer.h"
#include "globals.h"
#include "platform.h"
#include "startup.h"
#include "trace.h"

namespace {

struct TraceWord {
  const char* word;
  uint32_t flags;
};
const TraceWord kTraceWords[] = {{"-trcon", 0x69}, {"-trcinit", 0x469}, {"-trcvl", 0xE0}};

// The log file's path, or null; `argv[i]` is the word that begins with "-log".
const char* logPathOf(int argc, char** argv, int i) {
  if (argv[i][4] != '\0') return argv[i] + 4;
  return i + 1 < argc ? argv[i + 1] : nullptr;
}

void readStartupWords(int argc, char** argv) {
  vtiOptionFlags = 0;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strncmp(word, "-log", 4) == 0) {
      const char* path = logPathOf(argc, argv, i);
      if (!path) return;
      // A log file that cannot be created is skipped without a message.
      if (FILE* log = std::fopen(path, "w")) {
        std::fprintf(log, "*********** VELMOR LOG FILE FOR VERSION %s ***********\n", kLogVersion);
        std::fclose(log);
        vtiLogFileName = path;
      }
      return;
    }
    for (const TraceWord& t : kTraceWords)
      if (std::strcmp(word, t.word) == 0) trcControl(t.flags);
    if (std::strncmp(word, "-flag", 5) == 0) vtiOptionFlags |= vtiOptionBit(word + 5);
  }
}

void raiseSegmentationFault() { raise(SIGSEGV); }

}  // namespace

int main(int argc, char** argv) {
  Tcl_SetPanicProc(vtiPanic);
  std::setlocale(LC_ALL, "C");
  readStartupWords(argc, argv);
  crash_layer_install(vtiCrashHandler);
  vtiDeliberateFault = raiseSegmentationFault;
  Tk_Main(argc, argv, vtiAppInit);
  return 0;
}
