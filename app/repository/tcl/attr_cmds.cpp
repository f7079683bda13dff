// Commands that read, set and search attributes.
//
// An attribute's AttributeType decides how its values travel: 0 entity (a
// vdbEntity object, or "V0" for none), 1 float (a single in the low half of
// the word, printed with "%f"), 2 integer (tagged 2n+1; LineNumber shows only
// its line, the low 20 bits), 3 string (a string-heap text). The symbolic
// names of the Kind and Scope bits are tables read from the top.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "commands.h"
#include "core.h"
#include "globals.h"

namespace {

enum AttrKind { kEntityKind = 0, kFloatKind = 1, kIntegerKind = 2, kStringKind = 3 };

struct BitName {
  const char* name;
  int32_t bits;
};

// The bits mean different things for different kinds of entity, so names
// share values; the first row of a name counts.
const BitName vtiKindSymbols[] = {
    {"virtual", 0x1},     {"abstract", 0x2}, {"template", 0x4}, {"anonymous", 0x8},
    {"Java", 0x10},       {"constructor", 0x1}, {"destructor", 0x2}, {"inline", 0x4},
    {"operator", 0x8},    {"pure", 0x10},    {"hasBody", 0x20}, {"native", 0x40},
    {"const", 0x1},       {"volatile", 0x2}, {"initialized", 0x4}, {"bitfield", 0x8},
};

const BitName vtiScopeSymbols[] = {
    {"global", 0x1},   {"static", 0x2},   {"local", 0x8c},  {"member", 0x170},
    {"nested", 0x8},   {"param", 0x80},   {"localonly", 0x4}, {"public", 0x10},
    {"private", 0x20}, {"protected", 0x40}, {"package", 0x100},
};

const BitName* findBitName(const BitName* table, size_t rows, const char* name) {
  for (size_t i = 0; i < rows; ++i)
    if (std::strcmp(table[i].name, name) == 0) return &table[i];
  return nullptr;
}

// The two flag attributes read back as raw words (-1 and 1), not as tagged
// integers, and take any non-zero word as "set".
bool isFlagAttribute(EntityRecord* attr) {
  int code = vdsAttrCode(attr);
  return code == 16 || code == 17;
}

int32_t intOf(AttrValue v) { return int32_t(uint32_t(avToInt(v))); }

uint32_t floatBits(const char* text) {
  return uint32_t(avFloat(float(std::strtod(text, nullptr))));
}

// "1" for the first symbolic name whose bits are set in value, "0" when none
// is; an unknown name is an error.
int answerSymbols(Tcl_Interp* interp, const BitName* table, size_t rows, int32_t value, int objc,
                  Tcl_Obj* const objv[], const char* name) {
  for (int i = 2; i < objc; ++i) {
    const BitName* row = findBitName(table, rows, Tcl_GetString(objv[i]));
    if (!row) return vtiErrorf(interp, "Unknown symbolic value %s in %s", Tcl_GetString(objv[i]), name);
    if (value & row->bits) return vtiSetBool(interp, true);
  }
  return vtiSetBool(interp, false);
}

// The attribute commands' entity and attribute words.
struct AttrWords {
  EntityRecord* entity;
  EntityRecord* attr;
};

int attrWords(Tcl_Interp* interp, Tcl_Obj* entityWord, Tcl_Obj* attrWord, const char* name, AttrWords& w) {
  w.attr = vtiObjToSchemaEntity(attrWord, vdsSchema.attributes);
  if (!w.attr) return vtiInvalidMetatype(interp, attrWord, name);
  w.entity = vtiObjToEntity(entityWord);
  if (!w.entity) return vtiInvalidEntity(interp, entityWord, name);
  return TCL_OK;
}

// Relationship, source and target of vtiGetRelAttr and vtiPutRelAttr.
int relAttrWords(Tcl_Interp* interp, Tcl_Obj* const objv[], const char* name, EntityRecord* ends[3],
                 EntityRecord** attr) {
  *attr = vtiObjToSchemaEntity(objv[4], vdsSchema.attributes);
  if (!*attr) return vtiInvalidMetatype(interp, objv[4], name);
  for (int i = 0; i < 3; ++i) {
    ends[i] = vtiObjToEntity(objv[i + 1]);
    if (!ends[i]) return vtiInvalidEntity(interp, objv[i + 1], name);
  }
  return TCL_OK;
}

// Words A and B of an ordinary entity hold relationship lists (built-in codes
// 9 and 10); the schema links Inverse, HasAttr and AttributeType share them
// in schema records. A record pointer written there from a script would later
// be walked and freed as a list.
bool overwritesListWord(EntityRecord* e, EntityRecord* attr, AttrValue value) {
  if (entIsMetaType(e->type) || value == 0 || avIsInt(value)) return false;
  int code = vdsAttrCode(attr);
  return code == 9 || code == 10 || code == 19 || code == 20 || code == 22;
}

}  // namespace

int vtiAttrKindOf(EntityRecord* attr) {
  if (!vdsIsRecord(attr)) return kIntegerKind;
  return int(intOf(vdsGetAttr(attr, vdsSchema.AttributeType)));
}

const char* vtiValueText(AttrValue value) { return value && !avIsInt(value) ? avString(value) : nullptr; }

void vtiSetAttrResult(Tcl_Interp* interp, EntityRecord* attr, AttrValue value) {
  switch (vtiAttrKindOf(attr)) {
    case kEntityKind:
      if (value)
        Tcl_SetObjResult(interp, vtiNewEntityObj(avEntity(value)));
      else
        Tcl_SetObjResult(interp, vtiNewListObj(nullptr));
      return;
    case kFloatKind: {
      char text[64];
      int n = std::snprintf(text, sizeof text, "%f", double(avToFloat(value)));
      Tcl_SetObjResult(interp, Tcl_NewStringObj(text, n));
      return;
    }
    case kIntegerKind:
      if (isFlagAttribute(attr))
        vtiSetBool(interp, value != 0);
      else if (attr == vdsSchema.LineNumber)
        vtiSetUnsigned(interp, uint32_t(intOf(value)) & 0xfffff);
      else
        vtiSetInt(interp, intOf(value));
      return;
    case kStringKind: {
      const char* text = vtiValueText(value);
      Tcl_SetObjResult(interp, Tcl_NewStringObj(text ? text : "", -1));
      return;
    }
    default:
      Tcl_ResetResult(interp);
  }
}

AttrValue vtiObjToAttrValue(EntityRecord* attr, Tcl_Obj* word) {
  switch (vtiAttrKindOf(attr)) {
    case kEntityKind:
      return avFromPtr(vtiObjToEntity(word));
    case kFloatKind:
      return floatBits(Tcl_GetString(word));
    case kIntegerKind: {
      int32_t n = vtiTextToInt(Tcl_GetString(word));
      // A flag is cleared only by a zero word; the tagged 0 would set it.
      if (isFlagAttribute(attr) && n == 0) return 0;
      return AttrValue(int64_t(int32_t(uint32_t(n) << 1))) | 1;
    }
    case kStringKind:
      return avFromPtr(MkStringCopy(Tcl_GetString(word)));
    default:
      return 0;
  }
}

VTI_OBJ_CMD(vtiAttrCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiAttr");
  AttrWords w;
  if (attrWords(interp, objv[1], objv[2], "vtiAttr", w) != TCL_OK) return TCL_ERROR;
  vtiSetAttrResult(interp, w.attr, vdsGetAttr(w.entity, w.attr));
  return TCL_OK;
}

VTI_OBJ_CMD(vtiSetAttrCmd) {
  if (objc != 4) return vtiWrongParams(interp, "vtiSetAttr");
  AttrWords w;
  if (attrWords(interp, objv[1], objv[2], "vtiSetAttr", w) != TCL_OK) return TCL_ERROR;
  AttrValue value = vtiObjToAttrValue(w.attr, objv[3]);
  if (overwritesListWord(w.entity, w.attr, value))
    return vtiErrorf(interp, "cannot set %s of %s in vtiSetAttr", Tcl_GetString(objv[2]), Tcl_GetString(objv[1]));
  vdsSetAttr(w.entity, w.attr, value);
  return vtiSetBool(interp, true);
}

VTI_OBJ_CMD(vtiGetRelAttrCmd) {
  if (objc != 5) return vtiWrongParams(interp, "vtiGetRelAttr");
  EntityRecord* ends[3];
  EntityRecord* attr;
  if (relAttrWords(interp, objv, "vtiGetRelAttr", ends, &attr) != TCL_OK) return TCL_ERROR;
  vtiSetAttrResult(interp, attr, vdsGetRelAttr(ends[0], ends[1], ends[2], attr));
  return TCL_OK;
}

VTI_OBJ_CMD(vtiPutRelAttrCmd) {
  if (objc != 6) return vtiWrongParams(interp, "vtiPutRelAttr");
  EntityRecord* ends[3];
  EntityRecord* attr;
  if (relAttrWords(interp, objv, "vtiPutRelAttr", ends, &attr) != TCL_OK) return TCL_ERROR;
  vdsPutRelAttr(ends[0], ends[1], ends[2], attr, vtiObjToAttrValue(attr, objv[5]));
  return vtiSetBool(interp, true);
}

VTI_OBJ_CMD(vtiSearchCmd) {
  if (objc != 4) return vtiWrongParams(interp, "vtiSearch");
  EntityRecord* attr = vtiObjToSchemaEntity(objv[1], vdsSchema.attributes);
  if (!attr) return vtiInvalidMetatype(interp, objv[1], "vtiSearch");
  Elist result = vdsNewList();
  int kind = vtiAttrKindOf(attr);
  const char* text = Tcl_GetString(objv[2]);
  EntityRecord* wantedEntity = nullptr;
  if (kind == kEntityKind) {
    ElistNode* first = vdsFirstCell(vtiObjToList(objv[2]));
    if (!first) return vtiEmptyList(interp, "vtiSearch");
    wantedEntity = first->entity;
  }
  uint32_t wantedFloat = floatBits(text);
  int32_t wantedInt = vtiTextToInt(text);
  for (ElistNode* c = vdsFirstCell(vtiObjToList(objv[3])); c; c = c->next) {
    AttrValue v = vdsGetAttr(c->entity, attr);
    bool selected = false;
    switch (kind) {
      case kEntityKind: selected = avEntity(v) == wantedEntity && v != 0; break;
      case kFloatKind: selected = uint32_t(v) == wantedFloat; break;
      case kIntegerKind: selected = intOf(v) == wantedInt; break;
      case kStringKind: {
        const char* have = vtiValueText(v);
        selected = have && std::strcmp(have, text) == 0;
        break;
      }
      default: break;
    }
    if (selected) vdsInsert(c->entity, result);
  }
  return vtiSetList(interp, result);
}

VTI_OBJ_CMD(vtiAttrKindCmd) {
  if (objc < 2) return vtiWrongParams(interp, "vtiAttrKind");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiInvalidEntity(interp, objv[1], "vtiAttrKind");
  int32_t kind = intOf(vdsGetAttr(e, vdsSchema.Kind));
  if (objc == 2) return vtiSetInt(interp, kind);
  return answerSymbols(interp, vtiKindSymbols, std::size(vtiKindSymbols), kind, objc, objv, "vtiAttrKind");
}

VTI_OBJ_CMD(vtiAttrLineNumberCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiAttrLineNumber");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiInvalidEntity(interp, objv[1], "vtiAttrLineNumber");
  return vtiSetUnsigned(interp, uint32_t(intOf(vdsGetAttr(e, vdsSchema.LineNumber))) & 0xfffff);
}

VTI_OBJ_CMD(vtiAttrScopeCmd) {
  if (objc < 2) return vtiWrongParams(interp, "vtiAttrScope");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiInvalidEntity(interp, objv[1], "vtiAttrScope");
  int32_t scope = intOf(vdsGetAttr(e, vdsSchema.Scope));
  if (objc == 2) return vtiSetInt(interp, scope);
  if (objc == 3 && Tcl_GetString(objv[2])[0] == '-') {
    // The first row that shares a bit; rows overlap, so 0x8 answers "local".
    for (const BitName& row : vtiScopeSymbols)
      if (scope == 0 || (scope & row.bits)) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(row.name, -1));
        return TCL_OK;
      }
    return vtiErrorf(interp, "Unknown numeric value %d in vtiAttrScope", scope);
  }
  return answerSymbols(interp, vtiScopeSymbols, std::size(vtiScopeSymbols), scope, objc, objv, "vtiAttrScope");
}
