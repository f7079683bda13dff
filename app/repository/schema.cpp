// The built-in schema and the type tables (see schema.h).
//
// The built-in records are listed in tables in their order of creation, which
// fixes their place in the instance lists and so their type indexes. Each
// attribute gets its AttributeType before its own code; for AttributeType
// itself that means its own type value lands in its attribute list, where
// reading AttributeType (code 22, word A) does not find it.
//
// The subtype matrix is the reflexive-transitive closure of IsSubtypeOf,
// computed with Warshall's algorithm (k outermost), so "is a kind of" is right
// for chains of any length and any numbering.
#include <cstdlib>
#include <cstring>

#include "core.h"
#include "fatal.h"
#include "globals.h"
#include "heaps.h"
#include "namehash.h"

namespace {

constexpr int kEntityValued = 0;
constexpr int kIntegerValued = 2;
constexpr int kStringValued = 3;

// The record member is a pointer to member, so one loop can fill the fields of vdsSchema from the
// table. A code of 0 means that no code bits are set for the attribute.
struct BuiltinAttribute {
  const char* name;
  int attributeType;
  int code;
  EntityRecord* SchemaRecords::*record;
};

// AttributeType has to stay first: each later row is given its value under the record that the
// first row leaves in vdsSchema.
const BuiltinAttribute kBuiltinAttributes[] = {
    {"AttributeType", kIntegerValued, 22, &SchemaRecords::AttributeType},
    {"Type", kEntityValued, 11, &SchemaRecords::Type},
    {"Name", kStringValued, 12, &SchemaRecords::Name},
    {"FullName", kStringValued, 21, &SchemaRecords::FullName},
    {"Alias", kStringValued, 15, &SchemaRecords::Alias},
    {"GridCoord", kIntegerValued, 18, &SchemaRecords::GridCoord},
    {"Icon", kStringValued, 0, &SchemaRecords::Icon},
    {"IconIndex", kIntegerValued, 0, &SchemaRecords::IconIndex},
    {"LineType", kIntegerValued, 0, &SchemaRecords::LineType},
    {"Intensity", kIntegerValued, 0, &SchemaRecords::Intensity},
    {"HasAttr", kEntityValued, 20, &SchemaRecords::HasAttr},
    {"Inverse", kEntityValued, 19, &SchemaRecords::Inverse},
    {"Derived", kEntityValued, 0, &SchemaRecords::Derived},
    {"Derived2", kEntityValued, 0, &SchemaRecords::Derived2},
    {"Base", kEntityValued, 0, &SchemaRecords::Base},
    {"IsActiveContainer", kIntegerValued, 16, &SchemaRecords::IsActiveContainer},
    {"IsCollapsed", kIntegerValued, 17, &SchemaRecords::IsCollapsed},
    {"LineNumber", kIntegerValued, 0, &SchemaRecords::LineNumber},
    {"$InSection", kIntegerValued, 0, &SchemaRecords::InSection},
    {"$SubSections", kIntegerValued, 0, &SchemaRecords::SubSections},
    {"$XSections", kIntegerValued, 0, &SchemaRecords::XSections},
    {"Kind", kIntegerValued, 0, &SchemaRecords::Kind},
    {"Scope", kIntegerValued, 0, &SchemaRecords::Scope},
};

// The inverse code takes effect only when the inverse field is set, since setUpFamily reads it
// inside that branch.
struct BuiltinFamily {
  const char* name;
  EntityRecord* SchemaRecords::*record;
  EntityRecord* SchemaRecords::*inverse;  // NULL: the inverse is not kept by name
  int code;
  int inverseCode;
};

const BuiltinFamily kBuiltinFamilies[] = {
    {"Contains", &SchemaRecords::Contains, &SchemaRecords::ContainsInverse, 13, 14},
    {"Declares", &SchemaRecords::Declares, &SchemaRecords::DeclaresInverse, 0, 0},
    {"Domain", &SchemaRecords::Domain, nullptr, 0, 0},
    {"Range", &SchemaRecords::Range, nullptr, 0, 0},
    {"IsSubtypeOf", &SchemaRecords::IsSubtypeOf, nullptr, 0, 0},
    {"Calls", &SchemaRecords::Calls, &SchemaRecords::CallsInverse, 0, 0},
    {"QualifiedIn", &SchemaRecords::QualifiedIn, &SchemaRecords::QualifiedInInverse, 0, 0},
    {"ComposedOf", &SchemaRecords::ComposedOf, &SchemaRecords::ComposedOfInverse, 23, 24},
};

// The family of N: each name's prefix, and its links by index into this table.
struct FamilyMember {
  const char* prefix;
  int inverse, derived, derived2, base;  // -1: none
};
// The inverse links pair the rows 0-1, 2-3 and 4-5, each pointing at the other. For "Calls", row 0
// has inverse inv-Calls, derived drv-Calls and derived2 drv2-Calls, and the last two point back to
// Calls as their base.
const FamilyMember kFamily[6] = {
    {"", 1, 2, 4, -1},       {"inv-", 0, 3, 5, -1},  {"drv-", 3, -1, -1, 0},
    {"drv-inv-", 2, -1, -1, 1}, {"drv2-", 5, -1, -1, 0}, {"drv2-inv-", 4, -1, -1, 1},
};

const char* const kRelshipOverflow = "Schema information exceeding allocations for relships\n";
const char* const kEntityOverflow = "Schema information exceeding allocations for entities\n";

Elist oneMemberList(EntityRecord* e) {
  Elist list = vdsNewList();
  vdsInsert(e, list);
  return list;
}

// A meta-type is its own type, so the record is made with a NULL type and linked to itself once it
// exists.
EntityRecord* makeMetaType(const char* name) {
  EntityRecord* t = vdsMkEntityRecord(false, nullptr, name);
  t->type = t;
  entSetSmall(t, 1);
  return t;
}

// Makes or finds a family and gives it and its inverse their codes; false
// when restoring and the family is missing.
bool setUpFamily(const BuiltinFamily& f, bool restoring) {
  SchemaRecords& s = vdsSchema;
  EntityRecord* r = restoring ? vdsFindByName(f.name, typesIn(s.relshipTypes)) : vdsMkRelshipType(f.name);
  if (!r) return false;
  s.*f.record = r;
  if (f.code) entSetCodeBits(r, f.code);
  if (f.inverse) {
    // The inverse is reached through the Inverse attribute on both paths, not by an "inv-" name.
    // The built-in attributes must therefore be in vdsSchema before any family is set up.
    EntityRecord* inverse = avEntity(vdsGetAttr(r, s.Inverse));
    if (!vdsIsRecord(inverse)) return false;
    s.*f.inverse = inverse;
    if (f.inverseCode) entSetCodeBits(inverse, f.inverseCode);
  }
  return true;
}

}  // namespace

EntityRecord* vdsMkRelshipType(const char* name) {
  SchemaRecords& s = vdsSchema;
  // The longest prefix, "drv2-inv-", takes 9 characters and the terminator 1, so 16 extra bytes
  // hold any of the six names.
  size_t size = std::strlen(name) + 16;
  auto* buffer = static_cast<char*>(MkAlloc(size));
  EntityRecord* members[6];
  for (int i = 0; i < 6; ++i)
    members[i] = vdsMkEntity(s.RelshipType, vdsStrCat(buffer, size, kFamily[i].prefix, name));
  std::free(buffer);
  // Links are set only after all six records exist, because they point forward as well as back:
  // row 0 names rows 1, 2 and 4. Every row has an inverse, so this loop needs no test for -1.
  for (int i = 0; i < 6; ++i) vdsSetAttr(members[i], s.Inverse, avFromPtr(members[kFamily[i].inverse]));
  for (int i = 0; i < 6; ++i) {
    const FamilyMember& m = kFamily[i];
    if (m.derived >= 0) vdsSetAttr(members[i], s.Derived, avFromPtr(members[m.derived]));
    if (m.derived2 >= 0) vdsSetAttr(members[i], s.Derived2, avFromPtr(members[m.derived2]));
    if (m.base >= 0) vdsSetAttr(members[i], s.Base, avFromPtr(members[m.base]));
  }
  return members[0];
}

// The steps build on each other: the meta-types give the type filters, the filters serve the
// attribute lookups, and the attributes carry the links of the families. On a restore, a missing
// record ends the work with 1 before the type tables are rebuilt.
int vdsInitSchema(bool restoring) {
  SchemaRecords& s = vdsSchema;
  if (!restoring) {
    // Clearing the records also makes AttributeType NULL, which the attribute loop below relies on
    // for its first row.
    s = {};
    vdsClearHash();
    vdsAllEntities = vdsNewList();
    s.EntityType = makeMetaType("$EntityType");
    s.Attribute = makeMetaType("$Attribute");
    s.RelshipType = makeMetaType("$RelshipType");
  } else {
    s.EntityType = vdsFindByName("$EntityType", kAnyType);
    s.Attribute = vdsFindByName("$Attribute", kAnyType);
    s.RelshipType = vdsFindByName("$RelshipType", kAnyType);
    if (!s.EntityType || !s.Attribute || !s.RelshipType) return 1;
  }
  s.entityTypes = oneMemberList(s.EntityType);
  s.attributes = oneMemberList(s.Attribute);
  s.relshipTypes = oneMemberList(s.RelshipType);

  for (const BuiltinAttribute& a : kBuiltinAttributes) {
    EntityRecord* r;
    if (!restoring) {
      r = vdsMkEntity(s.Attribute, a.name);
      // Only the first row finds AttributeType still NULL and uses its own record as the key; the
      // field is filled at the end of that pass.
      vdsSetAttr(r, s.AttributeType ? s.AttributeType : r, avInt(a.attributeType));
      if (a.code) entSetCodeBits(r, a.code);
    } else {
      r = vdsFindByName(a.name, typesIn(s.attributes));
      if (!r) return 1;
    }
    s.*a.record = r;
  }
  s.UserGroup = restoring ? vdsFindByName("UserGroup", typesIn(s.entityTypes)) : vdsMkEntity(s.EntityType, "UserGroup");
  if (!s.UserGroup) return 1;

  for (const BuiltinFamily& f : kBuiltinFamilies)
    if (!setUpFamily(f, restoring)) return 1;

  if (!restoring) {
    // The new list replaces the one in use while the built-in records were made, so a new database
    // starts with this list empty.
    vdsAllEntities = vdsNewList();
  } else {
    // Traversal stamps restart from zero.
    for (ElistNode* c = vdsFirstCell(vdsAllEntities); c; c = c->next)
      if (c->entity) entSetStamp(c->entity, 0);
  }
  // The heaps holding any earlier slot lists are gone or replaced.
  vdsForgetMarks();
  // This must follow the clearing of the stamps, because the tables keep each type's index in its
  // stamp.
  vdsBuildTypeTables();
  return 0;
}

// The tables are a snapshot. A type, subtype link or relationship attribute changed later does not
// show in them until this runs again.
void vdsBuildTypeTables() {
  SchemaRecords& s = vdsSchema;

  int n = 0;
  for (ElistNode* c = s.EntityType->instances; c; c = c->next) {
    // The test comes before the number is given out: 100 types take the indexes 0 to 99, and the
    // 101st raises the error.
    if (n == kMaxEntityTypes) vtiFatalBox(kFatalCaption, kEntityOverflow);
    entSetStamp(c->entity, uint32_t(n++));
  }
  vdsEntityTypeCount = n;

  for (int i = 0; i < n; ++i) {
    // Only the first n columns of the first n rows are reset. Anything beyond them is stale but
    // unread, as vdsIsKindOf checks both indexes against the count.
    std::memset(SubtypeMatrix[i], 0, size_t(n));
    SubtypeMatrix[i][i] = 1;
  }
  // This needs a second walk, since a supertype may come later in the list than its subtype and
  // must already have its index. Targets that are not entity types are skipped because their
  // stamps are not indexes into this matrix.
  for (ElistNode* c = s.EntityType->instances; c; c = c->next) {
    Elist supertypes = avList(vdsGetAttr(c->entity, s.IsSubtypeOf));
    for (ElistNode* t = vdsFirstCell(supertypes); t; t = t->next)
      if (vdsIsRecord(t->entity) && t->entity->type == s.EntityType)
        SubtypeMatrix[entStamp(c->entity)][entStamp(t->entity)] = 1;
  }
  // With 0 a subtype of 1 and 1 a subtype of 2, the pass k = 1 finds [0][1] and [1][2] set and so
  // sets [0][2].
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      if (SubtypeMatrix[i][k])
        for (int j = 0; j < n; ++j)
          if (SubtypeMatrix[k][j]) SubtypeMatrix[i][j] = 1;

  // Relationship types are numbered from 0 again, so an entity type and a relationship type can
  // share an index. The type of a record must be checked before its stamp is used.
  int m = 0;
  for (ElistNode* c = s.RelshipType->instances; c; c = c->next) {
    if (m == kMaxRelshipTypes) vtiFatalText(kRelshipOverflow);
    EntityRecord* R = c->entity;
    entSetStamp(R, uint32_t(m));
    // The values are positional and must keep the field order of RelshipInfoRow. Derived2 has no
    // column here.
    RelshipInfo[m] = {vdsGetAttr(R, s.HasAttr),
                      avEntity(vdsGetAttr(R, s.Inverse)),
                      avList(vdsGetAttr(R, s.Domain)),
                      avList(vdsGetAttr(R, s.Range)),
                      avEntity(vdsGetAttr(R, s.Derived)),
                      avEntity(vdsGetAttr(R, s.Base))};
    ++m;
  }
  vdsRelshipTypeCount = m;

  // These are looked up on each build, so a type defined since the last one is picked up here.
  s.Class = vdsFindByName("Class", typesIn(s.entityTypes));
  s.Namespace = vdsFindByName("Namespace", typesIn(s.entityTypes));
  s.SourceFile = vdsFindByName("SourceFile", typesIn(s.entityTypes));
  s.Subsystem = vdsFindByName("Subsystem", typesIn(s.entityTypes));
  s.Directory = vdsFindByName("Directory", typesIn(s.entityTypes));
  s.File = vdsFindByName("File", typesIn(s.entityTypes));
}

bool vdsIsKindOf(const EntityRecord* e, const EntityRecord* X) {
  if (!vdsIsRecord(e) || !vdsIsRecord(X) || !vdsIsRecord(e->type)) return false;
  const EntityRecord* t = e->type;
  // A stamp is a matrix index only on entity types; on other records it can be a traversal mark,
  // so both types are checked before either stamp is read.
  if (t->type != vdsSchema.EntityType || X->type != vdsSchema.EntityType) return false;
  uint32_t a = entStamp(t), b = entStamp(X);
  if (a >= uint32_t(vdsEntityTypeCount) || b >= uint32_t(vdsEntityTypeCount)) return false;
  return SubtypeMatrix[a][b] != 0;
}

// The answer points into the table and is not a copy, so rebuilding the tables can change the row
// a caller still holds.
const RelshipInfoRow* vdsRelshipRow(const EntityRecord* R) {
  if (!vdsIsRecord(R) || R->type != vdsSchema.RelshipType) return nullptr;
  uint32_t i = entStamp(R);
  return i < uint32_t(vdsRelshipTypeCount) ? &RelshipInfo[i] : nullptr;
}
