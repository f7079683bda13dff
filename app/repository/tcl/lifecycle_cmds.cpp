// Commands that load and discard data, mark the list heap, report memory and
// switch tracing.
//
// A load evaluates the scripts' progress command between lines. The loader
// is not re-entrant and holds cells and records of the database it is filling,
// so while it runs the commands that load, settle queued relationships,
// delete sections or discard the database are refused.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "globals.h"
#include "heaps.h"
#include "list_layout.h"
#include "loader.h"
#include "namehash.h"
#include "names.h"
#include "trace.h"

namespace {

// The progress command of the running load and its interpreter.
Tcl_Interp* gProgressInterp = nullptr;
std::string gProgressCommand;

void vtiAliveCallback(int32_t bytes) {
  if (!gProgressInterp || gProgressCommand.empty()) return;
  std::string script = gProgressCommand + " " + std::to_string(bytes);
  // The command's result and errors are not the load's business.
  Tcl_InterpState state = Tcl_SaveInterpState(gProgressInterp, TCL_OK);
  Tcl_EvalEx(gProgressInterp, script.c_str(), int(script.size()), 0);
  Tcl_RestoreInterpState(gProgressInterp, state);
}

int refuseDuringLoad(Tcl_Interp* interp) { return vtiErrorf(interp, "not allowed during vtiAddData"); }

struct LoadingFlag {
  LoadingFlag() { vtiLoading = true; }
  ~LoadingFlag() {
    vtiLoading = false;
    gProgressInterp = nullptr;
    gProgressCommand.clear();
  }
};

// VmData of /proc/self/status in bytes, 0 when it cannot be read.
uint64_t dataSegmentBytes() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  uint64_t kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmData: %" SCNu64, &kb) == 1) break;
  std::fclose(f);
  return kb * 1024;
}

}  // namespace

VTI_STR_CMD(vtiAddDataCmd) {
  if (argc < 2) return vtiWrongParams(interp, "vtiAddData");
  if (vtiLoading) return refuseDuringLoad(interp);
  LoadingFlag loading;
  gProgressInterp = interp;
  gProgressCommand.clear();
  bool resolveLater = true;
  int i = 2;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "norelresolve") == 0) {
      resolveLater = false;
    } else if (std::strcmp(argv[i], "relresolve") == 0) {
      resolveLater = true;
    } else if (std::strcmp(argv[i], "-alive") == 0) {
      if (i + 1 < argc) gProgressCommand = argv[++i];
    } else {
      break;
    }
  }
  // The words from the first that is no option on are the skip patterns.
  std::vector<std::string> patterns(argv + i, argv + argc);
  std::vector<char*> skip;
  for (std::string& p : patterns) skip.push_back(&p[0]);
  std::string path = argv[1];
  vdsLoadVdb(path.c_str(), resolveLater, int(skip.size()), skip.empty() ? nullptr : skip.data(),
             gProgressCommand.empty() ? nullptr : vtiAliveCallback);
  if (vdsLoader.refusal) return vtiErrorf(interp, "cannot load %s: %s", path.c_str(), vdsLoader.refusal);
  return vtiSetEmpty(interp);
}

VTI_STR_CMD(vtiResolveRelshipsCmd) {
  if (argc != 1) return vtiWrongParams(interp, "vtiResolveRelships");
  if (vtiLoading) return refuseDuringLoad(interp);
  vdsResolveRelships();
  // The scripts resolve once their data files are loaded: the lists are
  // complete, and are laid out for traversal.
  vdsLayOutListsIfNeeded();
  return vtiSetEmpty(interp);
}

VTI_STR_CMD(vtiDeleteDataCmd) {
  if (argc != 2) return vtiWrongParams(interp, "vtiDeleteData");
  if (vtiLoading) return refuseDuringLoad(interp);
  std::string path = argv[1];
  Elist found = vdsGetEName(&path[0], nullptr, nullptr, nullptr, false, false);
  if (vdsListLength(found) != 1) return vtiErrorf(interp, "delete section not found or ambiguous");
  vdsDeleteSection(vdsFirstCell(found)->entity);
  vtiRaiseHeapEpoch();
  return vtiSetEmpty(interp);
}

VTI_STR_CMD(vtiTerminateCmd) {
  if (argc != 1) return vtiWrongParams(interp, "vtiTerminate");
  if (vtiLoading) return refuseDuringLoad(interp);
  vdsLoaderReset();
  vdsClearHash();
  ResetHeaps();
  vtiHeapsWereReset();
  vdsInitSchema(false);
  vdsLoaderInit();
  return vtiSetEmpty(interp);
}

VTI_OBJ_CMD(vtiMarkCmd) {
  if (objc != 1) return vtiWrongParams(interp, "vtiMark");
  return vtiSetUnsigned(interp, MarkListHeap());
}

VTI_OBJ_CMD(vtiDumpCmd) { return vtiSetEmpty(interp); }

VTI_OBJ_CMD(vtiGetNumAllocsCmd) {
  std::string text = HeapStats();
  text += HashStats();
  char usage[64];
  std::snprintf(usage, sizeof usage, "\nPagefileUsage=%" PRIu64 "\n", dataSegmentBytes());
  text += usage;
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.data(), int(text.size())));
  return TCL_OK;
}

VTI_STR_CMD(vtiTraceCmd) {
  if (argc != 2) return vtiWrongParams(interp, "vtiTrace");
  const char* word = argv[1];
  // Words naming an error are the crash handler's test: the exact word
  // "Error" raises the deliberate fault where a program installed one; other
  // such words, and the word in the package, do nothing.
  if (std::strcmp(word, "Error") == 0 && vtiDeliberateFault) vtiDeliberateFault();
  if (std::strstr(word, "Error") || std::strstr(word, "error")) return vtiSetEmpty(interp);
  bool set = std::strncmp(word, "-flag", 5) == 0;
  bool flip = std::strncmp(word, "-unflag", 7) == 0;
  if (set || flip) {
    uint32_t bit = vtiOptionBit(word + (set ? 5 : 7));
    vtiOptionFlags = set ? vtiOptionFlags | bit : vtiOptionFlags ^ bit;
    return vtiSetInt(interp, int32_t(vtiOptionFlags));
  }
  if (std::strstr(word, "off") || std::strstr(word, "Off") || std::strstr(word, "OFF")) {
    trcControl(kTrcOffCommand);
  } else {
    // Trace file with header, closed after every write, switched on by a command.
    trcControl(0x869);
  }
  return vtiSetEmpty(interp);
}
