// Commands that make, change and name entities and relationships.
//
// Types, relationship types and attributes may be given by name or by handle;
// a handle must name a record of the right meta-type (vtiObjToSchemaEntity),
// since an ordinary entity used as a type would be linked into lists that only
// types hold.
#include "commands.h"
#include "core.h"
#include "globals.h"

namespace {

// A record that is an entity type: an instance of $EntityType, which is its
// own type but no entity type.
bool isEntityType(const EntityRecord* t) {
  return t && t != vdsSchema.EntityType && t->type == vdsSchema.EntityType;
}

// vtiMkRelship and vtiDelRelship: relationship type, source, target.
int relshipCommand(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], const char* name,
                   void (*apply)(EntityRecord*, EntityRecord*, EntityRecord*)) {
  if (objc != 4) return vtiWrongParams(interp, name);
  EntityRecord* R = vtiObjToSchemaEntity(objv[1], vdsSchema.relshipTypes);
  if (!R) return vtiInvalidMetatype(interp, objv[1], name);
  EntityRecord* a = vtiObjToEntity(objv[2]);
  if (!a) return vtiInvalidEntity(interp, objv[2], name);
  EntityRecord* b = vtiObjToEntity(objv[3]);
  if (!b) return vtiInvalidEntity(interp, objv[3], name);
  apply(R, a, b);
  return vtiSetEmpty(interp);
}

}  // namespace

VTI_OBJ_CMD(vtiMkEntityCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiMkEntity");
  EntityRecord* type = vtiObjToSchemaEntity(objv[1], vdsSchema.entityTypes);
  if (!type) return vtiInvalidMetatype(interp, objv[1], "vtiMkEntity");
  return vtiSetEntity(interp, vdsMkEntity(type, Tcl_GetString(objv[2])));
}

VTI_OBJ_CMD(vtiMkRelshipCmd) {
  return relshipCommand(interp, objc, objv, "vtiMkRelship",
                        [](EntityRecord* R, EntityRecord* a, EntityRecord* b) { vdsMkRelship(R, a, b); });
}

VTI_OBJ_CMD(vtiDelRelshipCmd) { return relshipCommand(interp, objc, objv, "vtiDelRelship", vdsDelRelship); }

VTI_OBJ_CMD(vtiChangeTypeCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiChangeType");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  // Only an entity moves between entity types; a schema record keeps its
  // meta-type, whose lists the type tables are built from.
  if (!e || !isEntityType(e->type)) return vtiInvalidEntity(interp, objv[1], "vtiChangeType");
  EntityRecord* type = vtiObjToEntity(objv[2]);
  if (!isEntityType(type)) return vtiInvalidEntity(interp, objv[2], "vtiChangeType");
  vdsChangeType(e, type);
  return vtiSetBool(interp, true);
}

VTI_OBJ_CMD(vtiTryDelEntityCmd) {
  if (objc != 3) return vtiWrongParams(interp, "vtiTryDelEntity");
  ElistNode* first = vdsFirstCell(vtiObjToList(objv[1]));
  if (!first) return vtiEmptyList(interp, "vtiTryDelEntity");
  bool keep = Tcl_GetString(objv[2])[0] == '1';
  int deleted = vtiIsLiveRecord(first->entity) ? vdsTryDelEntity(first->entity, keep) : 0;
  return vtiSetBool(interp, deleted != 0);
}

VTI_OBJ_CMD(vtiTypeCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiType");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  return e ? vtiSetEntity(interp, e->type) : vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vtiNameCmd) {
  if (objc != 2) return vtiWrongParams(interp, "vtiName");
  EntityRecord* e = vtiObjToEntity(objv[1]);
  if (!e) return vtiSetEmpty(interp);
  const char* name = vdsShownName(e);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(name ? name : "", -1));
  return TCL_OK;
}
