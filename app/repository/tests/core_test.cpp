// The entity-relationship core: attribute codes, attribute lists,
// relationships with their inverses, deletion and lookups by name.
#include <cstring>
#include <string>

#include "repo_fixture.h"

namespace {

// Checks the record store through small hand-built graphs, looking both at what the accessors
// return and at where a value is kept: word A or B, a field of the record, or its attribute list.
// The helpers make attributes with a chosen storage code and read the two sides of Calls, so that
// a test can change one side and check the other. Tests that make a relationship type call
// vdsBuildTypeTables after setting its codes or flags and before the first link. The derived
// fixture Composed adds language-like entity types for the ownership and composition tests.
class Core : public Repository {
 protected:
  // The code set here decides where vdsSetAttr puts the value. Callers work with the returned
  // pointer, so several attributes may share the name "custom".
  EntityRecord* attribute(const char* name, int code) {
    EntityRecord* a = vdsMkEntity(vdsSchema.Attribute, name);
    entSetCodeBits(a, code);
    return a;
  }
  // Wraps a copy of the literal, so the attribute value does not point at the literal itself.
  static AttrValue text(const char* s) { return avFromPtr(MkStringCopy(s)); }
  // The result may be NULL as well as an empty list, and the tests tell the two apart:
  // vdsDelRelship leaves an empty list behind, while stripping by vdsTryDelEntity leaves NULL.
  Elist callsOf(EntityRecord* e) { return avList(vdsGetAttr(e, vdsSchema.Calls)); }
  Elist calledBy(EntityRecord* e) { return avList(vdsGetAttr(e, vdsSchema.CallsInverse)); }
};

}  // namespace

TEST_F(Core, BuiltInAttributeCodes) {
  struct Case {
    const char* what;
    int code;          // 0: use the built-in record named below
    // A pointer to member, so a row names a built-in record and the loop fetches it from
    // vdsSchema.
    EntityRecord* SchemaRecords::*builtin;
    AttrValue value;
    // NULL here makes the loop compare readsWord bit for bit instead of comparing text.
    const char* readsText;  // for attributes that read as texts
    AttrValue readsWord;
  };
  // The enumeration rows show an exact, case-sensitive match: "Left" and "up" both read back as
  // "hidden". The two flags differ when on: IsActiveContainer reads as all ones, IsCollapsed as 1.
  // A flag is off only for the raw word 0; avInt(0) carries a tag and therefore switches
  // IsCollapsed on. GridCoord drops the upper half, so 0x1234567800000043 reads as 0x43.
  const Case cases[] = {
      {"enumeration left", 5, nullptr, text("left"), "left", 0},
      {"enumeration in other case", 6, nullptr, text("Left"), "hidden", 0},
      {"enumeration mid", 7, nullptr, text("mid"), "mid", 0},
      {"enumeration right", 8, nullptr, text("right"), "right", 0},
      {"enumeration other", 5, nullptr, text("up"), "hidden", 0},
      {"word A", 9, nullptr, avInt(7), nullptr, avInt(7)},
      {"word B", 10, nullptr, avInt(-8), nullptr, avInt(-8)},
      {"active container on", 0, &SchemaRecords::IsActiveContainer, avInt(1), nullptr, ~AttrValue(0)},
      {"active container off", 0, &SchemaRecords::IsActiveContainer, 0, nullptr, 0},
      {"collapsed on (tagged 0 is non-zero)", 0, &SchemaRecords::IsCollapsed, avInt(0), nullptr, 1},
      {"collapsed off", 0, &SchemaRecords::IsCollapsed, 0, nullptr, 0},
      {"grid keeps the low 32 bits", 0, &SchemaRecords::GridCoord, 0x1234567800000043u, nullptr, 0x43},
      {"full name", 0, &SchemaRecords::FullName, avInt(99), nullptr, avInt(99)},
      {"inverse in word A", 0, &SchemaRecords::Inverse, avInt(3), nullptr, avInt(3)},
      {"has-attr in word B", 0, &SchemaRecords::HasAttr, avInt(4), nullptr, avInt(4)},
      {"attribute type", 0, &SchemaRecords::AttributeType, avInt(2), nullptr, avInt(2)},
      {"code above 24 is a list attribute", 25, nullptr, avInt(5), nullptr, avInt(5)},
      {"negative code is a list attribute", -3, nullptr, avInt(6), nullptr, avInt(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new subject for each row keeps rows that share a place apart, such as code 9 and Inverse,
    // which both use word A.
    EntityRecord* e = make("subject");
    EntityRecord* attr = c.builtin ? vdsSchema.*c.builtin : attribute("custom", c.code);
    vdsSetAttr(e, attr, c.value);
    AttrValue got = vdsGetAttr(e, attr);
    if (c.readsText)
      EXPECT_STREQ(avString(got), c.readsText);
    else
      EXPECT_EQ(got, c.readsWord);
  }
}

TEST_F(Core, SmallIntegersKeepTheirLowFourBitsInOneWord) {
  EntityRecord* e = make("e");
  // The unused slot 0 makes the index equal to the storage code.
  EntityRecord* s[5] = {nullptr, attribute("s1", 1), attribute("s2", 2), attribute("s3", 3), attribute("s4", 4)};
  vdsSetAttr(e, s[2], avInt(3));
  // 21 is binary 10101, so its low four bits give 5. The fifth bit must be dropped and not spill
  // into a neighbouring value; s2 is already set to 3 at this point and has to survive.
  vdsSetAttr(e, s[1], avInt(21));
  vdsSetAttr(e, s[4], avInt(-1));
  EXPECT_EQ(vdsGetAttr(e, s[1]), avInt(5));
  EXPECT_EQ(vdsGetAttr(e, s[2]), avInt(3));
  // A small integer that was never written reads as the tagged 0, not as the word 0 that stands
  // for no value elsewhere.
  EXPECT_EQ(vdsGetAttr(e, s[3]), avInt(0));
  // -1 has all bits set; four of them remain and read back as 15, so the sign is lost.
  EXPECT_EQ(vdsGetAttr(e, s[4]), avInt(15));
  EXPECT_EQ(e->attributes, 0u);  // nothing went to the attribute list
}

TEST_F(Core, ReadOnlyAndComputedFields) {
  EntityRecord* e = make("e");
  EntityRecord* other = vdsMkEntity(vdsSchema.EntityType, "Other");
  // Writing Type has no effect: the record keeps the type it was made with.
  vdsSetAttr(e, vdsSchema.Type, avFromPtr(other));
  EXPECT_EQ(e->type, thing);
  EXPECT_EQ(avEntity(vdsGetAttr(e, vdsSchema.Type)), thing);
  // Reading gives the address of the list header inside the record, not a copy, so changes made
  // through it change the record.
  EXPECT_EQ(avList(vdsGetAttr(e, vdsSchema.Contains)), &e->contains);
  EXPECT_EQ(avList(vdsGetAttr(e, vdsSchema.ContainsInverse)), &e->containedIn);
  // Contains is written to the attribute list, where reading never looks.
  vdsSetAttr(e, vdsSchema.Contains, avInt(1));
  EXPECT_EQ(avList(vdsGetAttr(e, vdsSchema.Contains)), &e->contains);
  EXPECT_EQ(pairListFirst(e->attributes)->entity, vdsSchema.Contains);
  // AttributeType goes to word A and to the list.
  vdsSetAttr(e, vdsSchema.AttributeType, avInt(3));
  EXPECT_EQ(e->wordA, avInt(3));
  EXPECT_EQ(pairListFirst(e->attributes)->entity, vdsSchema.AttributeType);
}

TEST_F(Core, NameAndAliasOfAnonymousAndOrdinaryEntities) {
  struct Case {
    const char* name;
    const char* alias;  // NULL: none
    const char* readsName;
    const char* readsAlias;  // NULL: no value
  };
  // A leading "#" marks a name as anonymous. With an alias, Name then shows the alias and Alias
  // hands back the own name, as for #anon1. If the alias starts with "#" too, both read the alias,
  // so #anon2 appears in neither. Without an alias, Name falls back to the own name, "#" included.
  const Case cases[] = {
      {"#anon1", "shown", "shown", "#anon1"},
      {"plain", "other", "plain", "other"},
      {"#anon2", "#anon3", "#anon3", "#anon3"},
      {"lonely", nullptr, "lonely", nullptr},
      {"#nameless", nullptr, "#nameless", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord* e = make(c.name);
    // The alias is a record of its own, tied to e by the second argument.
    if (c.alias) vdsMkEntityRecord(true, e, c.alias);
    EXPECT_STREQ(avString(vdsGetAttr(e, vdsSchema.Name)), c.readsName);
    AttrValue alias = vdsGetAttr(e, vdsSchema.Alias);
    if (c.readsAlias)
      EXPECT_STREQ(avString(alias), c.readsAlias);
    else
      EXPECT_EQ(alias, 0u);
  }
}

TEST_F(Core, SettingNameAddsAnAliasAndKeepsTheOwnName) {
  EntityRecord* e = make("original");
  vdsSetAttr(e, vdsSchema.Name, text("nickname"));
  // A value of 0 neither removes the alias nor adds another: nickname is still the first alias
  // below, and nothing follows it.
  vdsSetAttr(e, vdsSchema.Name, 0);
  EXPECT_STREQ(e->name, "original");
  ASSERT_NE(vdsFirstAlias(e), nullptr);
  EXPECT_STREQ(vdsFirstAlias(e)->name, "nickname");
  EXPECT_EQ(vdsFirstAlias(e)->aliases, nullptr);
  // The alias leads to the entity itself, not to the alias record.
  EXPECT_EQ(vdsFindByName("nickname", kAnyType), e);
}

TEST_F(Core, ListAttributesAreReplacedInPlaceAndZeroLeavesACell) {
  EntityRecord* e = make("e");
  EntityRecord* kind = vdsSchema.Kind;
  vdsSetAttr(e, kind, avInt(1));
  vdsSetAttr(e, vdsSchema.Scope, avInt(2));
  // The second write to Kind reuses its cell and does not move it, which is why Scope still comes
  // first at the end of the test.
  vdsSetAttr(e, kind, avInt(3));
  EXPECT_EQ(vdsGetAttr(e, kind), avInt(3));
  // Storing 0 reads like an attribute that was never set, but the cell stays. The count of 2 below
  // shows this, so code that walks the list must expect cells without a value.
  vdsSetAttr(e, kind, 0);
  EXPECT_EQ(vdsGetAttr(e, kind), 0u);
  int cells = 0;
  for (PairNode* p = pairListFirst(e->attributes); p; p = pairNext(p)) ++cells;
  EXPECT_EQ(cells, 2);
  EXPECT_EQ(pairListFirst(e->attributes)->entity, vdsSchema.Scope);  // newest first
}

TEST_F(Core, AnAttributeListEndsAtABadCellAddress) {
  EntityRecord* e = make("e");
  vdsSetAttr(e, vdsSchema.Kind, avInt(1));
  // 8 is not NULL, so a walk that tests only for NULL would follow it. The walk has to reject it
  // as a cell address.
  pairListFirst(e->attributes)->next = reinterpret_cast<ElistNode*>(uintptr_t(8));
  // Scope is not in the list, so the search passes the Kind cell and meets the bad link; it must
  // give no value there.
  EXPECT_EQ(vdsGetAttr(e, vdsSchema.Scope), 0u);
  vdsSetAttr(e, vdsSchema.Scope, avInt(2));  // ends the call without change
  EXPECT_EQ(pairListFirst(e->attributes)->entity, vdsSchema.Kind);
  // Cells in front of the bad link stay readable.
  EXPECT_EQ(vdsGetAttr(e, vdsSchema.Kind), avInt(1));
}

TEST_F(Core, InvalidAndAliasRecordsReadAsNoValueAndAreNotWritten) {
  EntityRecord* e = make("e");
  EntityRecord* alias = vdsMkEntityRecord(true, e, "a");
  // Gives the owner a value, so that the 0 read through the alias proves that reads are not passed
  // on to the owner.
  vdsSetAttr(e, vdsSchema.FullName, avInt(1));
  EXPECT_EQ(vdsGetAttr(alias, vdsSchema.FullName), 0u);
  EXPECT_EQ(vdsGetAttr(alias, vdsSchema.Name), 0u);
  vdsSetAttr(alias, vdsSchema.Kind, avInt(1));
  // In an alias record this field holds kAliasWord instead of an attribute list. A write that went
  // through would overwrite that mark.
  EXPECT_EQ(alias->attributes, kAliasWord);
  EXPECT_EQ(vdsGetAttr(nullptr, vdsSchema.Name), 0u);
  // A zeroed record on the stack is not accepted as a record: reads give 0 and writes leave it
  // untouched.
  EntityRecord fake{};
  EXPECT_EQ(vdsGetAttr(&fake, vdsSchema.Name), 0u);
  vdsSetAttr(&fake, vdsSchema.Kind, avInt(1));
  EXPECT_EQ(fake.attributes, 0u);
  EXPECT_EQ(vdsGetAttr(e, nullptr), 0u);
}

TEST_F(Core, MakingARelationshipTwiceLeavesOneCellOnEachSide) {
  EntityRecord* f = make("f");
  EntityRecord* g = make("g");
  ElistNode* first = vdsMkRelship(vdsSchema.Calls, f, g);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->entity, g);
  // The repeated call returns the cell that already exists, so making a relationship needs no
  // check beforehand.
  EXPECT_EQ(vdsMkRelship(vdsSchema.Calls, f, g), first);
  EXPECT_EQ(joined(callsOf(f)), "g");
  EXPECT_EQ(joined(calledBy(g)), "f");
  // One call removes the cells on both sides. The list headers remain, so both attributes read as
  // empty lists and not as NULL.
  vdsDelRelship(vdsSchema.Calls, f, g);
  ASSERT_NE(callsOf(f), nullptr);
  ASSERT_NE(calledBy(g), nullptr);
  EXPECT_EQ(vdsListLength(callsOf(f)), 0u);
  EXPECT_EQ(vdsListLength(calledBy(g)), 0u);
}

TEST_F(Core, RelationshipsPutNewTargetsFirstAndAcceptSelfLinks) {
  EntityRecord* f = make("f");
  EntityRecord* g = make("g");
  EntityRecord* h = make("h");
  vdsMkRelship(vdsSchema.Calls, f, g);
  vdsMkRelship(vdsSchema.Calls, f, h);
  // A self link puts f into both of its own lists, once as caller and once as called.
  vdsMkRelship(vdsSchema.Calls, f, f);
  // Links were made in the order g, h, f and read back in reverse.
  EXPECT_EQ(joined(callsOf(f)), "f h g");
  EXPECT_EQ(joined(calledBy(f)), "f");
  EXPECT_EQ(vdsAttrIsIn(vdsSchema.Calls, f, h), 1);
  EXPECT_EQ(vdsAttrIsIn(vdsSchema.Calls, g, h), 0);
  // The inverse type answers the same question from the other end, with the two entities swapped.
  EXPECT_EQ(vdsAttrIsIn(vdsSchema.CallsInverse, h, f), 1);
  // Without a target no cell is made and NULL comes back, so a caller must check the result before
  // using it.
  EXPECT_EQ(vdsMkRelship(vdsSchema.Calls, f, nullptr), nullptr);
  EXPECT_EQ(vdsMkRelship(vdsSchema.Name, f, g), nullptr);  // not a relationship type
}

TEST_F(Core, ContainsLivesInTheRecordFields) {
  EntityRecord* box = make("box");
  EntityRecord* item = make("item");
  // The first call returns the cell on the container's side, but the repeat below returns the one
  // on the item's side. Unlike with Calls, the two results are different cells.
  ElistNode* cell = vdsMkRelship(vdsSchema.Contains, box, item);
  EXPECT_EQ(cell, box->contains);
  EXPECT_EQ(joined(&box->contains), "item");
  EXPECT_EQ(joined(&item->containedIn), "box");
  // An existing Contains is found from the contained side.
  EXPECT_EQ(vdsMkRelship(vdsSchema.Contains, box, item), item->containedIn);
  EXPECT_EQ(vdsListLength(&box->contains), 1u);
  // Nothing goes to the attribute list, because both directions of Contains have fields of their
  // own in the record.
  EXPECT_EQ(box->attributes, 0u);
}

TEST_F(Core, RelationshipAttributesLiveInTheForwardCellOnly) {
  EntityRecord* uses = vdsMkRelshipType("Uses");
  // HasAttr has to be set before the tables are built and before the first link, since it decides
  // whether the cells can carry attributes.
  vdsSetAttr(uses, vdsSchema.HasAttr, avInt(1));
  vdsBuildTypeTables();
  // vdsMkRelshipType has already made the inverse type; it is read here, not created.
  EntityRecord* usedBy = avEntity(vdsGetAttr(uses, vdsSchema.Inverse));
  EntityRecord* a = make("a");
  EntityRecord* b = make("b");
  EntityRecord* line = vdsSchema.LineNumber;
  vdsMkRelship(uses, a, b);
  vdsPutRelAttr(uses, a, b, line, avInt(12));
  vdsPutRelAttr(uses, a, b, vdsSchema.Kind, avInt(1));
  // Replaces 12 by 13 for the same attribute and leaves Kind, stored on the same link, as it was.
  vdsPutRelAttr(uses, a, b, line, avInt(13));
  EXPECT_EQ(vdsGetRelAttr(uses, a, b, line), avInt(13));
  EXPECT_EQ(vdsGetRelAttr(uses, a, b, vdsSchema.Kind), avInt(1));
  EXPECT_EQ(vdsGetRelAttr(uses, a, b, vdsSchema.Scope), 0u);
  EXPECT_EQ(vdsGetRelAttr(usedBy, b, a, line), 0u);
  // With no link from a to the new entity, the read gives 0, the same as for an attribute that is
  // not set on an existing link.
  EXPECT_EQ(vdsGetRelAttr(uses, a, make("c"), line), 0u);

  // A type without HasAttr keeps plain cells and takes no attributes.
  vdsMkRelship(vdsSchema.Calls, a, b);
  vdsPutRelAttr(vdsSchema.Calls, a, b, line, avInt(5));
  EXPECT_EQ(vdsGetRelAttr(vdsSchema.Calls, a, b, line), 0u);
}

TEST_F(Core, CodeNineAndTenRelationshipsLiveInWordsAAndB) {
  EntityRecord* link = vdsMkRelshipType("Link");
  // The two directions need different codes: 9 puts the forward list in word A of the source, 10
  // the inverse list in word B of the target. Both are set before the tables are built.
  entSetCodeBits(link, 9);
  entSetCodeBits(avEntity(vdsGetAttr(link, vdsSchema.Inverse)), 10);
  vdsBuildTypeTables();
  EntityRecord* a = make("a");
  EntityRecord* b = make("b");
  vdsMkRelship(link, a, b);
  EXPECT_EQ(joined(avList(a->wordA)), "b");
  EXPECT_EQ(joined(avList(b->wordB)), "a");
  // The incoming link is seen although it lives in word B and not in the attribute list; without
  // that check b would go while a still points to it.
  EXPECT_EQ(vdsTryDelEntity(b, false), 0);  // a still links to b
  EXPECT_EQ(vdsTryDelEntity(a, false), 1);
  // The stripped forward side goes back to 0, while the inverse side of b keeps an empty list.
  EXPECT_EQ(a->wordA, 0u);
  EXPECT_EQ(vdsListLength(avList(b->wordB)), 0u);
}

TEST_F(Core, PutInSectionListsTheEntityAndSetsItsSection) {
  EntityRecord* section = make("section");
  EntityRecord* e = make("e");
  vdsPutInSection(section, e);
  vdsPutInSection(section, make("f"));
  // Membership is kept in two places, the entity's section field and the section's InSection list.
  // Code that changes one must keep the other in step.
  EXPECT_EQ(e->section, section);
  EXPECT_EQ(joined(avList(vdsGetAttr(section, vdsSchema.InSection))), "f e");
}

TEST_F(Core, TryDelEntityStripsOutgoingRelationshipsFirst) {
  EntityRecord* f = make("f");
  EntityRecord* g = make("g");
  EntityRecord* h = make("h");
  vdsMkRelship(vdsSchema.Calls, f, g);
  vdsMkRelship(vdsSchema.Calls, g, h);
  // Something still calls g: not deleted, but its own calls are gone.
  EXPECT_EQ(vdsTryDelEntity(g, false), 0);
  // A result of 0 does not mean that nothing changed: the outgoing links of g are already gone.
  // They read as NULL here, not as the empty list that vdsDelRelship leaves.
  EXPECT_EQ(callsOf(g), nullptr);
  EXPECT_EQ(vdsListLength(calledBy(h)), 0u);
  EXPECT_EQ(vdsFindByName("g", kAnyType), g);
  // With keep, an unreferenced entity stays too.
  EXPECT_EQ(vdsTryDelEntity(f, true), 0);
  EXPECT_EQ(vdsFindByName("f", kAnyType), f);
  // Keeping f still strips its call to g. That was the last reference to g, so the next attempt
  // can delete it.
  EXPECT_EQ(vdsListLength(calledBy(g)), 0u);
  EXPECT_EQ(vdsTryDelEntity(g, false), 1);
}

TEST_F(Core, ADeletedEntityIsUnreachableByNameAndByList) {
  EntityRecord* box = make("box");
  EntityRecord* e = make("victim");
  vdsMkEntityRecord(true, e, "victim-alias");
  vdsMkRelship(vdsSchema.Contains, box, e);
  vdsMkRelship(vdsSchema.Calls, e, box);
  // Contents block a deletion, whereas being contained does not: the next line deletes e although
  // box still contains it.
  EXPECT_EQ(vdsTryDelEntity(box, false), 0);  // it contains something
  EXPECT_EQ(vdsTryDelEntity(e, false), 1);
  EXPECT_EQ(vdsFindByName("victim", kAnyType), nullptr);
  EXPECT_EQ(vdsFindByName("victim-alias", kAnyType), nullptr);
  EXPECT_EQ(vdsIsIn(e, &thing->instances), 0);
  // Both links of e are taken out of box, the containment and the call, so no list of box still
  // names the deleted entity.
  EXPECT_EQ(vdsListLength(&box->contains), 0u);
  EXPECT_EQ(vdsListLength(calledBy(box)), 0u);
  bool inAll = false;
  for (ElistNode* c = *vdsAllList(); c; c = c->next) inAll |= c->entity == e;
  EXPECT_FALSE(inAll);
  EXPECT_TRUE(vdsIsRecord(e));  // the record itself is kept
  // With its content gone and no caller left, box can be deleted now.
  EXPECT_EQ(vdsTryDelEntity(box, false), 1);
}

TEST_F(Core, TryDelEntityRefusesInvalidAndAliasRecords) {
  EntityRecord* e = make("e");
  EntityRecord* alias = vdsMkEntityRecord(true, e, "alias");
  EXPECT_EQ(vdsTryDelEntity(nullptr, false), 0);
  // An alias is refused and not taken to mean its owner; e can still be found by that name and
  // keeps the alias.
  EXPECT_EQ(vdsTryDelEntity(alias, false), 0);
  EXPECT_EQ(vdsFindByName("alias", kAnyType), e);
  EXPECT_EQ(vdsFirstAlias(e), alias);
}

TEST_F(Core, FindByNameSelectorsAndNamesakes) {
  EntityRecord* other = vdsMkEntity(vdsSchema.EntityType, "Other");
  EntityRecord* first = make("twin");
  EntityRecord* second = vdsMkEntity(other, "twin");
  EntityRecord* third = make("twin");
  EntityRecord* viaAlias = make("#hidden");
  vdsMkEntityRecord(true, viaAlias, "twin");
  // A selector may be a list of entity types, here just Other, besides the fixed selectors
  // kAnyType and kNonMetaType.
  Elist onlyOther = vdsNewList();
  vdsInsert(other, onlyOther);

  EXPECT_EQ(vdsFindByName("twin", kAnyType), viaAlias);  // newest first
  EXPECT_EQ(vdsFindByName("twin", typesIn(onlyOther)), second);
  EXPECT_EQ(vdsFindByName("nobody", kAnyType), nullptr);
  // Thing is itself a schema record, an entity type, so kNonMetaType passes it over and kAnyType
  // finds it.
  EXPECT_EQ(vdsFindByName("Thing", kNonMetaType), nullptr);
  EXPECT_EQ(vdsFindByName("Thing", kAnyType), thing);

  std::vector<EntityRecord*> seen;
  // Each step takes the entity found before and continues behind it. An entity reached through its
  // alias works as a starting point too, as viaAlias does here.
  for (EntityRecord* e = vdsFindByName("twin", kNonMetaType); e; e = vdsNextNamesake("twin", kNonMetaType, e))
    seen.push_back(e);
  EXPECT_EQ(seen, (std::vector<EntityRecord*>{viaAlias, third, second, first}));
  // The starting entity need not match the selector: viaAlias is a Thing, yet the search goes on
  // from its place to the next Other.
  EXPECT_EQ(vdsNextNamesake("twin", typesIn(onlyOther), viaAlias), second);
  EXPECT_EQ(vdsNextNamesake("twin", typesIn(onlyOther), second), nullptr);
  EXPECT_EQ(vdsNextNamesake("nobody", kAnyType, first), nullptr);
}

TEST_F(Core, GetByNameWithTypesAndContainers) {
  EntityRecord* other = vdsMkEntity(vdsSchema.EntityType, "Other");
  EntityRecord* dir = make("dir");
  EntityRecord* dirAliased = make("#dir2");
  vdsMkEntityRecord(true, dirAliased, "shelf");
  EntityRecord* inDir = make("item");
  EntityRecord* inShelf = make("item");
  EntityRecord* loose = make("item");
  EntityRecord* typed = vdsMkEntity(other, "item");
  vdsMkRelship(vdsSchema.Contains, dir, inDir);
  vdsMkRelship(vdsSchema.Contains, dirAliased, inShelf);
  vdsMkRelship(vdsSchema.Contains, dir, typed);
  Elist onlyOther = vdsNewList();
  vdsInsert(other, onlyOther);

  struct Case {
    const char* what;
    Elist types;
    EntityRecord* container;
    bool loose;
    const char* containerName;
    std::vector<EntityRecord*> expected;  // empty: NULL
  };
  // Results come oldest first, the reverse of vdsFindByName. The loose flag adds entities that lie
  // in no container, so "item" in dir gains loose but not inShelf, which lies elsewhere. The type
  // filter applies to these as well: with onlyOther, loose drops out again and typed alone
  // remains.
  const Case cases[] = {
      {"all of the name", nullptr, nullptr, false, nullptr, {inDir, inShelf, loose, typed}},
      {"of a type", onlyOther, nullptr, false, nullptr, {typed}},
      {"in a container", nullptr, dir, false, nullptr, {inDir, typed}},
      {"in a container, loose", nullptr, dir, true, nullptr, {inDir, loose, typed}},
      {"in a container, of a type", onlyOther, dir, true, nullptr, {typed}},
      {"in a container named", nullptr, nullptr, false, "dir", {inDir, typed}},
      {"in a container by its alias", nullptr, nullptr, false, "shelf", {inShelf}},
      {"in an unknown container name", nullptr, nullptr, false, "nowhere", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Elist got = vdsGet("item", c.types, c.container, c.loose, c.containerName);
    // No match gives NULL and not an empty list, so callers must test for it before walking the
    // result.
    if (c.expected.empty()) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    std::vector<EntityRecord*> members;
    for (ElistNode* n = vdsFirstCell(got); n; n = n->next) members.push_back(n->entity);
    EXPECT_EQ(members, c.expected);
  }
  EXPECT_EQ(vdsGet("nobody", nullptr, nullptr, false, nullptr), nullptr);
  EXPECT_EQ(vdsGet("Thing", nullptr, nullptr, false, nullptr), nullptr);  // schema records need a type list
}

TEST_F(Core, GetOfStarIsTheAllListOrCopiesOfInstanceLists) {
  EntityRecord* other = vdsMkEntity(vdsSchema.EntityType, "Other");
  make("t1");
  vdsMkEntity(other, "o1");
  make("t2");
  // This is the store's own list and not a copy, so a caller must not change it as if it were a
  // private result.
  EXPECT_EQ(vdsGet("*", nullptr, nullptr, false, nullptr), vdsAllList());
  EXPECT_EQ(vdsGet(nullptr, nullptr, nullptr, false, nullptr), vdsAllList());
  Elist types = vdsNewList();
  vdsInsert(thing, types);
  vdsInsert(other, types);
  Elist got = vdsGet("*", types, nullptr, false, nullptr);
  // Within a type the newest instance comes first. Other was inserted into the type list last, and
  // its instances lead the result.
  EXPECT_EQ(joined(got), "o1 t2 t1");
  EXPECT_NE(vdsFirstCell(got), other->instances);  // copies, not the type's own cells
}

namespace {

// A small C++-like schema: classes, namespaces, files and subsystems.
class Composed : public Core {
 protected:
  void SetUp() override {
    Core::SetUp();
    for (const char* n : {"Class", "Namespace", "SourceFile", "Subsystem", "Function", "Struct"})
      vdsMkEntity(vdsSchema.EntityType, n);
    // The tables are built once when the types exist, before vdsSchema.Class is used below, and
    // again after the subtype link, so that Struct counts as a class.
    vdsBuildTypeTables();
    EntityRecord* structType = vdsFindByName("Struct", typesIn(vdsSchema.entityTypes));
    vdsMkRelship(vdsSchema.IsSubtypeOf, structType, vdsSchema.Class);
    vdsBuildTypeTables();
  }
  EntityRecord* of(const char* type, const char* name) {
    return vdsMkEntity(vdsFindByName(type, typesIn(vdsSchema.entityTypes)), name);
  }
  std::string composed(EntityRecord* e) { return joined(avList(vdsGetAttr(e, vdsSchema.ComposedOf))); }
  std::string composedInverse(EntityRecord* e) {
    return joined(avList(vdsGetAttr(e, vdsSchema.ComposedOfInverse)));
  }
};

}  // namespace

TEST_F(Composed, ScopeOwnerIsTheNearestClassThatIsNoNamespace) {
  EntityRecord* c = of("Struct", "S");
  EntityRecord* m = of("Function", "m");
  EntityRecord* d = of("Function", "d");
  EntityRecord* ns = of("Namespace", "N");
  // The namespace is linked to m as well as the struct, so the owner search has two candidates and
  // must pass over the namespace.
  vdsMkRelship(vdsSchema.Contains, ns, m);
  vdsMkRelship(vdsSchema.Contains, c, m);
  vdsMkRelship(vdsSchema.Declares, c, d);
  EXPECT_EQ(vdsScopeOwner(m), c);
  // A declaration is enough to make a class the owner; d is not contained in anything.
  EXPECT_EQ(vdsScopeOwner(d), c);
  EXPECT_EQ(vdsScopeOwner(c), nullptr);
  EXPECT_EQ(vdsScopeOwner(ns), nullptr);
}

TEST_F(Composed, ComposedOfAndItsInverse) {
  EntityRecord* ns = of("Namespace", "N");
  EntityRecord* cls = of("Class", "C");
  EntityRecord* inner = of("Class", "Inner");
  EntityRecord* f = of("Function", "f");
  EntityRecord* m = of("Function", "m");
  EntityRecord* d = of("Function", "d");
  EntityRecord* y = of("Function", "y");
  EntityRecord* k = of("Function", "k");
  EntityRecord* file = of("SourceFile", "file.cpp");
  EntityRecord* g = of("Function", "g");
  EntityRecord* sub = of("Subsystem", "Sub");
  // N declares m as well, although C contains it below. This overlap tests that a member with an
  // owning class is not listed under the namespace too.
  for (EntityRecord* e : {f, cls, m}) vdsMkRelship(vdsSchema.Declares, ns, e);
  vdsMkRelship(vdsSchema.Contains, ns, y);
  vdsMkRelship(vdsSchema.Contains, cls, m);
  vdsMkRelship(vdsSchema.Declares, cls, d);
  vdsMkRelship(vdsSchema.Declares, cls, inner);
  vdsMkRelship(vdsSchema.Contains, cls, k);
  vdsMkRelship(vdsSchema.Contains, file, g);
  vdsMkRelship(vdsSchema.Contains, file, m);
  vdsMkRelship(vdsSchema.Declares, ns, g);
  vdsMkRelship(vdsSchema.Contains, sub, m);

  // Later additions stand in front, so the contained y leads. From the declarations g, m, C and f,
  // m is left out because C owns it.
  EXPECT_EQ(composed(ns), "y f C g");          // declarations without an owner, then contents
  // The contents k and m keep their order and the declared d is put in front. Inner is declared as
  // well, but is a class and therefore left out.
  EXPECT_EQ(composed(cls), "d k m");           // contents, then declared non-classes
  EXPECT_EQ(composed(file), "g");              // m belongs to C
  EXPECT_EQ(composed(f), "");                  // its own contains list
  // A plain function gets the address of its own contains field, not a newly built list.
  EXPECT_EQ(avList(vdsGetAttr(f, vdsSchema.ComposedOf)), &f->contains);

  // file.cpp contains m and N declares it, yet neither appears: once there is an owning class,
  // just the subsystems among the containers are added.
  EXPECT_EQ(composedInverse(m), "C Sub");      // the owner, then containing subsystems
  EXPECT_EQ(composedInverse(g), "N file.cpp"); // the declaring namespace in front of the containers
  // Nothing contains or declares N, so the result is no value instead of an empty list.
  EXPECT_EQ(vdsGetAttr(ns, vdsSchema.ComposedOfInverse), 0u);
  EXPECT_EQ(composedInverse(y), "N");
}
