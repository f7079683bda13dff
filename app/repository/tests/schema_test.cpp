// The built-in schema, relationship-type families, the subtype matrix and the
// type-table limits.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "repo_fixture.h"

namespace {

// Checks the schema that vdsInitSchema sets up and the tables that vdsBuildTypeTables derives from
// it: type numbering, relationship rows, the subtype matrix and the limits on both kinds of type.
// SetUp starts each test from empty heaps and a new built-in schema. Tests that add types or links
// rebuild the tables before reading them. The schema, its tables, the mark slots and the log file
// name are globals, so tests that need several databases reset the heaps inside a loop.
class Schema : public EmptyHeaps {
 protected:
  void SetUp() override {
    EmptyHeaps::SetUp();
    vtiLogFileName.clear();
    ASSERT_EQ(vdsInitSchema(false), 0);
  }
  static EntityRecord* relship(const char* name) { return vdsFindByName(name, typesIn(vdsSchema.relshipTypes)); }
  static EntityRecord* entityType(const char* name) { return vdsFindByName(name, typesIn(vdsSchema.entityTypes)); }
  static const char* nameOf(AttrValue v) { return avEntity(v) ? avEntity(v)->name : "-"; }
};

}  // namespace

// The schema's own records stay out of the all-entities list, so that list is empty even though
// types and attributes exist. Class and the three pointers after it are null, as the built-in
// schema defines no such types.
TEST_F(Schema, ANewDatabaseHoldsOnlyTheBuiltInSchema) {
  const SchemaRecords& s = vdsSchema;
  EXPECT_EQ(vdsListLength(vdsAllList()), 0u);
  EXPECT_EQ(namesOf(&s.EntityType->instances), std::vector<std::string>{"UserGroup"});
  EXPECT_EQ(vdsEntityTypeCount, 1);
  EXPECT_EQ(s.Class, nullptr);
  EXPECT_EQ(s.Namespace, nullptr);
  EXPECT_EQ(s.SourceFile, nullptr);
  EXPECT_EQ(s.Subsystem, nullptr);
  for (EntityRecord* meta : {s.EntityType, s.Attribute, s.RelshipType}) {
    EXPECT_EQ(meta->type, meta);
    EXPECT_TRUE(entIsMetaType(meta));
    EXPECT_EQ(vdsFindByName(meta->name, kAnyType), meta);
  }
  EXPECT_EQ(vdsListLength(&s.Attribute->instances), 23u);
  EXPECT_EQ(vdsRelshipTypeCount, 48);  // eight families of six
  EXPECT_EQ(vdsListLength(&s.RelshipType->instances), 48u);
  for (Elist slot : vdsMarks.slot) EXPECT_EQ(slot, nullptr);
}

// A code of 0 is shared by several records, such as Icon and Scope, so it identifies none of them.
TEST_F(Schema, BuiltInAttributesCarryTheirTypesAndCodes) {
  struct Case {
    const char* name;
    int code;
    AttrValue attributeType;  // as read back through code 22
  };
  const Case cases[] = {
      {"AttributeType", 22, 0},  // set before it had its code: only in its list
      {"Type", 11, avInt(0)},    {"Name", 12, avInt(3)},       {"FullName", 21, avInt(3)},
      {"Alias", 15, avInt(3)},   {"GridCoord", 18, avInt(2)},  {"Icon", 0, avInt(3)},
      {"HasAttr", 20, avInt(0)}, {"Inverse", 19, avInt(0)},    {"IsActiveContainer", 16, avInt(2)},
      {"IsCollapsed", 17, avInt(2)}, {"LineNumber", 0, avInt(2)}, {"$InSection", 0, avInt(2)},
      {"Scope", 0, avInt(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord* a = vdsFindByName(c.name, typesIn(vdsSchema.attributes));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(vdsAttrCode(a), c.code);
    EXPECT_EQ(vdsGetAttr(a, vdsSchema.AttributeType), c.attributeType);
  }
  struct Coded {
    const char* name;
    int code;
  };
  // Relationship types draw their codes from the same range as attributes: taken together, the two
  // tables use each number from 11 to 24 once.
  for (const Coded& c : {Coded{"Contains", 13}, Coded{"inv-Contains", 14}, Coded{"ComposedOf", 23},
                         Coded{"inv-ComposedOf", 24}, Coded{"Calls", 0}, Coded{"drv-Contains", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vdsAttrCode(relship(c.name)), c.code);
  }
}

// One call makes six types: the plain one, which it returns, its inverse, and two derived kinds of
// each. A dash stands for a null link, so the derived types have a base but no derived types of
// their own.
TEST_F(Schema, ARelationshipTypeFamilyAndItsLinks) {
  EntityRecord* n = vdsMkRelshipType("Uses");
  EXPECT_STREQ(n->name, "Uses");
  struct Case {
    const char* type;
    const char* inverse;
    const char* derived;
    const char* derived2;
    const char* base;
  };
  const Case cases[] = {
      {"Uses", "inv-Uses", "drv-Uses", "drv2-Uses", "-"},
      {"inv-Uses", "Uses", "drv-inv-Uses", "drv2-inv-Uses", "-"},
      {"drv-Uses", "drv-inv-Uses", "-", "-", "Uses"},
      {"drv-inv-Uses", "drv-Uses", "-", "-", "inv-Uses"},
      {"drv2-Uses", "drv2-inv-Uses", "-", "-", "Uses"},
      {"drv2-inv-Uses", "drv2-Uses", "-", "-", "inv-Uses"},
  };
  vdsBuildTypeTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EntityRecord* r = relship(c.type);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(nameOf(vdsGetAttr(r, vdsSchema.Inverse)), c.inverse);
    EXPECT_STREQ(nameOf(vdsGetAttr(r, vdsSchema.Derived)), c.derived);
    EXPECT_STREQ(nameOf(vdsGetAttr(r, vdsSchema.Derived2)), c.derived2);
    EXPECT_STREQ(nameOf(vdsGetAttr(r, vdsSchema.Base)), c.base);
    const RelshipInfoRow* row = vdsRelshipRow(r);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->inverse->name, c.inverse);
    EXPECT_STREQ(row->base ? row->base->name : "-", c.base);
    EXPECT_STREQ(row->derived ? row->derived->name : "-", c.derived);
  }
  // Numbered newest first: the last member made has index 0.
  EXPECT_EQ(entStamp(relship("drv2-inv-Uses")), 0u);
  // Uses was the first made of its family of six, so five newer types come before it.
  EXPECT_EQ(entStamp(relship("Uses")), 5u);
  EXPECT_EQ(vdsRelshipRow(vdsSchema.Name), nullptr);
}

TEST_F(Schema, DomainAndRangeReachTheRelationshipTable) {
  EntityRecord* calls = vdsSchema.Calls;
  EntityRecord* function = vdsMkEntity(vdsSchema.EntityType, "Function");
  vdsBuildTypeTables();
  vdsMkRelship(vdsSchema.Domain, calls, function);
  vdsMkRelship(vdsSchema.Range, calls, function);
  // The rebuild brings the two relationships made since the first build into the row of calls.
  vdsBuildTypeTables();
  const RelshipInfoRow* row = vdsRelshipRow(calls);
  EXPECT_EQ(namesOf(row->domain), std::vector<std::string>{"Function"});
  EXPECT_EQ(namesOf(row->range), std::vector<std::string>{"Function"});
  EXPECT_EQ(row->hasAttr, 0u);
}

// Indexes run newest first, so in the four-type case A to D have 3, 2, 1, 0. D is under A, A under
// B and B under C, so 0 reaches 1 only through 3 and then 2. A closure that relied on the order of
// the indexes could miss such a pair.
TEST_F(Schema, TheSubtypeMatrixIsTheFullClosure) {
  struct Case {
    const char* what;
    std::vector<const char*> types;  // in order of creation; indexes run newest first
    std::vector<std::pair<const char*, const char*>> subtypeOf;
  };
  const Case cases[] = {
      {"three-type chain", {"A", "B", "C"}, {{"A", "B"}, {"B", "C"}}},
      {"four-type chain 0 < 3 < 2 < 1", {"A", "B", "C", "D"}, {{"D", "A"}, {"A", "B"}, {"B", "C"}}},
      {"five-type chain in creation order", {"A", "B", "C", "D", "E"},
       {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "E"}}},
      {"diamond", {"Top", "L", "R", "Bottom"}, {{"Bottom", "L"}, {"Bottom", "R"}, {"L", "Top"}, {"R", "Top"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetHeaps();
    ASSERT_EQ(vdsInitSchema(false), 0);
    // Without UserGroup the chain is the whole schema.
    vdsRemove(vdsSchema.UserGroup, &vdsSchema.EntityType->instances);
    std::map<std::string, EntityRecord*> t;
    for (const char* name : c.types) t[name] = vdsMkEntity(vdsSchema.EntityType, name);
    // The tables are built twice: the types are numbered before they are linked, and the matrix is
    // read only after the links are in.
    vdsBuildTypeTables();
    ASSERT_EQ(vdsEntityTypeCount, int(c.types.size()));
    for (auto& [sub, super] : c.subtypeOf) vdsMkRelship(vdsSchema.IsSubtypeOf, t[sub], t[super]);
    vdsBuildTypeTables();

    // Expected: reachability along the edges, computed here by search.
    std::map<std::string, std::vector<std::string>> up;
    for (auto& [sub, super] : c.subtypeOf) up[sub].push_back(super);
    for (const char* a : c.types) {
      // The search starts with the type itself, so each type counts as its own subtype. reach
      // grows while it is walked, and the check for names already found adds Top once in the
      // diamond, though both L and R lead there.
      std::vector<std::string> reach{a};
      for (size_t i = 0; i < reach.size(); ++i)
        for (const std::string& s : up[reach[i]])
          if (std::find(reach.begin(), reach.end(), s) == reach.end()) reach.push_back(s);
      EntityRecord* instance = vdsMkEntity(t[a], "x");
      for (const char* b : c.types) {
        bool expected = std::find(reach.begin(), reach.end(), b) != reach.end();
        EXPECT_EQ(SubtypeMatrix[entStamp(t[a])][entStamp(t[b])], expected ? 1 : 0) << a << " in " << b;
        EXPECT_EQ(vdsIsKindOf(instance, t[b]), expected) << a << " in " << b;
      }
    }
  }
}

TEST_F(Schema, TheFourTypeChainHasTheIndexesOfTheCase) {
  vdsRemove(vdsSchema.UserGroup, &vdsSchema.EntityType->instances);
  EntityRecord* a = vdsMkEntity(vdsSchema.EntityType, "A");
  EntityRecord* b = vdsMkEntity(vdsSchema.EntityType, "B");
  EntityRecord* c = vdsMkEntity(vdsSchema.EntityType, "C");
  EntityRecord* d = vdsMkEntity(vdsSchema.EntityType, "D");
  vdsBuildTypeTables();
  EXPECT_EQ(entStamp(d), 0u);
  EXPECT_EQ(entStamp(c), 1u);
  EXPECT_EQ(entStamp(b), 2u);
  EXPECT_EQ(entStamp(a), 3u);
  vdsMkRelship(vdsSchema.IsSubtypeOf, d, a);  // 0 in 3
  vdsMkRelship(vdsSchema.IsSubtypeOf, a, b);  // 3 in 2
  vdsMkRelship(vdsSchema.IsSubtypeOf, b, c);  // 2 in 1
  vdsBuildTypeTables();
  EXPECT_EQ(SubtypeMatrix[0][1], 1);
  EXPECT_EQ(SubtypeMatrix[3][1], 1);
  EXPECT_EQ(SubtypeMatrix[1][0], 0);
}

TEST_F(Schema, KindTestsAgainstMissingTypesAreFalse) {
  EntityRecord* e = vdsMkEntity(vdsSchema.UserGroup, "group");
  EXPECT_TRUE(vdsIsKindOf(e, vdsSchema.UserGroup));
  // vdsSchema.Class is null here, as the built-in schema has no such type.
  EXPECT_FALSE(vdsIsKindOf(e, vdsSchema.Class));
  EXPECT_FALSE(vdsIsKindOf(nullptr, vdsSchema.UserGroup));
  EXPECT_FALSE(vdsIsKindOf(vdsSchema.Name, vdsSchema.UserGroup));  // a schema record is no entity
}

TEST_F(Schema, NamedTypesAreFoundWhenTheSchemaDefinesThem) {
  for (const char* n : {"Class", "Namespace", "SourceFile", "Subsystem"}) vdsMkEntity(vdsSchema.EntityType, n);
  vdsBuildTypeTables();
  EXPECT_STREQ(vdsSchema.Class->name, "Class");
  EXPECT_STREQ(vdsSchema.Namespace->name, "Namespace");
  EXPECT_STREQ(vdsSchema.SourceFile->name, "SourceFile");
  EXPECT_STREQ(vdsSchema.Subsystem->name, "Subsystem");
}

TEST_F(Schema, RestoringFindsTheBuiltInRecordsAndRestartsStamps) {
  // The pointers are copied before the restore; finding them equal afterwards shows that the
  // existing records were found again and no second set took their place.
  SchemaRecords before = vdsSchema;
  EntityRecord* e = vdsMkEntity(vdsSchema.UserGroup, "g");
  entSetStamp(e, 77);
  int slot = vdsMarkList(&vdsSchema.UserGroup->instances);
  ASSERT_EQ(vdsInitSchema(true), 0);
  EXPECT_EQ(vdsSchema.Kind, before.Kind);
  EXPECT_EQ(vdsSchema.ComposedOfInverse, before.ComposedOfInverse);
  EXPECT_EQ(vdsSchema.UserGroup, before.UserGroup);
  EXPECT_EQ(entStamp(e), 0u);
  EXPECT_EQ(vdsMarks.slot[slot], nullptr);
  EXPECT_EQ(vdsRelshipTypeCount, 48);
}

TEST_F(Schema, RestoringWithoutABuiltInRecordFails) {
  for (const char* missing : {"Kind", "$RelshipType", "UserGroup", "QualifiedIn"}) {
    SCOPED_TRACE(missing);
    ResetHeaps();
    ASSERT_EQ(vdsInitSchema(false), 0);
    EntityRecord* r = vdsFindByName(missing, kAnyType);
    ASSERT_NE(r, nullptr);
    // Out of its hash bucket the record can no longer be found by name, so the restore reports
    // failure with 1.
    vdsUnhashEntity(r, &NameHash[vdsHashName(missing)]);
    EXPECT_EQ(vdsInitSchema(true), 1);
  }
}

using SchemaDeathTest = Schema;

TEST_F(SchemaDeathTest, A101stEntityTypeEndsTheProgram) {
  for (int i = 0; i < 99; ++i) vdsMkEntity(vdsSchema.EntityType, ("T" + std::to_string(i)).c_str());
  vdsBuildTypeTables();  // 100 with UserGroup: still fine
  EXPECT_EQ(vdsEntityTypeCount, 100);
  // Creating the type is still allowed; the limit is checked when the tables are built.
  vdsMkEntity(vdsSchema.EntityType, "OneTooMany");
  EXPECT_EXIT(vdsBuildTypeTables(), ::testing::ExitedWithCode(1),
              "Velmor: Fatal Error: Schema information exceeding allocations for entities");
}

TEST_F(SchemaDeathTest, A361stRelationshipTypeEndsTheProgramAndIsLogged) {
  // Each call adds a family of six, so 52 calls add 312 types; one more call makes 366, past the
  // limit of 360.
  for (int i = 0; i < 52; ++i) vdsMkRelshipType(("R" + std::to_string(i)).c_str());
  vdsBuildTypeTables();  // 48 + 312 = 360: still fine
  EXPECT_EQ(vdsRelshipTypeCount, 360);
  vdsMkRelshipType("OneTooMany");
  std::string log = ::testing::TempDir() + "/velmor_schema_fatal." + std::to_string(getpid()) + ".log";
  // A file left over from an earlier run could upset the exact comparison of the log below.
  std::remove(log.c_str());
  vtiLogFileName = log;
  // With a log file set, standard error gets the bare message, without the prefix expected in the
  // entity type test; the anchors in the pattern rule out further output.
  EXPECT_EXIT(vdsBuildTypeTables(), ::testing::ExitedWithCode(1),
              "^Schema information exceeding allocations for relships\n$");
  vtiLogFileName.clear();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Schema information exceeding allocations for relships\n");
  std::remove(log.c_str());
}
