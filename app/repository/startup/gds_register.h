// The graph display's command registration as the start-up calls it. Until
// the display's commands exist, gds_register.cpp defines it empty.
#pragma once

#include <tcl.h>

void gdsRegisterCommands(Tcl_Interp* interp);
