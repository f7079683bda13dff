// The graph display registers no command yet (see gds_register.h).
#include "gds_register.h"

void gdsRegisterCommands(Tcl_Interp*) {}
