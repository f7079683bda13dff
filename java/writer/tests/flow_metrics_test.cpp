// velmor-java's flow and metrics files, written through the writer's entry
// points into a scratch directory: the data-flow records of the descriptor
// kinds, the node rules, the file switches, the Halstead counts with the
// Java token sets, and the failures of directories that cannot be written.
// Every file written is checked by tclsh as one complete, well-formed list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "decl_state.h"
#include "flow_state.h"
#include "java_runner.h"
#include "tcl_lists.h"
#include "pool.h"
#include "run_state.h"
#include "streams.h"
#include "token_codes.h"
#include "writer.h"
#include "writer_state.h"
#include "yylex.h"

namespace {

using namespace jv;

class JavaFlowTest : public ::testing::Test {
 protected:
  Scratch scratch;
  filedef source{};
  filedef other{};
  defn method{};
  defn f{};
  defn g{};
  defn x{};
  defn y{};
  defn a{};
  defn b{};
  defn v{};
  std::string messages_path;
  FILE* saved_messages = nullptr;

  void SetUp() override {
    source.name = const_cast<char*>("/src/p/A.java");
    other.name = const_cast<char*>("/src/p/B.java");
    name(method, DK_FUNCTION, "m", "#p#A::#nm(#A#E)");
    name(f, DK_FUNCTION, "f", "#p#A::#nf(#Aint,int#E)");
    name(g, DK_FUNCTION, "g", "#p#A::#ng(#Aint#E)");
    name(x, DK_VARIABLE, "x", "#p#A::#x");
    name(y, DK_VARIABLE, "y", "#p#A::#y");
    name(a, DK_VARIABLE, "a", "#p#A::#a");
    name(b, DK_VARIABLE, "b", "#p#A::#b");
    name(v, DK_VARIABLE, "v", "#p#A::#v");
    flow = FlowWriterState{};
    flow.flowdir = scratch.dir;
    flow.qcfdir = scratch.dir;
    glbOpt.genflow = true;
    glbOpt.dfi = true;
    glbOpt.genqcf = true;
    glbOpt.sfx = false;
    MaintMask = 0;
    glbOpenDef = nullptr;
    gen.curfile = &source;
    lx_clear_token_counts();
    qcm_resetops();
    messages_path = scratch.dir + "/messages";
    saved_messages = glbMsgFile;
    glbMsgFile = std::fopen(messages_path.c_str(), "w");
  }
  void TearDown() override {
    std::fclose(glbMsgFile);
    glbMsgFile = saved_messages;
    glbOpenDef = nullptr;
    gen.curfile = nullptr;
    glbOpt.genflow = false;
    glbOpt.genqcf = false;
    MaintMask = 0;
  }

  static void name(defn& d, DefKind kind, const char* plain, const char* path) {
    d.kind = kind;
    d.name = plain;
    d.text = DefText{DefText::Kind::text, 0, path};
  }

  std::string messages() {
    std::fflush(glbMsgFile);
    return read_file(messages_path);
  }

  expdesc* ref(defn* d, int line, int column = 1) { return make(ED_NAME, nullptr, nullptr, d, line, column); }
  expdesc* make(int32_t kind, expdesc* first, expdesc* second, defn* d, int line, int column = 1) {
    auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc), 1));
    e->kind = kind;
    e->ed1 = first;
    e->ed2 = second;
    ed_set_def(e, d);
    e->pos = SourcePos{&source, line, column};
    return e;
  }
  expdesc* assign(expdesc* target, expdesc* value) { return make(ED_ASSIGN, target, value, nullptr, target->pos.line); }
  expdesc* call(expdesc* called, expdesc* args) { return make(4, called, args, nullptr, called->pos.line); }
  expdesc* cell(expdesc* arg, expdesc* rest) { return make(5, arg, rest, nullptr, arg->pos.line); }
  expdesc* seq(expdesc* first, expdesc* second) { return make(ED_SEQUENCE, first, second, nullptr, 0); }

  static PoolList* list_of(std::initializer_list<expdesc*> exprs) {
    PoolList* list = nullptr;
    for (expdesc* e : exprs) list = lst_append(list, e);
    return list;
  }
  static SourcePos at(int line, int column = 1) { return SourcePos{nullptr, line, column}; }
  static GcfCondition count(long n) { return GcfCondition{GcfCondition::Kind::number, n, nullptr}; }
  static GcfCondition text(const char* t) { return GcfCondition{GcfCondition::Kind::text, 0, t}; }

  std::string data_flow(expdesc* e) {
    std::string out;
    exprDFI(e, 0, out);
    return out;
  }

  // Opens the source's flow file inside an open method.
  void open_flow() {
    gcf_file(&source, 0);
    glbOpenDef = &method;
  }
  std::string flow_text() { return read_file(gen_cfdname(&source)); }
};

// The descriptor kinds, as the records of one node's expression.
TEST_F(JavaFlowTest, DataFlowRecords) {
  flow.cfd.call_counter = 6;  // the counter runs over the whole process
  // x = y: one assignment record with the line of x.
  EXPECT_EQ(data_flow(assign(ref(&x, 5), ref(&y, 5, 9))), "{= 5 #p#A::#x #p#A::#y } ");
  // f(a, b): the next call number, f called, two argument groups.
  expdesc* fab = call(ref(&f, 6), cell(ref(&a, 6, 7), cell(ref(&b, 6, 10), nullptr)));
  EXPECT_EQ(data_flow(fab), "{c 6 7 #p#A::#nf(#Aint,int#E) {#p#A::#a } {#p#A::#b } } ");
  EXPECT_EQ(fab->def.kind, ExprDef::Kind::call_number);
  EXPECT_EQ(fab->def.call_number, 7u);
  // g(f(a)): the inner call first; it stands in the outer one as its number.
  expdesc* nested = call(ref(&g, 7), cell(call(ref(&f, 7, 3), cell(ref(&a, 7, 5), nullptr)), nullptr));
  EXPECT_EQ(data_flow(nested),
            "{c 7 8 #p#A::#nf(#Aint,int#E) {#p#A::#a } } {c 7 9 #p#A::#ng(#Aint#E) {8 } } ");
  // A call through a variable: "*" before the name.
  EXPECT_EQ(data_flow(call(ref(&v, 8), nullptr)), "{c 8 10 *#p#A::#v } ");
  // A plain read, and the operands of a sequence in one use record.
  EXPECT_EQ(data_flow(ref(&a, 9)), "{= 9 {} #p#A::#a } ");
  EXPECT_EQ(data_flow(seq(seq(ref(&a, 4), ref(&b, 4)), ref(&x, 4))), "{= 4 {} #p#A::#a #p#A::#b #p#A::#x } ");
  // An assignment used as a value: its own record, then its target is read.
  EXPECT_EQ(data_flow(seq(assign(ref(&x, 3), ref(&y, 3)), ref(&a, 3))),
            "{= 3 #p#A::#x #p#A::#y } {= 3 {} #p#A::#x #p#A::#a } ");
  // No expression, and a kind the writer does not know.
  EXPECT_EQ(data_flow(nullptr), "");
  EXPECT_EQ(data_flow(make(9, nullptr, nullptr, nullptr, 2)), "");
  EXPECT_NE(messages().find("unexpected expression desc1"), std::string::npos) << messages();
}

// A sum of 300,000 terms is a left-deep chain of sequences: one use record,
// every name once, in order, without running out of stack.
TEST_F(JavaFlowTest, LongSumIsWalkedWithoutRecursion) {
  constexpr int kTerms = 300000;
  expdesc* sum = ref(&a, 12);
  for (int i = 1; i < kTerms; i++) sum = seq(sum, ref(i % 2 ? &b : &a, 12));
  std::string out = data_flow(sum);
  EXPECT_EQ(out.rfind("{= 12 {} #p#A::#a #p#A::#b #p#A::#a ", 0), 0u);
  EXPECT_EQ(out.size(), std::string("{= 12 {} } ").size() + kTerms * std::string("#p#A::#a ").size());
  // The same sum as the value of an assignment, and as a call's argument.
  out = data_flow(assign(ref(&x, 12), sum));
  EXPECT_EQ(out.rfind("{= 12 #p#A::#x #p#A::#a #p#A::#b ", 0), 0u);
  out = data_flow(call(ref(&f, 12), cell(sum, nullptr)));
  EXPECT_EQ(out.rfind("{c 12 1 #p#A::#nf(#Aint,int#E) {#p#A::#a #p#A::#b ", 0), 0u);
}

// `x++` assigns and reads one descriptor. `x++ ++ ++ ...` (a fuzzed source)
// shares each level twice: sixty levels give sixty records, not 2^60 walks,
// and a call in a shared operand (`f(a).x++`) is one call, not two.
TEST_F(JavaFlowTest, SharedOperandsAreWalkedOnce) {
  expdesc* chain = ref(&x, 5);
  for (int level = 0; level < 60; level++) chain = assign(chain, chain);
  const std::string out = data_flow(chain);
  size_t records = 0;
  for (size_t at = out.find("{= "); at != std::string::npos; at = out.find("{= ", at + 1)) records++;
  EXPECT_EQ(records, 60u);
  EXPECT_EQ(out.rfind("{= 5 #p#A::#x #p#A::#x } ", 0), 0u) << out.substr(0, 80);

  flow.cfd.call_counter = 0;
  expdesc* member = make(ED_NAME, call(ref(&f, 6), cell(ref(&a, 6, 3), nullptr)), nullptr, &x, 6, 6);
  const std::string shared = data_flow(assign(member, member));
  EXPECT_EQ(shared.find("{c 6 1 #p#A::#nf(#Aint,int#E) {#p#A::#a } } "), 0u) << shared;
  EXPECT_EQ(shared.find("{c ", 1), std::string::npos) << shared;
  // The marks are gone after the walk: the same tree walked again is
  // written again, with the next call number.
  EXPECT_EQ(data_flow(assign(member, member)).find("{c 6 2 "), 0u);
}

// Nodes: the count-or-text rule, no extra number, the used definitions,
// the "Function" node that empties the use table, and the for loop.
TEST_F(JavaFlowTest, NodesAndForLoops) {
  open_flow();
  EXPECT_EQ(gcf_node("While", at(4), at(0, 0), at(4), nullptr, count(0), nullptr), 1);
  EXPECT_EQ(gcf_node("While", at(5), at(0, 0), at(5), nullptr, count(2), nullptr), 2);
  EXPECT_EQ(gcf_node("Block", at(6), at(0, 0), at(6), nullptr, text("Break"), nullptr), 3);
  EXPECT_EQ(gcf_node("If", at(7), at(0, 0), at(7), nullptr, count(1000), nullptr), 4);
  gen_addref('c', &f, &source, 8, 3);
  gen_addref('i', &x, &source, 8, 1);  // sorted before the call
  gen_addref('i', &f, &source, 8, 9);  // named once
  ASSERT_EQ(flow.uses.size(), 3u);
  EXPECT_EQ(flow.uses[0].def, &x);
  PoolList* nested = lst_append(lst_append(nullptr, 1), 2);
  EXPECT_EQ(gcf_node("Block", SourcePos{&source, 8, 1}, at(0, 0), at(8), nested, text(""),
                     list_of({assign(ref(&x, 8), ref(&y, 8, 5))})),
            5);
  EXPECT_TRUE(flow.uses.empty());
  // for (x = 0; ; x++): no "Open", the update node at the second ';' line.
  PoolList* loop = gcf_for(at(9, 1), at(9, 12), at(9, 14), at(10, 2), at(11), nullptr, list_of({ref(&x, 9)}),
                           nullptr, list_of({ref(&y, 9)}));
  ASSERT_EQ(lst_count(loop), 2);
  gen_addref('i', &y, &source, 12, 2);
  gcf_node("Function", SourcePos{&source, 3, 1}, at(0, 0), at(12), loop, text(gen_defname(&method)), nullptr);
  EXPECT_TRUE(flow.uses.empty());
  glbOpenDef = nullptr;
  gen_addref('i', &y, &source, 13, 2);  // outside a definition: dropped
  EXPECT_TRUE(flow.uses.empty());
  gcf_endfile(1);
  EXPECT_EQ(flow_text(),
            "{Block 0 0 0} {While 4 0 4 {} {} {} {} }\n"
            "{While 5 0 5 {} 2 {} {} }\n"
            "{Block 6 0 6 {} Break {} {} }\n"
            "{If 7 0 7 {} {} {} {} }\n"
            "{Block 8 0 8 {1 2 } {} {#p#A::#nf(#Aint,int#E) #p#A::#x } {{= 8 #p#A::#x #p#A::#y } } }\n"
            "{Block 9 0 10 {} {} {} {{= 9 {} #p#A::#y } } }\n"
            "{Block 9 0 9 {} {} {} {{= 9 {} #p#A::#x } } }\n"
            "{For 9 0 11 {6 } {} {} {} }\n"
            "{Function 3 0 12 {7 8 } #p#A::#nm(#A#E) {#p#A::#y } {} }\n");
  EXPECT_EQ(tcl_list_check(gen_cfdname(&source)), "ok\n");
}

// Uses of one source are not listed by the nodes of the next: gen_init
// empties the table.
TEST_F(JavaFlowTest, NewSourceEmptiesTheUseTable) {
  glbOpenDef = &method;
  gen_addref('i', &x, &source, 4, 2);
  ASSERT_EQ(flow.uses.size(), 1u);
  gen_init(0, nullptr, 0);
  EXPECT_TRUE(flow.uses.empty());
}

// Without data flow a node ends after its used names; initializers of the
// file become the "Init" node at its end.
TEST_F(JavaFlowTest, NoDataFlowAndInitializers) {
  open_flow();
  gen_addinitexpr(assign(ref(&x, 2), ref(&y, 2)));
  glbOpt.dfi = false;
  gcf_node("While", at(4), at(0, 0), at(4), nullptr, count(3), list_of({ref(&a, 4)}));
  glbOpt.dfi = true;
  glbOpenDef = nullptr;
  gcf_endfile(1);
  EXPECT_EQ(flow_text(), "{Block 0 0 0} {While 4 0 4 {} 3 {} }\n{Init 0 0 0 {} {} {} {{= 2 #p#A::#x #p#A::#y } } }\n");
  EXPECT_EQ(st_get_file_blocks(&source), 3);
}

// A class file gets no flow file; the source's flow file is ended and
// reopened for appending, its numbering continued. Inside a body the switch
// only counts, and the body's nodes stand at the saved line.
TEST_F(JavaFlowTest, FileSwitches) {
  filedef klass{};
  klass.name = const_cast<char*>("/lib/C.class");
  klass.flags = kClassFileFlag;
  gcf_file(&source, 0);
  glbOpenDef = &method;
  gcf_node("Block", at(2), at(0, 0), at(2), nullptr, text(""), nullptr);
  glbOpenDef = nullptr;
  gcf_file(&klass, 0);
  EXPECT_EQ(flow.cfd.stream, nullptr);
  EXPECT_FALSE(std::filesystem::exists(gen_cfdname(&klass)));
  gcf_file(&source, 1);
  glbOpenDef = &method;
  lx_token.pos = SourcePos{&source, 7, 3};
  gcf_file(&other, 2);  // inside the body: counted, the saved line 7
  EXPECT_EQ(flow.cfd.gcfFileNestedInFunction, 1);
  EXPECT_EQ(gcf_node("Block", SourcePos{&other, 30, 1}, at(0, 0), SourcePos{&other, 31, 1}, nullptr, text(""),
                     list_of({ref(&a, 30)})),
            2);
  gcf_endfile(0);  // the switch back
  gcf_node("Block", SourcePos{&source, 8, 1}, at(0, 0), SourcePos{&source, 8, 1}, nullptr, text(""), nullptr);
  glbOpenDef = nullptr;
  gcf_endfile(1);
  lx_token.pos = SourcePos{};
  EXPECT_EQ(flow_text(),
            "{Block 0 0 0} {Block 2 0 2 {} {} {} {} }\n"
            "{Block 7 0 7 {} {} {} {{= 7 {} #p#A::#a } } }\n"
            "{Block 8 0 8 {} {} {} {} }\n");
  EXPECT_FALSE(std::filesystem::exists(gen_cfdname(&other)));
}

TEST_F(JavaFlowTest, UnwritableDirectories) {
  flow.flowdir = scratch.dir + "/missing";
  flow.qcfdir = scratch.dir + "/missing";
  gcf_file(&source, 0);
  EXPECT_EQ(flow.cfd.stream, nullptr);
  EXPECT_EQ(gcf_node("Block", at(1), at(0, 0), at(1), nullptr, text(""), nullptr), 0);
  qcm_file(&source, 0);
  qcm_info1("StmtCmpnd", at(1), at(2), nullptr);
  const std::string shown = messages();
  EXPECT_NE(shown.find("could not open cfd file for writing"), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::string("for writing ") + gen_cfdname(&source) + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::string("for writing ") + gen_qcmname(&source) + "\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("could not open qcf file for writing"), std::string::npos) << shown;
}

// The Halstead counts over the Java token sets: every entry counts, so a
// word of code 400 adds 26 operators, 7 type keywords and 3 operands; no
// "$INIT$" record; the counts and operands are cleared after each method.
TEST_F(JavaFlowTest, HalsteadAndAllInOneFile) {
  MaintMask = 1u << 21;
  qcm_file(&source, 0);
  lx_token_counts['+'] = 2;
  lx_token_counts['='] = 1;
  lx_token_counts[TK_NONE] = 1;
  lx_token_counts[INT] = 1;
  lx_token_counts[INT_CONSTANT] = 2;
  lx_token_counts[IDENTIFIER] = 3;
  qcm_addop(&x);
  qcm_addop(&x);
  qcm_addop(&y);
  qcm_halstead("#p#A::#nm(#A#E)");
  EXPECT_EQ(lx_token_counts['+'], 0);
  lx_token_counts['+'] = 1;
  lx_token_counts[IDENTIFIER] = 1;
  qcm_halstead(nullptr);  // no file-level record
  lx_token_counts['+'] = 1;
  qcm_halstead("#p#A::#ng(#Aint#E)");  // no operand: nothing
  qcm_info1("ExpUnclear", at(3, 23), at(3, 29), nullptr);
  qcm_info3("ExpOpCnt", at(3, 23), at(3, 33), 2);
  qcm_close();  // all.qcm stays open for the run
  qcm_file(&other, 1);
  qcm_info1("AssignSusp", at(4, 1), at(4, 5), &x);
  qcm_endofrun();
  std::string all = read_file(scratch.dir + "/all.qcm");
  ASSERT_EQ(all.rfind("{{QualityCheck 200 \"Oct  5 2016\" \"", 0), 0u) << all;
  const size_t header_end = all.find('\n');
  EXPECT_EQ(header_end, std::string("{{QualityCheck 200 \"Oct  5 2016\" \"").size() + 24 + 2);
  EXPECT_EQ(all.substr(header_end + 1),
            "} {{file \"//src/p/A.java\"}\n"
            "{FncOpCnt #p#A::#nm(#A#E) 29}\n"
            "{FncUOpCnt #p#A::#nm(#A#E) 28}\n"
            "{FncOpdCnt #p#A::#nm(#A#E) 16}\n"
            "{FncUOpdCnt #p#A::#nm(#A#E) 12}\n"
            "{ExpUnclear 3 23 3 29}\n"
            "{ExpOpCnt 3 23 3 33 2}\n"
            "} {{file \"//src/p/A.java\"}\n"
            "{AssignSusp 4 1 4 5 #p#A::#x}\n"
            "} { ENDOFRUN }\n");
  EXPECT_EQ(tcl_list_check(scratch.dir + "/all.qcm"), "ok\n");
}

// One metrics file per source: its header, appending on the next switch.
TEST_F(JavaFlowTest, PerFileMetrics) {
  qcm_file(&source, 0);
  qcm_info1("StmtExpRet", at(5, 3), at(5, 9), nullptr);
  qcm_close();
  qcm_file(&source, 1);
  qcm_info3("ExpCallCnt", at(6, 3), at(6, 9), 3);
  qcm_close();
  qcm_endofrun();  // nothing open: no line
  std::string text = read_file(gen_qcmname(&source));
  ASSERT_EQ(text.rfind("{QualityCheck 150 \"Oct  5 2016\" \"", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.find('\n') + 1), "{StmtExpRet 5 3 5 9}\n{ExpCallCnt 6 3 6 9 3}\n");
  EXPECT_NE(text.find("\" \"/src/p/A.java\"}\n"), std::string::npos) << text;
}

}  // namespace
