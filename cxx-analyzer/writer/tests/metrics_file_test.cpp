// The metrics files, written through their entry points with token counts
// and operands set by the test: the Halstead lines and their rules, the
// finding records, all.qcm's run header and file lines, the per-file
// headers, the "Omitted" records of -msrc and a failed write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "def_support.h"
#include "diag.h"
#include "file_table.h"
#include "metrics_writer.h"
#include "option_words.h"
#include "streams.h"
#include "token.h"
#include "token_codes.h"
#include "writer_hooks.h"
#include "writer.h"
#include "writer_state.h"

namespace {

// The lexer's token counts as the test sets them.
int32_t counts[tok::END_DELETE + 1];
void clear() {
  for (int32_t& c : counts) c = 0;
}

class MetricsFile : public DefRecordsTest {
 protected:
  void SetUp() override {
    DefRecordsTest::SetUp();
    opt_genqcf = 1;
    opt_sfx = 0;
    gen.qcfdir = dir + "/qcf";
    std::filesystem::create_directories(gen.qcfdir);
    clear();
    gen_hooks.token_count = [](int code) { return code >= 0 && code <= tok::END_DELETE ? counts[code] : 0; };
    gen_hooks.clear_token_counts = clear;
    qcm_resetops();
  }
  void TearDown() override {
    qcm_endofrun();
    opt_msrc = 0;
    clear();
    qcm_resetops();
    opt_genqcf = 0;
    DefRecordsTest::TearDown();
  }

  std::string all_qcm() { return read_file(gen.qcfdir + "/all.qcm"); }
  // The text with the header's time written as "TIME".
  static std::string masked(std::string text) {
    for (size_t at = text.find("\" \""); at != std::string::npos; at = text.find("\" \"", at + 1)) {
      if (at + 27 > text.size() || text[at + 27] != '"') continue;
      text.replace(at + 3, 24, "TIME");
    }
    return text;
  }
  // A function whose tokens are `x = x + 1;` with x a variable.
  void count_tokens() {
    counts[tok::IDENTIFIER] = 2;
    counts[static_cast<int>('=')] = 1;
    counts[static_cast<int>('+')] = 1;
    counts[static_cast<int>(';')] = 1;
    counts[tok::INT_CONSTANT] = 1;
  }
};

TEST_F(MetricsFile, HalsteadLinesOfAFunction) {
  MaintMask = 1u << 21;
  qcm_file(src, 0);
  defn* x = def(DK_VARIABLE, "x", base(DK_INT), at(1));
  count_tokens();
  counts[tok::TKN_INT] = 1;
  qcm_addop(x);
  qcm_addop(x);
  qcm_addop(nullptr);  // ignored
  qcm_halstead("f");
  EXPECT_EQ(counts[tok::IDENTIFIER], 0);  // cleared
  qcm_endofrun();
  EXPECT_EQ(masked(all_qcm()),
            std::string("{{QualityCheck 200 \"Oct  4 2016\" \"TIME\"}\n} {{file \"/") + src->name + "\"}\n"
            "{FncOpCnt f 2}\n{FncUOpCnt f 2}\n{FncOpdCnt f 4}\n{FncUOpdCnt f 3}\n"
            "} { ENDOFRUN msrc=0 }\n");
}

TEST_F(MetricsFile, NoHalsteadLinesWithoutOperatorsOrOperandsAndTheCountsAreClearedAllTheSame) {
  MaintMask = 1u << 21;
  qcm_file(src, 0);
  counts[tok::IDENTIFIER] = 3;  // operands, no operator
  qcm_halstead("f");
  EXPECT_EQ(counts[tok::IDENTIFIER], 0);
  counts[static_cast<int>('+')] = 2;  // operators, no operand
  qcm_halstead("g");
  EXPECT_EQ(counts[static_cast<int>('+')], 0);
  // Closing brackets, comma, semicolon and question mark are no operators.
  counts[static_cast<int>(')')] = 1;
  counts[static_cast<int>(',')] = 1;
  counts[static_cast<int>('?')] = 1;
  counts[tok::IDENTIFIER] = 1;
  qcm_halstead("h");
  qcm_endofrun();
  EXPECT_EQ(all_qcm().find("Fnc"), std::string::npos) << all_qcm();
}

TEST_F(MetricsFile, DistinctOperands) {
  MaintMask = 1u << 21;
  qcm_file(src, 0);
  // Identifiers without definitions: at least one distinct operand.
  counts[tok::IDENTIFIER] = 2;
  counts[static_cast<int>('=')] = 1;
  qcm_halstead("a");
  // The same string literal twice counts twice in both; the same variable
  // twice counts twice in the total and once among the distinct.
  defn* v = def(DK_VARIABLE, "v", base(DK_INT), at(1));
  defn* w = def(DK_VARIABLE, "w", base(DK_INT), at(1));
  counts[tok::STRING_LITERAL] = 2;
  counts[tok::IDENTIFIER] = 3;
  counts[static_cast<int>('(')] = 1;
  qcm_addop(v);
  qcm_addop(v);
  qcm_addop(w);
  qcm_halstead("b");
  qcm_endofrun();
  std::string text = all_qcm();
  EXPECT_NE(text.find("{FncOpdCnt a 2}\n{FncUOpdCnt a 1}\n"), std::string::npos) << text;
  EXPECT_NE(text.find("{FncOpCnt b 1}\n{FncUOpCnt b 1}\n{FncOpdCnt b 5}\n{FncUOpdCnt b 4}\n"), std::string::npos)
      << text;
}

TEST_F(MetricsFile, FileLevelCountsAreWrittenOnlyUnderTraceBit20) {
  MaintMask = 1u << 21;
  qcm_file(src, 0);
  count_tokens();
  qcm_halstead_init();
  EXPECT_EQ(counts[tok::IDENTIFIER], 0);
  MaintMask |= 1u << 20;
  count_tokens();
  qcm_halstead_init();
  qcm_endofrun();
  std::string text = all_qcm();
  EXPECT_EQ(occurrences(text, "$INIT$"), 4u) << text;
  EXPECT_NE(text.find("{FncOpCnt $INIT$ 2}\n"), std::string::npos) << text;
}

TEST_F(MetricsFile, AllInOneFileLinesAndRecords) {
  MaintMask = 1u << 21;
  filedef* h = file("h.h");
  qcm_file(src, 0);
  qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
  defn* f = def(DK_FUNCTION, "f", functype(base(DK_INT), {}), at(1));
  qcm_info1("ExpOldAlloc", at(4, 1), at(4, 7), f);
  gen.curfile = h;
  qcm_file(h, 1);
  qcm_info3("ExpOpCnt", SourcePos{h, 2, 0}, SourcePos{h, 2, 8}, 3);
  // A repeated selection of the same file (a reopen step) names it again.
  qcm_file(h, 1);
  qcm_info1("Skipped", SourcePos{h, 5, 1}, SourcePos{h, 5, 2}, nullptr);
  qcm_close();  // all.qcm stays open until the end of the run
  qcm_info1("StmtPort", SourcePos{h, 6, 1}, SourcePos{h, 6, 2}, nullptr);
  // No record without a current file.
  gen.curfile = nullptr;
  qcm_info1("StmtPort", at(9, 0), at(9, 1), nullptr);
  qcm_endofrun();
  const std::string a = std::string("} {{file \"/") + src->name + "\"}\n";
  const std::string b = std::string("} {{file \"/") + h->name + "\"}\n";
  EXPECT_EQ(masked(all_qcm()), "{{QualityCheck 200 \"Oct  4 2016\" \"TIME\"}\n" + a +
                                   "{StmtCmpnd 3 4 3 9}\n{ExpOldAlloc 4 1 4 7 f}\n" + b + "{ExpOpCnt 2 0 2 8 3}\n" +
                                   b + "{Skipped 5 1 5 2}\n{StmtPort 6 1 6 2}\n} { ENDOFRUN msrc=0 }\n");
}

TEST_F(MetricsFile, ASecondRunAppendsItsOwnRunHeader) {
  MaintMask = 1u << 21;
  for (int run = 0; run < 2; ++run) {
    qcm_file(src, 0);
    qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
    qcm_endofrun();
  }
  std::string text = all_qcm();
  EXPECT_EQ(occurrences(text, "{{QualityCheck 200 "), 2u) << text;
  EXPECT_EQ(occurrences(text, "} { ENDOFRUN msrc=0 }\n"), 2u) << text;
}

TEST_F(MetricsFile, NoRunHeaderAfterAFirstSelectionOfAnotherMode) {
  MaintMask = 1u << 21;
  qcm_file(src, 1);
  qcm_file(src, 0);  // already open: no header either
  qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
  qcm_endofrun();
  EXPECT_EQ(all_qcm(), std::string("} {{file \"/") + src->name + "\"}\n{StmtCmpnd 3 4 3 9}\n} { ENDOFRUN msrc=0 }\n");
}

TEST_F(MetricsFile, PerFileMetricsFiles) {
  filedef* h = file("h.h");
  qcm_file(src, 0);
  qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
  gen.curfile = h;
  qcm_file(h, 0);
  qcm_info1("StmtPort", SourcePos{h, 1, 0}, SourcePos{h, 1, 3}, nullptr);
  gen.curfile = src;
  qcm_file(src, 1);  // appended to, no header
  qcm_info1("StmtExpRet", at(5, 1), at(5, 2), nullptr);
  qcm_close();
  qcm_info1("StmtExpRet", at(6, 1), at(6, 2), nullptr);  // no stream: dropped
  qcm_final();  // the end of the compilation: h's stream, set aside, is closed too
  EXPECT_EQ(masked(read_file(gen_qcmname(src))), std::string("{QualityCheck 150 \"Oct  4 2016\" \"TIME\" \"") +
                                                     src->name + "\"}\n{StmtCmpnd 3 4 3 9}\n{StmtExpRet 5 1 5 2}\n");
  EXPECT_EQ(masked(read_file(gen_qcmname(h))),
            std::string("{QualityCheck 150 \"Oct  4 2016\" \"TIME\" \"") + h->name + "\"}\n{StmtPort 1 0 1 3}\n");
  EXPECT_FALSE(file_exists(gen.qcfdir + "/all.qcm"));
  opt_sfx = 1;
  std::string name = gen_qcmname(src);
  EXPECT_EQ(name.substr(name.size() - 4), "_sfx");
}

// A file set aside when the input moved on and then written anew in the
// same run holds only what the new writing wrote.
TEST_F(MetricsFile, AFileSetAsideAndWrittenAnewHoldsOnlyTheNewWriting) {
  filedef* h = file("h.h");
  qcm_file(src, 0);
  qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
  gen.curfile = h;
  qcm_file(h, 0);
  gen.curfile = src;
  qcm_file(src, 0);
  qcm_info1("StmtExpRet", at(5, 1), at(5, 2), nullptr);
  qcm_final();
  EXPECT_EQ(masked(read_file(gen_qcmname(src))), std::string("{QualityCheck 150 \"Oct  4 2016\" \"TIME\" \"") +
                                                     src->name + "\"}\n{StmtExpRet 5 1 5 2}\n");
}

// The name is made once per file, and anew for another directory.
TEST_F(MetricsFile, TheNameFollowsTheDirectory) {
  const std::string first = gen_qcmname(src);
  EXPECT_EQ(gen_qcmname(src), first);
  EXPECT_EQ(first.rfind(gen.qcfdir + "/", 0), 0u) << first;
  gen.qcfdir = dir + "/other";
  const std::string second = gen_qcmname(src);
  EXPECT_EQ(second.rfind(dir + "/other/", 0), 0u) << second;
}

TEST_F(MetricsFile, NothingWithoutGenqcf) {
  opt_genqcf = 0;
  MaintMask = 1u << 21;
  qcm_file(src, 0);
  qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
  counts[tok::IDENTIFIER] = 1;
  qcm_endofrun();
  EXPECT_EQ(counts[tok::IDENTIFIER], 1);  // the counts are kept all the same
  EXPECT_TRUE(list_directory(gen.qcfdir).empty());
}

TEST_F(MetricsFile, OmittedRecordsUnderMsrc) {
  opt_msrc = 1;
  MaintMask = 1u << 21;
  gen.curfile = nullptr;
  // Lines 1-3 and 10 were written before, 4-9 were not; 11 on were not
  // either, but they come after the last written line.
  for (int line : {1, 2, 3, 10}) src->lines_before = SetLinetBit(src->lines_before, line);
  st_walk_files(qcm_omitted);
  qcm_endofrun();
  // Every written file of the file table is walked; this one's section:
  const std::string text = all_qcm();
  const std::string section = std::string("} {{file \"/") + src->name + "\"}\n{Omitted 4 0 9 0}\n";
  EXPECT_NE(text.find(section), std::string::npos) << text;
  EXPECT_EQ(occurrences(text, section), 1u);
  EXPECT_EQ(text.substr(text.size() - 22), "} { ENDOFRUN msrc=1 }\n");
  EXPECT_EQ(gen.curfile, nullptr);
}

TEST_F(MetricsFile, AMetricsFileThatCannotBeOpenedIsReportedAndItsRecordsDropped) {
  gen.qcfdir = dir + "/missing";
  MaintMask = 1u << 21;
  qcm_file(src, 0);
  qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
  std::fflush(glbMsgFile);
  EXPECT_NE(messages().find("could not open qcf file for writing"), std::string::npos) << messages();
}

TEST_F(MetricsFile, AFailedWriteEndsTheRun) {
  ASSERT_EQ(symlink("/dev/full", (gen.qcfdir + "/all.qcm").c_str()), 0);
  MaintMask = 1u << 21;
  EXPECT_EXIT(
      {
        glbMsgFile = stderr;
        qcm_file(src, 0);
        for (int k = 0; k < 1000; ++k) qcm_info1("StmtCmpnd", at(3, 4), at(3, 9), nullptr);
        qcm_endofrun();
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "error writing .*all.qcm");
}

}  // namespace
