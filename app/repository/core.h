// The entity-relationship core: attributes, relationships, lookups by name.
//
// A built-in attribute code (1-24, in bits 2-7 of an attribute's flags) maps an
// attribute onto a record field; every other attribute lives in the record's
// attribute list of PairNode cells, newest first. A relationship R(a, b) is
// stored on both ends: b in a's list under R and a in b's list under R's
// inverse, each list kept wherever its type's code puts it. Relationship
// attributes live only in the forward cells, when the type's HasAttr is set.
#pragma once

#include "elist.h"
#include "entity.h"

// Which entities a name lookup accepts.
struct TypeSelector {
  enum class Mode { AnyType, NonMeta, InList } mode;
  Elist types;  // for InList
};
constexpr TypeSelector kAnyType{TypeSelector::Mode::AnyType, nullptr};
constexpr TypeSelector kNonMetaType{TypeSelector::Mode::NonMeta, nullptr};
inline TypeSelector typesIn(Elist types) { return {TypeSelector::Mode::InList, types}; }

// The attribute record's built-in code, 0 when none (codes above 24 and
// negative codes count as none).
int vdsAttrCode(const EntityRecord* attr);

AttrValue vdsGetAttr(EntityRecord* e, EntityRecord* attr);
void vdsSetAttr(EntityRecord* e, EntityRecord* attr, AttrValue value);
AttrValue vdsPairGet(PairNode* cell, EntityRecord* attr);
void vdsPairPut(PairNode* cell, EntityRecord* attr, AttrValue value);

AttrValue vdsGetRelAttr(EntityRecord* R, EntityRecord* a, EntityRecord* b, EntityRecord* attr);
void vdsPutRelAttr(EntityRecord* R, EntityRecord* a, EntityRecord* b, EntityRecord* attr, AttrValue value);
// Makes R(a, b) and its inverse unless present; the cell that holds b in a's
// list (for Contains, an existing relationship answers with its cell in b's list).
ElistNode* vdsMkRelship(EntityRecord* R, EntityRecord* a, EntityRecord* b);
void vdsDelRelship(EntityRecord* R, EntityRecord* a, EntityRecord* b);
int vdsAttrIsIn(EntityRecord* attr, EntityRecord* e, EntityRecord* candidate);
void vdsPutInSection(EntityRecord* section, EntityRecord* e);
// Removes e's outgoing relationships; without keep also deletes e when nothing
// refers to it. 1 when deleted.
int vdsTryDelEntity(EntityRecord* e, bool keep);

EntityRecord* vdsFindByName(const char* name, TypeSelector selector);
EntityRecord* vdsNextNamesake(const char* name, TypeSelector selector, EntityRecord* previous);
// The entities of that name that pass the filters in a new list, NULL when
// none; for "*" or NULL the entities of the listed types (the all-entities
// list itself without types).
Elist vdsGet(const char* name, Elist types, EntityRecord* container, bool loose, const char* containerName);
EntityRecord* vdsScopeOwner(EntityRecord* e);

// The computed ComposedOf (code 23) and its inverse (code 24).
Elist vdsComposedOf(EntityRecord* e);
Elist vdsComposedOfInverse(EntityRecord* e);
