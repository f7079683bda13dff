// What the command files share: the result and error helpers and the command
// procedures that the registration lists.
//
// Every command checks its word count first and answers "wrong # params in
// %s" with its message name. Error texts quote script words of any length and
// are formatted whole into the interpreter's result. Truth values are "1" and
// "0"; counts and marks that can exceed 2^63 are unsigned decimal texts.
#pragma once

#include <tcl.h>

#include <cstdint>

#include "elist.h"
#include "entity.h"
#include "vti.h"

// ---- results and errors (results.cpp) ----

int vtiWrongParams(Tcl_Interp* interp, const char* name);
// Formats the message into the result and returns TCL_ERROR.
int vtiErrorf(Tcl_Interp* interp, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vtiInvalidEntity(Tcl_Interp* interp, Tcl_Obj* word, const char* name);
int vtiInvalidMetatype(Tcl_Interp* interp, Tcl_Obj* word, const char* name);
int vtiEmptyList(Tcl_Interp* interp, const char* name);

int vtiSetBool(Tcl_Interp* interp, bool value);
int vtiSetInt(Tcl_Interp* interp, int64_t value);
int vtiSetUnsigned(Tcl_Interp* interp, uint64_t value);
int vtiSetEntity(Tcl_Interp* interp, EntityRecord* e);
int vtiSetList(Tcl_Interp* interp, Elist list);
int vtiSetEmpty(Tcl_Interp* interp);

// The C library's text-to-integer conversion (leading blanks, an optional
// sign, digits; 0 without digits), wrapping to 32 bits instead of overflowing.
int32_t vtiTextToInt(const char* text);
// The bit of the option word that "-flag" followed by `text` names: the
// number by vtiTextToInt, taken mod 32 and never negative (-flag33 is bit 1,
// -flag-1 bit 31). The trace command and the program's start-up words share it.
uint32_t vtiOptionBit(const char* text);

// A reference held on an object for the life of a scope (a loop's body).
struct VtiObjRef {
  Tcl_Obj* obj;
  explicit VtiObjRef(Tcl_Obj* o) : obj(o) { Tcl_IncrRefCount(obj); }
  ~VtiObjRef() { Tcl_DecrRefCount(obj); }
  VtiObjRef(const VtiObjRef&) = delete;
  VtiObjRef& operator=(const VtiObjRef&) = delete;
};

// ---- attribute values (attr_cmds.cpp) ----

// 0 entity, 1 float, 2 integer, 3 string; 2 for an attribute that is no record.
int vtiAttrKindOf(EntityRecord* attr);
void vtiSetAttrResult(Tcl_Interp* interp, EntityRecord* attr, AttrValue value);
AttrValue vtiObjToAttrValue(EntityRecord* attr, Tcl_Obj* word);
// The text of a string value, NULL for no value or a tagged integer.
const char* vtiValueText(AttrValue value);

// ---- command procedures ----

#define VTI_OBJ_CMD(name)                                                                  \
  int name([[maybe_unused]] ClientData clientData, Tcl_Interp* interp, [[maybe_unused]] int objc, \
           [[maybe_unused]] Tcl_Obj* const objv[])
#define VTI_STR_CMD(name)                                                                  \
  int name([[maybe_unused]] ClientData clientData, Tcl_Interp* interp, [[maybe_unused]] int argc, \
           [[maybe_unused]] const char* argv[])

// Entities and relationships (entity_cmds.cpp)
VTI_OBJ_CMD(vtiMkEntityCmd);
VTI_OBJ_CMD(vtiMkRelshipCmd);
VTI_OBJ_CMD(vtiDelRelshipCmd);
VTI_OBJ_CMD(vtiChangeTypeCmd);
VTI_OBJ_CMD(vtiTryDelEntityCmd);
VTI_OBJ_CMD(vtiTypeCmd);
VTI_OBJ_CMD(vtiNameCmd);

// Lists (list_cmds.cpp)
VTI_OBJ_CMD(vtiMkListCmd);
VTI_OBJ_CMD(vtiInsertCmd);
VTI_OBJ_CMD(vtiAddCmd);
VTI_OBJ_CMD(vtiGetCmd);
VTI_OBJ_CMD(vtiGetENameCmd);
VTI_OBJ_CMD(vtiGetDFIEntityCmd);
VTI_OBJ_CMD(vtiEmptyCmd);
VTI_OBJ_CMD(vtiNextCmd);
VTI_OBJ_CMD(vtiElemCmd);
VTI_OBJ_CMD(vtiEntityCmd);
VTI_OBJ_CMD(vtiInCmd);
VTI_OBJ_CMD(vtiCountCmd);
VTI_OBJ_CMD(vtiFastFindCmd);
VTI_OBJ_CMD(vtiDestroyCmd);
VTI_OBJ_CMD(vtiRestrictCmd);
VTI_OBJ_CMD(vtiRestrictCountCmd);
VTI_OBJ_CMD(vtiCopyCmd);
VTI_OBJ_CMD(vtiConcatCmd);
VTI_OBJ_CMD(vtiReleaseCmd);

// Attributes (attr_cmds.cpp)
VTI_OBJ_CMD(vtiAttrCmd);
VTI_OBJ_CMD(vtiSetAttrCmd);
VTI_OBJ_CMD(vtiGetRelAttrCmd);
VTI_OBJ_CMD(vtiPutRelAttrCmd);
VTI_OBJ_CMD(vtiSearchCmd);
VTI_OBJ_CMD(vtiAttrKindCmd);
VTI_OBJ_CMD(vtiAttrLineNumberCmd);
VTI_OBJ_CMD(vtiAttrScopeCmd);

// Classification and loops (classify_cmds.cpp, forelist.cpp)
VTI_OBJ_CMD(vtiEqualCmd);
VTI_OBJ_CMD(vtiTypeInCmd);
VTI_OBJ_CMD(objtypeCmd);
VTI_OBJ_CMD(forelistCmd);

// Set operations and direct queries (set_cmds.cpp)
VTI_OBJ_CMD(vtiDUnionCmd);
VTI_OBJ_CMD(vtiUnionCmd);
VTI_OBJ_CMD(vtiSubCmd);
VTI_OBJ_CMD(vtiSubCountCmd);
VTI_OBJ_CMD(vtiIntersectCmd);
VTI_OBJ_CMD(vtiIntersectCountCmd);
VTI_OBJ_CMD(vtiDiffCmd);
VTI_OBJ_CMD(vtiContainersCmd);
VTI_OBJ_CMD(vtiDirectRelshipsCmd);
VTI_OBJ_CMD(vtiDomainTransitiveCmd);
VTI_OBJ_CMD(vtiRootsCmd);
VTI_OBJ_CMD(vtiLeavesCmd);

// Relationship queries (relship_cmds.cpp); the client data of the shared
// handlers is 1 for the existence form and 0 for the counting form.
VTI_OBJ_CMD(vtiRelshipsCmd);
VTI_OBJ_CMD(vtiRelshipsExistCountCmd);
VTI_OBJ_CMD(vtiTransitiveCmd);
VTI_OBJ_CMD(vtiTransitiveCountCmd);
VTI_OBJ_CMD(vtiExtTransitiveCmd);
VTI_OBJ_CMD(vtiExtTransitiveExistCountCmd);
VTI_OBJ_CMD(vtiOverridesCmd);

// Source-text tagging (tagging.cpp, tagging_widget.cpp)
VTI_OBJ_CMD(editProcProgElemsCmd);
VTI_OBJ_CMD(editProcCommentsCmd);

// Database lifecycle and utilities (lifecycle_cmds.cpp, file_cmds.cpp,
// tcov.cpp, xml.cpp, text_cmds.cpp)
VTI_STR_CMD(vtiAddDataCmd);
VTI_STR_CMD(vtiResolveRelshipsCmd);
VTI_STR_CMD(vtiDeleteDataCmd);
VTI_STR_CMD(vtiTerminateCmd);
VTI_STR_CMD(vtiTraceCmd);
VTI_OBJ_CMD(vtiMarkCmd);
VTI_OBJ_CMD(vtiDumpCmd);
VTI_OBJ_CMD(vtiGetNumAllocsCmd);
VTI_STR_CMD(vtiDirDataColCmd);
VTI_STR_CMD(vtiFileInfoColCmd);
VTI_STR_CMD(vtiTcovParserCmd);
VTI_OBJ_CMD(vtiParseXMLCmd);
VTI_OBJ_CMD(StringMaxLineLenCmd);
VTI_STR_CMD(devalCmd);

// Project files (project_cmds.cpp)
VTI_STR_CMD(vtiSaveProjectCmd);
VTI_STR_CMD(vtiRestoreProjectCmd);

// The list store (vlist_cmds.cpp)
VTI_OBJ_CMD(vlResetCmd);
VTI_OBJ_CMD(vlFreeCmd);
VTI_OBJ_CMD(vlMkListCmd);
VTI_OBJ_CMD(vlIsEmptyCmd);
VTI_OBJ_CMD(vlIsVListCmd);
VTI_OBJ_CMD(vlCast2vlCmd);
VTI_OBJ_CMD(vlNthCmd);
VTI_OBJ_CMD(vlLengthCmd);
VTI_OBJ_CMD(vlInCmd);
VTI_OBJ_CMD(vlIsSameListCmd);
VTI_OBJ_CMD(vlCopyCmd);
VTI_OBJ_CMD(vlInsertCmd);
VTI_OBJ_CMD(vlDInsertCmd);
VTI_OBJ_CMD(vlDAppendCmd);
VTI_OBJ_CMD(vlDAddCmd);
VTI_OBJ_CMD(vlConcatCmd);
VTI_OBJ_CMD(vlUnionCmd);
VTI_OBJ_CMD(vlIntersectCmd);
VTI_OBJ_CMD(vlSubtractCmd);
VTI_OBJ_CMD(forvlistCmd);
VTI_OBJ_CMD(vlInternalCmd);

// deval's rolling shift (text_cmds.cpp): unscrambles a text in place.
void vtiUnscramble(char* text);
