// The control-flow files, written from hand-built descriptors and nodes:
// the file format, the data-flow records, the for loops, code that
// continues in an included file, the options that change the output, and a
// failed write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "def_support.h"
#include "diag.h"
#include "flow_writer.h"
#include "option_words.h"
#include "pool.h"
#include "ref_records.h"
#include "streams.h"
#include "token.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

// Each test opens a flow file with gcf_file, feeds it hand-built descriptors through gcf_node or
// gcf_for, then compares the whole file text. Nodes number from 1 in each file, since the header
// stands as node 0, and the expected strings depend on the order in which the nodes are written.
class FlowFile : public DefRecordsTest {
 protected:
  void SetUp() override {
    DefRecordsTest::SetUp();
    // A fresh state restarts the call numbers, so the first call in a test gets number 1 unless
    // the test sets call_counter itself.
    cfd = CfdState{};
    opt_genflow = 1;
    opt_dataflow = 1;
    opt_sfx = 0;
    opt_encmac = 0;
    gen.flowdir = dir + "/flow";
    std::filesystem::create_directories(gen.flowdir);
    x = def(DK_VARIABLE, "x", base(DK_INT), at(1));
    y = def(DK_VARIABLE, "y", base(DK_INT), at(1));
    z = def(DK_VARIABLE, "z", base(DK_INT), at(1));
  }
  void TearDown() override {
    // Ending the compilation has to come before cfd is reset, because open and set-aside streams
    // are reached through that state.
    gcf_endfile(1);
    cfd = CfdState{};
    opt_genflow = 0;
    opt_dataflow = 1;
    opt_sfx = 0;
    opt_encmac = 0;
    DefRecordsTest::TearDown();
  }

  // Builds one descriptor in the pool, so no test frees it. The condition of ED_CONDITIONAL has no
  // parameter here and must be assigned to cond afterwards.
  expdesc* ed(int kind, int line, expdesc* ed1 = nullptr, expdesc* ed2 = nullptr, defn* d = nullptr) {
    auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc)));
    e->kind = kind;
    e->pos = at(line, 2);
    e->ed1 = ed1;
    e->ed2 = ed2;
    e->def = d;
    return e;
  }
  expdesc* ref(defn* d, int line = 3) { return ed(ED_NAME, line, nullptr, nullptr, d); }
  expdesc* constant(int line = 3) { return ed(ED_CONST_INDEX, line); }
  expdesc* assign(expdesc* target, expdesc* value, int line = 3) { return ed(ED_MODIFY, line, target, value); }
  expdesc* seq(expdesc* a, expdesc* b, int line = 3) { return ed(ED_SEQUENCE, line, a, b); }
  expdesc* call(expdesc* callee, std::initializer_list<expdesc*> args, int line = 3) {
    expdesc* chain = nullptr;
    // The chain is built from the last argument to the first so that it reads in source order: for
    // {a, b} the ED_ARG of b is made first, and the ED_ARG of a then points to it.
    for (auto it = args.end(); it != args.begin();) chain = ed(ED_ARG, line, *--it, chain);
    return ed(ED_CALL, line, callee, chain);
  }
  // An empty brace list gives a null list, while list({nullptr}) gives a list with one null
  // expression. The for tests use the latter for a part of the loop header that is left blank.
  static PoolList* list(std::initializer_list<expdesc*> exprs) {
    PoolList* l = nullptr;
    for (expdesc* e : exprs) l = lst_append(l, e);
    return l;
  }
  static PoolList* numbers(std::initializer_list<int> ns) {
    PoolList* l = nullptr;
    for (int n : ns) l = lst_append(l, n);
    return l;
  }
  // A node's condition is either a text or a number. An empty text is written as {}, but the
  // number 0 is written as 0.
  static GcfCondition text(const char* t) { return GcfCondition{GcfCondition::Kind::text, 0, t}; }
  static GcfCondition count(long n) { return GcfCondition{GcfCondition::Kind::number, n, nullptr}; }
  SourcePos none() const { return SourcePos{nullptr, 0, 0}; }

  // Returns the number of the new node, or 0 if no flow file is open. The node runs from column 0
  // of its first line to column 9 of its last, which decides the recorded uses that fall inside
  // it.
  int block(int from, int to, PoolList* exprs, PoolList* nested = nullptr) {
    return gcf_node("Block", at(from, 0), none(), at(to, 9), nested, text(""), exprs, nullptr);
  }
  // The flow file of `f` as written so far (closed first).
  std::string flow_text(filedef* f) {
    // Closing writes the pending Init node and brings the file on disk up to date, so this comes
    // after the last node of a test.
    gcf_endfile(1);
    return read_file(gen_cfdname(f));
  }
  // Records a use at an exact position, in src unless another file is given. Position matters
  // because a node takes the uses that lie within its own range.
  void use(defn* d, int line, int column, char kind = 'i', filedef* f = nullptr) {
    // Uses are recorded only inside a block.
    const int depth = fake_parser.block_depth;
    fake_parser.block_depth = 1;
    gen_addref(kind, d, SourcePos{f ? f : src, line, column});
    fake_parser.block_depth = depth;
  }

  defn* x = nullptr;
  defn* y = nullptr;
  defn* z = nullptr;
};

TEST_F(FlowFile, FileWithoutFunctionsHasOnlyItsHeader) {
  gcf_file(src, 0);
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} ");
  // The flow file lies in the flow directory, named like a database file.
  EXPECT_EQ(std::string(gen_cfdname(src)).rfind(gen.flowdir + "/", 0), 0u);
}

TEST_F(FlowFile, FileLevelInitializersEndTheFileAsOneInitNode) {
  gcf_file(src, 0);
  gen_addinitexpr(assign(ref(x, 1), ref(y, 1), 1));
  // The constant leaves no trace in the record: z = (x, 2) is written as {= 2 z x }.
  gen_addinitexpr(assign(ref(z, 2), seq(ref(x, 2), constant(2), 2), 2));
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Init 0 0 0 {} {} {} {{= 1 x y } {= 2 z x } } }\n");
  // The node counts: the next compilation appending to the file goes on at 2.
  EXPECT_EQ(src->flow_nodes, 2);
}

// With data flow off, the fourth brace group is left out altogether rather than written empty. The
// used names in the third group remain, here {y }.
TEST_F(FlowFile, WithoutDataFlowNoInitNodeAndNoDataFlowPart) {
  opt_dataflow = 0;
  gcf_file(src, 0);
  gen_addinitexpr(assign(ref(x, 1), ref(y, 1), 1));
  use(y, 3, 4);
  EXPECT_EQ(block(3, 3, list({assign(ref(x), ref(y))})), 1);
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 3 0 3 {} {} {y } }\n");
}

TEST_F(FlowFile, AssignmentRecordWithTargetAndSource) {
  gcf_file(src, 0);
  // x = y + 1
  block(3, 3, list({assign(ref(x), seq(ref(y), constant()))}));
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 3 0 3 {} {} {} {{= 3 x y } } }\n");
}

TEST_F(FlowFile, AssignmentsToOneVariableInOneListShareARecord) {
  gcf_file(src, 0);
  // x = y; x = z; y = x;
  block(3, 5, list({assign(ref(x), ref(y)), assign(ref(x, 4), ref(z, 4), 4), assign(ref(y, 5), ref(x, 5), 5)}));
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 3 0 5 {} {} {} {{= 3 x y z } {= 5 y x } } }\n");
}

TEST_F(FlowFile, CallRecordWithItsArgumentGroupsAndTheNextCallNumber) {
  defn* f = def(DK_FUNCTION, "f", functype(base(DK_INT), {}), at(1));
  defn* a = def(DK_VARIABLE, "a", base(DK_INT), at(1));
  defn* b = def(DK_VARIABLE, "b", array(base(DK_INT), 40), at(1));
  defn* i = def(DK_VARIABLE, "i", base(DK_INT), at(1));
  gcf_file(src, 0);
  cfd.call_counter = 6;  // the counter runs over the whole process
  // f(a, b[i]); and x = f(a, b[i]);
  expdesc* first = call(ref(f), {ref(a), ed(ED_SUBSCRIPT, 3, ref(b), ref(i))});
  expdesc* second = call(ref(f, 4), {ref(a, 4), ed(ED_SUBSCRIPT, 4, ref(b, 4), ref(i, 4))}, 4);
  // A call's record precedes the assignment that uses its result, and the assignment names the
  // call by number: call 8 gives {= 4 x 8 }. An array and its index share one argument group, {b i
  // }.
  block(3, 4, list({first, assign(ref(x, 4), second, 4)}));
  EXPECT_EQ(first->callno, 7u);
  EXPECT_EQ(second->callno, 8u);
  EXPECT_EQ(flow_text(src),
            "{Block 0 0 0} {Block 3 0 4 {} {} {} {{c 3 7 f {a } {b i } } {c 4 8 f {a } {b i } } {= 4 x 8 } } }\n");
}

// A callee that is a variable is written with a star, and a call without arguments has no groups.
// A member call puts the function and its object together in braces, {m obj }, ahead of the
// argument groups.
TEST_F(FlowFile, CallThroughAPointerAndAMemberCall) {
  defn* fp = def(DK_VARIABLE, "fp", pointer(functype(base(DK_INT), {})), at(1));
  defn* method = def(DK_FUNCTION, "m", functype(base(DK_INT), {}), at(1));
  defn* obj = def(DK_VARIABLE, "obj", base(DK_INT), at(1));
  gcf_file(src, 0);
  // fp(); obj.m(x);
  block(3, 4, list({call(ref(fp), {}), call(ed(ED_NAME, 4, ref(obj, 4), nullptr, method), {ref(x, 4)}, 4)}));
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 3 0 4 {} {} {} {{c 3 1 *fp } {c 4 2 {m obj } {x } } } }\n");
}

// The three numbers after the kind are the start line, the line of the second position or 0, and
// the end line; IfElse gives 3 5 6. Then come the nested nodes, the condition, the used names and
// the data flow.
TEST_F(FlowFile, NodeFormatNestedListsConditionsTextsAndUsedNames) {
  gcf_file(src, 0);
  EXPECT_EQ(block(4, 4, nullptr), 1);
  EXPECT_EQ(block(6, 6, nullptr), 2);
  use(z, 2, 0);  // before the node's start: stays for the enclosing node
  use(y, 3, 8);
  use(x, 3, 12);
  use(y, 5, 1);
  // The entry -1 is written as it stands between the nested node numbers. y is used twice in the
  // range but listed once, and the condition, which reads y without assigning it, gives a record
  // with an empty target.
  EXPECT_EQ(gcf_node("IfElse", at(3, 4), at(5, 2), at(6, 9), numbers({1, -1, 2}), count(2), list({ref(y)}), nullptr),
            3);
  ASSERT_EQ(gen_use_count(), 1);
  EXPECT_EQ(gcf_node("Case", at(7, 0), none(), at(7, 8), nullptr, text("default"), nullptr, nullptr), 4);
  EXPECT_EQ(gcf_node("While", at(8, 0), none(), at(9, 1), numbers({}), count(0), nullptr, nullptr), 5);
  EXPECT_EQ(gcf_node("Function", at(2, 0), none(), at(10, 1), numbers({3, 4, 5}), text("main"), nullptr, nullptr), 6);
  EXPECT_EQ(gen_use_count(), 0);  // a function empties the table
  EXPECT_EQ(flow_text(src),
            "{Block 0 0 0} {Block 4 0 4 {} {} {} {} }\n"
            "{Block 6 0 6 {} {} {} {} }\n"
            "{IfElse 3 5 6 {1 -1 2 } 2 {y x } {{= 3 {} y } } }\n"
            "{Case 7 0 7 {} default {} {} }\n"
            "{While 8 0 9 {} 0 {} {} }\n"
            "{Function 2 0 10 {3 4 5 } main {z } {} }\n");
}

// Node numbers belong to the file, not to the run: h.h starts at 1 while src later goes on at 2.
// Returning to src with a nonzero second argument adds no second header.
TEST_F(FlowFile, NumberingContinuesWhenTheFileIsReopened) {
  gcf_file(src, 0);
  EXPECT_EQ(block(3, 3, nullptr), 1);
  gcf_endfile(0);
  filedef* h = file("h.h");
  gcf_file(h, 0);
  EXPECT_EQ(block(1, 1, nullptr), 1);
  gcf_file(src, 1);
  EXPECT_EQ(block(5, 5, nullptr), 2);
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 3 0 3 {} {} {} {} }\n{Block 5 0 5 {} {} {} {} }\n");
}

// A file left for an include and returned to writes on where it stopped;
// both files, their streams set aside in turn, are complete on disk once the
// compilation ends.
TEST_F(FlowFile, FilesLeftAndReturnedToAreCompleteAtTheEnd) {
  filedef* h = file("h.h");
  gcf_file(src, 0);
  block(3, 3, nullptr);
  gcf_file(h, 0);
  block(1, 1, nullptr);
  gcf_file(src, 2);
  block(5, 5, nullptr);
  gcf_file(h, 1);
  block(2, 2, nullptr);
  // Neither file was closed explicitly on the way, so both can be read only after this call.
  gcf_endfile(1);
  EXPECT_EQ(read_file(gen_cfdname(src)), "{Block 0 0 0} {Block 3 0 3 {} {} {} {} }\n{Block 5 0 5 {} {} {} {} }\n");
  EXPECT_EQ(read_file(gen_cfdname(h)), "{Block 0 0 0} {Block 1 0 1 {} {} {} {} }\n{Block 2 0 2 {} {} {} {} }\n");
}

TEST_F(FlowFile, TheTwoForTexts) {
  defn* i = def(DK_VARIABLE, "i", base(DK_INT), at(1));
  gcf_file(src, 0);
  // for (i = 0; ; i++) body
  int body = block(4, 4, nullptr);
  // The positions are the start of the loop, the ends of the three header parts and the end of the
  // body. The nodes are written in the order update, initialization, For, after the body that the
  // caller has already made.
  PoolList* loop = gcf_for(at(3, 2), at(3, 11), at(3, 13), at(3, 20), at(4, 9), numbers({body}),
                           list({assign(ref(i), constant())}), list({nullptr}),
                           list({assign(ref(i), seq(ref(i), constant()))}), nullptr);
  // The initialization runs once, outside the loop, so its node 3 is returned beside the For node
  // 4 for the enclosing node to list. The For node itself nests the body 1 and the update 2.
  ASSERT_EQ(lst_count(loop), 2);
  EXPECT_EQ(loop->first->value.number(), 3);
  EXPECT_EQ(loop->last->value.number(), 4);
  // for (;;) body
  int body2 = block(6, 6, nullptr);
  PoolList* forever = gcf_for(at(5, 2), at(5, 7), at(5, 8), at(5, 9), at(6, 9), numbers({body2}), list({nullptr}),
                              list({nullptr}), list({nullptr}), nullptr);
  // With all three header parts blank, no extra nodes are made and only the For node comes back.
  ASSERT_EQ(lst_count(forever), 1);
  EXPECT_EQ(flow_text(src),
            "{Block 0 0 0} {Block 4 0 4 {} {} {} {} }\n"
            "{Block 3 0 3 {} {} {} {{= 3 i i } } }\n"   // the update part
            "{Block 3 0 3 {} {} {} {{= 3 i } } }\n"     // the initialization, up to one column before its ';'
            "{For 3 0 4 {1 2 } Open {} {} }\n"
            "{Block 6 0 6 {} {} {} {} }\n"
            "{For 5 0 6 {5 } {} {} {} }\n");
}

TEST_F(FlowFile, ALoopAgainstAConstantBoundIsOpenAndAgainstAVariableIsNot) {
  defn* i = def(DK_VARIABLE, "i", base(DK_INT), at(1));
  defn* n = def(DK_VARIABLE, "n", base(DK_INT, 1), at(1));
  // The initializer has a target but no value, so the bound counts as constant through its
  // declaration alone. As a named variable, n still appears among the names the condition reads,
  // unlike a literal.
  n->init = assign(ref(n, 1), nullptr, 1);  // const int n; -- no value known
  gcf_file(src, 0);
  // for (i = n; i < n; ) ;  and  for (i = 0; i < x; ) ;
  gcf_for(at(3, 2), at(3, 10), at(3, 18), at(3, 19), at(3, 21), nullptr, list({assign(ref(i), ref(n))}),
          list({seq(ref(i), ref(n))}), nullptr, nullptr);
  gcf_for(at(4, 2), at(4, 10), at(4, 18), at(4, 19), at(4, 21), nullptr, list({assign(ref(i, 4), constant(4), 4)}),
          list({seq(ref(i, 4), ref(x, 4), 4)}), nullptr, nullptr);
  std::string text = flow_text(src);
  EXPECT_NE(text.find("{For 3 0 3 {} Open {} {{= 3 {} i n } } }\n"), std::string::npos) << text;
  EXPECT_NE(text.find("{For 4 0 4 {} {} {} {{= 4 {} i x } } }\n"), std::string::npos) << text;
}

// The initialization gets no node of its own here, and the text stays {} for a header that starts
// from a constant and has no condition, which is written as Open when data flow is on.
TEST_F(FlowFile, WithoutDataFlowALoopIsOneNodeWithTheEmptyText) {
  defn* i = def(DK_VARIABLE, "i", base(DK_INT), at(1));
  opt_dataflow = 0;
  gcf_file(src, 0);
  PoolList* loop = gcf_for(at(3, 2), at(3, 11), at(3, 13), at(3, 20), at(4, 9), nullptr,
                           list({assign(ref(i), constant())}), list({nullptr}), list({nullptr}), nullptr);
  EXPECT_EQ(lst_count(loop), 1);
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {For 3 0 4 {} {} {} }\n");
}

TEST_F(FlowFile, CodeContinuingInAnIncludedFileStandsAtTheInclusionLine) {
  filedef* h = file("body.h");
  gcf_file(src, 0);
  fake_parser.function = def(DK_FUNCTION, "f", functype(base(DK_VOID), {}), at(5));
  lx_token.pos = SourcePos{src, 7, 0};
  gcf_file(h, 0);  // #include "body.h" inside the body of f
  EXPECT_EQ(cfd.gcfFileNestedInFunction, 1);
  EXPECT_EQ(cfd.saved_line, 7);
  gcf_node("Block", SourcePos{h, 2, 0}, none(), SourcePos{h, 3, 0}, nullptr, text(""),
           list({assign(ed(ED_NAME, 2, nullptr, nullptr, x), ref(y, 2), 2)}), nullptr);
  gcf_endfile(0);  // the end of body.h
  gcf_file(src, 2);
  gcf_node("Block", at(8, 0), none(), at(8, 5), nullptr, text(""), nullptr, nullptr);
  fake_parser.function = nullptr;
  EXPECT_FALSE(file_exists(gen_cfdname(h)));
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 7 0 7 {} {} {} {{= 7 x y } } }\n{Block 8 0 8 {} {} {} {} }\n");
}

// With opt_encmac set, a node made inside a macro ends with the line of the macro's definition,
// here 12. A node with no macro stack keeps the ordinary ending.
TEST_F(FlowFile, SfxAndEncmac) {
  opt_sfx = 1;
  opt_encmac = 1;
  std::string name = gen_cfdname(src);
  EXPECT_EQ(name.substr(name.size() - 4), "_sfx");
  gcf_file(src, 0);
  defn* macro = def(DK_MACRO, "M", nullptr, at(12));
  PoolList* stack = lst_append(nullptr, macro);
  gcf_node("Return", at(3, 0), none(), at(3, 9), nullptr, text(""), nullptr, stack->first);
  gcf_node("Return", at(4, 0), none(), at(4, 9), nullptr, text(""), nullptr, nullptr);
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Return 3 0 3 {} {} {} {} 12}\n{Return 4 0 4 {} {} {} {} }\n");
}

// Zero can stand for "no node" because real numbers start at 1. The first call has no file entered
// at all; the second follows a gcf_file that opens nothing because opt_genflow is off.
TEST_F(FlowFile, NoNodeWithoutAnOpenFlowFile) {
  EXPECT_EQ(block(3, 3, nullptr), 0);
  opt_genflow = 0;
  gcf_file(src, 0);
  EXPECT_EQ(block(3, 3, nullptr), 0);
  EXPECT_FALSE(file_exists(gen_cfdname(src)));
}

// A failed open is only reported and the run goes on without flow nodes, whereas a failed write
// ends the run.
TEST_F(FlowFile, AFlowFileThatCannotBeOpenedIsReported) {
  gen.flowdir = dir + "/missing/dir";
  gcf_file(src, 0);
  EXPECT_EQ(block(3, 3, nullptr), 0);
  std::fflush(glbMsgFile);
  EXPECT_NE(messages().find("could not open cfd file for writing"), std::string::npos) << messages();
}

// The condition gets a record of its own with an empty target, and both arms become sources of the
// assignment: x = y ? z : 1 gives {= 3 {} y } and {= 3 x z }. Records with an empty target are not
// merged, even when they read the same name.
TEST_F(FlowFile, ConditionalsSequencesAndArguments) {
  gcf_file(src, 0);
  // x = y ? z : 1;  and the expression statement  y ? x : z;
  expdesc* c1 = ed(ED_CONDITIONAL, 3, ref(z), constant());
  c1->cond = ref(y);
  expdesc* c2 = ed(ED_CONDITIONAL, 4, ref(x, 4), ref(z, 4));
  c2->cond = ref(y, 4);
  block(3, 4, list({assign(ref(x), c1), c2}));
  EXPECT_EQ(flow_text(src),
            "{Block 0 0 0} {Block 3 0 4 {} {} {} {{= 3 {} y } {= 3 x z } {= 4 {} y } {= 4 {} x z } } }\n");
}

TEST_F(FlowFile, RelinkedAssignmentToASequenceVisitsEveryPartOnce) {
  gcf_file(src, 0);
  // (x = y, z) = z + 1
  expdesc* s = seq(assign(ref(x), ref(y)), ref(z));
  block(3, 3, list({assign(s, seq(s, constant()))}));
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 3 0 3 {} {} {} {{= 3 x y } {= 3 z z } } }\n");
}

// A missing expression and a plain name count as empty; a name with an object in ed1 does not, and
// neither does a constant.
TEST_F(FlowFile, EmptyExpressions) {
  EXPECT_EQ(gen_IsEmptyExpr(nullptr), 1);
  EXPECT_EQ(gen_IsEmptyExpr(ref(x)), 1);
  EXPECT_EQ(gen_IsEmptyExpr(ed(ED_NAME, 3, ref(y), nullptr, x)), 0);
  EXPECT_EQ(gen_IsEmptyExpr(constant()), 0);
}

TEST_F(FlowFile, UnknownKindIsReportedAndSkipped) {
  gcf_file(src, 0);
  block(3, 3, list({ed(42, 3), assign(ref(x), ref(y))}));
  std::fflush(glbMsgFile);
  EXPECT_NE(messages().find("unexpected expression desc1"), std::string::npos) << messages();
  EXPECT_EQ(flow_text(src), "{Block 0 0 0} {Block 3 0 3 {} {} {} {{= 3 x y } } }\n");
}

TEST_F(FlowFile, DeepDescriptorTreesAreWalkedWithoutRecursion) {
  gcf_file(src, 0);
  // x = y + y + ... (100,000 terms), nested on the left and on the right.
  expdesc* left = ref(y);
  expdesc* right = ref(y);
  for (int k = 1; k < 100000; ++k) {
    left = seq(left, ref(y));
    right = seq(ref(z), right);
  }
  block(3, 4, list({assign(ref(x), left), assign(ref(z, 4), right, 4)}));
  std::string text = flow_text(src);
  // Sources are not reduced to distinct names: the left tree gives 100,000 times y, and the right
  // tree gives 99,999 times z and a single y.
  EXPECT_EQ(occurrences(text, " y"), 100000u + 1u);
  EXPECT_EQ(text.substr(0, 34), "{Block 0 0 0} {Block 3 0 4 {} {} {");
}

TEST_F(FlowFile, AFailedWriteEndsTheRun) {
  gcf_file(src, 0);
  // Entering and leaving the file once makes its name, so that the replacement below is not
  // overwritten later.
  gcf_endfile(1);
  // The flow file name is made once: it now names a device that takes no data.
  xfree(src->flow_name);
  src->flow_name = xstrdup("/dev/full");
  // The statement runs in a child process, and its messages go to stderr because that is where the
  // expected text is looked for. A thousand nodes push data through the stream's buffer; exit code
  // 0 is reached only if no failure was noticed, and then the test fails.
  EXPECT_EXIT(
      {
        glbMsgFile = stderr;
        gcf_file(src, 0);
        for (int k = 0; k < 1000; ++k) block(3, 3, nullptr);
        gcf_endfile(1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "error writing /dev/full");
}

// A file set aside when the input moved on is written at the end of the
// compilation: a failure there still ends the run.
TEST_F(FlowFile, AFailedWriteOfAFileSetAsideEndsTheRun) {
  filedef* h = file("h.h");
  // The name is set before the file is first entered, so gcf_file uses it instead of making one.
  h->flow_name = xstrdup("/dev/full");
  EXPECT_EXIT(
      {
        glbMsgFile = stderr;
        gcf_file(h, 0);
        block(1, 1, nullptr);
        gcf_file(src, 0);
        block(3, 3, nullptr);
        gcf_endfile(1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "error writing /dev/full");
}

}  // namespace
