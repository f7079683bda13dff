// TEMPORARY: see filedef_name_stub.cpp. Tests make file records through
// filedef_stub_make until the symbol table's file records are available.
#pragma once

#include "diag.h"

filedef* filedef_stub_make(const char* name);
