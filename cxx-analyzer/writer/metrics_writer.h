// velmor-nolk's quality-check metrics files (the records, the output
// selection and the Halstead steps are both analyzers': shared/vdb/
// metrics_file.h). What only velmor-nolk has: its token sets (441 counts),
// the build date "Oct  4 2016", the trace lines, the "$INIT$" record under
// trace bit 20, the "Omitted" records of -msrc and the msrc value of the
// end-of-run line.
//
// A per-file stream left for another file is set aside open
// (set_aside_streams.h) until qcm_final or qcm_endofrun.
#pragma once

#include <string>

#include "metrics_file.h"

struct filedef;

// The per-file metrics file name, made once per file for the current
// directory and -sfx setting.
std::string gen_qcmname(filedef* file);
// mode: 0 the first time the file is written in the run, else 1.
void qcm_file(filedef* file, int mode);
// The current file's stream is left (set aside open).
void qcm_close();
// The end of a compilation: every per-file stream is closed.
void qcm_final();
// Writes (when a file is current and a stream open) and clears the Halstead
// counts; `name` null is the file level.
void qcm_halstead(const char* name);
// The "Omitted" records of one file under -msrc: the runs of lines that no
// compilation wrote. gen_term walks every file with it before qcm_endofrun.
void qcm_omitted(filedef* file);
// The end-of-run line; the stream is closed, and every per-file stream.
void qcm_endofrun();
