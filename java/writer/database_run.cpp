// velmor-java's database files over a run: their header line, their names,
// the loading list's line of each source (gen_final), the end of an
// invocation (gen_finalfiles) and of the run (gen_term), and the writer's
// fields of the file records.
//
// The files themselves, their temporaries renamed into place by gen_term,
// the naming rules and the loading list are both writers' (shared/vdb's
// database_files.h); this file hands them what is velmor-java's own.
//
// Every finished source adds one line to the loading list: the databases of
// the files it included and of the class files read while it was written
// (their "{...}" entries in that order), then its own. A source whose
// database was never written (it did not open) is not listed; the class
// files named on the command line have no source: their entries stand on a
// line of their own.
#include <cstdio>
#include <string>

#include "database_files.h"
#include "diag.h"
#include "file_track.h"
#include "file_written.h"
#include "run_state.h"
#include "run_streams.h"
#include "streams.h"
#include "trace_bits.h"
#include "writer.h"
#include "writer_state.h"

namespace jv {

namespace {

bool tracing() { return tr(TR_GENERAL1 | TR_GENERAL); }

// The version text of the header line: fixed, so that databases of the same
// input are the same whatever build wrote them.
constexpr char kVersion[] = "Velmor Java Win Oct  5 2016";
// The "java4" field reads 8192 whatever the language level.
constexpr int kJava4Field = 0x2000;

void write_header(FILE* stream) {
  std::fprintf(stream,
               "# VDB File Version %s - variables:%d locals:%d links:%d java4:%d import:%d syshdrs:%d uids:%d\n",
               kVersion, glbOpt.write_vars ? 1 : 0, glbOpt.write_locals ? 1 : 0, glbOpt.keeplinks ? 1 : 0,
               kJava4Field, static_cast<int>(ImportMode), glbOpt.write_sys ? 1 : 0, glbOpt.unique ? 1 : 0);
}

// The numbered output file's own header line.
void write_unique_header(FILE* stream) {
  std::fprintf(stream, "# VDB File Version %s - msrc:%d variables:%d locals:%d links:%d\n", "Oct  5 2016", 0,
               glbOpt.write_vars ? 1 : 0, glbOpt.write_locals ? 1 : 0, glbOpt.keeplinks ? 1 : 0);
}

void note_opened() { gen.opened_in_compilation = true; }

int32_t* directory_index(const char* directory) { return &st_add_file(directory)->dir_index; }

bool keeplinks() { return glbOpt.keeplinks; }

// The loading-list line of a finished source: the pending entries, then
// the source's own when it has a database; "" when there is nothing.
std::string loading_line(filedef* source) {
  std::string line;
  for (filedef* file : gen.standard_list) vdb_loading_entry(line, gen_loadname(file, 1), "standard");
  for (filedef* file : gen.delayed_list) vdb_loading_entry(line, gen_loadname(file, 1), "delayed");
  gen.standard_list.clear();
  gen.delayed_list.clear();
  if (source != nullptr && source->db_name != nullptr) vdb_loading_entry(line, gen_loadname(source, 1), nullptr);
  return line.empty() ? line : line + "\n";
}

}  // namespace

bool gen_join_loading_line(filedef* source, filedef* class_file) {
  auto at = gen.loading_line_of.find(source);
  if (at == gen.loading_line_of.end() || at->second >= gen.loading_lines.size()) return false;
  std::string& line = gen.loading_lines[at->second].second;
  // The source's own entry ends its line (loading_line); the class file's
  // goes before it.
  const std::string own = " {" + gen_loadname(source, 1) + "}\n";
  if (line.size() < own.size() || line.compare(line.size() - own.size(), own.size(), own) != 0) return false;
  std::string entry;
  vdb_loading_entry(entry, gen_loadname(class_file, 1), "standard");
  line.insert(line.size() - own.size(), entry);
  return true;
}

void close_database(FILE* stream);

void gen_open_unique_output() {
  gen.output = openuniquevdb(gen.dbdir, write_unique_header, gen.output_name);
  glbOutFile = gen.output;
}

std::string gen_vdbname(filedef* file) {
  return vdb_database_name(file != nullptr ? file->name : nullptr, gen.dbdir, !gen.opened_in_compilation && gen.incfiles == 0);
}

std::string gen_loadname(filedef* file, int strip) {
  return vdb_load_name(file != nullptr && file->db_name != nullptr ? std::string(file->db_name) : gen_vdbname(file),
                       strip);
}

void AddFile(filedef* file, int state, const char* dbname, int dirindex) {
  if (file == nullptr) return;
  if (tracing()) trace_line("gen:AddFile filedef=%lx state=%d", hx(file), state);
  if (state != 0) file->state = static_cast<uint8_t>(state);
  if (dbname != nullptr) {
    xfree(file->db_name);
    file->db_name = xstrdup(dbname);
  }
  if (dirindex != 0) file->dir_index = dirindex;
}

int gen_IsFileDone(const filedef* file) { return file != nullptr && file->state == kFileDone ? 1 : 0; }

int gen_IsSysFile(filedef* file, const char* path) { return file_is_system(file, path); }

void gen_final(filedef* file) {
  if (!gen.sepfile) {
    gen_close_sections();
    gen.reopen = 0;
  } else {
    closevdbpair(gen.vdb, gen.vdbprev, close_database);
    size_t lines = gen.loading_lines.size();
    write_loading_line(gen.loading_name, loading_line(file));
    if (file != nullptr && file->db_name != nullptr && gen.loading_lines.size() > lines)
      gen.loading_line_of[file] = lines;
  }
  gcf_endfile(1);
  qcm_final();
}

void CBFileFinal(filedef* file) {
  file->state = kFileDone;
  file->stmtcnt = 0;
  file->unique_names = nullptr;
  if (file->noreopen != 3) file->noreopen = 0;
}

void gen_finalfiles() { st_walk_files(CBFileFinal); }

void gen_term() {
  if (tracing())
    trace_line("gen_term: -maint22=%d loadingfile=%s, vdb=%s", maint_bit(22) ? 1 : 0, gen.loading_name.c_str(),
               gen.output_name.c_str());
  if (maint_bit(22)) vdb_combo_line(gen.loading_name, gen.output_name, st_print_combo_files);
  // The output file is closed here (checked: "error writing %s", and the run
  // ends with status 1); standard output is the driver's to close.
  if (glbOutFile != stdout && glbOutFile != nullptr) {
    if (glbTraceFile == glbOutFile) glbTraceFile = stdout;
    if (*glbOutFileName == '\0') glbOutFileName = gen.output_name.c_str();
    if (!close_output_stream()) run_note_unwritten_database();
  }
  gen.output = nullptr;
  gen.vdb = nullptr;
  gen.vdbprev = nullptr;
  gen_rename_databases();
  // The lines are written and gone; the index names none of them now.
  gen.loading_line_of.clear();
  qcm_endofrun();
}

}  // namespace jv

// The database files both writers share take velmor-java's header line and
// state; a header's database another run left is replaced, not merged.
const VdbDatabaseHooks vdb_database_hooks = {jv::write_header,      jv::note_opened, &jv::gen.loading_lines,
                                             &jv::gen.dirmap_count, jv::directory_index, jv::keeplinks,
                                             nullptr,               nullptr};
