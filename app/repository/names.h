// Entity names and paths: from the text of a VDB operand or a script argument
// to the entities it means.
//
// vdsGetEName understands the name forms (schema names "!T!N" and "!N" while
// a schema section is open, "*", ".", "./path", "/path", plain names) and
// answers every entity a name may mean. vdsResolveName picks the one entity
// the loader means, deciding between namesakes by the stamps of the sections
// they were loaded in: a section stamped at or above the caller's threshold is
// open, and a higher stamp is more deeply nested or more recently made
// visible. Texts are cut in place while they are examined and restored before
// the functions return, so callers pass writable text.
//
// The loader's cursor ("@", "^", "|"), the schema mode and the message of the
// current line live in vdsCursor; name resolution reads them and leaves its
// messages there.
#pragma once

#include <cstdint>

#include "aliases.h"
#include "core.h"
#include "elist.h"
#include "entity.h"

struct VdsCursor {
  EntityRecord* previous;     // "@": the entity of the last entity record or "E" line
  EntityRecord* container;    // "^": set by "^" lines
  EntityRecord* lastSection;  // "|": set by vertical-bar lines
  EntityRecord* lastOpened;   // the last section or block opened
  bool schemaMode;            // a schema section is open: "!" names are schema names
  const char* lineMessage;    // error of the current line, NULL when none
  const char* resolverMessage;  // why the last vdsResolveName found nothing
};
extern VdsCursor vdsCursor;

// Found at the end of every load for vdsGetDFIEntity; NULL while the schema
// lacks them.
extern EntityRecord* vdsVarFuncType;
extern EntityRecord* vdsHasTypeRelship;

// The entities a name means: NULL, a new list (possibly empty), or the
// all-entities list itself ("*" without types). With `types` the result keeps
// only entities whose type is a kind of, or a supertype of, a listed type.
Elist vdsGetEName(char* name, EntityRecord* section, Elist types, EntityRecord* container, bool loose,
                  bool relative);

// The one entity a loader operand means, or NULL. With `create` an entity that
// is not visible from the open sections counts as not found, so that the
// caller makes a new one.
EntityRecord* vdsResolveName(char* name, Elist types, EntityRecord* container, bool create, bool relative,
                             EntityRecord* section, uint32_t threshold, bool global);

// Splits a container prefix off an entity record's name. *prefix is NULL when
// there is none; the text is cut at the "/" that ends the prefix (not restored).
void vdsSplitPrefix(char* name, char** prefix, char** rest);

// A new entity of `type`. Without further names (last < 0) it bears `name`;
// otherwise it bears names[last] (without a leading "@") and `name` and the
// other further names become its aliases.
EntityRecord* vdsMkEntityIn(EntityRecord* type, const char* name, char** names, int last);
// Adds names[0..count) as aliases, last first, when e has no alias yet.
void vdsAddNameAliases(EntityRecord* e, char** names, int count);

// 1 when word is one of the blank-separated words of list.
int vdsNameMatches(const char* word, const char* list);

// The attribute value for a text, by the attribute's AttributeType.
AttrValue vdsParseAttrValue(EntityRecord* attr, char* text, EntityRecord* section);

// The position of c in s, or of the first blank before it, or NULL; a
// backslash makes the next character ordinary.
char* vdsFindChar(char* s, int c);

// 1 when c is reached from e within depth steps up containers and declarers.
int vdsIsEnclosedIn(EntityRecord* e, EntityRecord* c, int depth);

// The declared object a path means in the context of a function and a file.
EntityRecord* vdsGetDFIEntity(const char* path, EntityRecord* function, EntityRecord* file, const char* object);

// Gives back a list that vdsGet or vdsGetEName made (its header and cells go
// back to the list heap); the all-entities list and NULL are left alone.
// Name resolution drops its intermediate lists this way, so that resolving
// millions of operands does not leave millions of list cells behind.
void vdsDropList(Elist list);

// True when entity type t is X or a subtype of X (numbered types only).
bool vdsTypeIsKindOf(const EntityRecord* t, const EntityRecord* X);
