// The built-in schema and the type tables.
//
// The schema lives in the repository itself: entity types, attributes and
// relationship types are records whose types are the meta-types $EntityType,
// $Attribute and $RelshipType. vdsInitSchema builds the built-in part for a new
// database or finds it again after a restore; vdsBuildTypeTables numbers the
// types (newest first, as their instance lists run) and fills the subtype
// matrix and the relationship-type table that the rest of the repository reads.
#pragma once

#include "elist.h"
#include "entity.h"

constexpr int kMaxEntityTypes = 100;
constexpr int kMaxRelshipTypes = 360;

// One row per relationship-type index.
struct RelshipInfoRow {
  AttrValue hasAttr;
  EntityRecord* inverse;
  Elist domain;
  Elist range;
  EntityRecord* derived;
  EntityRecord* base;
};

// The built-in records, named as in the schema ("$" dropped).
struct SchemaRecords {
  EntityRecord* EntityType;
  EntityRecord* Attribute;
  EntityRecord* RelshipType;
  Elist entityTypes;   // {$EntityType}
  Elist attributes;    // {$Attribute}
  Elist relshipTypes;  // {$RelshipType}

  EntityRecord* AttributeType;
  EntityRecord* Type;
  EntityRecord* Name;
  EntityRecord* FullName;
  EntityRecord* Alias;
  EntityRecord* GridCoord;
  EntityRecord* Icon;
  EntityRecord* IconIndex;
  EntityRecord* LineType;
  EntityRecord* Intensity;
  EntityRecord* HasAttr;
  EntityRecord* Inverse;
  EntityRecord* Derived;
  EntityRecord* Derived2;
  EntityRecord* Base;
  EntityRecord* IsActiveContainer;
  EntityRecord* IsCollapsed;
  EntityRecord* LineNumber;
  EntityRecord* InSection;
  EntityRecord* SubSections;
  EntityRecord* XSections;
  EntityRecord* Kind;
  EntityRecord* Scope;

  EntityRecord* UserGroup;

  EntityRecord* Contains;
  EntityRecord* ContainsInverse;
  EntityRecord* Declares;
  EntityRecord* DeclaresInverse;
  EntityRecord* Domain;
  EntityRecord* Range;
  EntityRecord* IsSubtypeOf;
  EntityRecord* Calls;
  EntityRecord* CallsInverse;
  EntityRecord* QualifiedIn;
  EntityRecord* QualifiedInInverse;
  EntityRecord* ComposedOf;
  EntityRecord* ComposedOfInverse;

  // Entity types that the schema file may define; NULL until it does.
  EntityRecord* Class;
  EntityRecord* Namespace;
  EntityRecord* SourceFile;
  EntityRecord* Subsystem;
  EntityRecord* Directory;
  EntityRecord* File;
};

// Builds (restoring clear) or finds (restoring set) the built-in schema; 1 when
// restoring and a built-in record is missing, else 0.
int vdsInitSchema(bool restoring);
// The family N, inv-N, drv-N, drv-inv-N, drv2-N, drv2-inv-N; returns N.
EntityRecord* vdsMkRelshipType(const char* name);
void vdsBuildTypeTables();

// True when entity e's type is X or a subtype of X; false for a NULL X.
bool vdsIsKindOf(const EntityRecord* e, const EntityRecord* X);
// The type-table row of relationship type R, NULL when R is not a numbered
// relationship type.
const RelshipInfoRow* vdsRelshipRow(const EntityRecord* R);
