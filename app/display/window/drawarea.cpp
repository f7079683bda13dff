// The `DrawArea` widget: a plain window of a requested size and background
// into which the display puts its frames.
//
// The widget draws nothing itself. Its event handler passes configure events
// on to the display (a new frame size), puts the last frame again on
// exposure (an X window that was covered has lost its picture), and on
// destruction frees the options and the GC and unbinds the display when this
// was its window. Records are never freed: the widget command outlives the
// window and keeps its record.
#include <cstddef>

#include "gds_window.h"
#include "heaps.h"
#include "view.h"

namespace {

struct DrawAreaRecord {
  Tk_Window tkwin;
  Display* display;
  Tcl_Interp* interp;
  Tcl_Command widgetCmd;  // left empty
  int width;
  int height;
  Tk_3DBorder border;
  GC gc;
  int updatePending;
};

Tk_ConfigSpec configSpecs[] = {
    {TK_CONFIG_BORDER, "-background", "background", "Background", "black", offsetof(DrawAreaRecord, border),
     TK_CONFIG_COLOR_ONLY, nullptr},
    {TK_CONFIG_SYNONYM, "-bg", "background", nullptr, nullptr, 0, 0, nullptr},
    {TK_CONFIG_INT, "-width", "width", "Width", "500", offsetof(DrawAreaRecord, width), 0, nullptr},
    {TK_CONFIG_INT, "-height", "height", "Height", "500", offsetof(DrawAreaRecord, height), 0, nullptr},
    {TK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// The idle procedure: the display puts its frames itself.
void drawAreaDisplay(ClientData) {}

int drawAreaConfigure(Tcl_Interp* interp, DrawAreaRecord* rec, int argc, const char** argv, int flags) {
  if (Tk_ConfigureWidget(interp, rec->tkwin, configSpecs, argc, argv, reinterpret_cast<char*>(rec), flags) !=
      TCL_OK)
    return TCL_ERROR;
  Tk_SetWindowBackground(rec->tkwin, Tk_3DBorderColor(rec->border)->pixel);
  Tk_GeometryRequest(rec->tkwin, rec->width, rec->height);
  XGCValues values = {};
  values.function = GXcopy;
  values.graphics_exposures = False;
  if (rec->gc) Tk_FreeGC(rec->display, rec->gc);
  rec->gc = Tk_GetGC(rec->tkwin, GCFunction | GCGraphicsExposures, &values);
  if (!rec->updatePending) {
    Tcl_DoWhenIdle(drawAreaDisplay, rec);
    rec->updatePending = 1;
  }
  return TCL_OK;
}

void drawAreaEvent(ClientData clientData, XEvent* event) {
  DrawAreaRecord* rec = static_cast<DrawAreaRecord*>(clientData);
  if (!rec->tkwin) return;
  switch (event->type) {
    case ConfigureNotify:
      if (Tk_IsMapped(rec->tkwin)) gdsResize(Tk_Width(rec->tkwin), Tk_Height(rec->tkwin));
      break;
    case Expose:
      if (event->xexpose.count == 0 && gdsBoundTo(rec->tkwin)) gdsPutLastFrame();
      break;
    case DestroyNotify:
      if (gdsBoundTo(rec->tkwin)) gdsUnbindDisplay();
      Tk_FreeOptions(configSpecs, reinterpret_cast<char*>(rec), rec->display, 0);
      if (rec->gc) Tk_FreeGC(rec->display, rec->gc);
      rec->gc = nullptr;
      rec->tkwin = nullptr;
      break;
    default:
      break;
  }
}

// The widget command accepts every option and does nothing with it. Its
// message names the command itself: the window may be gone.
int drawAreaWidgetCmd(ClientData, Tcl_Interp* interp, int argc, const char** argv) {
  if (argc < 2) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("wrong # args: should be \"%.50s option [arg arg ...]\"", argv[0]));
    return TCL_ERROR;
  }
  return TCL_OK;
}

}  // namespace

int gdsDrawAreaCmd(ClientData clientData, Tcl_Interp* interp, int argc, const char** argv) {
  Tk_Window main = static_cast<Tk_Window>(clientData);
  if (argc < 2) {
    Tcl_AppendResult(interp, "wrong # args:  should be \"", argv[0], " pathName ?options?\"", nullptr);
    return TCL_ERROR;
  }
  Tk_Window tkwin = Tk_CreateWindowFromPath(interp, main, argv[1], nullptr);
  if (!tkwin) return TCL_ERROR;
  Tk_SetClass(tkwin, "DrawArea");
  DrawAreaRecord* rec = static_cast<DrawAreaRecord*>(MkAlloc(sizeof(DrawAreaRecord)));
  *rec = {};
  rec->tkwin = tkwin;
  rec->display = Tk_Display(tkwin);
  rec->interp = interp;
  Tk_CreateEventHandler(tkwin, ExposureMask | StructureNotifyMask, drawAreaEvent, rec);
  Tcl_CreateCommand(interp, Tk_PathName(tkwin), drawAreaWidgetCmd, rec, nullptr);
  if (drawAreaConfigure(interp, rec, argc - 2, argv + 2, 0) != TCL_OK) {
    Tk_DestroyWindow(tkwin);
    return TCL_ERROR;
  }
  Tk_MakeWindowExist(tkwin);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(Tk_PathName(tkwin), -1));
  return TCL_OK;
}
