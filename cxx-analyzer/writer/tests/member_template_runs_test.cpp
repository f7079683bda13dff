// A member function template of a class writes the class's conversion
// functions with it; a conversion function template defined in its class is
// one of them, and writing it must not enter its class again without end
// (found in boost/contract/old.hpp by bench/analyzer/cxx_headers.sh).
#include <gtest/gtest.h>

#include <string>

#include "run_support.h"

namespace {

TEST(MemberTemplateRuns, ConversionFunctionTemplateInItsClassIsWrittenOnce) {
  RunScratch scratch("");
  scratch.write("src/conv.cpp",
                "template <typename T> class Q { };\n"
                "class O { public: template <typename T> operator Q<T>() { return Q<T>(); } };\n"
                "class P { public: template <typename T> operator T() { return T(); } };\n"
                "int after;\n");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-o../out.vdb", "conv.cpp"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("fatal"), std::string::npos) << run.out;
  std::string db = scratch.read("out.vdb");
  EXPECT_NE(db.find("Gv ./after"), std::string::npos) << db;
}

}  // namespace
