// The class-file reader in process: class files from tests/fixtures/classes
// (javac's and hand-made ones, see make_classes.sh there) are read through
// ReadClassFile with the real writer writing its single stream into a
// scratch file; the tests compare the records, the symbol table and the
// messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "class_pool.h"
#include "class_reader.h"
#include "classes.h"
#include "decl_state.h"
#include "import_requests.h"
#include "options.h"
#include "pool.h"
#include "run_state.h"
#include "symtab.h"
#include "types.h"
#include "writer.h"
#include "writer_state.h"

namespace {

using namespace jv;
using Lines = std::vector<std::string>;

const std::string kFixtures = CLASS_FIXTURES;

class ClassReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_release();
    st_init_once();
    st_init();
    reset_options();
    glbMsgLevel = 2;
    glbFirstProcessing = 1;
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
    glbClassPath = "";
    glbPackagePath = "";
    sem_parse_init();
    javInitBuiltins();
    jav_import_requests.clear();
    gen = VdbWriterState{};
    out_ = std::tmpfile();
    glbOutFile = out_;
    gen_init(0, nullptr, 1);
    gen_init(0, nullptr, 0);
  }
  void TearDown() override {
    glbOutFile = stdout;
    std::fclose(out_);
    gen = VdbWriterState{};
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
    reset_options();
  }

  // Reads the fixture `rel` (a path under the fixtures) as a class file.
  defn* read(const std::string& rel) {
    std::string path = kFixtures + "/" + rel;
    int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    struct stat st {};
    ::fstat(fd, &st);
    defn* klass = ReadClassFile(path.c_str(), nullptr, fd, static_cast<uint32_t>(st.st_size), 0);
    ::close(fd);
    return klass;
  }

  // Everything written to the single stream so far.
  Lines lines() {
    std::fflush(out_);
    std::rewind(out_);
    Lines out;
    char buffer[8192];
    std::string text;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out_)) > 0) text.append(buffer, n);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  FILE* out_ = nullptr;
  StreamCapture messages;
};

TEST_F(ClassReaderTest, Explore) {
  defn* k = read("v8/q/Util.class");
  ASSERT_NE(k, nullptr);
  for (auto& l : lines()) std::printf("%s\n", l.c_str());
  std::string m = messages.text();
  std::printf("MSG: %s\n", m.c_str());
  for (auto& r : jav_import_requests) std::printf("REQ %s\n", r.c_str());
}

}  // namespace
