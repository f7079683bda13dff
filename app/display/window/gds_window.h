// The graph display in a Tk window: the `DrawArea` widget, the binding of the
// display to one window, the frame put, and the gds commands.
//
// There is one display for the program. `gdsinit` binds it to a window;
// from then on every redraw converts the frame's palette indexes to the
// window's pixel values and puts them with XPutImage (Tk's put with a colour
// table drops the table on X11, and an image of one byte per pixel cannot go
// into a deeper window). The destruction of the bound window unbinds the
// display: redraws still render, but put nothing, and the draw commands
// refuse until the next `gdsinit`.
#pragma once

#include <tcl.h>
#include <tk.h>

// Registers the 26 gds commands and `drawarea` with the interpreter (the
// program's command registration calls it once), and the display's listener
// for resets of the repository's heaps.
void gdsRegisterCommands(Tcl_Interp* interp);

// Binds the display to a window of the given size: tables, colours, font,
// selection and record arrays anew, a cleared frame put into the window.
void gdsInitDisplay(Tk_Window window, Drawable drawable, Display* display, int width, int height);
// The device image for the current frame size (made anew when it changed).
void gdsCreateFrameImage();
// True while a window is bound.
bool gdsDisplayBound();
// True when the display is bound to this window.
bool gdsBoundTo(Tk_Window window);
// Forgets the binding (the bound window is being destroyed).
void gdsUnbindDisplay();

// The widget command `drawarea` (client data: the main window).
int gdsDrawAreaCmd(ClientData clientData, Tcl_Interp* interp, int argc, const char** argv);
