// Directory-data and file-status commands for the scripts that prepare the
// analyzers' input.
#include <cinttypes>
#include <cstdio>

#include "commands.h"
#include "dir_data.h"
#include "file_status.h"

VTI_STR_CMD(vtiDirDataColCmd) {
  if (argc != 3 && argc != 4) return vtiWrongParams(interp, "vtiDirDataCol");
  // The collector reports its own failures on standard output.
  DirDataCol(argc, argv);
  return vtiSetEmpty(interp);
}

VTI_STR_CMD(vtiFileInfoColCmd) {
  if (argc != 2) return vtiWrongParams(interp, "vtiFileInfoCol");
  FileStatus status;
  if (stat_path(argv[1], &status) != 0) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("{ }", -1));
    return TCL_OK;
  }
  // The items of the directory-data value lines: size, mode in octal, time.
  char text[96];
  int n = std::snprintf(text, sizeof text, " {SS %" PRId64 "} {SR %o} {SM %" PRId64 "}", status.size,
                        unsigned(status.mode), status.mtime);
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text, n));
  return TCL_OK;
}
