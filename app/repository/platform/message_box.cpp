// Message boxes, beeps and the fatal boxes of the repository (see platform.h).
//
// A box is one line "caption: text" on standard error and in the log file; a
// text that already ends in a line break gets no second one. The serious-error
// box reads its answer from the terminal, and only from a terminal: a program
// run by a script must never wait for input nobody will give.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fatal.h"
#include "platform.h"

namespace {

VtiBeepProc gBeep = nullptr;
VtiSeriousChooser gSeriousChooser = nullptr;

void writeBoth(const std::string& text) {
  std::string line = text;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  vtiLogAppend("%s", line.c_str());
}

SeriousChoice askOnTerminal(const char* text) {
  if (!isatty(STDIN_FILENO)) return SeriousChoice::Abort;
  for (;;) {
    std::fputs("Abort, Retry or Ignore? [a/r/i] ", stderr);
    std::fflush(stderr);
    char answer[64];
    if (!std::fgets(answer, sizeof answer, stdin)) return SeriousChoice::Abort;
    switch (std::tolower(static_cast<unsigned char>(answer[0]))) {
      case 'a': return SeriousChoice::Abort;
      case 'r': return SeriousChoice::Retry;
      case 'i': return SeriousChoice::Ignore;
      default: break;
    }
    (void)text;
  }
}

}  // namespace

void vtiMessageBox(const char* caption, const char* text) { writeBoth(std::string(caption) + ": " + text); }

void vtiSetBeep(VtiBeepProc beep) { gBeep = beep; }

void vtiBeep() {
  if (gBeep) gBeep();
}

void vtiSetSeriousChooser(VtiSeriousChooser chooser) { gSeriousChooser = chooser; }

SeriousChoice vtiSeriousErrorBox(const char* text) {
  vtiBeep();
  vtiMessageBox(kSeriousCaption, text);
  SeriousChoice choice = gSeriousChooser ? gSeriousChooser(text) : askOnTerminal(text);
  if (choice == SeriousChoice::Abort) vtiFatalErrorPath();
  return choice;
}

void vtiFatalBox(const char* caption, const char* text) {
  vtiMessageBox(caption, text);
  std::exit(1);
}

void vtiFatalText(const char* text) {
  writeBoth(text);
  std::exit(1);
}

void vdsMemoryOverflow(const char* operation, size_t bytes) {
  char text[160];
  std::snprintf(text, sizeof text, "Memory overflow (%s) allocating %zu bytes", operation, bytes);
  vtiFatalBox(kFatalCaption, text);
}
