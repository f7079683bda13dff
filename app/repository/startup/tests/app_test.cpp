// The platform layer and the dialogs' texts of `velmor`: the common-dialog
// error table, the printer and font texts, the panic hook and the
// serious-error box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "platform.h"
#include "startup.h"

namespace {

// One expected answer: the code handed to winCommDlgError and the name that must end its error
// text.
struct DialogErrorCase {
  uint32_t code;
  const char* name;
};

// The last two rows hold codes without a name: 0x000C follows the last low code 0x000B, and 0x1000
// precedes 0x1001. Code 0 is left out because it answers TCL_OK.
const DialogErrorCase kDialogErrors[] = {
    {0x0001, "CDERR_STRUCTSIZE"},       {0x0002, "CDERR_INITIALIZATION"},  {0x0003, "CDERR_NOTEMPLATE"},
    {0x0004, "CDERR_NOHINSTANCE"},      {0x0005, "CDERR_LOADSTRFAILURE"},  {0x0006, "CDERR_FINDRESFAILURE"},
    {0x0007, "CDERR_LOADRESFAILURE"},   {0x0008, "CDERR_LOCKRESFAILURE"},  {0x0009, "CDERR_MEMALLOCFAILURE"},
    {0x000A, "CDERR_MEMLOCKFAILURE"},   {0x000B, "CDERR_NOHOOK"},          {0xFFFF, "CDERR_DIALOGFAILURE"},
    {0x1001, "PDERR_SETUPFAILURE"},     {0x1002, "PDERR_PARSEFAILURE"},    {0x1003, "PDERR_RETDEFFAILURE"},
    {0x1004, "PDERR_LOADDRVFAILURE"},   {0x1005, "PDERR_GETDEVMODEFAIL"},  {0x1006, "PDERR_INITFAILURE"},
    {0x1007, "PDERR_NODEVICES"},        {0x1008, "PDERR_NODEFAULTPRN"},    {0x1009, "PDERR_DNDMMISMATCH"},
    {0x100A, "PDERR_CREATEICFAILURE"},  {0x100B, "PDERR_PRINTERNOTFOUND"}, {0x2001, "CFERR_NOFONTS"},
    {0x2002, "CFERR_MAXLESSTHANMIN"},   {0x3001, "FNERR_SUBCLASSFAILURE"}, {0x3002, "FNERR_INVALIDFILENAME"},
    {0x3003, "FNERR_BUFFERTOOSMALL"},   {0x000C, "unknown error"},         {0x1000, "unknown error"},
};

TEST(CommDlgError, EveryCodeOfTheTableAndAnUnknownOne) {
  Tcl_Interp* interp = Tcl_CreateInterp();
  for (const DialogErrorCase& c : kDialogErrors) {
    // All rows share the same checks, so a failure names its row through this trace.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(winCommDlgError(interp, c.code), TCL_ERROR);
    EXPECT_EQ(std::string(Tcl_GetStringResult(interp)), std::string("Win32 internal error: ") + c.name);
  }
  // Plants a known old result, so the empty text below shows that code 0 clears it.
  Tcl_SetResult(interp, const_cast<char*>("left over"), TCL_STATIC);
  EXPECT_EQ(winCommDlgError(interp, 0), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "");
  Tcl_DeleteInterp(interp);
}

TEST(DialogTexts, PrinterAndFont) {
  EXPECT_EQ(winPrinterCapsText({210, 297, 24}), " 210  297  24 ");
  EXPECT_EQ(winPrinterCapsText({0, 0, 1}), " 0  0  1 ");
  // The braces keep a family name with a space as one Tcl list element.
  EXPECT_EQ(winFontText({"DejaVu Sans", 120, 700, 1, 0, 1}), "{DejaVu Sans}  120  700  1  0  1 ");
}

TEST(PanicDeathTest, ShowsTheMessageAndExitsWithOne) {
  // vtiPanic ends the process, so it runs in a child whose exit code and standard error are
  // checked.
  EXPECT_EXIT(vtiPanic("table %s broken at %d", "hash", 7), testing::ExitedWithCode(1),
              "Fatal Error in Velmor: table hash broken at 7");
}

SeriousChoice answerRetry(const char*) { return SeriousChoice::Retry; }
SeriousChoice answerIgnore(const char*) { return SeriousChoice::Ignore; }

TEST(SeriousError, RetryAndIgnoreComeBackToTheCaller) {
  vtiSetSeriousChooser(answerRetry);
  EXPECT_EQ(vtiSeriousErrorBox("page file lost"), SeriousChoice::Retry);
  vtiSetSeriousChooser(answerIgnore);
  EXPECT_EQ(vtiSeriousErrorBox("page file lost"), SeriousChoice::Ignore);
  // The chooser outlives this test. Left in place, it would pass to the child forked in the abort
  // test, and the box would return there instead of exiting.
  vtiSetSeriousChooser(nullptr);
}

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

int modeOf(const std::string& path) {
  struct stat st;
  // The mask drops the file type bits. A missing file gives -1, which matches no mode.
  return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Without a terminal the box answers Abort: the crash files with code 0 and
// exit 1. The child's standard error tells where the files went.
TEST(SeriousError, AbortWithoutATerminalTakesTheFatalErrorPath) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!std::freopen("/dev/null", "r", stdin)) _exit(3);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    vtiSeriousErrorBox("page file lost");
    // Reached only if the box returns, so status 2 differs from the expected 1 and from 3 for a
    // failed redirection. _exit skips the exit handlers and stdio buffers inherited from the
    // parent.
    _exit(2);
  }
  // While the parent holds a write end open, the read loop never sees the end of the pipe.
  close(pipeFds[1]);
  std::string err;
  char buffer[512];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) err.append(buffer, size_t(got));
  close(pipeFds[0]);
  int status = 0;
  // Waiting comes after draining the pipe, since a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, std::regex("Fatal Error 0: Please submit (\\S+) to Velmor\n"))) << err;
  std::string path = m[1];
  EXPECT_NE(err.find("Velmor: Serious Error: page file lost\n"), std::string::npos) << err;
  EXPECT_EQ(modeOf(path), 0600);
  EXPECT_EQ(modeOf(path + ".txt"), 0600);
  EXPECT_EQ(firstLine(path + ".txt"), "Fatal Error 0");
  // The checks on the files are EXPECTs, so a mismatch there still reaches this removal.
  std::remove(path.c_str());
  std::remove((path + ".txt").c_str());
}

}  // namespace
