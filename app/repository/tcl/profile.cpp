// The `profile` command: the part of TclX's profiler that the scripts use.
//
//   profile ?-commands? ?-eval? on
//   profile off arrayVar
//
// "off" fills the array with one element per call stack seen, indexed by the
// list of the called procedure's name followed by its callers' names
// (innermost first), holding {calls realMs cpuMs}. With -commands every
// command counts, not only procedures; -eval is accepted and changes nothing.
//
// It rests on one interpreter trace, which Tcl calls before every command
// with the command's nesting level. A command entering at level L shows that
// every open frame at level L or deeper has ended, so each frame is closed
// when the next command at its level or above begins, or at "profile off".
// The time between a procedure's last command and its return falls into that
// gap and is counted to it; nothing depends on a finer split.
#include <time.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commands.h"

namespace {

struct Totals {
  int64_t calls = 0;
  int64_t realUs = 0;
  int64_t cpuUs = 0;
};

struct Frame {
  int level;
  std::string name;
  std::string key;
  int64_t realStart;
  int64_t cpuStart;
};

struct Profiler {
  Tcl_Trace trace = nullptr;
  bool allCommands = false;
  Tcl_ObjCmdProc* procObjProc = nullptr;  // what every procedure runs
  Tcl_Command self = nullptr;             // the profile command itself
  std::vector<Frame> stack;
  std::map<std::string, Totals> totals;
};

const char* const kAssocKey = "velmorProfiler";

int64_t nowUs(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void closeFramesFrom(Profiler* p, int level) {
  if (p->stack.empty() || p->stack.back().level < level) return;
  int64_t real = nowUs(CLOCK_MONOTONIC);
  int64_t cpu = nowUs(CLOCK_PROCESS_CPUTIME_ID);
  while (!p->stack.empty() && p->stack.back().level >= level) {
    const Frame& f = p->stack.back();
    Totals& t = p->totals[f.key];
    t.realUs += real - f.realStart;
    t.cpuUs += cpu - f.cpuStart;
    p->stack.pop_back();
  }
}

// The key of a call: the list of the name and its callers' names.
std::string stackKey(const Profiler* p, const std::string& name) {
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(list);
  Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(name.c_str(), -1));
  for (auto f = p->stack.rbegin(); f != p->stack.rend(); ++f)
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(f->name.c_str(), -1));
  std::string key = Tcl_GetString(list);
  Tcl_DecrRefCount(list);
  return key;
}

int onCommand(ClientData data, Tcl_Interp* interp, int level, const char*, Tcl_Command token, int,
              Tcl_Obj* const[]) {
  Profiler* p = static_cast<Profiler*>(data);
  closeFramesFrom(p, level);
  if (token == p->self) return TCL_OK;
  Tcl_CmdInfo info;
  if (!Tcl_GetCommandInfoFromToken(token, &info)) return TCL_OK;
  if (!p->allCommands && info.objProc != p->procObjProc) return TCL_OK;
  std::string name = Tcl_GetCommandName(interp, token);
  std::string key = stackKey(p, name);
  ++p->totals[key].calls;
  p->stack.push_back(Frame{level, name, key, nowUs(CLOCK_MONOTONIC), nowUs(CLOCK_PROCESS_CPUTIME_ID)});
  return TCL_OK;
}

// What a procedure's command runs, learnt from a procedure made for the purpose.
Tcl_ObjCmdProc* procedureObjProc(Tcl_Interp* interp) {
  Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
  Tcl_ObjCmdProc* proc = nullptr;
  if (Tcl_Eval(interp, "proc ::velmorProfileProbe {} {}") == TCL_OK) {
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, "::velmorProfileProbe", &info)) proc = info.objProc;
    Tcl_DeleteCommand(interp, "::velmorProfileProbe");
  }
  Tcl_RestoreInterpState(interp, state);
  return proc;
}

void stopTrace(Tcl_Interp* interp, Profiler* p) {
  if (p->trace) Tcl_DeleteTrace(interp, p->trace);
  p->trace = nullptr;
}

void deleteProfiler(ClientData data, Tcl_Interp* interp) {
  Profiler* p = static_cast<Profiler*>(data);
  stopTrace(interp, p);
  delete p;
}

Profiler* profilerOf(Tcl_Interp* interp) {
  Profiler* p = static_cast<Profiler*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
  if (!p) {
    p = new Profiler;
    Tcl_SetAssocData(interp, kAssocKey, deleteProfiler, p);
  }
  return p;
}

int usage(Tcl_Interp* interp) {
  return vtiErrorf(interp, "wrong # args: profile ?-commands? ?-eval? on, or profile off arrayVar");
}

int profileOn(Tcl_Interp* interp, Profiler* p, bool allCommands, Tcl_Command self) {
  if (p->trace) return vtiErrorf(interp, "profiling is already enabled");
  p->allCommands = allCommands;
  p->procObjProc = procedureObjProc(interp);
  p->self = self;
  p->stack.clear();
  p->totals.clear();
  // No inline compilation: every command, also in compiled bodies, is seen.
  p->trace = Tcl_CreateObjTrace(interp, 0, 0, onCommand, p, nullptr);
  return vtiSetEmpty(interp);
}

int profileOff(Tcl_Interp* interp, Profiler* p, Tcl_Obj* arrayName) {
  if (!p->trace) return vtiErrorf(interp, "profiling is not currently enabled");
  stopTrace(interp, p);
  closeFramesFrom(p, 0);
  Tcl_UnsetVar2(interp, Tcl_GetString(arrayName), nullptr, 0);
  for (const auto& [key, t] : p->totals) {
    Tcl_Obj* values[3] = {Tcl_NewWideIntObj(t.calls), Tcl_NewWideIntObj(t.realUs / 1000),
                          Tcl_NewWideIntObj(t.cpuUs / 1000)};
    if (!Tcl_ObjSetVar2(interp, arrayName, Tcl_NewStringObj(key.c_str(), int(key.size())),
                        Tcl_NewListObj(3, values), TCL_LEAVE_ERR_MSG))
      return TCL_ERROR;
  }
  p->totals.clear();
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(profileCmd) {
  Profiler* p = profilerOf(interp);
  if (objc == 3 && std::string(Tcl_GetString(objv[1])) == "off") return profileOff(interp, p, objv[2]);
  bool allCommands = false;
  int i = 1;
  for (; i < objc - 1; ++i) {
    std::string option = Tcl_GetString(objv[i]);
    if (option == "-commands")
      allCommands = true;
    else if (option != "-eval")
      return usage(interp);
  }
  if (i != objc - 1 || std::string(Tcl_GetString(objv[i])) != "on") return usage(interp);
  return profileOn(interp, p, allCommands, static_cast<Tcl_Command>(clientData));
}

}  // namespace

void vtiRegisterProfile(Tcl_Interp* interp) {
  Tcl_Command token = Tcl_CreateObjCommand(interp, "profile", profileCmd, nullptr, nullptr);
  // The command knows its own token, so that it does not profile itself.
  Tcl_CmdInfo info;
  if (Tcl_GetCommandInfoFromToken(token, &info)) {
    info.objClientData = token;
    Tcl_SetCommandInfoFromToken(token, &info);
  }
}
