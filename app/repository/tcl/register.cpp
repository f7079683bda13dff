// Registration of the repository's commands, and the package entry.
//
// The commands are registered in one fixed order, by `velmor` and by the
// package alike: the schema, the display's and the dialogs' commands (the
// program only), the table below, then `profile`. The table leaves gaps where
// the commands of other parts of the application join it (project files, the
// list store), each at its place. String commands receive their words as
// plain texts; all others are object commands.
//
// The repository is process-wide: the first registration creates the built-in
// schema and sets up the loader; a second interpreter that loads the package
// gets the same commands on the same database.
#include "commands.h"
#include "fatal.h"
#include "globals.h"
#include "loader.h"
#include "schema.h"
#include "shared_heap.h"

namespace {

struct ObjCommand {
  const char* name;
  Tcl_ObjCmdProc* proc;
  ClientData data;
};

struct StrCommand {
  const char* name;
  Tcl_CmdProc* proc;
};

// One row per command in registration order: exactly one of the two is set.
struct CommandRow {
  ObjCommand obj;
  StrCommand str;
};

// The shared handlers of the existence and counting forms tell them apart by
// their client data: any non-null pointer marks the existence form.
char gExistFormTag;
const ClientData kExistForm = &gExistFormTag;

CommandRow obj(const char* name, Tcl_ObjCmdProc* proc, ClientData data = nullptr) {
  return {{name, proc, data}, {nullptr, nullptr}};
}
CommandRow str(const char* name, Tcl_CmdProc* proc) { return {{nullptr, nullptr, nullptr}, {name, proc}}; }

const CommandRow kCommands[] = {
    str("deval", devalCmd),
    obj("StringMaxLineLen", StringMaxLineLenCmd),
    str("vtiDirDataCol", vtiDirDataColCmd),
    str("vtiFileInfoCol", vtiFileInfoColCmd),
    str("vtiTcovParser", vtiTcovParserCmd),
    str("vtiAddData", vtiAddDataCmd),
    str("vtiResolveRelships", vtiResolveRelshipsCmd),
    str("vtiRestoreProject", vtiRestoreProjectCmd),
    str("vtiDeleteData", vtiDeleteDataCmd),
    str("vtiOpenProject", vtiAddDataCmd),
    str("vtiSaveProject", vtiSaveProjectCmd),
    str("vtiCloseProject", vtiDeleteDataCmd),
    str("vtiTerminate", vtiTerminateCmd),
    obj("vtiMkEntity", vtiMkEntityCmd),
    obj("vtiMkRelship", vtiMkRelshipCmd),
    obj("vtiDelRelship", vtiDelRelshipCmd),
    obj("vtiMkList", vtiMkListCmd),
    obj("vtiInsert", vtiInsertCmd),
    obj("vtiAdd", vtiAddCmd),
    obj("vtiGet", vtiGetCmd),
    obj("vtiGetEName", vtiGetENameCmd),
    obj("vtiGetDFIEntity", vtiGetDFIEntityCmd),
    obj("vtiSearch", vtiSearchCmd),
    obj("vtiEmpty", vtiEmptyCmd),
    obj("vtiEqual", vtiEqualCmd),
    obj("vtiNext", vtiNextCmd),
    obj("vtiElem", vtiElemCmd),
    obj("vtiEntity", vtiEntityCmd),
    obj("vtiIn", vtiInCmd),
    obj("vtiCount", vtiCountCmd),
    obj("vtiFastFind", vtiFastFindCmd),
    obj("vtiDestroy", vtiDestroyCmd),
    obj("vtiRestrict", vtiRestrictCmd),
    obj("vtiRestrictCount", vtiRestrictCountCmd),
    obj("vtiCopy", vtiCopyCmd),
    obj("vtiConcat", vtiConcatCmd),
    obj("vtiDUnion", vtiDUnionCmd),
    obj("vtiUnion", vtiUnionCmd),
    obj("vtiSub", vtiSubCmd),
    obj("vtiSubCount", vtiSubCountCmd),
    obj("vtiIntersect", vtiIntersectCmd),
    obj("vtiIntersectCount", vtiIntersectCountCmd),
    obj("vtiDiff", vtiDiffCmd),
    obj("vtiContainers", vtiContainersCmd),
    obj("vtiDirectRelships", vtiDirectRelshipsCmd),
    obj("vtiRelships", vtiRelshipsCmd),
    obj("vtiRelshipsExist", vtiRelshipsExistCountCmd, kExistForm),
    obj("vtiRelshipsCount", vtiRelshipsExistCountCmd),
    obj("vtiExtTransitive", vtiExtTransitiveCmd),
    obj("vtiExtTransitiveExist", vtiExtTransitiveExistCountCmd, kExistForm),
    obj("vtiExtTransitiveCount", vtiExtTransitiveExistCountCmd),
    obj("vtiTransitive", vtiTransitiveCmd),
    obj("vtiTransitiveCount", vtiTransitiveCountCmd),
    obj("vtiDomainTransitive", vtiDomainTransitiveCmd),
    obj("vtiChangeType", vtiChangeTypeCmd),
    obj("vtiAttr", vtiAttrCmd),
    obj("vtiSetAttr", vtiSetAttrCmd),
    obj("vtiGetRelAttr", vtiGetRelAttrCmd),
    obj("vtiPutRelAttr", vtiPutRelAttrCmd),
    obj("vtiRoots", vtiRootsCmd),
    obj("vtiLeaves", vtiLeavesCmd),
    obj("vtiTryDelEntity", vtiTryDelEntityCmd),
    obj("vtiDump", vtiDumpCmd),
    obj("vtiGetNumAllocs", vtiGetNumAllocsCmd),
    obj("vtiMark", vtiMarkCmd),
    obj("vtiRelease", vtiReleaseCmd),
    str("vtiTrace", vtiTraceCmd),
    obj("forelist", forelistCmd),
    obj("vtiType", vtiTypeCmd),
    obj("vtiTypeIn", vtiTypeInCmd),
    obj("vtiName", vtiNameCmd),
    obj("vtiAttrKind", vtiAttrKindCmd),
    obj("vtiAttrLineNumber", vtiAttrLineNumberCmd),
    obj("vtiAttrScope", vtiAttrScopeCmd),
    obj("objtype", objtypeCmd),
    obj("vtiParseXML", vtiParseXMLCmd),
    obj("editProcProgElems", editProcProgElemsCmd),
    obj("editProcComments", editProcCommentsCmd),
    obj("vtiOverrides", vtiOverridesCmd),
    obj("vlReset", vlResetCmd),
    obj("vlFree", vlFreeCmd),
    obj("vlMkList", vlMkListCmd),
    obj("vlIsEmpty", vlIsEmptyCmd),
    obj("vlIsVList", vlIsVListCmd),
    obj("vlCast2vl", vlCast2vlCmd),
    obj("vlNth", vlNthCmd),
    obj("vlLength", vlLengthCmd),
    obj("vlIn", vlInCmd),
    obj("vlIsSameList", vlIsSameListCmd),
    obj("vlCopy", vlCopyCmd),
    obj("vlInsert", vlInsertCmd),
    obj("vlDInsert", vlDInsertCmd),
    obj("vlDAppend", vlDAppendCmd),
    obj("vlDAdd", vlDAddCmd),
    obj("vlConcat", vlConcatCmd),
    obj("vlUnion", vlUnionCmd),
    obj("vlIntersect", vlIntersectCmd),
    obj("vlSubtract", vlSubtractCmd),
    obj("forvlist", forvlistCmd),
    obj("vlInternal", vlInternalCmd),
};

[[noreturn]] void sharedOutOfMemory(std::size_t) { vtiFatalBox(kFatalCaption, "Memory overflow (1)"); }

// The global velmorLogFile names the log file while it is set.
char* logFileTrace(ClientData, Tcl_Interp* interp, const char*, const char*, int flags) {
  if (flags & TCL_TRACE_UNSETS) {
    vtiLogFileName.clear();
    if (!(flags & TCL_INTERP_DESTROYED))
      Tcl_TraceVar2(interp, "velmorLogFile", nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS,
                    logFileTrace, nullptr);
    return nullptr;
  }
  const char* value = Tcl_GetVar2(interp, "velmorLogFile", nullptr, TCL_GLOBAL_ONLY);
  vtiLogFileName = value ? value : "";
  return nullptr;
}

}  // namespace

int vtiRegisterCommandSteps(Tcl_Interp* interp, VtiRegisterStep display, VtiRegisterStep dialogs) {
  // The program calls in without the package's entry: the command files
  // reach Tcl through the stubs table, which must be set first.
  if (!Tcl_InitStubs(interp, "8.6", 0)) return 1;
  static bool created = false;
  if (!created) {
    created = true;
    shared_set_out_of_memory(sharedOutOfMemory);
    vdsInitSchema(false);
    vdsLoaderInit();
  }
  if (display) display(interp);
  if (dialogs) dialogs(interp);
  for (const CommandRow& row : kCommands) {
    if (row.obj.name)
      Tcl_CreateObjCommand(interp, row.obj.name, row.obj.proc, row.obj.data, nullptr);
    else
      Tcl_CreateCommand(interp, row.str.name, row.str.proc, nullptr, nullptr);
  }
  vtiRegisterProfile(interp);
  return 0;
}

extern "C" int Velmorrepo_Init(Tcl_Interp* interp) {
  if (!Tcl_InitStubs(interp, "8.6", 0)) return TCL_ERROR;
  vtiRegisterCommandSteps(interp, nullptr, nullptr);
  if (const char* log = Tcl_GetVar2(interp, "velmorLogFile", nullptr, TCL_GLOBAL_ONLY)) vtiLogFileName = log;
  Tcl_TraceVar2(interp, "velmorLogFile", nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS,
                logFileTrace, nullptr);
  return Tcl_PkgProvide(interp, "velmorrepo", "1.0");
}
