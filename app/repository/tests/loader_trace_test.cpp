// The trace switch and its file. The trace path is chosen once per process,
// so each scenario runs in a child process of its own and the test reads the
// files it left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "repo_fixture.h"
#include "trace.h"

namespace {

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char shared[] = "/tmp/velmor-trace-shared-XXXXXX";
    char cwd[] = "/tmp/velmor-trace-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(shared), nullptr);
    ASSERT_NE(mkdtemp(cwd), nullptr);
    sharedDir = shared;
    cwdDir = cwd;
  }
  void TearDown() override {
    for (const std::string& d : {sharedDir, cwdDir}) {
      std::remove((d + "/vlmr.trc").c_str());
      rmdir(d.c_str());
    }
  }

  // Runs a scenario in a child process with the two directories in place.
  template <typename Scenario>
  void inChild(Scenario scenario) {
    std::string shared = sharedDir, cwd = cwdDir;
    EXPECT_EXIT(
        {
          trcSharedDir = shared.c_str();
          if (chdir(cwd.c_str()) != 0) std::exit(2);
          scenario();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }

  std::string sharedDir, cwdDir;
};

const std::regex kHeader(R"(########## Trace Run by Version Dec 17 2014 at \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\n)");

}  // namespace

TEST_F(TraceTest, CommandTracingWritesHeadersAndTheOffLine) {
  inChild([] {
    trcControl(0x869);
    trcWrite("one\n");
    trcControl(2048);
    if (trcFlags != 0) std::exit(3);
    trcWrite("while off\n");  // writing is the caller's decision; the file stays
    trcControl(0x869);        // a second switch-on appends a second header
    trcWrite("two\n");
  });
  std::string text = readFile(sharedDir + "/vlmr.trc");
  std::string header = R"(########## Trace Run by Version Dec 17 2014 at \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\n)";
  EXPECT_TRUE(std::regex_match(text, std::regex(header + "one\n########## Trace Turned Off ###########\nwhile off\n" +
                                                header + "two\n")))
      << text;
  struct stat st;
  ASSERT_EQ(stat((sharedDir + "/vlmr.trc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(access((cwdDir + "/vlmr.trc").c_str(), F_OK), 0);
}

TEST_F(TraceTest, TracingSwitchedOnAtStartUpIsNotSwitchedOff) {
  inChild([] {
    trcControl(0x69);  // kept open, unbuffered
    trcWrite("kept\n");
    trcControl(1024);
    if (trcFlags != 0x69) std::exit(3);
    trcWrite("still on\n");
  });
  std::string text = readFile(sharedDir + "/vlmr.trc");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, kHeader)) << text;
  EXPECT_EQ(m.suffix().str(), "kept\nstill on\n");
}

TEST_F(TraceTest, AFileAlreadyInTheSharedDirectoryIsLeftAloneAndTheTraceGoesHere) {
  std::ofstream(sharedDir + "/vlmr.trc") << "planted\n";
  inChild([] {
    trcControl(0x869);
    trcWrite("here\n");
    if (std::string(trcPath()).find("velmor-trace-cwd-") == std::string::npos) std::exit(3);
  });
  EXPECT_EQ(readFile(sharedDir + "/vlmr.trc"), "planted\n");
  std::string text = readFile(cwdDir + "/vlmr.trc");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, kHeader)) << text;
  EXPECT_EQ(m.suffix().str(), "here\n");
}

TEST_F(TraceTest, WithoutTheFileBitNothingIsWritten) {
  inChild([] {
    trcControl(0x800);
    trcWrite("nowhere\n");
    if (*trcPath() != '\0') std::exit(3);
  });
  EXPECT_NE(access((sharedDir + "/vlmr.trc").c_str(), F_OK), 0);
  EXPECT_NE(access((cwdDir + "/vlmr.trc").c_str(), F_OK), 0);
}
