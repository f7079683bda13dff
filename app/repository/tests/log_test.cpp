// The log file: lines are appended only while a log path is set.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "fatal.h"
#include "globals.h"
#include "gtest/gtest.h"

// Appends formatted lines with the log path empty, set and emptied again, then reads the file to
// see that just the middle two arrived. The path is a global, so both tests clear it before they
// end, lest later tests write there.
TEST(LogFile, LinesAreAppendedOnlyWhileAPathIsSet) {
  // The process id keeps test runs at the same time apart.
  std::string path = ::testing::TempDir() + "/velmor_log_test." + std::to_string(getpid()) + ".log";
  std::remove(path.c_str());
  vtiLogFileName.clear();
  vtiLogAppend("dropped %d\n", 0);
  vtiLogFileName = path;
  vtiLogAppend("Error in line %d: %s: %.70s\n", 3, "command not found", "Q bad line");
  vtiLogAppend("End of file processing, total lines: %d\n", 4);
  vtiLogFileName.clear();
  vtiLogAppend("dropped %d\n", 5);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "Error in line 3: command not found: Q bad line\n"
            "End of file processing, total lines: 4\n");
  std::remove(path.c_str());
}

TEST(LogFile, AnUnwritableLogPathIsSkipped) {
  vtiLogFileName = "/nonexistent-directory/velmor.log";
  vtiLogAppend("nothing %d\n", 1);  // no crash, no message
  vtiLogFileName.clear();
}
