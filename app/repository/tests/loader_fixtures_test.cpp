// Whole databases in the analyzers' record forms: a header and a source file
// of the C/C++ writer, a Java source, reloads and delayed relationships.
#include "loader_fixture.h"

namespace {

// Takes its argument by value, so the caller's list keeps its order. Used where a list holds
// several names and their order is not under test. Repeats survive the sort, so a relationship
// loaded twice still fails the comparison.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

// Each test starts from the base set-up: a fresh database with the shipped schema loaded and an
// empty log. The expected logs below therefore hold no schema lines.
class FixtureTest : public SchemaLoaderTest {};

TEST_F(FixtureTest, HeaderAndSourceLoadWithTheExpectedLog) {
  loadFixture("util.vdh");
  loadFixture("main.vdb");
  // Works off the relationships queued during the loads. Their "Resolving" lines thus come after
  // the last "End of file" line.
  vdsResolveRelships();
  // Compared line by line and in order. Pointers are masked as <p>, but a null one stays 0: "to 0"
  // shows that the target was still unknown when the record was queued.
  std::vector<std::string> expected = {
      "--- Loading VDB file tests/fixtures/util.vdh ---",
      "End of file processing, total lines: 29",
      "--- Loading VDB file tests/fixtures/main.vdb ---",
      "Delayed processing relship <p> from ^ to later in line 25 (dot=<p>,ref2=<p>)",
      "Delayed processing relship <p> from ^ to later in line 26 (dot=<p>,ref2=<p>)",
      "End of file processing, total lines: 48",
      "Resolving relship record <p> for rel <p> from <p> to 0 (dot=<p>, ref=<p>, ref2=<p>)",
      "Resolving relship record <p> for rel <p> from <p> to 0 (dot=<p>, ref=<p>, ref2=<p>)",
  };
  EXPECT_EQ(log(), expected);
}

TEST_F(FixtureTest, HeaderAndSourceGiveEntitiesAttributesAndBothSidesOfRelationships) {
  loadFixture("util.vdh");
  loadFixture("main.vdb");
  vdsResolveRelships();

  EntityRecord* proj = entity("proj");
  EntityRecord* mainC = entity("main.c");
  EntityRecord* utilH = entity("util.h");
  EntityRecord* mainF = entity("main");
  EntityRecord* later = entity("later");
  EntityRecord* helper = entity("helper");
  // The lookup text and the entity's own name differ here: "count@5" finds the entity that the
  // target lists below give as "count".
  EntityRecord* count = entity("count@5");
  EntityRecord* max = entity("MAX@1");
  EntityRecord* intType = entity("int");
  // entity() gives null for no match and also for more than one, so this checks that each name is
  // unique as well as present. It must be an ASSERT, because the lines below read through these
  // pointers.
  for (EntityRecord* e : {proj, mainC, utilH, mainF, later, helper, count, max, intType}) ASSERT_NE(e, nullptr);

  // Types and containment.
  EXPECT_STREQ(mainC->type->name, "CSource");
  // The names are C strings, so STREQ compares their text, where EXPECT_EQ would compare
  // addresses.
  EXPECT_STREQ(utilH->type->name, "Header");
  EXPECT_STREQ(mainF->type->name, "Function");
  EXPECT_STREQ(count->type->name, "Variable");
  EXPECT_STREQ(max->type->name, "Macro");
  EXPECT_EQ(sorted(targets(proj, "Contains")), (std::vector<std::string>{"main.c", "util.h"}));
  EXPECT_EQ(sorted(targets(mainC, "Contains")), (std::vector<std::string>{"later", "main"}));
  EXPECT_EQ(targets(mainF, "Contains"), std::vector<std::string>{"count"});
  EXPECT_EQ(targets(utilH, "Contains"), std::vector<std::string>{"MAX"});
  EXPECT_EQ(targets(count, "inv-Contains"), std::vector<std::string>{"main"});

  // Relationships, each with its inverse, and their positions.
  EXPECT_EQ(sorted(targets(mainF, "Calls")), (std::vector<std::string>{"MAX", "helper", "later"}));
  // The inverse side is read separately, since a load could fill one direction and miss the other.
  EXPECT_EQ(targets(helper, "inv-Calls"), std::vector<std::string>{"main"});
  EXPECT_EQ(targets(later, "inv-Calls"), std::vector<std::string>{"main"});
  EXPECT_EQ(positions(mainF, "Calls", helper), "6.3");
  EXPECT_EQ(positions(mainF, "Calls", max), "6.10");
  EXPECT_EQ(positions(mainF, "Calls", later), "8.3 7.3");  // the queue is worked newest first
  EXPECT_EQ(targets(mainF, "Sets"), std::vector<std::string>{"count"});
  EXPECT_EQ(targets(count, "inv-Sets"), std::vector<std::string>{"main"});
  EXPECT_EQ(targets(mainC, "Includes"), std::vector<std::string>{"util.h"});
  EXPECT_EQ(targets(utilH, "inv-Includes"), std::vector<std::string>{"main.c"});
  EXPECT_EQ(positions(mainC, "Includes", utilH), "0");
  EXPECT_EQ(targets(mainF, "HasType"), std::vector<std::string>{"int"});
  // helper is declared by util.h, the other two are contained in main.c: both loads share a single
  // "int" entity.
  EXPECT_EQ(sorted(targets(intType, "inv-HasType")), (std::vector<std::string>{"helper", "later", "main"}));
  EXPECT_EQ(targets(helper, "inv-Declares"), std::vector<std::string>{"util.h"});
  EXPECT_EQ(targets(utilH, "Declares"), std::vector<std::string>{"helper"});
  // Read through the inverse type with the ends swapped, so the position must be reachable from
  // the target's side too.
  EXPECT_EQ(positions(helper, "inv-Declares", utilH), "2.5");

  // Attributes.
  EXPECT_EQ(intAttr(mainF, "LineNumber"), 4 + (5 << 20));
  EXPECT_EQ(intAttr(mainF, "EndLineNumber"), 9);
  EXPECT_EQ(intAttr(mainF, "Kind"), 32);
  EXPECT_EQ(intAttr(count, "Scope"), 4);
  EXPECT_EQ(intAttr(mainC, "TotalLines"), 13);
  EXPECT_EQ(intAttr(mainC, "Statements"), 4);
  EXPECT_EQ(textAttr(mainC, "ModTime"), "1700000002");
  EXPECT_EQ(textAttr(mainC, "ParentPath"), "/proj");
  EXPECT_EQ(textAttr(proj, "PathHash1"), "1852118553");
  EXPECT_EQ(textAttr(helper, "Signature"), "helper(int)");
  EXPECT_EQ(intAttr(max, "LineNumber"), 1);
}

TEST_F(FixtureTest, ReloadingASectionDeletesItsOldContents) {
  loadFixture("util.vdh");
  loadFixture("main.vdb");
  vdsResolveRelships();
  // Kept only to compare addresses after the reload. It must not be read through then, because the
  // reload deletes this entity.
  EntityRecord* oldLater = entity("later");
  ASSERT_NE(oldLater, nullptr);

  // The same file again: its section's old contents go first, so nothing
  // is doubled and the call to the function defined later is queued again.
  // The include belongs to the section entity itself, which stays: its
  // position is not repeated.
  clearLog();
  loadFixture("main.vdb");
  vdsResolveRelships();
  // errors() leaves out the loading and end lines, so just the dropped duplicate and the queue's
  // lines remain, in order.
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "Dropping duplicate relship pRel=Includes pSource=main.c pTarget=util.h attr=0",
                          "Delayed processing relship <p> from ^ to later in line 25 (dot=<p>,ref2=<p>)",
                          "Delayed processing relship <p> from ^ to later in line 26 (dot=<p>,ref2=<p>)",
                          "Resolving relship record <p> for rel <p> from <p> to 0 (dot=<p>, ref=<p>, ref2=<p>)",
                          "Resolving relship record <p> for rel <p> from <p> to 0 (dot=<p>, ref=<p>, ref2=<p>)",
                      }));
  EntityRecord* mainF = entity("main");
  EntityRecord* later = entity("later");
  ASSERT_NE(mainF, nullptr);
  ASSERT_NE(later, nullptr);
  EXPECT_NE(later, oldLater);
  EXPECT_EQ(sorted(targets(mainF, "Calls")), (std::vector<std::string>{"MAX", "helper", "later"}));
  // The same text as after the first load. Positions left over from the old contents would make it
  // longer.
  EXPECT_EQ(positions(mainF, "Calls", later), "8.3 7.3");
  EXPECT_EQ(positions(mainF, "Calls", entity("helper")), "6.3");
  EXPECT_EQ(sorted(targets(entity("main.c"), "Contains")), (std::vector<std::string>{"later", "main"}));

  // A new version without "later": the function disappears with its calls.
  loadFixture("main_v2.vdb");
  vdsResolveRelships();
  // entity() would not do here: its null can also mean two matches, not just that the function is
  // gone.
  EXPECT_EQ(vdsFindByName("later", kNonMetaType), nullptr);
  EXPECT_EQ(sorted(targets(mainF, "Calls")), (std::vector<std::string>{"MAX", "helper"}));
  EXPECT_EQ(targets(entity("main.c"), "Contains"), std::vector<std::string>{"main"});
  EXPECT_EQ(targets(entity("helper"), "inv-Calls"), std::vector<std::string>{"main"});
}

TEST_F(FixtureTest, UnresolvedEndsAreLoggedWithTheirHexadecimalLineWithoutQueueing) {
  loadFixture("util.vdh");
  clearLog();
  // Called directly because loadFixture() always passes true for the second argument. With false,
  // an end that is not found is logged and its relationship dropped instead of queued.
  vdsLoadVdb("tests/fixtures/main.vdb", false, 0, nullptr, nullptr);
  vdsResolveRelships();
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "Error: target entity later not found in relship 19 - no entity for name",
                          "Error: target entity later not found in relship 1a - no entity for name",
                      }));
  // The dropped calls are not made up for when the function is loaded further down the file.
  EXPECT_EQ(targets(entity("later"), "inv-Calls"), std::vector<std::string>{});
}

TEST_F(FixtureTest, JavaSourceLoads) {
  loadFixture("Shape.vdb");
  // Queued relationships are logged too, so an empty list means that none was delayed and
  // vdsResolveRelships() is not needed.
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EntityRecord* file = entity("Shape.java");
  EntityRecord* shape = entity("#geo#Shape");
  EntityRecord* square = entity("#geo#Square");
  EntityRecord* area = entity("#geo#Square::#narea(#A#E)");
  EntityRecord* baseArea = entity("#geo#Shape::#narea(#A#E)");
  for (EntityRecord* e : {file, shape, square, area, baseArea}) ASSERT_NE(e, nullptr);
  EXPECT_STREQ(file->type->name, "JavaSource");
  EXPECT_STREQ(shape->type->name, "Template");  // interfaces load as the "l" type
  EXPECT_STREQ(square->type->name, "Class");
  EXPECT_STREQ(baseArea->type->name, "VirtualFunction");
  // Entities bear their plain names; the written paths are their aliases.
  EXPECT_STREQ(shape->name, "Shape");
  EXPECT_STREQ(vdsFirstAlias(shape)->name, "#geo#Shape");
  // Both types have two containers, the source file here and the package entity in the next check.
  EXPECT_EQ(sorted(targets(file, "Contains")), (std::vector<std::string>{"Shape", "Square"}));
  EXPECT_EQ(sorted(targets(entity("#geo"), "Contains")), (std::vector<std::string>{"Shape", "Square"}));
  EXPECT_EQ(sorted(targets(square, "Contains")), (std::vector<std::string>{"area", "side"}));
  EXPECT_EQ(targets(area, "Overrides"), std::vector<std::string>{baseArea->name});
  EXPECT_EQ(targets(baseArea, "inv-Overrides"), std::vector<std::string>{area->name});
  EXPECT_EQ(targets(area, "HasType"), std::vector<std::string>{"double"});
  EXPECT_EQ(positions(area, "HasType", entity("double")), "9.12");
  EXPECT_EQ(targets(file, "Includes"), std::vector<std::string>{"Object"});
  EXPECT_EQ(intAttr(shape, "Kind"), 18);
  EXPECT_EQ(intAttr(shape, "EndLineNumber"), 5);
  // No package line names this entity's parent in the test, yet it must hang below "java", as its
  // path says.
  EntityRecord* lang = entity("#java#lang");
  ASSERT_NE(lang, nullptr);
  EXPECT_EQ(targets(lang, "inv-Contains"), std::vector<std::string>{"java"});
}
