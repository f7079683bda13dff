// Line by line: what each kind of line does and the error line each failure
// writes, reading, skipped blocks, progress and the stamps a load leaves.
#include <clocale>

#include "loader_fixture.h"

// Feeds short texts in the loader's line format to the loader and checks the log lines, entities
// and relationships that come out. A test mostly goes through loadText, or through writeFile and
// vdsLoadVdb when it needs skip patterns or a progress callback, and then looks entities up by
// name. Loads within one test add to the same database and log, so their order matters, and the
// log is cleared where only later lines count. Tests on this fixture start with the shipped
// schema, while those on LoaderTest load it or declare their own types.
class LinesTest : public SchemaLoaderTest {};

// The total in the end line is one more than the number of lines read, so an empty file reports 1.
TEST_F(LoaderTest, EmptyFileLogsOnlyTheLoadingAndEndLines) {
  std::string path = loadText("");
  EXPECT_EQ(log(), (std::vector<std::string>{"--- Loading VDB file " + path + " ---",
                                             "End of file processing, total lines: 1"}));
}

TEST_F(LoaderTest, MissingFileIsReportedInaccessible) {
  vdsLoadVdb("/nonexistent/x.vdb", true, 0, nullptr, nullptr);
  // A path that exists but is a directory must fail the same way as a missing file.
  vdsLoadVdb(dir.c_str(), true, 0, nullptr, nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"#### Cannot load file /nonexistent/x.vdb, inaccessible ####",
                                             "#### Cannot load file " + dir + ", inaccessible ####"}));
}

struct LineCase {
  const char* text;      // the file's content
  // Empty when the text must load without an error.
  const char* expected;  // the error lines, one per "\n"-ended line
};

// Each case is loaded into a database holding the shipped schema.
const LineCase kLineCases[] = {
    {"?x\n", "Error in line 1: command not found: ?x\n"},
    {"Sl 5\n", "Error in line 1: attribute name expected or no previous entity created: Sl 5\n"},
    {">\n}\n", "Error in line 1: illegal end of section command: >\nError in line 2: illegal end of section command: }\n"},
    {"# header\n:x\nNx\nZx\n\r\n\n", ""},
    {"Gf\n", "Error in line 1: two names expected: Gf\n"},
    {"Gq x\n", "Error in line 1: entity type name not found or ambiguous: Gq x\n"},
    {"GNoSuchType x\n", "Error in line 1: entity type name not found or ambiguous: GNoSuchType x\n"},
    {"G\x80 x\n", "Error in line 1: entity type name not found or ambiguous: G\x80 x\n"},
    {"Gf ./f\nSq 1\nSNoSuchAttribute 1\n",
     "Error in line 2: attribute not found: Sq 1\n"
     "Error in line 3: attribute not found or ambiguous: SNoSuchAttribute 1\n"},
    {"Lc a\n", "Error in line 1: 3 names expected: Lc a\n"},
    {"Lq a b\n", "Delayed processing relship <p> from a to b in line 1 (dot=<p>,ref2=<p>)\n"},
    {"L? a b\n", "Error in line 1: relship type not found or ambiguous: L? a b\n"},
    {"Mc x\n", "Error in line 1: 2 names expected/no previous entity: Mc x\n"},
    {"Gf ./f\nM? x\n", "Error in line 2: relship type not found: M? x\n"},
    {"E\n", "Error in line 1: missing name: E\n"},
    {"X\nXnowhere\n", "Error in line 1: missing name: X\nError in line 2: entity not found or not a section: Xnowhere\n"},
    {"<nowhere\n", "Error in line 1: Section entity not found: <nowhere\n"},
    // A block that is not found still opens a level, so its "}" balances.
    {"{nowhere\n}\n", "Error in line 1: Section entity not found: {nowhere\n"},
    {"Gf /nowhere/f\n", "Error in line 1: container undefined: Gf /nowhere/f\n"},
    {"T\nA\nR\n",
     "Error in line 1: name expected: T\nError in line 2: name expected: A\nError in line 3: name expected: R\n"},
    {"A Weight bogus\n", "Error in line 1: unknown attribute type: A Weight bogus\n"},
    {"tq\nt Function\nt\x80 Function\n",
     "Error in line 1: incorrect define statement: tq\nError in line 2: incorrect define statement: t Function\n"
     "Error in line 3: incorrect define statement: t\x80 Function\n"},
    {"tf Function\n", "Error in line 1: define entry already defined: tf Function\n"},
    {"tQ NoSuchType\nrQ NoSuchRelship\naQ NoSuchAttribute\n",
     "Error in line 1: define argument not found: tQ NoSuchType\n"
     "Error in line 2: define argument not found: rQ NoSuchRelship\n"
     "Error in line 3: define argument empty or ambiguous: aQ NoSuchAttribute\n"},
    // CR LF line ends: the CR is not part of the line or of its error text.
    {"?crlf\r\nGf ./g\r\nSl 3\r\n", "Error in line 1: command not found: ?crlf\n"},
};

// The cases share one fixture, so the log is cleared before each; otherwise the messages of
// earlier cases would be part of the next comparison. The errors are joined with a line feed after
// each one, which is the form the table uses.
TEST_F(LinesTest, EachFailingLineLogsItsMessageAndText) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.text);
    clearLog();
    loadText(c.text);
    std::string got;
    for (const std::string& line : errors()) got += line + "\n";
    EXPECT_EQ(got, c.expected);
  }
}

// The line has 101 characters, so the message keeps the "?" and 69 of the 100 x's.
TEST_F(LinesTest, ErrorTextIsTheLinesFirstSeventyCharacters) {
  std::string line = "?" + std::string(100, 'x');
  loadText(line + "\n");
  EXPECT_EQ(errors(), std::vector<std::string>{"Error in line 1: command not found: " + line.substr(0, 70)});
}

TEST_F(LinesTest, NulInsideALineMakesItAnErrorLine) {
  // The length is given because a std::string built from the bare literal would end at the NUL.
  // The bytes add up as 7 for the first line, 7 for the second with its NUL and x, and 5 for the
  // third, 19 in all.
  loadText(std::string("Gf ./f\nSl 3\0x\nSk 7\n", 19));
  EXPECT_EQ(errors(), std::vector<std::string>{std::string("Error in line 2: NUL character in line: Sl 3")});
  EntityRecord* f = entity("f");
  ASSERT_NE(f, nullptr);
  // The line with the NUL is rejected whole, so the 3 before the NUL is not stored. f stays the
  // previous entity, and the Sk line after it still applies to f.
  EXPECT_EQ(vdsGetAttr(f, vdsSchema.LineNumber), 0u);
  EXPECT_EQ(intAttr(f, "Kind"), 7);
}

TEST_F(LinesTest, BlanksBeforeTokensAreSkippedAndDefinedLettersFollowTheRecordLetter) {
  // T makes the type Extra, tE binds the letter E to it, and only then can GE create an entity of
  // that type, so these three records must stay in this order.
  loadText("G  f   ./f\nS  l   12.3\nT  Extra\ntE Extra\nGE ./e\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* f = entity("f");
  ASSERT_NE(f, nullptr);
  // The number before the dot takes the low 20 bits and the number after it is shifted above them:
  // 12.3 becomes 12 + 3 * 1048576 = 3145740.
  EXPECT_EQ(intAttr(f, "LineNumber"), 12 + (3 << 20));
  ASSERT_NE(entity("e"), nullptr);
  EXPECT_STREQ(entity("e")->type->name, "Extra");
}

TEST_F(LinesTest, QuotedTokensKeepTheirBlanks) {
  loadText("Gf \"./a b\" \"plain name\"\nSG \"x y\" z\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* f = entity("plain name");
  ASSERT_NE(f, nullptr);
  // Both quoted names lead to the same entity, the first one without its "./" prefix.
  EXPECT_EQ(entity("a b"), f);
  EXPECT_EQ(textAttr(f, "Signature"), "\"x y\" z");  // a value is the rest of the line as written
}

// Name and value are each 100000 characters long, so a fixed limit on line or token length would
// show up as an error, a cut text or a wrong line count.
TEST_F(LinesTest, AVeryLongLineLoadsAsOneRecord) {
  std::string signature(100000, 's');
  std::string name(100000, 'n');
  loadText("Gf ./" + name + "\nSG " + signature + "\nSk 32\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(log().back(), "End of file processing, total lines: 4");
  EntityRecord* f = entity(name.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(textAttr(f, "Signature"), signature);
  EXPECT_EQ(intAttr(f, "Kind"), 32);
}

TEST_F(LinesTest, LastLineWithoutLineFeedIsRead) {
  loadText("Gf ./f\nSk 9");
  EXPECT_EQ(intAttr(entity("f"), "Kind"), 9);
  // The unterminated line counts like the others: two lines read, plus one.
  EXPECT_EQ(log().back(), "End of file processing, total lines: 3");
}

TEST_F(LinesTest, SameRelationshipTwiceInASectionAddsBothPositionsButNotInAnotherSection) {
  loadText(
      "GD s1\nGD s2\nGf f\nGf g\n"
      "<s1\nLc f g 3.1\nLc f g 3.1\n"
      "<s2\nLc f g 3.1\nLc f g 4.2\n");
  EXPECT_EQ(errors(), std::vector<std::string>{"Dropping duplicate relship pRel=Calls pSource=f pTarget=g attr=3.1"});
  EXPECT_EQ(positions(entity("f"), "Calls", entity("g")), "3.1 3.1 4.2");
}

TEST_F(LinesTest, OptionBitZeroKeepsEveryPosition) {
  // With bit 0 set, the check for positions known from another section is off, so the 3.1 from s2
  // is added without a message.
  vtiOptionFlags = 1;
  loadText("GD s1\nGD s2\nGf f\nGf g\n<s1\nLc f g 3.1\n<s2\nLc f g 3.1\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(positions(entity("f"), "Calls", entity("g")), "3.1 3.1");
}

TEST_F(LinesTest, BlocksMatchingASkipPatternAreSkippedWholeAtTheTopLevels) {
  std::string path = writeFile("skip.vdb",
                               "Gf ./keep\nGf ./dropme\n^\n{^\nCv ^/inner\n{x\n}\n}\n"
                               "Gf ./after\n");
  char pattern[] = "drop";
  char* patterns[] = {pattern};
  vdsLoadVdb(path.c_str(), true, 1, patterns, nullptr);
  EXPECT_EQ(errors(), std::vector<std::string>{"Skipping lines 4 to 8"});
  EXPECT_NE(entity("keep"), nullptr);
  EXPECT_NE(entity("after"), nullptr);
  EXPECT_EQ(entity("inner"), nullptr);
  EXPECT_EQ(log().back(), "End of file processing, total lines: 10");
}

namespace {
// The callback is a plain function that receives only the byte count, so it has to store its calls
// outside the test.
std::vector<int32_t> progressCalls;
void recordProgress(int32_t bytes) { progressCalls.push_back(bytes); }
}  // namespace

// Each line is 63 bytes, so the text ends at 2200023 bytes, past the second megabyte but short of
// the third, and two calls are due. 1048576 is not a multiple of 63, so the callback gets the
// megabyte mark itself and not the offset of a line end.
TEST_F(LinesTest, ProgressIsReportedPerMegabyte) {
  std::string text;
  while (text.size() < 2200000) text += "# " + std::string(60, 'c') + "\n";
  std::string path = writeFile("big.vdb", text);
  progressCalls.clear();
  vdsLoadVdb(path.c_str(), true, 0, nullptr, recordProgress);
  EXPECT_EQ(progressCalls, (std::vector<int32_t>{1048576, 2097152}));
}

TEST_F(LinesTest, FloatValuesDoNotDependOnTheLocale) {
  loadText("A Weight float\naW Weight\nGf ./f\nSW 2.5\n");
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because a later setlocale call may overwrite the string that the earlier
  // one returned.
  std::string saved = old ? old : "C";
  // German number format uses a comma, so a parser that followed the locale would stop at the dot
  // and read 1.25 as 1. The locale may not be installed; the load then runs under the unchanged
  // one, and a failure message says which case applied.
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  loadText("Gf ./g\nSW 1.25\n", true, "g.vdb");
  // The locale belongs to the whole process, so it is put back before the checks.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(avToFloat(vdsGetAttr(entity("f"), attribute("Weight"))), 2.5f);
  EXPECT_EQ(avToFloat(vdsGetAttr(entity("g"), attribute("Weight"))), 1.25f) << (switched ? "de_DE" : "C locale only");
}

TEST_F(LoaderTest, SchemaRecordsDeclareTypesAttributesAndRelationships) {
  loadText(
      "<$\nT Base\nT Gadget\nM IsSubtypeOf !Base\nA Weight int 3\nA Label string\nA LineNumberList string\n"
      "R Feeds\nS HasAttr ./LineNumberList\nM Domain !Gadget\ntg Gadget\naw Weight\nrF Feeds\n>\n"
      "Gg ./a\nSw 5\nGg ./b\nLF a b 7.7\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* gadget = entityType("Gadget");
  ASSERT_NE(gadget, nullptr);
  EXPECT_TRUE(vdsTypeIsKindOf(gadget, entityType("Base")));
  EXPECT_FALSE(vdsTypeIsKindOf(entityType("Base"), gadget));
  // The two 3s have nothing to do with each other: this one is the number written in Weight's own
  // record, the next is the value that stands for the type string.
  EXPECT_EQ(vdsAttrCode(attribute("Weight")), 3);
  EXPECT_EQ(avToInt(vdsGetAttr(attribute("Label"), vdsSchema.AttributeType)), 3);
  EXPECT_EQ(intAttr(entity("a"), "Weight"), 5);
  EXPECT_EQ(positions(entity("a"), "Feeds", entity("b")), "7.7");
  // The LF record names only a and b, yet b also gets the inverse relationship back to a.
  EXPECT_EQ(targets(entity("b"), "inv-Feeds"), std::vector<std::string>{"a"});
  EXPECT_EQ(namesOf(vdsRelshipRow(relship("Feeds"))->domain), std::vector<std::string>{"Gadget"});
  EXPECT_FALSE(vdsCursor.schemaMode);
}

// The failed E record logs nothing itself but leaves no previous entity. If f stayed current, or
// if Weight were found, the Sk line would not end in this error.
TEST_F(LinesTest, SchemaNamesNeedTheSchemaSection) {
  // Outside "<$" a "!" name is an ordinary name.
  loadText("A Weight int\nGf ./f\nE !Weight\nSk 1\n");
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "Error in line 4: attribute name expected or no previous entity created: Sk 1"});
}

TEST_F(LinesTest, EntityRecordsRefineTypesAndAddAliases) {
  // A use found first as a function is refined by its virtual definition; a
  // further name equal to the entity's own name is not made an alias.
  loadText("If f\nGx f f alias\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* f = entity("f");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->type->name, "VirtualFunction");
  ASSERT_NE(vdsFirstAlias(f), nullptr);
  EXPECT_STREQ(vdsFirstAlias(f)->name, "alias");
  EXPECT_EQ(vdsFirstAlias(f)->aliases, nullptr);
}

// The Im record creates m before its definition is seen. The Gm record must take over that entity
// and add the written name m@3, so that both names give the same record.
TEST_F(LinesTest, MacroRecordFindsTheNameTestedBeforeItsDefinition) {
  loadText("Im m\nGm m@3 m\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* m = entity("m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(entity("m@3"), m);
}

// The first function also bears the plain name f, so the second record finds it as a candidate.
// The match is refused with a message and a new entity is made; a merge would leave one entity
// under f instead of two.
TEST_F(LinesTest, QualifiedFunctionIsNotTakenByAPlainFunctionRecord) {
  loadText("Gf ./#C::#nf(#A#E) f\nGf f\n");
  EXPECT_EQ(errors(), std::vector<std::string>{"Dropped function match for f vs #C::#nf(#A#E)"});
  Elist both = vdsGet("f", nullptr, nullptr, false, nullptr);
  EXPECT_EQ(vdsListLength(both), 2u);
}

TEST_F(LinesTest, LoadsLeaveTheGenerationAboveEveryStamp) {
  // Sections left open at the end of a file keep their stamps, which must
  // look old to the next query and the next load.
  loadText("GD a\nGD b\n<a\n<b\nX a\n", true, "one.vdb");
  uint32_t highest = 0;
  for (const char* s : {"a", "b"}) highest = std::max(highest, entStamp(entity(s)));
  // Without a stamp above zero the next comparison would hold even if the load had stamped
  // nothing.
  EXPECT_GT(highest, 0u);
  EXPECT_GT(vdsGeneration, highest);
  // The same file is loaded again, so the sections get new stamps and the generation has to rise
  // above those as well.
  vdsLoadVdb(files.back().c_str(), true, 0, nullptr, nullptr);
  EXPECT_GT(vdsGeneration, entStamp(entity("a")));
  EXPECT_GT(vdsGeneration, entStamp(entity("b")));
}

TEST_F(LinesTest, NamesakesResolveToTheMostRecentOpenSection) {
  // x exists in two sections. While both are open the inner one's x is
  // meant; once the inner section is closed, the outer one's.
  loadText(
      "GD s1\nGD s2\n<s1\n|\nCv ./x\nSk 1\n"
      "<s2\n|\nCv ./x\nSk 2\n"
      "Lc s2 x\n>\nLc s1 x\n");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  // Kind serves as a mark that tells the two x's apart. Anything but exactly one call gives -1,
  // which matches neither expected value.
  auto callee = [](const char* section) -> int64_t {
    Elist calls = avList(vdsGetAttr(LoaderTest::entity(section), LoaderTest::relship("Calls")));
    if (vdsListLength(calls) != 1) return -1;
    return intAttr((*calls)->entity, "Kind");
  };
  EXPECT_EQ(callee("s2"), 2);
  EXPECT_EQ(callee("s1"), 1);
}

// a lists b as a sub-section and b lists a. The deletion has to reach fb through b, yet must not
// start on a again when it comes back round, or it would never end.
TEST_F(LoaderTest, DeletingSectionsWithCyclicSubSectionsEnds) {
  loadSchema();
  loadText("GD a\nGD b\n<a\nGf ./fa\n");
  EntityRecord* a = entity("a");
  EntityRecord* b = entity("b");
  vdsPutInSection(b, vdsMkEntity(entityType("Function"), "fb"));
  Elist subA = vdsNewList();
  Elist subB = vdsNewList();
  vdsInsert(b, subA);
  vdsInsert(a, subB);
  vdsSetAttr(a, vdsSchema.SubSections, avFromList(subA));
  vdsSetAttr(b, vdsSchema.SubSections, avFromList(subB));
  vdsDeleteSection(a);
  EXPECT_EQ(vdsFindByName("fa", kNonMetaType), nullptr);
  EXPECT_EQ(vdsFindByName("fb", kNonMetaType), nullptr);
}

TEST_F(LinesTest, QueuedRelationshipsKeepTheirOwnSectionContainerNamesAndPositions) {
  // Each queued relationship is resolved in what was current when it was
  // queued, however many share it; an end still missing is reported by the
  // name the line gave.
  loadText(
      "GD s1\nGD s2\n"
      "<s1\nGf f\n^\nLc ^ g 1.5\nLc ^ g 2.5\nLc ^ nowhere 3.5\n"
      "<s2\nGf h\n^\nLc ^ g 4.5\nLq x y\nLc ^ f\n"
      ">\nGf g\n");
  clearLog();
  // Loading only queues a relationship whose end is missing; this call makes it once g exists. The
  // log is cleared first so that the delay messages of the load stay out of the result.
  vdsResolveRelships();
  std::vector<std::string> failures;
  // Only the part up to " in relship " is compared. For "Lq x y" both ends are missing, but only
  // the source is reported.
  for (const std::string& line : errors())
    if (line.rfind("Error: ", 0) == 0) failures.push_back(line.substr(0, line.find(" in relship ")));
  // The queue is worked newest first.
  EXPECT_EQ(failures, (std::vector<std::string>{"Error: source entity x not found",
                                                "Error: target entity nowhere not found"}));
  // Working newest first and appending positions turns 1.5, 2.5 into "2.5 1.5".
  EXPECT_EQ(positions(entity("f"), "Calls", entity("g")), "2.5 1.5");
  EXPECT_EQ(positions(entity("h"), "Calls", entity("g")), "4.5");
  EXPECT_EQ(targets(entity("h"), "Calls"), (std::vector<std::string>{"g", "f"}));
  // h's relationship was queued later and is therefore made first; f's then goes in front of it,
  // which gives f, h.
  EXPECT_EQ(targets(entity("g"), "inv-Calls"), (std::vector<std::string>{"f", "h"}));
}
