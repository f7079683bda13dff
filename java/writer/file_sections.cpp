// Database files and file sections of velmor-java. They write nothing yet;
// gen_endfile already counts a completely read file's lines into the run's
// total, which the run statistics print.
#include "writer.h"

#include <string_view>

#include "file_track.h"
#include "run_state.h"
#include "vdb_records.h"
#include "writer_state.h"

namespace jv {

VdbWriterState gen;

bool gen_reopen() { return gen.curfile != nullptr && gen.vdb != nullptr; }

void gen_init(int, const char*, int) {}
void gen_file(filedef*, char) {}
void gen_endfile(filedef*, int lines, int complete, int, int) {
  if (complete) glbRunStats.lines_processed += lines;
}
void gen_include(filedef*, int, int) {}
void gen_append_file(filedef*) {}
void gen_javalang() {}
void gen_final(filedef*) {}
void gen_finalfiles() {}
void gen_term() {}
int gen_IsFileDone(const filedef* file) { return file != nullptr && file->state == 4 ? 1 : 0; }
int gen_IsSysFile(filedef* file, const char* path) { return file_is_system(file, path); }

}  // namespace jv

// The shared line forms write every line to the current stream: this writer
// has no filter of files read again.
void vdb_emit(VdbLine, std::string_view line) {
  if (jv::gen.vdb) std::fwrite(line.data(), 1, line.size(), jv::gen.vdb);
}
bool vdb_has_stream() { return jv::gen.vdb != nullptr; }
