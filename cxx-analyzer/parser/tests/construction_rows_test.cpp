// Constructions, calls and conversion records through the analyzer: each
// row a small source text run through the build with the recording writer,
// and the calls and quality-check records it must (and must not) write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_run.h"

namespace {

// The "gen_call" and "qcm_info" lines that the analyzer writes for `source`
// (saved as `name`) with `options`.
std::vector<std::string> calls_and_records(const std::string& source, const std::string& options,
                                           const std::string& name) {
  // "qcm_info" has no space after it because the expected records continue the word, as in
  // "qcm_info1 InitA0".
  return run_recording(source, options, name).named({"gen_call ", "qcm_info"});
}

// In an expected gen_call line, the called function comes first (@X for the constructor of X, ~X
// for its destructor), then the caller, with "-" for file level. The position at the end is
// line:column, the column counted from 0: in "X x;" the name stands at column 2, hence 2:2.
struct Row {
  const char* what;
  const char* source;
  const char* options;
  std::vector<std::string> lines;  // exactly these calls and records, in order
};

// All rows of one call share `name`, while each row brings its own options.
void check_rows(const std::vector<Row>& rows, const std::string& name) {
  for (const Row& row : rows) {
    std::vector<std::string> got = calls_and_records(row.source, row.options, name);
    std::string all;
    for (const std::string& l : got) all += "    " + l + "\n";
    // The two lists are compared whole, so one call too many fails a row just as a missing one
    // does, and an empty list asserts that nothing is written. A failed row does not stop the rows
    // after it.
    EXPECT_EQ(got, row.lines) << row.what << "\n  got:\n" << all;
  }
}

// The nesting row puts C0 four levels below C4 and five below C5, so `four` gives a call and
// `five` none. In the new and delete row, `new Y` at column 38 gives two identical lines, one for
// each X member of Y, and `delete p` is recorded at column 63, the semicolon after it.
TEST(ConstructionRows, VariablesOfClassType) {
  check_rows(
      {
          {"a default constructor is called for a variable, at file level and in a function",
           "class X { public: X(); };\n"
           "X x;\n"
           "void f() { X lx; }\n",
           "-c11",
           {"gen_call @X - 0 2:2", "gen_call @X f 0 3:13"}},
          {"extern, typedef names, pointers and references build nothing",
           "class X { public: X(); };\n"
           "extern X ex;\n"
           "typedef X T;\n"
           "X *p;\n",
           "-c11",
           {}},
          {"a class without constructor builds its members of class type, in order",
           "class A { public: A(); };\n"
           "class B { public: B(); };\n"
           "class Y { A a; int n; A *p; B b; };\n"
           "Y y;\n",
           "-c11",
           {"gen_call @A - 0 4:2", "gen_call @B - 0 4:2"}},
          {"a class whose members build nothing builds nothing",
           "struct P { int a; char *s; };\n"
           "P p;\n",
           "-c11",
           {}},
          {"nested classes without constructors: the budget reaches four levels, not five",
           "struct C0 { C0(); };\n"
           "struct C1 { C0 m; }; struct C2 { C1 m; }; struct C3 { C2 m; };\n"
           "struct C4 { C3 m; }; struct C5 { C4 m; };\n"
           "C4 four;\n"
           "C5 five;\n",
           "-c11",
           {"gen_call @C0 - 0 4:3"}},
          {"new constructs on its placement; a class without constructor builds its members; delete of a class "
           "without destructor records nothing",
           "struct X { X(); ~X(); };\n"
           "struct Y { X a; X b; };\n"
           "char buf[64];\n"
           "void t() { X *p = new (buf) X; Y *q = new Y; delete q; delete p; }\n",
           "-c11",
           {"gen_call @X t 0 4:18", "gen_call @X t 0 4:38", "gen_call @X t 0 4:38", "gen_call ~X t 0 4:63"}},
          {"C declares, it does not construct",
           "struct X { int a; };\n"
           "struct X x;\n",
           "",
           {}},
      },
      "t.cpp");
}

// A record holds two positions, the name and the semicolon that ends the declaration: for `int
// a[10] = {0};` these are 1:4 and 1:15. The arrays without a dimension, c and t, take their size
// from the initializer, so there is no shortfall to record for them.
TEST(ConstructionRows, ArrayInitializers) {
  check_rows(
      {
          {"one zero for ten elements, two for three, a string for ten",
           "int a[10] = {0};\n"
           "int b[3] = {1, 2};\n"
           "int c[] = {1, 2, 3};\n"
           "char s[10] = \"abc\";\n"
           "char t[] = \"abc\";\n",
           "",
           {"qcm_info1 InitA0 1:4 1:15 a", "qcm_info1 InitAPartial 2:4 2:17 b", "qcm_info1 InitAPartial 4:5 4:18 s"}},
          {"a double initializing an int writes no conversion record",
           "int i = 3.5;\n"
           "unsigned u = -1;\n",
           "",
           {}},
      },
      "t.c");
}

}  // namespace
