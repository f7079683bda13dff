// Statement findings through velmor-java's -genqcf: what the metrics file
// of a source reports, over fixtures that javac compiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "java_runner.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of the one metrics file in `dir` that begin with `start`.
Lines metrics_lines(const std::string& dir, const std::string& start) {
  Lines out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::istringstream in(read_file(entry.path()));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(start, 0) == 0) out.push_back(line);
  }
  return out;
}

// An explicit constructor invocation (`this(1)`, `super(2)`, `o.super(4)`,
// `new Outer().super(5)`) has no result to discard; a call of a method
// with a result, through super or not, and an instance creation as a
// statement drop theirs.
TEST(FindingsRun, OnlyResultsAreDiscarded) {
  Scratch scratch;
  const std::string name = "ConstructorInvocations.java";
  write_file(scratch.path(name), read_file("tests/fixtures/" + name));
  std::filesystem::create_directory(scratch.path("qcf"));
  JavaRun run = run_java(scratch, {"-o" + scratch.path("out.vdb"), "-genqcf" + scratch.path("qcf"), name});
  ASSERT_EQ(run.status, 0) << run.all;
  EXPECT_EQ(metrics_lines(scratch.path("qcf"), "{StmtExpRet "),
            (Lines{"{StmtExpRet 11 26 11 29}",    // f();
                   "{StmtExpRet 12 21 12 24}",    // super.f();
                   "{StmtExpRet 12 30 12 34}"}))  // new A(1);
      << run.all;
}

}  // namespace
