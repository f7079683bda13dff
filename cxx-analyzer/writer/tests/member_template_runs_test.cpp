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

// The conversion function template's body is written once, like any member
// defined in its class: its own definition does not write it again inside
// its block; and its kind is a function's, though its name begins with '@'
// like a constructor's.
TEST(MemberTemplateRuns, ConversionFunctionTemplateBodyIsNotNestedInItself) {
  RunScratch scratch("");
  scratch.write("src/conv.cpp", "class P { public: template <typename T> operator T() { return T(); } };\n");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-o../out.vdb", "conv.cpp"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string db = scratch.read("out.vdb");
  const std::string body = "Gi #P::#n@T(#A#E)\n^\nSk 32\nSl 1.49\n{^\nIf #P::#n@T(#A#E)\n";
  EXPECT_NE(db.find(body), std::string::npos) << db;
  EXPECT_EQ(db.find("Sk 33"), std::string::npos) << db;
  size_t blocks = 0;
  for (size_t at = db.find("{^"); at != std::string::npos; at = db.find("{^", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 1u) << db;
}

}  // namespace
