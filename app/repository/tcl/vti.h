// The repository's Tcl layer: object types, handle conversion and command
// registration.
//
// Scripts see repository records and entity lists as handles: a `vdbEntity`
// object ("E" and the record's address in decimal) or a `vdbEntityList`
// object ("V" and the list header's address). Tcl never owns what a handle
// names; records live until the database is discarded, and list cells until
// the scripts release the list heap to a mark. A handle is therefore checked
// every time it is converted, whether it arrives as an object or as text:
//
//   - a record handle must lie in an entity-heap block, on a record boundary
//     counted from the block's top, and the record there must carry the magic
//     byte and not be an alias record;
//   - a list handle must be a header that this process has handed to Tcl
//     since the list heap was last released below it, or the instances,
//     contains or contained-in field of a valid record.
//
// Anything else is refused like text that names no handle at all, so stale
// handles after a release, a deletion or vtiTerminate can never reach freed
// memory.
//
// Releasing lists, deleting data and discarding the database raise the heap
// epoch; a loop that walks a list (forelist) checks it after every body.
#pragma once

#include <tcl.h>

#include <cstdint>
#include <string>

#include "elist.h"
#include "entity.h"
#include "heaps.h"

extern const Tcl_ObjType vdbEntityType;
extern const Tcl_ObjType vdbEntityListType;

// New objects of the two types; a list handed out this way is recorded as live.
Tcl_Obj* vtiNewEntityObj(EntityRecord* e);
Tcl_Obj* vtiNewListObj(Elist list);

// The number of a handle text's digits (the text after "E" or "V"): at least 5
// decimal digits, a multiple of 4, read up to the first non-digit; 0 when the
// text is not of that form or the number does not fit 64 bits.
uint64_t vtiParseHandle(const char* digits);
// 1 when the text is non-empty, only decimal digits, and at least 5 of them.
int vtiIsHandleDigits(const char* text);

// An entity list, or NULL when the object names none. A record handle gives a
// new one-member list (a new empty list for a refused record handle); "*" the
// all-entities list.
Elist vtiObjToList(Tcl_Obj* obj);
// A record, or NULL; a list handle gives the list's first member.
EntityRecord* vtiObjToEntity(Tcl_Obj* obj);
// A schema record of the meta-type in `metaList` ({$EntityType}, {$Attribute}
// or {$RelshipType}): a handle must name an instance of that meta-type; any
// other text is looked up by name among its instances.
EntityRecord* vtiObjToSchemaEntity(Tcl_Obj* obj, Elist metaList);

// "V" or "E" and the unsigned decimal address.
std::string vtiFmtListName(Elist list);
std::string vtiFmtEntityName(const EntityRecord* e);

// ---- handle checks (handles.cpp) ----

bool vtiIsLiveRecord(const EntityRecord* e);
bool vtiIsLiveList(Elist list);
// Records a list header handed to Tcl.
void vtiNoteHandedList(Elist list);
// Forgets one header (its cells were given back).
void vtiForgetHandedList(Elist list);
// After ReleaseListHeap (given the mark as it was before the release): forgets
// the headers that lay in released memory.
void vtiDropReleasedLists(const ListHeapMark& before);
// After the heaps were reset (vtiTerminate, a project restore): forgets every
// handed header and the cached block tables.
void vtiForgetHandles();

// Raised by every release of list memory and every discard of data.
extern uint64_t vtiHeapEpoch;
inline void vtiRaiseHeapEpoch() { ++vtiHeapEpoch; }

// After the heaps were reset (vtiTerminate, a project restore, also the new
// database of a failed one): forgets every handed header, raises the heap
// epoch and calls every listener registered with vtiOnHeapsReset, in the
// order registered (heaps_reset.cpp).
void vtiHeapsWereReset();
using VtiHeapsResetFn = void (*)();
// Registers a listener once (a second registration of the same one is ignored).
void vtiOnHeapsReset(VtiHeapsResetFn fn);

// True while vtiAddData runs (its progress command may call back into Tcl).
extern bool vtiLoading;

// The registration in its order: creates the built-in schema and sets up the
// loader (only the first call in the process creates the database), calls
// `display` and `dialogs` when given (the program's own commands), registers
// the repository's command table and `profile`. Returns 0, or 1 when the
// interpreter is no Tcl 8.6.
using VtiRegisterStep = void (*)(Tcl_Interp* interp);
int vtiRegisterCommandSteps(Tcl_Interp* interp, VtiRegisterStep display, VtiRegisterStep dialogs);

// TclX's `profile` command (profile.cpp).
void vtiRegisterProfile(Tcl_Interp* interp);

// The package entry for `load` (libvelmorrepo.so); also called by hosts that
// link the package in. The log path follows the global `velmorLogFile`.
extern "C" int Velmorrepo_Init(Tcl_Interp* interp);
