// Statements through the analyzer with the recording writer: the control-
// flow nodes each function writes (in the order they are written, numbered
// from 1), the statement-style metrics, and the forward references of
// initializer elements.
//
// A node reads "gcf_node N TYPE start second end [children] condition df[...]";
// the descriptors of a node are shown as "*" each, so a row states how many a
// node carries without depending on how an expression's descriptor is built.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "recording_run.h"

namespace {

struct Recorded {
  std::vector<std::string> calls;
  std::string messages;

  std::vector<std::string> only(const std::vector<std::string>& prefixes) const {
    RecordingRun run;
    run.calls = calls;
    return run.named(prefixes);
  }
  bool has(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
  std::string all() const {
    std::string text = messages;
    for (const std::string& c : calls) text += "    " + c + "\n";
    return text;
  }
};

std::string shape(const std::string& call) {
  static const std::regex descriptor("[0-9]+@[0-9]+:[0-9]+");
  return std::regex_replace(call, descriptor, "*");
}

// Runs the recording analyzer over one source text.
Recorded record(const std::string& source, const std::string& name = "t.c", const std::vector<std::string>& options = {}) {
  std::string joined;
  for (const std::string& o : options) joined += o + " ";
  RecordingRun run = run_recording(source, joined, name);
  Recorded r;
  r.messages = run.messages;
  for (const std::string& c : run.calls) r.calls.push_back(shape(c));
  return r;
}

std::vector<std::string> flow_of(const Recorded& run) { return run.only({"gcf_"}); }

void expect_flow(const std::string& what, const Recorded& run, const std::vector<std::string>& want) {
  EXPECT_EQ(flow_of(run), want) << what << "\n  all calls:\n" << run.all();
}

// A function body of simple statements: the entry "Block" at the '{', then
// one "Block" with every statement's descriptor, written when the body ends;
// a nested block adds its statements to the outer run.
TEST(StmtFlow, RunsOfSimpleStatements) {
  expect_flow("three statements after the entry block",
              record("int g(int);\n"
                     "void f(int a, int b)\n"
                     "{\n"
                     "  a = 1;\n"
                     "  b = 2;\n"
                     "  g(a);\n"
                     "}\n"),
              {"gcf_node 1 Block 3:0 0:0 3:0 [] \"\" df[]",
               "gcf_node 2 Block 3:0 0:0 6:6 [] \"\" df[* * *]",
               "gcf_node 3 Function 3:0 0:0 7:0 [1 2] \"f\" df[]"});
  expect_flow("a nested block joins the outer run",
              record("void f(int a, int b, int c)\n"
                     "{\n"
                     "  a = 1;\n"
                     "  { b = 2; }\n"
                     "  c = 3;\n"
                     "}\n"),
              {"gcf_node 1 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 2 Block 2:0 0:0 5:7 [] \"\" df[* * *]",
               "gcf_node 3 Function 2:0 0:0 6:0 [1 2] \"f\" df[]"});
  expect_flow("an empty body: the entry block and the flush of its empty run",
              record("void f(void) { }\n"),
              {"gcf_node 1 Block 1:13 0:0 1:13 [] \"\" df[]",
               "gcf_node 2 Block 1:13 0:0 1:13 [] \"\" df[]",
               "gcf_node 3 Function 1:13 0:0 1:15 [1 2] \"f\" df[]"});
  expect_flow("a declaration with an initializer and an asm line join the run; empty statements add nothing",
              record("void f(void)\n"
                     "{\n"
                     "  ;\n"
                     "  int i = 1;\n"
                     "  __asm(\"nop\");\n"
                     "}\n",
                     "t.c", {"-gnu"}),
              {"gcf_node 1 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 2 Block 2:0 0:0 5:13 [] \"\" df[*]",
               "gcf_node 3 Function 2:0 0:0 6:0 [1 2] \"f\" df[]"});
}

// if, else and else-if chains, with the compound test of their branches.
// The entry "Block" leaves an empty run pending: a statement with nodes of
// its own after it flushes that run as a "Block" without descriptors.
TEST(StmtFlow, SelectionStatements) {
  Recorded r = record("void f(int a, int b)\n"
                 "{\n"
                 "  if (a) {\n"
                 "    b = 3;\n"
                 "  } else if (b)\n"
                 "    a = 4;\n"
                 "  if (a) b = 1; else\n"
                 "    if (b) a = 2;\n"
                 "}\n");
  expect_flow("else-if chain", r,
              {"gcf_node 1 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 2 Block 4:4 0:0 4:9 [] \"\" df[*]",
               "gcf_node 3 Block 6:4 0:0 6:9 [] \"\" df[*]",
               "gcf_node 4 If 5:9 0:0 6:9 [3] #1 df[*]",
               "gcf_node 5 IfElse 3:2 5:4 6:9 [2 -1 4] #1 df[*]",
               "gcf_node 6 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 7 Block 7:9 0:0 7:14 [] \"\" df[*]",
               "gcf_node 8 Block 8:11 0:0 8:16 [] \"\" df[*]",
               "gcf_node 9 If 8:4 0:0 8:16 [8] #1 df[*]",
               "gcf_node 10 IfElse 7:2 7:16 8:16 [7 -1 9] #1 df[*]",
               "gcf_node 11 Function 2:0 0:0 9:0 [1 6 5 10] \"f\" df[]"});
  std::vector<std::string> cmpnd = r.only({"qcm_info1 StmtCmpnd"});
  // The inner then-parts are not blocks; the first else is an else-if on the
  // ELSE line; the second else's if starts on the next line. Each record
  // ends at the token current when the statement is reduced.
  EXPECT_EQ(cmpnd, (std::vector<std::string>{"qcm_info1 StmtCmpnd 5:14 6:9 -", "qcm_info1 StmtCmpnd 7:7 7:14 -",
                                             "qcm_info1 StmtCmpnd 8:9 8:16 -", "qcm_info1 StmtCmpnd 7:16 9:0 -"}))
      << r.all();
}

// The constant condition classes: -2 for a non-zero constant, -1 for 0; a
// condition that is an assignment is suspicious.
TEST(StmtFlow, ConditionClasses) {
  Recorded r = record("void f(int a)\n"
                 "{\n"
                 "  while (1) { a = 1; }\n"
                 "  if (0) { a = 2; }\n"
                 "  do { a = 3; } while (a);\n"
                 "}\n");
  expect_flow("constant conditions", r,
              {"gcf_node 1 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 2 Block 3:14 0:0 3:19 [] \"\" df[*]",
               "gcf_node 3 While 3:2 0:0 3:21 [2] #-2 df[]",
               "gcf_node 4 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 5 Block 4:11 0:0 4:16 [] \"\" df[*]",
               "gcf_node 6 If 4:2 0:0 4:18 [5] #-1 df[]",
               "gcf_node 7 Block 5:7 0:0 5:12 [] \"\" df[*]",
               "gcf_node 8 Do 5:2 0:0 5:25 [7] #1 df[*]",
               "gcf_node 9 Function 2:0 0:0 6:0 [1 4 3 6 8] \"f\" df[]"});
  EXPECT_TRUE(r.only({"qcm_info1 StmtCmpnd"}).empty()) << r.all();
}

// switch with case and default labels, break directly in the switch and in
// a loop, continue, goto with its label.
TEST(StmtFlow, JumpsAndLabels) {
  Recorded r = record("void f(int a)\n"
                 "{\n"
                 "  switch (a) { case 1: a = 0; break; default: ; }\n"
                 "  while (a) { switch (a) { case 2: break; } if (a) break; continue; }\n"
                 "again:\n"
                 "  goto again;\n"
                 "  return;\n"
                 "}\n");
  expect_flow("switch, loop, goto", r,
              {"gcf_node 1 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 2 Case 3:15 0:0 3:21 [] \"\" df[]",
               "gcf_node 3 Block 3:30 0:0 3:35 [] \"Break\" df[]",
               "gcf_node 4 Block 3:23 0:0 3:28 [] \"\" df[*]",
               "gcf_node 5 Case 3:37 0:0 3:44 [] \"default\" df[]",
               "gcf_node 6 Switch 3:2 0:0 3:48 [2 4 3 5] \"\" df[*]",
               "gcf_node 7 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 8 Case 4:27 0:0 4:33 [] \"\" df[]",
               "gcf_node 9 Block 4:35 0:0 4:40 [] \"Break\" df[]",
               "gcf_node 10 Switch 4:14 0:0 4:42 [8 9] \"\" df[*]",
               "gcf_node 11 Block 4:51 0:0 4:56 [] \"Break\" df[]",
               "gcf_node 12 If 4:44 0:0 4:56 [11] #1 df[*]",
               "gcf_node 13 Block 4:58 0:0 4:66 [] \"Continue\" df[]",
               "gcf_node 14 While 4:2 0:0 4:68 [10 12 13] #1 df[*]",
               "gcf_node 15 Label 5:0 0:0 5:5 [] \"again\" df[]",
               "gcf_node 16 Goto 6:2 0:0 6:12 [] \"again\" df[]",
               "gcf_node 17 Return 7:2 0:0 7:8 [] \"\" df[]",
               "gcf_node 18 Function 2:0 0:0 8:0 [1 7 6 14 15 16 17] \"f\" df[]"});
  // Breaks directly in a switch are structured; the one in the loop body
  // (outside the inner switch), the continue and the goto are not.
  EXPECT_EQ(r.only({"qcm_info1 StmtNonStruc"}),
            (std::vector<std::string>{"qcm_info1 StmtNonStruc 4:51 4:56 -", "qcm_info1 StmtNonStruc 4:58 4:66 -",
                                      "qcm_info1 StmtNonStruc 6:2 6:12 -"}))
      << r.all();
}

// The for forms: the initialization "Block" and the "For" node come from
// gcf_for with the three inner positions.
TEST(StmtFlow, ForLoops) {
  Recorded r = record("void g(int);\n"
                 "void f(int a)\n"
                 "{\n"
                 "  for (a = 0; a < 3; a++) g(a);\n"
                 "  for (;;) { }\n"
                 "  for (int i = 0; i; ) { }\n"
                 "}\n",
                 "t.cpp");
  EXPECT_EQ(r.only({"gcf_for"}),
            (std::vector<std::string>{
                "gcf_for [3 4] 4:2 4:12 4:19 4:24 4:30 [2] init[*] cond[*] incr[*]",
                "gcf_for [6] 5:2 5:7 5:8 5:9 5:13 [] init[] cond[] incr[]",
                "gcf_for [7 8] 6:2 6:18 6:19 6:21 6:25 [] init[*] cond[*] incr[]"}))
      << r.all();
  EXPECT_TRUE(r.has("qcm_info1 StmtCmpnd 4:24 4:30 -")) << r.all();
  EXPECT_TRUE(r.has("gcf_node 9 Function 3:0 0:0 7:0 [1 5 3 4 6 7 8] \"f\" df[]")) << r.all();
}

// try blocks: a body of exactly one node stands alone, any other body is
// wrapped in a "Block"; handlers are "Case" nodes.
TEST(StmtFlow, TryBlocksAndHandlers) {
  Recorded r = record("void f(int a, int b)\n"
                 "{\n"
                 "  try { if (a) { b = 1; } } catch (...) { }\n"
                 "  try { a = 1; b = 2; } catch (int e) { a = e; }\n"
                 "}\n",
                 "t.cpp");
  expect_flow("wrapped and not wrapped", r,
              {"gcf_node 1 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 2 Block 3:17 0:0 3:22 [] \"\" df[*]",
               "gcf_node 3 If 3:8 0:0 3:24 [2] #1 df[*]",
               "gcf_node 4 Case 3:28 0:0 3:42 [] \"\" df[]",
               "gcf_node 5 Try 3:2 0:0 3:42 [3 4] \"\" df[]",
               "gcf_node 6 Block 2:0 0:0 2:0 [] \"\" df[]",
               "gcf_node 7 Block 4:40 0:0 4:45 [] \"\" df[*]",
               "gcf_node 8 Case 4:24 0:0 4:47 [7] \"\" df[]",
               "gcf_node 9 Block 4:2 0:0 4:22 [] \"\" df[* *]",
               "gcf_node 10 Try 4:2 0:0 4:47 [9 8] \"\" df[]",
               "gcf_node 11 Function 2:0 0:0 5:0 [1 6 5 10] \"f\" df[]"});
  EXPECT_EQ(r.only({"qcm_info1 StmtCatch"}),
            (std::vector<std::string>{"qcm_info1 StmtCatchAll 3:35 3:35 -", "qcm_info1 StmtCatchEmpty 3:28 3:42 -"}))
      << r.all();
}

// A constructor defined outside its class: the member initializers'
// descriptors form one "Block" from the ':' to the '{', in front of the
// body's nodes; a name without a definition adds nothing.
TEST(StmtFlow, MemberInitializerBlock) {
  Recorded r = record("struct S { int a; int b; S(); };\n"
                 "S::S() : a(1), nosuch(3), b(2) { a = 0; }\n",
                 "t.cpp");
  EXPECT_TRUE(r.has("gcf_node 3 Block 2:7 0:0 2:31 [] \"\" df[* *]")) << r.all();
  std::vector<std::string> flow = flow_of(r);
  ASSERT_FALSE(flow.empty()) << r.all();
  EXPECT_EQ(flow.back(), "gcf_node 4 Function 2:31 0:0 2:40 [3 1 2] \"@S\" df[]") << r.all();
}

// Elements of braced lists are recorded with their element path; an inner
// list advances the outer index once.
TEST(StmtFlow, InitializerElementPaths) {
  Recorded r = record("int f1(void), f2(void), f3(void), f4(void);\n"
                 "int (*t[4])(void) = { f1, { f2, f3 }, f4 };\n"
                 "int (*u[1])(void) = { f1 };\n");
  EXPECT_EQ(r.only({"gen_fref"}),
            (std::vector<std::string>{"gen_fref f1 - 2:22 1", "gen_fref f2 - 2:28 2.1", "gen_fref f3 - 2:32 2.2",
                                      "gen_fref f4 - 2:38 3", "gen_fref f1 - 3:22 1"}))
      << r.all();
}

// The path has no length limit: 600 nested lists give a text of 1,199
// characters.
TEST(StmtFlow, DeepElementPath) {
  const int depth = 600;
  std::string source = "int f0(void);\nvoid *d = " + std::string(depth, '{') + "f0" + std::string(depth, '}') + ";\n";
  Recorded r = record(source);
  std::string path = "1";
  for (int i = 1; i < depth; ++i) path += ".1";
  EXPECT_EQ(r.only({"gen_fref"}),
            (std::vector<std::string>{"gen_fref f0 - 2:" + std::to_string(10 + depth) + " " + path}));
}

}  // namespace

namespace {

// Constructors and destructors defined outside their class: a member-
// initializer list out of declaration order writes "ClConstr"; the
// initializer "Block" and the construction "Block" (the member of class type
// that the list leaves out) stand before the body's nodes, in that order; a
// destructor's body records its class-typed members' destructors; a block
// records the destructor of its class-typed variable once, not for a pointer
// or a reference.
TEST(StmtFlow, ConstructorsAndDestructors) {
  Recorded r = record("struct M { M(); ~M(); };\n"
                      "struct X { int a; int b; M m; X(); ~X(); };\n"
                      "X::X() : b(1), a(2) { a = 0; }\n"
                      "X::~X() { }\n"
                      "void f()\n"
                      "{\n"
                      "  X x;\n"
                      "  X *p;\n"
                      "  X &r = x;\n"
                      "}\n",
                      "t.cpp");
  std::vector<std::string> want = {
      "gcf_node 1 Block 3:20 0:0 3:20 [] \"\" df[]",
      "qcm_info1 ClConstr 3:7 3:20 -",
      "gen_call @M @X 0 3:7",
      "gcf_node 2 Block 3:7 0:0 3:20 [] \"\" df[*]",
      "gen_endfunc @X 3 1 -",
      "gcf_node 3 Block 3:20 0:0 3:27 [] \"\" df[*]",
      "gcf_node 4 Block 3:7 0:0 3:20 [] \"\" df[* *]",
      "gcf_node 5 Function 3:20 0:0 3:29 [4 2 1 3] \"@X\" df[]",
      "gcf_node 6 Block 4:8 0:0 4:8 [] \"\" df[]",
      "gen_call ~M ~X 0 4:10",
      "gen_endfunc ~X 4 1 -",
      "gcf_node 7 Block 4:8 0:0 4:8 [] \"\" df[]",
      "gcf_node 8 Function 4:8 0:0 4:10 [6 7] \"~X\" df[]",
      "gcf_node 9 Block 6:0 0:0 6:0 [] \"\" df[]",
      "gen_call @X f 0 7:4",
      "gen_call ~X f 0 10:0",
      "gen_endfunc f 10 6 -",
      "gcf_node 10 Block 6:0 0:0 9:10 [] \"\" df[* *]",
      "gcf_node 11 Function 6:0 0:0 10:0 [9 10] \"f\" df[]"};
  EXPECT_EQ(r.only({"gcf_", "gen_call ", "qcm_info1 ClConstr", "gen_endfunc"}), want) << r.all();
}

// The forms of member initializers: a base's constructor named by the
// base's name is a call; a member of class type is constructed with its
// arguments; a scalar member with empty parentheses and a name without a
// definition give no descriptor, and the initializers after them are still
// collected. The base initialized explicitly is not constructed again.
TEST(StmtFlow, MemberInitializerForms) {
  Recorded r = record("struct M { M(int); };\n"
                      "struct B { B(int); };\n"
                      "struct X : B { int a; M m; X(); };\n"
                      "int g;\n"
                      "X::X() : B(g), m(g), a(), nosuch(4) { }\n",
                      "t.cpp");
  std::vector<std::string> want = {"gen_call @B @X 0 5:9",
                                   "gen_exprsetsreads call(@B,arg(-,g))",
                                   "gen_call @M @X 0 5:15",
                                   "gen_exprsetsreads call(m.@M,g)",
                                   "gen_exprsetsreads -",
                                   "gen_exprsetsreads -",
                                   "gcf_node 1 Block 5:36 0:0 5:36 [] \"\" df[]",
                                   "qcm_info1 ClConstr 5:7 5:36 -",
                                   "gcf_node 2 Block 5:36 0:0 5:36 [] \"\" df[]",
                                   "gcf_node 3 Block 5:7 0:0 5:36 [] \"\" df[* *]",
                                   "gcf_node 4 Function 5:36 0:0 5:38 [3 1 2] \"@X\" df[]"};
  EXPECT_EQ(r.only({"gcf_", "gen_call ", "qcm_info1 ClConstr", "gen_exprsetsreads"}), want) << r.all();
}


// The same forms braced (C++11): the '{' after a member or base name opens
// its initializer (no syntax error); each braced initializer is a
// modification of the name with its arguments, the empty one without, a
// name without definition gives its arguments alone; the list is still out
// of declaration order.
TEST(StmtFlow, BracedMemberInitializers) {
  Recorded r = record("struct M { M(int); };\n"
                      "struct B { B(int); };\n"
                      "struct X : B { int a; M m; X(); };\n"
                      "int g;\n"
                      "X::X() : B{g}, m{g}, a{}, nosuch{4} { }\n",
                      "t.cpp", {"-c11"});
  EXPECT_EQ(r.messages.find("syntax"), std::string::npos) << r.messages;
  std::vector<std::string> want = {"gen_exprsetsreads mod(B,g)",
                                   "gen_exprsetsreads mod(m,g)",
                                   "gen_exprsetsreads mod(a,-)",
                                   "gen_exprsetsreads -",
                                   "gcf_node 1 Block 5:36 0:0 5:36 [] \"\" df[]",
                                   "qcm_info1 ClConstr 5:7 5:36 -",
                                   "gcf_node 2 Block 5:36 0:0 5:36 [] \"\" df[]",
                                   "gcf_node 3 Block 5:7 0:0 5:36 [] \"\" df[* * *]",
                                   "gcf_node 4 Function 5:36 0:0 5:38 [3 1 2] \"@X\" df[]"};
  EXPECT_EQ(r.only({"gcf_", "gen_call ", "qcm_info1 ClConstr", "gen_exprsetsreads"}), want) << r.all();
}
}  // namespace

namespace {

// Member functions defined in their class are parsed at the end of the file
// and get the same nodes and steps as those defined outside.
TEST(StmtFlow, MemberFunctionsDefinedInTheClass) {
  Recorded r = record("struct M { M(); ~M(); };\n"
                      "struct S {\n"
                      "  int a; int b; M m;\n"
                      "  S() : b(1), a(2) { a = 0; }\n"
                      "  ~S() { }\n"
                      "  int get() { if (a) return a; return b; }\n"
                      "};\n",
                      "t.cpp");
  std::vector<std::string> want = {"gcf_node 1 Block 4:19 0:0 4:19 [] \"\" df[]",
                                   "qcm_info1 ClConstr 4:6 4:19 -",
                                   "gen_call @M @S 0 4:6",
                                   "gcf_node 2 Block 4:6 0:0 4:19 [] \"\" df[*]",
                                   "gen_endfunc @S 4 1 -",
                                   "gcf_node 3 Block 4:19 0:0 4:26 [] \"\" df[*]",
                                   "gcf_node 4 Block 4:6 0:0 4:19 [] \"\" df[* *]",
                                   "gcf_node 5 Function 4:19 0:0 4:28 [4 2 1 3] \"@S\" df[]",
                                   "gcf_node 6 Block 5:7 0:0 5:7 [] \"\" df[]",
                                   "gen_call ~M ~S 0 5:9",
                                   "gen_endfunc ~S 5 1 -",
                                   "gcf_node 7 Block 5:7 0:0 5:7 [] \"\" df[]",
                                   "gcf_node 8 Function 5:7 0:0 5:9 [6 7] \"~S\" df[]",
                                   "gcf_node 9 Block 6:12 0:0 6:12 [] \"\" df[]",
                                   "gcf_node 10 Return 6:21 0:0 6:29 [] \"\" df[*]",
                                   "gcf_node 11 If 6:14 0:0 6:29 [10] #1 df[*]",
                                   "gcf_node 12 Block 6:12 0:0 6:12 [] \"\" df[]",
                                   "gcf_node 13 Return 6:31 0:0 6:39 [] \"\" df[*]",
                                   "gen_endfunc get 6 1 -",
                                   "gcf_node 14 Function 6:12 0:0 6:41 [9 12 11 13] \"get\" df[]"};
  EXPECT_EQ(r.only({"gcf_", "gen_call ", "qcm_info1 ClConstr", "gen_endfunc"}), want) << r.all();
}

}  // namespace
