// The name hash, interned names, record creation, aliases and the record test.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "repo_fixture.h"

// Exercises the path from a name to its record: hashing to a bucket, finding the shared string in
// that bucket's chain, and creating, aliasing, retyping and unhashing the records chained there.
// Expected bucket numbers are fixed because the hash has to give the same result for the same
// bytes. The later tests run on the Repository fixture, whose type "Thing" is what make() gives
// its records, and they check the hash chains, the instance lists and the list of all entities
// against each other.
TEST(NameHash, BucketNumbers) {
  // Expected values computed independently of this code base; bytes of 0x80
  // and above count as negative numbers.
  struct Case {
    const char* name;
    int bucket;
  };
  // One literal is split before its final "e" because a hex escape takes in all hex digits that
  // follow; unsplit, "\x9fe" would be read as a single escape.
  const Case cases[] = {
      {"", 0},
      {"a", 97},
      {"A", 65},
      {"ab", 277863},
      {"\xff", 1},      // -1, not 255
      {"\x81", 127},    // -127, not 129
      {"a\xff", 277962},
      {"$EntityType", 430071},
      {"Contains", 282753},
      {"namespace::Klass::method(int)", 115516},
      {"Gr\xc3\xbc\xc3\x9f" "e", 301079},
      {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 142244},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vdsHashName(c.name), c.bucket);
    // The same bytes given by their length, followed by other bytes.
    std::string followed = std::string(c.name) + "/tail";
    EXPECT_EQ(vdsHashNameBytes(followed.data(), std::strlen(c.name)), c.bucket);
  }
  EXPECT_NE(vdsHashName("Contains"), vdsHashName("contains"));
}

using Names = Repository;

TEST_F(Names, InterningFindsTheSharedStringOrReportsTheBucket) {
  // Starts at -1, which is no bucket, so the check below proves that a failed search still reports
  // where the name would belong.
  int bucket = -1;
  EXPECT_EQ(vdsInternName("nobody", false, &bucket), nullptr);
  EXPECT_EQ(bucket, vdsHashName("nobody"));

  EntityRecord* e = make("somebody");
  char* interned = vdsInternName("somebody", false, nullptr);
  EXPECT_EQ(interned, e->name);
  EntityRecord* twin = make("somebody");
  EXPECT_EQ(twin->name, e->name);  // one string per name

  char* fresh = vdsInternName("fresh", true, &bucket);
  EXPECT_STREQ(fresh, "fresh");
  // Asking to create made a string but put no record into the chain, and the search goes by the
  // chain's records.
  EXPECT_EQ(vdsInternName("fresh", false, nullptr), nullptr);  // a copy is not a record
}

TEST_F(Names, NewRecordsJoinTheirBucketTypeAndTheAllEntitiesList) {
  EntityRecord* e = make("alpha");
  EXPECT_TRUE(vdsIsRecord(e));
  EXPECT_EQ(e->header & 0xff, kEntityMagic);
  EXPECT_EQ(e->type, thing);
  // A new record goes to the front of its chain, and likewise to the front of its type's instances
  // and of the all-entities list.
  EXPECT_EQ(NameHash[vdsHashName("alpha")], e);
  EXPECT_EQ(vdsFirstCell(&thing->instances)->entity, e);
  EXPECT_EQ(vdsFirstCell(vdsAllList())->entity, e);
  EXPECT_EQ(vdsInAllList(e), 1);

  EntityRecord* type = vdsMkEntity(vdsSchema.EntityType, "Beta");
  EXPECT_EQ(vdsIsIn(type, &vdsSchema.EntityType->instances), 1);
  EXPECT_EQ(vdsFirstCell(vdsAllList())->entity, e);  // schema records stay out
  EXPECT_EQ(vdsInAllList(type), 0);
}

TEST_F(Names, AnAliasIsHashedUnderItsOwnNameAndChainedFirst) {
  EntityRecord* e = make("#anon");
  EntityRecord* older = vdsMkEntityRecord(true, e, "older");
  EntityRecord* alias = vdsMkEntityRecord(true, e, "unique-alias-name");
  EXPECT_EQ(vdsInternName("unique-alias-name", false, nullptr), alias->name);
  EXPECT_EQ(vdsFirstAlias(e), alias);
  // Aliases form a chain with the newest first: e leads to alias, which leads to older. An alias
  // record's type field holds the entity it stands for, not an entity type.
  EXPECT_EQ(alias->aliases, older);
  EXPECT_TRUE(entIsAlias(alias));
  EXPECT_EQ(alias->type, e);
  EXPECT_STREQ(vdsShownName(e), "unique-alias-name");
  EXPECT_EQ(vdsInAllList(e), 1);
}

TEST_F(Names, TypeRecordsKeepTheirInstancesWhenGivenAnAlias) {
  EntityRecord* member = make("member");
  vdsMkEntityRecord(true, thing, "ThingAlias");
  // For a type record no alias is reported even though one was just made; what matters is that the
  // instance list still starts with member.
  EXPECT_EQ(vdsFirstAlias(thing), nullptr);
  EXPECT_EQ(vdsFirstCell(&thing->instances)->entity, member);
}

TEST_F(Names, ChangeTypeMovesBetweenInstanceLists) {
  EntityRecord* other = vdsMkEntity(vdsSchema.EntityType, "Other");
  EntityRecord* e = make("mover");
  // Taken before the change, because moving between types must neither add the record to the
  // all-entities list again nor drop it.
  size_t all = vdsListLength(vdsAllList());
  vdsChangeType(e, other);
  EXPECT_EQ(e->type, other);
  EXPECT_EQ(vdsIsIn(e, &thing->instances), 0);
  EXPECT_EQ(vdsIsIn(e, &other->instances), 1);
  EXPECT_EQ(vdsListLength(vdsAllList()), all);
}

TEST_F(Names, UnhashRemovesOnlyThatRecordAndCountsIt) {
  EntityRecord* first = make("dup");
  EntityRecord* second = make("dup");
  EntityRecord** bucket = &NameHash[vdsHashName("dup")];
  uint64_t frees = vdsEntityHeap.frees;
  // The second record was chained in front of the first, so removing it must make the first one
  // the head of the bucket.
  vdsUnhashEntity(second, bucket);
  EXPECT_EQ(*bucket, first);
  EXPECT_EQ(vdsEntityHeap.frees, frees + 1);
  vdsUnhashEntity(second, bucket);  // absent: nothing
  EXPECT_EQ(vdsEntityHeap.frees, frees + 1);
}

TEST_F(Names, TheRecordTest) {
  EntityRecord* e = make("valid");
  EXPECT_TRUE(vdsIsRecord(e));
  EXPECT_FALSE(vdsIsRecord(nullptr));
  EXPECT_FALSE(vdsIsRecordWord(avInt(7)));
  // Still inside the record, but four bytes past its start, so it cannot be a record's address.
  EXPECT_FALSE(vdsIsRecordWord(reinterpret_cast<uintptr_t>(e) + 4));  // off the record grid
  EntityRecord fake{};
  EXPECT_FALSE(vdsIsRecord(&fake));
  // The magic in the header is what makes the difference: the same zeroed object on the stack
  // passes once it is set.
  fake.header = kEntityMagic;
  EXPECT_TRUE(vdsIsRecord(&fake));
}

TEST_F(Names, StrCatJoinsWithinTheBuffer) {
  // Room for seven characters and the terminator: "inv-Cal" just fits, while "drv2-inv-Calls" is
  // cut to "drv2-in".
  char buf[8];
  EXPECT_STREQ(vdsStrCat(buf, sizeof buf, "inv-", "Cal"), "inv-Cal");
  EXPECT_STREQ(vdsStrCat(buf, sizeof buf, "drv2-inv-", "Calls"), "drv2-in");
}

TEST_F(Names, HashStatsCountsTheChains) {
  make("x");
  make("x");
  std::string stats = HashStats();
  EXPECT_EQ(stats.rfind("\nHashStats slots=", 0), 0u);
  EXPECT_NE(stats.find(" of 500009, uniq="), std::string::npos);
  EXPECT_NE(stats.find(" m20=0 m50=0 m100=0 m1000=0 m10000=0"), std::string::npos);
  // Every record of the schema, "Thing" and the two x's are in the chains.
  size_t records = 0;
  for (EntityRecord* b : NameHash)
    for (EntityRecord* r = b; r; r = r->hashNext) ++records;
  // The blank after the number keeps a count of 12 from matching a printed 120.
  EXPECT_NE(stats.find("lists total=" + std::to_string(records) + " "), std::string::npos);
}

TEST_F(Names, ALongChainFindsEachNameAndGuardsTellTheOthersApart) {
  // Thirty names of one bucket, and their records.
  int bucket = vdsHashName("n0");
  std::vector<std::string> names;
  // Tries n0, n1, n2 and so on until thirty names share the bucket of n0, which is itself the
  // first.
  for (int i = 0; names.size() < 30; ++i) {
    std::string n = "n" + std::to_string(i);
    if (vdsHashName(n.c_str()) == bucket) names.push_back(n);
  }
  std::vector<EntityRecord*> records;
  for (const std::string& n : names) records.push_back(make(n.c_str()));

  std::set<uint16_t> guards;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    uint16_t guard = 0;
    int b = -1;
    EXPECT_EQ(vdsInternName(names[i].c_str(), false, &b, &guard), records[i]->name);
    EXPECT_EQ(b, bucket);
    // Zero is kept to mean that a record has no guard, so a computed guard must not be 0.
    EXPECT_NE(guard, 0);
    EXPECT_EQ(entNameGuard(records[i]), guard);
    guards.insert(guard);
    EXPECT_EQ(vdsFindByName(names[i].c_str(), kAnyType), records[i]);
  }
  // Guards have only 16 bits and may coincide, so a few equal ones among the thirty are allowed; a
  // match still needs the name compared.
  EXPECT_GT(guards.size(), 25u);
  EXPECT_EQ(vdsInternName("n-none", false, nullptr), nullptr);

  // A record without a guard, as a project saved before guards were kept
  // holds it, is compared by its name; the small values beside the guard stay.
  entSetSmall(records[7], 0x1234);
  entSetNameGuard(records[7], 0);
  EXPECT_EQ(entSmall(records[7]), 0x1234u);
  EXPECT_EQ(vdsInternName(names[7].c_str(), false, nullptr), records[7]->name);
  entSetNameGuard(records[7], 0xbeef);
  EXPECT_EQ(entSmall(records[7]), 0x1234u);
}
