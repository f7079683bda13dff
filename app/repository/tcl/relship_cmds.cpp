// The relationship queries: vtiRelships and its existence and counting
// forms, the transitive closure and the extended closure.
//
// After the subject and the relationship-type list come option words, taken
// left to right. A word that converts to a list is a bare list: a type list
// when its first member is a schema record, an entity list otherwise (the
// all-entities list "*" is ignored until a type list has been given). A word
// that does not convert is an option when it begins with "-", recognised by
// its second character alone; -d, -e and -f take the next word. What a bare
// list or an option means depends on the command's family:
//
//   word        vtiRelships family   transitive family   extended family
//   type list   univ types           final types         univ types
//   elist       univ elist (domain)  error               univ elist
//   -d word     as a bare list       univ types          as a bare list
//   -e word     exclude list         exclude list        exclude list
//   -f word     unknown option       final types         final types or elist
//   -a          add the subject      include starts      include starts
//   -n          no user groups       no effect           no user groups
//
// Each list may be given once; a second one is an error.
#include "commands.h"
#include "globals.h"
#include "queries.h"

namespace {

enum class Family { Relships, Transitive, Extended };

struct QueryWords {
  Elist univTypes = nullptr;
  Elist univElist = nullptr;
  Elist exclude = nullptr;
  Elist finalTypes = nullptr;
  Elist finalElist = nullptr;
  bool haveUnivTypes = false;
  bool haveUnivElist = false;
  bool haveExclude = false;
  bool haveFinalTypes = false;
  bool haveFinalElist = false;
  bool addSelf = false;
  bool noUserGroups = false;
};

enum class ListKind { AllEntities, Types, Entities };

ListKind classifyList(Elist list) {
  if (list && list == vdsAllList()) return ListKind::AllEntities;
  ElistNode* first = vdsFirstCell(list);
  if (first && !vdsInAllList(first->entity)) return ListKind::Types;
  return ListKind::Entities;
}

class OptionParser {
 public:
  OptionParser(Tcl_Interp* interp, Family family, const char* name, QueryWords& q)
      : interp_(interp), family_(family), name_(name), q_(q) {}

  int parse(int objc, Tcl_Obj* const objv[], int first) {
    for (int i = first; i < objc; ++i) {
      Tcl_Obj* word = objv[i];
      Elist list = vtiObjToList(word);
      if (list) {
        if (bareList(list, false) != TCL_OK) return TCL_ERROR;
        continue;
      }
      const char* text = Tcl_GetString(word);
      if (text[0] != '-') continue;
      const char* option = text + 1;
      switch (option[0]) {
        case 'd':
        case 'f': {
          if (option[0] == 'f' && family_ == Family::Relships) return unexpected(option);
          if (++i >= objc) return vtiErrorf(interp_, "Missing elist after -%s in %s", option, name_);
          if ((option[0] == 'd' ? optionD(objv[i]) : optionF(objv[i])) != TCL_OK) return TCL_ERROR;
          break;
        }
        case 'e':
          if (q_.haveExclude) return multiple("exclude-entity-list");
          if (++i >= objc) return vtiErrorf(interp_, "Missing elist after -%s in %s", option, name_);
          q_.exclude = vtiObjToList(objv[i]);
          q_.haveExclude = true;
          break;
        case 'a':
          q_.addSelf = true;
          break;
        case 'n':
          q_.noUserGroups = true;
          break;
        default:
          return unexpected(option);
      }
    }
    return TCL_OK;
  }

 private:
  int unexpected(const char* option) { return vtiErrorf(interp_, "Unexpected keyword -%s in %s", option, name_); }
  int onlyTypes() { return vtiErrorf(interp_, "Only entity-type-list allowed in %s", name_); }

  int multiple(const char* what) { return vtiErrorf(interp_, "Multiple %s in %s", what, name_); }

  // Each list may be given once: `given` says whether `slot` has been set.
  int setOnce(Elist& slot, bool& given, Elist list, const char* what) {
    if (given) return multiple(what);
    slot = list;
    given = true;
    return TCL_OK;
  }
  int setUnivTypes(Elist list) { return setOnce(q_.univTypes, q_.haveUnivTypes, list, "univ-entity-type-list"); }
  int setUnivElist(Elist list) { return setOnce(q_.univElist, q_.haveUnivElist, list, "univ-elist"); }
  int setFinalTypes(Elist list) { return setOnce(q_.finalTypes, q_.haveFinalTypes, list, "final-entity-type-list"); }
  int setFinalElist(Elist list) { return setOnce(q_.finalElist, q_.haveFinalElist, list, "final-elist"); }

  // A bare list, or the word after -d in the families that read it as one
  // (where a word that does not convert counts as an entity list).
  int bareList(Elist list, bool afterD) {
    ListKind kind = afterD && !list ? ListKind::Entities : classifyList(list);
    bool transitive = family_ == Family::Transitive;
    if (kind == ListKind::AllEntities) {
      // Ignored until a type list of that position has been given.
      bool typesGiven = transitive ? q_.haveFinalTypes : q_.haveUnivTypes;
      if (!typesGiven) return TCL_OK;
      return transitive ? setFinalTypes(list) : setUnivTypes(list);
    }
    if (kind == ListKind::Types) return transitive ? setFinalTypes(list) : setUnivTypes(list);
    if (transitive) return onlyTypes();
    return setUnivElist(list);
  }

  int optionD(Tcl_Obj* word) {
    Elist list = vtiObjToList(word);
    if (family_ != Family::Transitive) return bareList(list, true);
    if (classifyList(list) != ListKind::Types) return onlyTypes();
    return setUnivTypes(list);
  }

  int optionF(Tcl_Obj* word) {
    Elist list = vtiObjToList(word);
    bool types = classifyList(list) == ListKind::Types;
    if (family_ == Family::Transitive) return types ? setFinalTypes(list) : onlyTypes();
    return types ? setFinalTypes(list) : setFinalElist(list);
  }

  Tcl_Interp* interp_;
  Family family_;
  const char* name_;
  QueryWords& q_;
};

// The subject of the vtiRelships family: an entity when it is a vdbEntity
// object or its text begins with "E", else a list.
struct Subject {
  EntityRecord* entity = nullptr;
  Elist list = nullptr;
};

bool relshipSubject(Tcl_Obj* word, Subject& s) {
  if (word->typePtr == &vdbEntityType || Tcl_GetString(word)[0] == 'E') {
    s.entity = vtiObjToEntity(word);
    return s.entity != nullptr;
  }
  s.list = vtiObjToList(word);
  return s.list != nullptr;
}

// Word count, relationship-type list and options; the relationship types go
// to rtypes.
int prepare(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], Family family, const char* name, Elist& rtypes,
            QueryWords& q) {
  if (objc < 3) return vtiWrongParams(interp, name);
  rtypes = vtiObjToList(objv[2]);
  if (!vdsFirstCell(rtypes)) return vtiErrorf(interp, "empty relationship type list in %s", name);
  return OptionParser(interp, family, name, q).parse(objc, objv, 3);
}

// The transitive family refuses derived relationship types: their walks lift
// targets to containers, which a closure cannot follow.
int refuseDerived(Tcl_Interp* interp, Elist rtypes, Tcl_Obj* word, const char* name) {
  for (ElistNode* c = vdsFirstCell(rtypes); c; c = c->next) {
    const RelshipInfoRow* row = vdsRelshipRow(c->entity);
    if (!row || !row->derived) return vtiErrorf(interp, "cannot use derived relship %s in %s", Tcl_GetString(word), name);
  }
  return TCL_OK;
}

// The words of a closure command (transitive or extended family), whose
// subject is always a list.
int closureWords(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], Family family, const char* name,
                 Elist& rtypes, QueryWords& q, Elist& subject) {
  if (prepare(interp, objc, objv, family, name, rtypes, q) != TCL_OK) return TCL_ERROR;
  subject = vtiObjToList(objv[1]);
  if (!subject) return vtiInvalidEntity(interp, objv[1], name);
  if (family == Family::Transitive) return refuseDerived(interp, rtypes, objv[2], name);
  return TCL_OK;
}

}  // namespace

VTI_OBJ_CMD(vtiRelshipsCmd) {
  const char* name = "vtiRelships";
  Elist rtypes;
  QueryWords q;
  if (prepare(interp, objc, objv, Family::Relships, name, rtypes, q) != TCL_OK) return TCL_ERROR;
  Subject s;
  if (!relshipSubject(objv[1], s)) return vtiInvalidEntity(interp, objv[1], name);
  Elist result;
  if (s.entity) {
    result = vdsRelships(s.entity, rtypes, q.univElist, q.univTypes, q.exclude, q.noUserGroups);
    if (q.addSelf) {
      // A query that no target can pass answers no list; the subject still
      // needs one to join.
      if (!result) result = vdsNewList();
      vdsAddUnique(s.entity, result);
    }
  } else {
    result = vdsRelshipsOfList(s.list, rtypes, q.univElist, q.univTypes, q.exclude, q.noUserGroups);
    if (q.addSelf) result = vdsUnion(result, s.list);
  }
  return vtiSetList(interp, result);
}

VTI_OBJ_CMD(vtiRelshipsExistCountCmd) {
  const char* name = "vtiRelshipsExist/Count";
  int mode = clientData ? 1 : 0;
  Elist rtypes;
  QueryWords q;
  if (prepare(interp, objc, objv, Family::Relships, name, rtypes, q) != TCL_OK) return TCL_ERROR;
  Subject s;
  if (!relshipSubject(objv[1], s)) return vtiInvalidEntity(interp, objv[1], name);
  if (q.addSelf) return vtiErrorf(interp, "vtiRelshipsExist/Count cannot have -addself");
  int answer = s.entity
                   ? vdsRelshipsExistCount(s.entity, rtypes, q.univElist, q.univTypes, q.exclude, mode, q.noUserGroups)
                   : vdsRelshipsExistCountOfList(s.list, rtypes, q.univElist, q.univTypes, q.exclude, mode,
                                                 q.noUserGroups);
  return vtiSetInt(interp, answer);
}

VTI_OBJ_CMD(vtiTransitiveCmd) {
  Elist rtypes, subject;
  QueryWords q;
  if (closureWords(interp, objc, objv, Family::Transitive, "vtiTransitive", rtypes, q, subject) != TCL_OK)
    return TCL_ERROR;
  Elist result = vdsTransitive(subject, rtypes, q.univTypes, q.finalTypes, q.addSelf);
  if (q.haveExclude) result = vdsSubtract(result, q.exclude);
  return vtiSetList(interp, result);
}

VTI_OBJ_CMD(vtiTransitiveCountCmd) {
  Elist rtypes, subject;
  QueryWords q;
  if (closureWords(interp, objc, objv, Family::Transitive, "vtiTransitiveCount", rtypes, q, subject) != TCL_OK)
    return TCL_ERROR;
  if (!vdsFirstCell(q.exclude))
    return vtiSetInt(interp, vdsTransitiveCount(subject, rtypes, q.univTypes, q.finalTypes, q.addSelf));
  // The count answers what vtiTransitive would: the closure less the
  // exclude list's members.
  Elist closure = vdsTransitive(subject, rtypes, q.univTypes, q.finalTypes, q.addSelf);
  vdsMarkList(q.exclude);
  int64_t count = 0;
  for (ElistNode* c = vdsFirstCell(closure); c; c = c->next)
    if (!vdsIsIn(c->entity, q.exclude)) ++count;
  vdsFreeList(closure);
  return vtiSetInt(interp, count);
}

VTI_OBJ_CMD(vtiExtTransitiveCmd) {
  Elist rtypes, subject;
  QueryWords q;
  if (closureWords(interp, objc, objv, Family::Extended, "vtiExtTransitive", rtypes, q, subject) != TCL_OK)
    return TCL_ERROR;
  return vtiSetList(interp, vdsExtTransitive(subject, rtypes, q.univElist, q.univTypes, q.finalElist, q.finalTypes,
                                             q.exclude, q.addSelf, q.noUserGroups));
}

VTI_OBJ_CMD(vtiExtTransitiveExistCountCmd) {
  Elist rtypes, subject;
  QueryWords q;
  if (closureWords(interp, objc, objv, Family::Extended, "vtiExtTransitiveExist/Count", rtypes, q, subject) != TCL_OK)
    return TCL_ERROR;
  bool exist = clientData != nullptr;
  return vtiSetInt(interp, vdsExtTransitiveExistCount(subject, rtypes, q.univElist, q.univTypes, q.finalElist,
                                                      q.finalTypes, q.exclude, q.addSelf, exist, q.noUserGroups));
}
