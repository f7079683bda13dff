// The gds commands: the scripts' interface to the graph display.
//
// String commands read their numbers as atoi does: leading white space, an
// optional sign and the leading digits; text without digits is 0, never an
// error (here a number beyond the int32 range saturates). Every command but
// `drawarea`, `gdsLabelOn`, `gdsLabelOff` and `gdsGetFlicker` checks its
// exact word count and answers the bare "wrong # params".
//
// The draw commands need a bound display, and no scene build may be running:
// a build evaluates "vtpEname2Class" for labels, and that script must not
// start another build over the half-made records.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "gds_window.h"
#include "render.h"
#include "transform.h"
#include "view.h"
#include "vti.h"

namespace {

const char kNoDisplay[] = "no display bound (gdsinit not called)";
const char kBuildInProgress[] = "scene build in progress";
const char kListReleased[] = "list released during scene build";

int32_t readInt(const char* s) {
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int64_t v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
    v = v * 10 + (*s - '0');
    if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  return gdsClampToInt32(negative ? -v : v);
}

int wrongParams(Tcl_Interp* interp) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj("wrong # params", -1));
  return TCL_ERROR;
}

int fail(Tcl_Interp* interp, const char* message) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(message, -1));
  return TCL_ERROR;
}

// A new list of the entity (or an empty one) as the command's result.
int answerEntity(Tcl_Interp* interp, EntityRecord* e) {
  Elist list = vdsNewList();
  if (e) vdsInsert(e, list);
  Tcl_SetObjResult(interp, vtiNewListObj(list));
  return TCL_OK;
}

#define GDS_STR_CMD(name) int name(ClientData, Tcl_Interp* interp, int argc, const char** argv)
#define GDS_OBJ_CMD(name) int name(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const* objv)

GDS_STR_CMD(gdsOp1Cmd) {
  if (argc != 2) return wrongParams(interp);
  Tk_Window main = Tk_MainWindow(interp);
  Tk_Window current = main ? Tk_NameToWindow(interp, argv[1], main) : nullptr;
  Tcl_ResetResult(interp);
  std::printf("gdstclOp1: clientData=%016" PRIxPTR ", argc=%d, argv[1]=%s\n", uintptr_t(0), argc, argv[1]);
  std::printf("main=%016" PRIxPTR ", curwin=%016" PRIxPTR "\n", reinterpret_cast<uintptr_t>(main),
              reinterpret_cast<uintptr_t>(current));
  std::fflush(stdout);
  return TCL_OK;
}

GDS_STR_CMD(gdsInitCmd) {
  if (argc != 2) return wrongParams(interp);
  if (gds.building) return fail(interp, kBuildInProgress);
  Tk_Window window = Tk_NameToWindow(interp, argv[1], Tk_MainWindow(interp));
  if (!window) return TCL_ERROR;
  Tk_MakeWindowExist(window);
  gdsInitDisplay(window, Tk_WindowId(window), Tk_Display(window), Tk_Width(window), Tk_Height(window));
  return TCL_OK;
}

GDS_OBJ_CMD(gdsMainCmd) {
  (void)objv;
  return objc == 2 ? TCL_OK : wrongParams(interp);
}

GDS_OBJ_CMD(gdsReDrawCmd) {
  (void)objv;
  if (objc != 1) return wrongParams(interp);
  gdsRedraw();
  return TCL_OK;
}

GDS_STR_CMD(gdsButtonCmd) {
  if (argc != 3) return wrongParams(interp);
  gds.pointerX = readInt(argv[1]);
  gds.pointerY = readInt(argv[2]);
  return TCL_OK;
}

// A pointer motion from the remembered position; the new one is remembered.
using MotionFn = void (*)(int32_t ox, int32_t oy, int32_t x, int32_t y);
int pointerMotion(Tcl_Interp* interp, int argc, const char** argv, MotionFn motion) {
  if (argc != 3) return wrongParams(interp);
  int32_t x = readInt(argv[1]), y = readInt(argv[2]);
  motion(gds.pointerX, gds.pointerY, x, y);
  gds.pointerX = x;
  gds.pointerY = y;
  return TCL_OK;
}
GDS_STR_CMD(gdsPanCmd) { return pointerMotion(interp, argc, argv, gdsPanView); }
GDS_STR_CMD(gdsZoomCmd) { return pointerMotion(interp, argc, argv, gdsZoomView); }
GDS_STR_CMD(gdsTransCmd) { return pointerMotion(interp, argc, argv, gdsTranslateView); }

GDS_STR_CMD(gdsSelectCmd) {
  if (argc != 3) return wrongParams(interp);
  return answerEntity(interp, gdsToggleSelectAt(readInt(argv[1]), readInt(argv[2])));
}

GDS_STR_CMD(gdsPickCmd) {
  if (argc != 3) return wrongParams(interp);
  return answerEntity(interp, gdsPickNode(readInt(argv[1]), readInt(argv[2])));
}

// gdsDraw, gdsDrawOld, gdsProf, gdsProfOld: start entities relship-types
// orientation ?reverse?. The fifth word's presence alone reverses the layout.
// An orientation that is no integer leaves the flag as it was and its
// message in the result, and the draw goes on.
int drawCommand(Tcl_Interp* interp, int objc, Tcl_Obj* const* objv, int resetRotation, int colourByType) {
  if (objc != 5 && objc != 6) return wrongParams(interp);
  if (!gdsDisplayBound()) return fail(interp, kNoDisplay);
  if (gds.building) return fail(interp, kBuildInProgress);
  Elist start = vtiObjToList(objv[1]);
  Elist entities = vtiObjToList(objv[2]);
  Elist relships = vtiObjToList(objv[3]);
  int orientation = 0;
  if (Tcl_GetIntFromObj(interp, objv[4], &orientation) == TCL_OK) gds.view.orientation = orientation;
  LayoutWord word = gdsComputeLayout(start, entities, relships, objc == 5 ? 1 : 0);
  switch (gdsDrawScene(entities, relships, word, resetRotation, colourByType, interp)) {
    case DrawResult::kBuildInProgress: return fail(interp, kBuildInProgress);
    case DrawResult::kListReleased: return fail(interp, kListReleased);
    case DrawResult::kDrawn: break;
  }
  return TCL_OK;
}
GDS_OBJ_CMD(gdsDrawCmd) { return drawCommand(interp, objc, objv, 1, 1); }
GDS_OBJ_CMD(gdsDrawOldCmd) { return drawCommand(interp, objc, objv, 0, 1); }
GDS_OBJ_CMD(gdsProfCmd) { return drawCommand(interp, objc, objv, 1, 0); }
GDS_OBJ_CMD(gdsProfOldCmd) { return drawCommand(interp, objc, objv, 0, 0); }

GDS_STR_CMD(gdsAniZoomCmd) {
  if (argc != 3) return wrongParams(interp);
  gdsAnimateZoom(readInt(argv[1]), readInt(argv[2]));
  return TCL_OK;
}

GDS_STR_CMD(gdsAniRotateCmd) {
  if (argc != 4) return wrongParams(interp);
  gdsAnimateRotate(argv[1][0], readInt(argv[2]), readInt(argv[3]));
  return TCL_OK;
}

// A first word that names no list highlights nothing: it counts as an empty list.
GDS_OBJ_CMD(gdsHighCmd) {
  if (objc != 2 && objc != 3) return wrongParams(interp);
  if (!gdsDisplayBound()) return fail(interp, kNoDisplay);
  Elist list = vtiObjToList(objv[1]);
  if (!list) list = vdsNewList();
  gdsHighlightList(list, objc == 3 && Tcl_GetString(objv[2])[0] == 'l');
  return TCL_OK;
}

GDS_OBJ_CMD(gdsLabelOnCmd) {
  (void)interp, (void)objc, (void)objv;
  gdsLabelsOn();
  gdsRedraw();
  return TCL_OK;
}

GDS_OBJ_CMD(gdsLabelOffCmd) {
  (void)interp, (void)objc, (void)objv;
  gdsLabelsOff();
  gdsRedraw();
  return TCL_OK;
}

GDS_STR_CMD(gdsCorrectGammaCmd) {
  if (argc != 2) return wrongParams(interp);
  if (!gdsDisplayBound()) return fail(interp, kNoDisplay);
  gdsMakeColourRamps(readInt(argv[1]) != 0 ? 1 : 0);
  return TCL_OK;
}

GDS_STR_CMD(gdsSetGraphBgCmd) {
  if (argc != 2) return wrongParams(interp);
  int32_t index = readInt(argv[1]);
  if (index < 0 || index >= kBackgroundColours) index = 0;
  gds.backgroundIndex = index;
  gds.background = kFirstBackgroundPixel + uint32_t(index);
  gds.labelPixel = index != 0 ? kFirstBackgroundPixel : gds.pixelTable[kYellow][0];
  gdsRedraw();
  return TCL_OK;
}

GDS_STR_CMD(gdsSetFontSizeCmd) {
  if (argc != 2) return wrongParams(interp);
  gds.fontBase = readInt(argv[1]);
  return TCL_OK;
}

GDS_STR_CMD(gdsSetLineWidthCmd) {
  if (argc != 2) return wrongParams(interp);
  gds.lineWidth = readInt(argv[1]);
  return TCL_OK;
}

GDS_STR_CMD(gdsSpecifyNamesCmd) {
  if (argc != 2) return wrongParams(interp);
  gds.specifyNames = readInt(argv[1]) != 0;
  return TCL_OK;
}

// The display never runs with a private colormap.
GDS_OBJ_CMD(gdsGetFlickerCmd) {
  (void)objc, (void)objv;
  Tcl_SetObjResult(interp, Tcl_NewStringObj("1", 1));
  return TCL_OK;
}

enum class Kind { kString, kObject, kWidget };
struct GdsCommand {
  const char* name;
  Kind kind;
  Tcl_CmdProc* stringProc;
  Tcl_ObjCmdProc* objProc;
};
GdsCommand str(const char* name, Tcl_CmdProc* proc) { return {name, Kind::kString, proc, nullptr}; }
GdsCommand obj(const char* name, Tcl_ObjCmdProc* proc) { return {name, Kind::kObject, nullptr, proc}; }

// In the order of registration.
const GdsCommand kCommands[] = {
    str("gdsOp1", gdsOp1Cmd),
    str("gdsinit", gdsInitCmd),
    obj("gdsmain", gdsMainCmd),
    obj("gdsReDraw", gdsReDrawCmd),
    {"drawarea", Kind::kWidget, gdsDrawAreaCmd, nullptr},
    str("gdsbutton", gdsButtonCmd),
    str("gdspan", gdsPanCmd),
    str("gdszoom", gdsZoomCmd),
    str("gdstrans", gdsTransCmd),
    str("gdsSelect", gdsSelectCmd),
    obj("gdsDraw", gdsDrawCmd),
    obj("gdsDrawOld", gdsDrawOldCmd),
    str("gdsAniZoom", gdsAniZoomCmd),
    str("gdsAniRotate", gdsAniRotateCmd),
    obj("gdsProf", gdsProfCmd),
    obj("gdsProfOld", gdsProfOldCmd),
    obj("gdsHigh", gdsHighCmd),
    str("gdsPick", gdsPickCmd),
    obj("gdsLabelOn", gdsLabelOnCmd),
    obj("gdsLabelOff", gdsLabelOffCmd),
    str("gdsCorrectGamma", gdsCorrectGammaCmd),
    str("gdsSetGraphBg", gdsSetGraphBgCmd),
    str("gdsSetFontSize", gdsSetFontSizeCmd),
    str("gdsSetLineWidth", gdsSetLineWidthCmd),
    str("gdsSpecifyNames", gdsSpecifyNamesCmd),
    obj("gdsGetFlicker", gdsGetFlickerCmd),
};

}  // namespace

void gdsRegisterCommands(Tcl_Interp* interp) {
  for (const GdsCommand& c : kCommands) {
    switch (c.kind) {
      case Kind::kString: Tcl_CreateCommand(interp, c.name, c.stringProc, nullptr, nullptr); break;
      case Kind::kObject: Tcl_CreateObjCommand(interp, c.name, c.objProc, nullptr, nullptr); break;
      case Kind::kWidget: Tcl_CreateCommand(interp, c.name, c.stringProc, Tk_MainWindow(interp), nullptr); break;
    }
  }
  vtiOnHeapsReset(gdsDropScene);
}
