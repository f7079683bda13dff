// Expressions through the front end: small C and C++ texts run through the
// analyzer with the recording writer, whose log shows the calls, function
// references, quality-check records and the descriptor of each full
// expression (see recording_writer.cpp for the descriptor text); constants
// folded by the rules are read through static_assert.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "recording_run.h"
#include "spawn_program.h"
#include "symbol_dump.h"

namespace {

// Filled by two helpers in different ways: run_nolk sets messages and status and leaves calls
// empty, while record sets calls and messages and leaves status at 0. A check of status therefore
// means something only after run_nolk.
struct FrontEndRun {
  std::vector<std::string> calls;  // the writer's log, without the per-definition noise
  std::string messages;
  int status = 0;
};

// Runs velmor-nolk (no database written) on one source file `name` holding `text`.
FrontEndRun run_nolk(const std::string& text, const std::string& options, const std::string& name) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir_template[] = "/tmp/velmor-expr-XXXXXX";
  std::string dir = mkdtemp(dir_template) ? dir_template : "/tmp";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the analyzer is started on it. A named stream would still hold the text in its
  // buffer during the run.
  std::ofstream(dir + "/" + name) << text;
  FrontEndRun run;
  // The program is started inside the directory and given the bare file name, and the tests look
  // for that name in the messages. The options come before the name.
  run.messages = run_in(dir, std::string(VELMOR_NOLK_BIN) + " -o/dev/null " + options + " " + name, &run.status);
  run_in("/tmp", "rm -rf " + dir);
  return run;
}

// The recording build's writer calls, without those that every definition makes.
FrontEndRun record(const std::string& text, const std::string& options = "", const std::string& name = "t.c") {
  // The entries are prefixes of log lines, not whole names. The trailing space in "gen_def " and
  // "gen_file " limits them to exactly that call, while an entry without one, such as "gen_init",
  // also drops calls whose names merely begin with it. A call listed here can't be used in a Row:
  // it would never be found in in_order and would pass unnoticed in absent.
  static const char* const noise[] = {"qcm_addop",  "gen_typedef_use", "qcm_halstead_init", "gen_def ",
                                      "gen_init",   "gen_flowdir",     "gen_qcfdir",        "qcm_resetops",
                                      "gen_file ",  "gen_endf",        "gen_final",         "gen_term",
                                      "gen_params", "gen_set_output",  "gen_complete_frefs", "gen_drop_frefs"};
  // Of the recorded run the messages and the filtered calls are passed on; the trace is not, so
  // DescriptorTrace calls run_recording itself.
  RecordingRun recorded = run_recording(text, options, name);
  FrontEndRun run;
  run.messages = recorded.messages;
  for (const std::string& line : recorded.calls) {
    bool skip = false;
    // Compares just the first strlen(n) characters. A line shorter than the prefix compares
    // unequal and is kept.
    for (const char* n : noise) skip = skip || line.compare(0, std::strlen(n), n) == 0;
    if (!skip) run.calls.push_back(line);
  }
  return run;
}

// Used for the text of failed checks; the indentation sets the log apart from the message around
// it.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += "    " + l + "\n";
  return all;
}

// One source text with its expectations. Entries of in_order must equal a whole log line, while
// entries of absent match anywhere within a line, so a shortened text such as "ExpOpCnt 2:15"
// rules out that record whatever its end and count. Positions are line:column, with lines counted
// from 1 and columns from 0: in "void h(void) { f; }" the f is at column 15, and after "void h() {
// " the first expression is at column 11.
struct Row {
  const char* what;
  const char* source;
  std::vector<std::string> in_order;  // each found after the one before
  std::vector<std::string> absent;    // no line contains one of these
};

// Each row is a separate run of the analyzer, so declarations and counts don't carry over from one
// row to the next. Options and file name hold for the whole table, which is why the C++ rows stand
// in calls of their own with "-c11" and "t.cpp".
void check_rows(const std::vector<Row>& rows, const std::string& options = "", const std::string& name = "t.c") {
  for (const Row& row : rows) {
    FrontEndRun run = record(row.source, options, name);
    size_t at = 0;
    for (const std::string& want : row.in_order) {
      // The search starts after the last line found and passes over lines that no one asked for,
      // so in_order is a subsequence of the log and need not be the full list.
      size_t i = at;
      while (i < run.calls.size() && run.calls[i] != want) ++i;
      // A missing line is reported without stopping, so the remaining expectations and rows are
      // still checked.
      EXPECT_LT(i, run.calls.size()) << row.what << "\n  wanted (in order): " << want << "\n  got:\n"
                                     << joined(run.calls);
      // Moving past the match keeps one log line from serving two expectations: three equal
      // entries need three equal lines. When nothing matched, the start stays where it was, so one
      // missing line doesn't make the later ones fail too.
      if (i < run.calls.size()) at = i + 1;
    }
    // This looks through the whole filtered log, including the lines before and between the ones
    // matched above.
    for (const std::string& not_wanted : row.absent)
      for (const std::string& line : run.calls)
        EXPECT_EQ(line.find(not_wanted), std::string::npos) << row.what << ": unexpected " << line;
  }
}

// Names and primaries: the descriptor of a name, array and reference
// modifiers, functions named without a call.
TEST(ExprTable, NamesAndPrimaries) {
  // The columns tell which token a reference is recorded at: for "&f" it is 2:16, the name, and
  // not 2:15, the operator.
  check_rows({
      {"an array variable carries the address modifier, an array parameter does not",
       "int a[4];\nvoid h(int b[]) { a; b; }\n",
       {"gen_exprsetsreads &a", "gen_exprsetsreads b"},
       {}},
      {"a function named without a call is a function reference of the full expression",
       "int f(void);\nvoid h(void) { f; }\n",
       {"gen_fref f h 2:15 -", "gen_exprsetsreads f"},
       {}},
      {"a function named through * or & is still read", "int f(void);\nvoid h(void) { &f; }\n",
       {"gen_fref f h 2:16 -"},
       {}},
      {"a parenthesised name is the name", "int v;\nvoid h(void) { (v); }\n", {"gen_exprsetsreads v"}, {}},
  });
  check_rows({{"a reference variable carries the dereference modifier",
               "int x; int &r = x;\nvoid h() { r; }\n",
               {"gen_exprsetsreads *r"},
               {}}},
             "-c11", "t.cpp");
}

// Subscripts, calls, members and increments.
TEST(ExprTable, PostfixExpressions) {
  // The second position of a range is usually where the next token starts. In "f(x = 1)" the
  // argument begins at column 17 and the closing parenthesis is at 22, hence "2:17 2:22". In the
  // member row "s.m + 1" has one counted operator and writes no ExpOpCnt, while "p->m + 1" has two
  // and gives "2:24 2:32 2".
  check_rows({
      {"a constant index is kept as a constant, a variable index as its descriptor",
       "int a[4]; int i;\nvoid h(void) { a[2] = 1; a[i] = 2; }\n",
       {"gen_exprsetsreads mod(a[#2],-)", "gen_exprsetsreads mod(a[i],-)"},
       {}},
      {"a call: the callee is recorded, then the call descriptor holds callee and arguments",
       "int f(int, int); int x;\nvoid h(void) { f(x, 2); }\n",
       {"gen_expr_calls h f", "gen_fptrcall f 2:15", "gen_exprsetsreads call(f,arg(x,-))"},
       {}},
      {"a call without arguments records no passed functions", "int f(void);\nvoid h(void) { f(); }\n",
       {"gen_expr_calls h f", "gen_exprsetsreads call(f,-)"},
       {"gen_fptrcall"}},
      {"a function passed as an argument is a forward reference with the text P",
       "int f(int); int g(int (*)(int));\nvoid h(void) { g(f); }\n",
       {"gen_fref f h 2:17 P", "gen_expr_calls h g", "gen_fptrcall g 2:15", "gen_exprsetsreads call(g,f)"},
       {}},
      {"an assignment used as an argument is suspect", "int f(int); int x;\nvoid h(void) { f(x = 1); }\n",
       {"qcm_info1 AssignSusp 2:17 2:22 -"},
       {}},
      {"more than one call in a full expression is counted",
       "int f(int);\nvoid h(void) { f(f(1)); f(2); }\n",
       {"qcm_info3 ExpCallCnt 2:15 2:22 2"},
       {"ExpCallCnt 2:24"}},
      {"member selection: '.' is no operator, '->' is one and dereferences the object",
       "struct S { int m; } s, *p;\nvoid h(void) { s.m + 1; p->m + 1; }\n",
       {"gen_exprsetsreads s.m", "gen_exprsetsreads *p.m", "qcm_info3 ExpOpCnt 2:24 2:32 2"},
       {"ExpOpCnt 2:15"}},
      {"an array member carries the address modifier", "struct S { int arr[3]; } s; int *x;\nvoid h(void) { x = s.arr; }\n",
       {"gen_exprsetsreads mod(x,&arr(s))"},
       {}},
      {"increments are modifications; a step of a step does not nest",
       "int i;\nvoid h(void) { i++; --i; ++i++; }\n",
       {"gen_exprsetsreads mod(i,i)", "gen_exprsetsreads mod(i,i)", "gen_exprsetsreads mod(i,i)"},
       {"mod(mod"}},
  });
  // The range of ExpOldAlloc ends on the call's own closing parenthesis: malloc starts at column
  // 11 and its ")" is at 19. The second call starts at 22, and the absent entry names that column
  // so that the first record doesn't trip it.
  check_rows({
      {"malloc with arguments in C++ is an old allocation; without arguments it is not",
       "void *malloc(unsigned long);\nvoid h() { malloc(4); malloc(); }\n",
       {"qcm_info1 ExpOldAlloc 2:11 2:19 h"},
       {"ExpOldAlloc 2:22"}},
  },
             "-c11", "t.cpp");
  check_rows({{"malloc in C is no old allocation", "void *malloc(unsigned long);\nvoid h(void) { malloc(4); }\n",
               {"gen_expr_calls h malloc"},
               {"ExpOldAlloc"}}});
}

// Unary operators, casts, compound literals and sizeof with two operands.
TEST(ExprTable, UnaryExpressions) {
  // ExpUnclear marks the operand and not the whole expression: for "++s.m" at column 15 the range
  // is 17 to 20, the "s.m" behind the operator. The two StmtPort ranges mark the part that isn't
  // portable: the braces at 20 and 22, then from the comma at 35 to the closing parenthesis at 38.
  check_rows({
      {"prefix ++ of a member selection is unclear; in parentheses it is not",
       "struct S { int m; } s;\nvoid h(void) { ++s.m; ++(s.m); }\n",
       {"qcm_info1 ExpUnclear 2:17 2:20 -"},
       {"ExpUnclear 2:24"}},
      {"* of a postfix increment is unclear", "int *p;\nvoid h(void) { *p++; }\n",
       {"qcm_info1 ExpUnclear 2:16 2:19 -"},
       {}},
      {"a cast of a member selection is unclear", "struct S { int m; } s;\nvoid h(void) { (long)s.m; }\n",
       {"gen_hasref type h 2:15", "qcm_info1 ExpUnclear 2:21 2:24 -"},
       {}},
      {"address and dereference fold into the descriptor", "int v, *p;\nvoid h(void) { p = &v; *p = 1; }\n",
       {"gen_exprsetsreads mod(p,&v)", "gen_exprsetsreads mod(*p,-)"},
       {}},
      {"a compound literal and sizeof with two operands are not portable",
       "void h(void) { (int){1}; sizeof(int, 3); }\n",
       {"qcm_info1 StmtPort 1:20 1:22 -", "qcm_info1 StmtPort 1:35 1:38 -"},
       {}},
  });
  // For "v[1] + v[2]" the calls are placed at the brackets, columns 12 and 19. With both
  // subscripts counted as calls only the "+" is left as an operator, and a single operator writes
  // no ExpOpCnt. The destructor call of "delete p" is placed at 19, just behind the operand.
  check_rows({
      {"->* on a call's result is a sequence of the call and the pointer",
       "struct S { int m; }; S g(); int S::*pm;\nvoid h() { g().*pm; }\n",
       {"gen_exprsetsreads seq(call(g,-),pm)"},
       {}},
      {"->* on a member selection hangs the pointer under the member",
       "struct S { int m; } s; int S::*pm;\nvoid h() { s.m.*pm; }\n",
       {"gen_exprsetsreads s.m{pm}"},
       {}},
      {"new: a parenthesised type with an initializer has the initializer's descriptor; with a placement the "
       "placement's, also in the global form",
       "int x; void *p;\nvoid h() { new (int)(x); new (p) (int)(x); ::new (p) (int)(x); }\n",
       {"gen_exprsetsreads x", "gen_exprsetsreads p", "gen_exprsetsreads p"},
       {}},
      {"a class's own subscript operator is a call, not an operator",
       "struct V { int operator[](int); } v;\nvoid h() { v[1] + v[2]; }\n",
       {"gen_call [] h 0 2:12", "gen_call [] h 0 2:19", "gen_exprsetsreads seq(v[#1],v[#2])",
        "qcm_info3 ExpCallCnt 2:11 2:22 2"},
       {"ExpOpCnt"}},
      {"delete of a pointer to a class calls its destructor",
       "struct S { S(); ~S(); }; S *p;\nvoid h() { delete p; }\n",
       {"gen_call ~S h 0 2:19", "gen_exprsetsreads p"},
       {}},
  },
             "-c11", "t.cpp");
}

// The binary rules' descriptors, counts, function references and metrics.
TEST(ExprTable, BinaryOperators) {
  // For an unclear left operand the range starts at the operand, as in "a < b == c" with 15 to 21.
  // For a right operand it starts at the operator before it: in "y << x + 1" the "<<" is at column
  // 29 and the range is 29 to 37, and in "a | b ^ c" it starts at the "|" in column 17. AssignSusp
  // differs, for "2 | (y = 1)" starts at the parenthesis in column 32.
  check_rows({
      {"a sum is a sequence of its operands", "int a, b, c;\nvoid h(void) { a + b * c; }\n",
       {"gen_exprsetsreads seq(a,seq(b,c))", "qcm_info3 ExpOpCnt 2:15 2:24 2"},
       {}},
      {"one operator writes no count", "int a, b;\nvoid h(void) { a + b; }\n", {"gen_exprsetsreads seq(a,b)"},
       {"ExpOpCnt"}},
      {"the segment operator :> joins its operands as a sum does and counts as an operator",
       "int a, b, c;\nvoid h(void) { a :> b + c; }\n",
       {"gen_exprsetsreads seq(seq(a,b),c)", "qcm_info3 ExpOpCnt 2:15 2:25 2"},
       {}},
      {"two functions compared with == are two references, the left first; with < none",
       "int f(void); int g(void);\nvoid h(void) { f == g; f < g; }\n",
       {"gen_fref f h 2:15 -", "gen_fref g h 2:20 -", "gen_exprsetsreads seq(f,g)", "gen_exprsetsreads seq(f,g)"},
       {"gen_fref f h 2:23", "gen_fref g h 2:27"}},
      {"an assignment in parentheses as an operand of & or | is suspect",
       "int x, y;\nvoid h(void) { (y = 1) & 2; 2 | (y = 1); }\n",
       {"qcm_info1 AssignSusp 2:15 2:23 -", "qcm_info1 AssignSusp 2:32 2:39 -"},
       {}},
      {"a cast left of * and a sum right of << are unclear", "int x, y;\nvoid h(void) { (int)y * 2; y << x + 1; }\n",
       {"qcm_info1 ExpUnclear 2:15 2:22 -", "qcm_info1 ExpUnclear 2:29 2:37 -"},
       {}},
      {"a comparison under == and a bitwise operation under && are unclear",
       "int a, b, c;\nvoid h(void) { a < b == c; a & b && c; }\n",
       {"qcm_info1 ExpUnclear 2:15 2:21 -", "qcm_info1 ExpUnclear 2:27 2:33 -"},
       {}},
      {"& under | and && under || are clear", "int a, b, c;\nvoid h(void) { a & b | c; a && b || c; }\n",
       {"gen_exprsetsreads seq(seq(a,b),c)"},
       {"ExpUnclear"}},
      {"a sum left of << is unclear; in parentheses it is an atom starting at its parenthesis",
       "int a, b, c;\nvoid h(void) { (a + b) << c; a + b << c; }\n",
       {"qcm_info3 ExpOpCnt 2:15 2:27 2", "qcm_info1 ExpUnclear 2:29 2:35 -"},
       {"ExpUnclear 2:15"}},
      {"^ on either side of | is unclear", "int a, b, c;\nvoid h(void) { a | b ^ c; }\n",
       {"qcm_info1 ExpUnclear 2:17 2:24 -"},
       {}},
  });
}

// Conditionals, assignments, comma lists and full expressions.
TEST(ExprTable, ConditionalsAndAssignments) {
  // In the last row "x = a + b + c" counts three operators and "x = a + b" two, so the count is
  // reset at the comma. The start of the range is not: both records begin at 2:15, the start of
  // the full expression.
  check_rows({
      {"a function pointer assigned a function: a pointer record and no plain reference",
       "int f(void); int (*p)(void);\nvoid h(void) { p = f; }\n",
       {"gen_fptr_set p f 2:19", "gen_call_retval mod(p,f)", "gen_exprsetsreads mod(p,f)"},
       {"gen_fref"}},
      {"a plain variable assigned a function: a function reference", "int f(void); long v;\nvoid h(void) { v = f; }\n",
       {"gen_fref f h 2:19 -"},
       {"gen_fptr_set"}},
      {"a function pointer assigned another one", "int (*p)(void), (*q)(void);\nvoid h(void) { q = p; }\n",
       {"gen_fptr_set q p 2:19"},
       {}},
      {"a member function pointer reached through ->", "int f(void); struct S { int (*cb)(void); } *s;\n"
                                                      "void h(void) { s->cb = f; }\n",
       {"gen_fptr_set cb f 2:23"},
       {}},
      {"a compound assignment reads its target; a plain one does not", "int x, y;\nvoid h(void) { x += y; x = y; }\n",
       {"gen_exprsetsreads mod(x,seq(x,y))", "gen_exprsetsreads mod(x,y)"},
       {}},
      {"functions in both branches: the second is a reference, the first goes on",
       "int f(void); int g(void); int (*p)(void); int v;\nvoid h(void) { p = v ? f : g; }\n",
       {"gen_fref g h 2:27 -", "gen_fptr_set p f 2:23", "gen_exprsetsreads mod(p,cond(v?f:g))"},
       {}},
      {"a conditional without a middle operand", "int a, b;\nvoid h(void) { a ?: b; }\n",
       {"gen_exprsetsreads cond(a?-:b)"},
       {}},
      {"counts start again after a comma", "int a, b, c, x;\nvoid h(void) { x = a + b + c, x = a + b; }\n",
       {"qcm_info3 ExpOpCnt 2:15 2:28 3", "qcm_info3 ExpOpCnt 2:15 2:39 2"},
       {}},
  });
  // In the second row the nested branch is reported from its colon at column 33. The absent
  // entries are prefixes that cover columns 40 to 59, where the third conditional and its
  // parenthesised branch begin, so the parentheses must keep that one clear.
  check_rows({
      {"a conditional as an assignment's target is unclear", "int a, b, c;\nvoid h() { a ? b : c = 1; }\n",
       {"qcm_info1 ExpUnclear 2:11 2:21 -", "gen_exprsetsreads mod(cond(a?b:c),-)"},
       {}},
      {"a && condition and a nested conditional branch are unclear",
       "int a, b, c;\nvoid h() { a && b ? b : c; a ? b : c ? a : b; a ? (b ? a : c) : c; }\n",
       {"qcm_info1 ExpUnclear 2:11 2:18 -", "qcm_info1 ExpUnclear 2:33 2:44 -"},
       {"ExpUnclear 2:4", "ExpUnclear 2:5"}},
      {"a lambda passed as an argument has no descriptor", "int g(int);\nvoid h() { g([]() { return 1; }); }\n",
       {"gen_expr_calls h g", "gen_exprsetsreads call(g,-)"},
       {}},
  },
             "-c11", "t.cpp");
}

// The trace of bit 5 shows each descriptor as it is built (a constant
// index, a sequence that is one operand alone), bit 2 each folded operation.
TEST(ExprTable, DescriptorTrace) {
  // Both trace bits are switched on in one run, so the folding of 7 / 2 to 3 can be checked in its
  // place between the descriptors.
  RecordingRun run = run_recording("int a[4], x;\nvoid h(void) { x = a[1] * (7 / 2); }\n", "-maint5 -maint2", "t.c");
  // The entries are regular expressions because descriptor addresses change from run to run. The
  // other numbers are literal, including the one after __LINE__, so a change in what the trace
  // prints there has to be followed here.
  const std::vector<std::string> in_order = {
      "st_mkexpr ED=[0-9a-f]+ KIND=0 ED1=0 ED2=0 DEF=[0-9a-f]+ POS.line=2",
      "st_mkexpr_index ED=[0-9a-f]+ ED1=[0-9a-f]+ ED2=[0-9a-f]+ VALUE.is_valid=1 POS.line=2",
      "st_mkexpr_seq ED2=0 __LINE__=1211",
      "st_eval_value2 VAL1=7 OP=/ VAL2=2 STORE=3",
      "st_mkexpr_seq ED1=[0-9a-f]+",
      "st_mkexpr ED=[0-9a-f]+ KIND=5 ED1=[0-9a-f]+ ED2=[0-9a-f]+ DEF=0 POS.line=2",
  };
  // One pass over the trace: each line is tried only against the next pattern wanted, and lines
  // that don't match are skipped. The anchors make a pattern cover the whole line.
  std::istringstream trace(run.trace);
  std::string line;
  size_t next = 0;
  // The bound is tested first, so in_order[next] in the body is in range, and reading stops once
  // the last pattern is found.
  while (next < in_order.size() && std::getline(trace, line))
    if (std::regex_search(line, std::regex("^TRACE:" + in_order[next] + "$"))) ++next;
  // next is the number of patterns matched, and also the index of the first one missing.
  EXPECT_EQ(next, in_order.size()) << "missing: " << (next < in_order.size() ? in_order[next] : "") << "\n"
                                   << run.trace;
}

// Folded constants seen through static_assert: only the false assertions
// give a message.
TEST(ExprTable, FoldedConstantsThroughStaticAssert) {
  const std::string text =
      "static_assert(7 / 2 == 3, \"\");\n"
      "static_assert(-7 / 2 == -3, \"\");\n"
      "static_assert(-7 % 2 == -1 && 7 % -2 == 1, \"\");\n"
      "static_assert(1 << 33 == 2 && (1 << -1) == -2147483647 - 1, \"\");\n"
      "static_assert((-8 >> 1) == -4, \"\");\n"
      "static_assert(2147483647 + 1 == -2147483647 - 1 && 65536 * 65536 == 0, \"\");\n"
      "static_assert((-2147483647 - 1) / -1 == -2147483647 - 1 && (-2147483647 - 1) % -1 == 0, \"\");\n"
      "static_assert(-(-2147483647 - 1) == -2147483647 - 1 && ~0 == -1 && !7 == 0 && !0 == 1, \"\");\n"
      "static_assert(+5 == 5 && (char)5 == 5 && 'a' == 97 && nullptr == 0, \"\");\n"
      "static_assert((2 && 3) == 1 && (0 || 5) == 1 && (1 ? 2 : 3) != 9, \"\");\n"
      "static_assert(1 + 1 == 3, \"\");\n"
      "int v;\n"
      "static_assert(v && 0, \"\");\n"
      "static_assert(sizeof(int) == 4 && sizeof(char) == 1 && alignof(double) == 1, \"\");\n"
      "static_assert(sizeof(char *) == 4, \"\");\n"
      "struct I; static_assert(sizeof(void) == 5 && sizeof(struct I) == 5, \"\");\n"  // sizes below 1
      "struct P { char c; int i; };\n"
      // offsetof counts no alignment
      "static_assert(sizeof(struct P) == 8 && $$offsetof$$(struct P, i) == 1, \"\");\n"
      "static_assert(5 / 0 == 0 && 5 % 0 == 0, \"\");\n";
  for (const char* m64 : {"", "-m64"}) {
    FrontEndRun run = run_nolk(text, std::string("-c11 -warn ") + m64, "t.cpp");
    std::string want = "t.cpp, 11: warning - static_assert violation\n";
    if (*m64) want += "t.cpp, 15: warning - static_assert violation\n";
    // The progress lines with "Analyzing" are dropped and the others cut to begin at the file
    // name, so what precedes the name doesn't matter. Every other line is expected to contain
    // "t.cpp".
    std::string got;
    std::istringstream lines(run.messages);
    std::string line;
    while (std::getline(lines, line))
      if (line.find("Analyzing") == std::string::npos) got += line.substr(line.find("t.cpp")) + "\n";
    // The whole text is compared, so an additional message of whatever kind fails the test as
    // surely as a missing one.
    EXPECT_EQ(got, want) << m64 << "\n" << run.messages;
  }
  // Both assertions are true, since division and remainder by zero fold to 0. What is looked for
  // is the information message about the division, which -warn3 lets through and plain -warn, in
  // the run after it, does not.
  FrontEndRun info = run_nolk("static_assert(5 / 0 == 0, \"\");\nstatic_assert(5 % 0 == 0, \"\");\n",
                        "-c11 -warn3", "t.cpp");
  EXPECT_NE(info.messages.find("t.cpp, 1: information - division by zero in expression"), std::string::npos)
      << info.messages;
  EXPECT_NE(info.messages.find("t.cpp, 2: information - division by zero in expression"), std::string::npos)
      << info.messages;
  FrontEndRun quiet = run_nolk("static_assert(5 / 0 == 0, \"\");\n", "-c11 -warn", "t.cpp");
  EXPECT_EQ(quiet.messages.find("division by zero"), std::string::npos) << quiet.messages;
}

// Result types of calls, seen through the size of the result.
TEST(ExprTable, CallResultTypes) {
  // Passing is the absence of a message: if the result of a call were taken as int, sizeof would
  // be 4 and the assertion false. fp covers the call through a pointer, whose result type is that
  // of the function pointed to.
  FrontEndRun run = run_nolk("char g(void); char (*fp)(void);\n"
                       "static_assert(sizeof(g()) == 1 && sizeof(fp()) == 1, \"\");\n",
                       "-c11 -warn", "t.cpp");
  EXPECT_EQ(run.messages.find("static_assert"), std::string::npos) << run.messages;
}

// In C, & makes a pointer to the operand's type and * steps to the target.
TEST(ExprTable, AddressAndDereferenceTypesInC) {
  // The array bounds make the computed sizes visible in the dump. sizeof(*p) is the 1 of char, so
  // d1 has one element; &d1 is a pointer of 4 bytes, so d2 has 4 + 1 = 5. Without the pointer step
  // the size of d1 itself would count, and d2 would have 2.
  SymbolDump d = dump_source("char *p; char d1[sizeof(*p)]; char d2[sizeof(&d1) + 1];\n");
  EXPECT_TRUE(d.has("variable d1 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[1] > char")) << d.messages;
  EXPECT_TRUE(d.has("variable d2 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[5] > char")) << d.messages;
}

// decltype of a name copies its type: the named variable keeps its own.
TEST(ExprTable, DecltypeLeavesTheNamedVariableUnqualified) {
  // The const is written on y after decltype(x). If both variables shared one type, the qualifier
  // would show on x as well; the dump must have plain "int" for x and "int/1" for y.
  SymbolDump d = dump_source("int x; decltype(x) const y = x;\n", "-c11", "t.cpp");
  EXPECT_TRUE(d.has("variable x in $GLOBAL$ flags:0 stcl:0 qual:0 : int")) << d.messages;
  EXPECT_TRUE(d.has("variable y in $GLOBAL$ flags:1 stcl:0 qual:0 : int/1")) << joined(d.lines);
}

// Operator and conversion function names.
TEST(ExprTable, OperatorAndConversionNames) {
  // The names are looked up in the form the symbol table holds: operators without the word
  // operator, the conversion to int * as "@int*", and the literal operator as "literal-" with its
  // suffix. Only their presence is checked, not their types.
  SymbolDump d = dump_source(
      "struct A {\n"
      "  int operator()(int);\n"
      "  void *operator new[](unsigned long);\n"
      "  int operator->*(int);\n"
      "  A &operator+=(int);\n"
      "  operator int *();\n"
      "};\n"
      "long double operator\"\" _km(long double);\n",
      "-c11", "t.cpp");
  for (const char* name : {"()", "new[]", "->*", "+=", "@int*", "literal-_km"})
    EXPECT_FALSE(d.named(name).empty()) << name << "\n" << joined(d.lines);
}

// Long expressions: walks over them must not use the process stack for
// each operand.
TEST(ExprTable, LongExpressionsDoNotCrash) {
  // A hundred thousand additions nest as deep as there are operators, so a walk that recursed for
  // each operand would need as many stack frames. A crash would show as a status other than 0; the
  // messages are cut to 2000 characters to keep a failure readable.
  std::string sum = "int x, a;\nvoid h(void) { x = a";
  for (int i = 0; i < 100000; ++i) sum += " + a";
  sum += "; }\n";
  FrontEndRun run = run_nolk(sum, "", "t.c");
  EXPECT_EQ(run.status, 0) << run.messages.substr(0, 2000);

  // The same for a long initializer list: 200001 function names, f and g in turn, each a function
  // named without a call. This reaches the walks over lists and function references, which the sum
  // above doesn't.
  std::string table = "int f(void); int g(void);\nint (*t[])(void) = {f";
  for (int i = 0; i < 200000; ++i) table += i % 2 ? ", f" : ", g";
  table += "};\n";
  run = run_nolk(table, "", "t.c");
  EXPECT_EQ(run.status, 0) << run.messages.substr(0, 2000);
}

}  // namespace
