// The quality-check metrics files (-genqcf): findings of the parser and of
// semantic analysis, and the four Halstead counts of every function. One
// metrics file per written source or header file, or, under trace bit 21,
// one "all.qcm" that collects the whole run (and the runs before it: it is
// appended to).
//
// Metrics files are appended to across compilations, so they are written in
// place; every write and close is checked and a failure ends the run with
// "error writing %s". A per-file stream left for another file is set aside
// open (set_aside_streams.h) until qcm_final or qcm_endofrun.
#pragma once

#include <string>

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
