// velmor-java's file sections: into which stream every record goes, and the
// opening, leaving and re-entering of each file's section.
//
// Without -genvdb every file's records stand in a section of the one output
// stream: "{@" and "|" after the file's directory-data record the first
// time, "{/#root%s" and "|" when it is entered again; only one section is
// open at a time, so leaving a file for another closes its section ("}")
// and the first record written for it again opens it anew (the reopen
// step). With -genvdb every source and every class file read gets a
// database file of its own, which opens with "</#root%s" and "|".
//
// A class file read while a source is written (gen_begin_classfile,
// gen_end_classfile) gets a section of its own in between: the blocks open
// in the source's section are closed first and entered again afterwards.
// Which blocks are open is read off the lines written (vdb_emit keeps the
// stack), so exactly those are closed and opened again, whichever record
// writer opened them.
#include "writer.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "database_files.h"
#include "decl_state.h"
#include "diag.h"
#include "dir_data.h"
#include "file_track.h"
#include "ref_records.h"
#include "run_state.h"
#include "run_streams.h"
#include "streams.h"
#include "trace_bits.h"
#include "vdb_records.h"
#include "writer_state.h"

namespace jv {

VdbWriterState gen;

namespace {

bool tracing() { return tr(TR_GENERAL1 | TR_GENERAL); }

const char* name_or(const filedef* file, const char* none) {
  return file != nullptr && file->name != nullptr ? file->name : none;
}

// Streams in traces: 2 for the output stream, else its address.
unsigned long stream_id(FILE* stream) { return stream != nullptr && stream == gen.output ? 2 : hx(stream); }

// The directory part of a path ("/" for a file in the root), "" without "/".
std::string directory_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return std::string();
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

// ---- the blocks open in the streams ----

using OpenBlock = VdbWriterState::OpenBlock;

// The innermost section open in `stream`, or null.
const OpenBlock* innermost_section(FILE* stream) {
  for (auto it = gen.open_blocks.rbegin(); it != gen.open_blocks.rend(); ++it)
    if (it->stream == stream && it->section) return &*it;
  return nullptr;
}

bool top_is_block_of(FILE* stream) {
  return !gen.open_blocks.empty() && gen.open_blocks.back().stream == stream && !gen.open_blocks.back().section;
}

// The blocks open on top of the innermost section of `stream`.
int blocks_in_section(FILE* stream) {
  int count = 0;
  for (auto it = gen.open_blocks.rbegin(); it != gen.open_blocks.rend() && it->stream == stream && !it->section; ++it)
    ++count;
  return count;
}

void forget_blocks(FILE* stream) {
  auto& blocks = gen.open_blocks;
  blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [stream](const OpenBlock& b) { return b.stream == stream; }),
               blocks.end());
}

// What a line does to the stack of open blocks.
void track_line(VdbLine kind, std::string_view line) {
  switch (kind) {
    case VdbLine::entity:
      gen.last_entity.assign(line);
      break;
    case VdbLine::dependent:
      if (line == "^\n") gen.container = gen.last_entity;
      break;
    case VdbLine::block_open:
      gen.open_blocks.push_back(OpenBlock{gen.vdb, false, nullptr, std::string(line)});
      break;
    case VdbLine::dependent_block:
      gen.open_blocks.push_back(OpenBlock{gen.vdb, false, nullptr,
                                          line == "{^\n" ? gen.container + "^\n{^\n" : gen.last_entity + "{@\n"});
      break;
    case VdbLine::block_close:
      if (!gen.open_blocks.empty() && gen.open_blocks.back().stream == gen.vdb) gen.open_blocks.pop_back();
      break;
    case VdbLine::section:
      if (line == "|\n") {
        // The block just opened is a file's section.
        if (!gen.open_blocks.empty() && gen.open_blocks.back().stream == gen.vdb) {
          gen.open_blocks.back().section = true;
          gen.open_blocks.back().file = gen.curfile;
        }
      } else if (line == "}\n") {
        if (!gen.open_blocks.empty() && gen.open_blocks.back().stream == gen.vdb) gen.open_blocks.pop_back();
      } else if (line[0] == '{') {
        gen.open_blocks.push_back(OpenBlock{gen.vdb, false, nullptr, std::string()});
      }
      break;
    case VdbLine::plain:
      break;
  }
}

// Writes again the lines that open a block ("Gc ./#A A", "^", "{^").
void replay(const std::string& lines) {
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size() - 1;
    std::string_view line(lines.data() + at, end + 1 - at);
    VdbLine kind = line == "^\n"                      ? VdbLine::dependent
                   : line == "{^\n" || line == "{@\n" ? VdbLine::dependent_block
                   : line[0] == '{'                   ? VdbLine::block_open
                                                      : VdbLine::entity;
    vdb_emit(kind, line);
    at = end + 1;
  }
}

// ---- file switches ----

// Closes the open section of the single stream. The blocks open in it are
// entered again, with the lines that opened them, when the file's section
// is opened anew (a file included inside a class body).
void close_section_if_open() {
  const OpenBlock* section = gen.vdb != nullptr ? innermost_section(gen.vdb) : nullptr;
  if (section == nullptr) return;
  const filedef* file = section->file;
  std::vector<std::string> blocks;
  while (top_is_block_of(gen.vdb)) {
    blocks.insert(blocks.begin(), gen.open_blocks.back().reopen);
    vdb_block_close();
  }
  vdb_section_close();
  if (file != nullptr && !blocks.empty()) gen.left_blocks[file] = std::move(blocks);
}

void end_flow_and_metrics() {
  gcf_endfile(0);
  qcm_close();
}

void write_entry(filedef* file, const std::string& directory, char kind, FILE* stream) {
  const char* slash = std::strrchr(file->name, '/');
  DirDataEntry(file->name, directory.empty() ? nullptr : directory.c_str(), slash ? slash + 1 : file->name, stream,
               kind, glbOpt.keeplinks);
}

void single_stream_file(filedef* file, char kind, filedef* dir, const std::string& directory) {
  switch (file->state) {
    case kFileUnwritten:
      close_section_if_open();
      if (gen.vdb == nullptr && maint_bit(22) && gen.output_name.empty()) gen_open_unique_output();
      gen.vdb = gen.output;
      gen.reopen = 0;
      if (dir != nullptr && dir->state == kFileUnwritten) {
        DirDataParents(directory.c_str(), gen.vdb, 0, glbOpt.keeplinks);
        dir->state = kFileHasEntry;
      }
      write_entry(file, directory, kind, gen.vdb);
      file->state = kFileHasEntry;
      gen.curfile = file;
      // A block for the entity just written, which is the file's section.
      vdb_block_open("@");
      vdb_last_section();
      gcf_file(file, 0);
      qcm_file(file, 0);
      break;
    case kFileHasEntry:
    case kFileParsed:
      if (gen.vdb == nullptr) gen.vdb = gen.output;
      gen.reopen = 1;
      gen.secopen = gen.curfile;
      gen.curfile = file;
      break;
    default:
      if (glbOpenDef == nullptr) {
        gen.curfile = nullptr;
        end_flow_and_metrics();
      } else {
        if (gen.vdb == nullptr) gen.vdb = gen.output;
        gen.reopen = 1;
        gen.secopen = gen.curfile;
        gen.curfile = file;
      }
      break;
  }
}

// Opens the file's database for appending and makes it current; when it
// cannot be opened the file's records are dropped.
void append_to_database(filedef* file, const std::string& name) {
  FILE* stream = openvdbfile(name, "a");
  if (stream != nullptr) {
    gen.vdb = stream;
    gen.curfile = file;
  } else {
    gen.curfile = nullptr;
  }
}

void separate_file(filedef* file, char kind, const std::string& directory) {
  if (gen.vdb != nullptr) gen.vdbprev = gen.vdb;
  switch (file->state) {
    case kFileUnwritten: {
      std::string name = gen_vdbname(file);
      FILE* stream = openvdbfile(name, "w");
      if (stream == nullptr) {
        // Reported; the file's records are dropped, the run goes on.
        gen.curfile = nullptr;
        end_flow_and_metrics();
        break;
      }
      gen.vdb = stream;
      if (!directory.empty()) DirDataParents(directory.c_str(), stream, 0, glbOpt.keeplinks);
      write_entry(file, directory, kind, stream);
      AddFile(file, kFileHasEntry, name.c_str(), 0);
      vdb_file_section(file->name);
      gen.curfile = file;
      gcf_file(file, 0);
      qcm_file(file, 0);
      break;
    }
    case kFileHasEntry:
    case kFileParsed:
      append_to_database(file, gen_loadname(file, 0));
      if (gen.curfile != nullptr) {
        gcf_file(file, 1);
        qcm_file(file, 1);
      }
      break;
    default:
      if (glbOpenDef != nullptr && file->db_name != nullptr)
        append_to_database(file, file->db_name);
      else
        gen.curfile = nullptr;
      end_flow_and_metrics();
      break;
  }
}

// "E|" and the file's counters, the line count only when there is one.
void write_file_counters(filedef* file, int lines, int codelines, int commentlines) {
  vdb_select("|");
  if (lines >= 1) vdb_attr('L', lines);
  vdb_attr('K', codelines);
  vdb_attr('C', commentlines);
  vdb_attr('T', file->stmtcnt);
}

}  // namespace

void close_database(FILE* stream) {
  if (stream == nullptr || stream == gen.output) return;
  forget_blocks(stream);
  closevdbfile(stream);
}

void gen_unit_start() { gen.unit_floor = gen.vdb != nullptr && !gen.reopen ? blocks_in_section(gen.vdb) : 0; }

bool gen_close_unit_block() {
  if (gen.vdb == nullptr || !top_is_block_of(gen.vdb)) return false;
  if (gen.unit_floor >= 0 && blocks_in_section(gen.vdb) <= gen.unit_floor) return false;
  vdb_block_close();
  return true;
}

void gen_close_sections() {
  gen.left_blocks.clear();
  if (gen.vdb == nullptr || gen.vdb != gen.output) return;
  while (!gen.open_blocks.empty() && gen.open_blocks.back().stream == gen.vdb) {
    if (gen.open_blocks.back().section)
      vdb_section_close();
    else
      vdb_block_close();
  }
}

bool gen_reopen() {
  if (gen.reopen) {
    close_section_if_open();
    gen.vdb = gen.output;
    if (gen.curfile != nullptr) {
      vdb_file_block(gen.curfile->name);
      auto left = gen.left_blocks.find(gen.curfile);
      if (left != gen.left_blocks.end()) {
        for (const std::string& lines : left->second) replay(lines);
        gen.left_blocks.erase(left);
      }
      gcf_file(gen.curfile, 1);
      qcm_file(gen.curfile, 1);
    }
    gen.reopen = 0;
  }
  return gen.curfile != nullptr && gen.vdb != nullptr;
}

void gen_init(int separate, const char* dbdir, int incfiles) {
  if (gen.vdb != nullptr && gen.vdb == gen.output) gen_close_sections();
  // A database left open by the forced includes is finished here, whole.
  if (gen.sepfile) closevdbpair(gen.vdb, gen.vdbprev, close_database);
  gen.sepfile = separate;
  // Without a directory the databases go to the current one.
  gen.dbdir = dbdir != nullptr && *dbdir != '\0' ? dbdir : ".";
  gen.incfiles = incfiles;
  gen.opened_in_compilation = false;
  gen.vdb = nullptr;
  gen.curfile = nullptr;
  gen.secopen = nullptr;
  gen.aggrdepth = 0;
  gen.reopen = 0;
  gen.unit_floor = -1;
  // The driver's output stream (the numbered output file keeps its name).
  gen.output = glbOutFile;
  if (glbOutFileName != nullptr && *glbOutFileName != '\0') gen.output_name = glbOutFileName;
  if (separate && incfiles) {
    gen.loading_name = vdb_loading_name(gen.dbdir);
    gen.standard_list.clear();
    gen.delayed_list.clear();
  }
  // Trace bit 22 collects the whole run in one numbered output file.
  if (gen.sepfile && maint_bit(22)) gen.sepfile = 0;
  // What a source leaves queued for its own records goes with it.
  gen_clear_uses();
  gen_clear_frefs();
  if (tracing())
    trace_line(".gen_init: sepfile=%d, dirname=%s, incfiles=%d", separate, dbdir != nullptr ? dbdir : "", incfiles);
}

void gen_file(filedef* file, char kind) {
  if (tracing())
    trace_line(">gen_file: %s (type=%c), curfile=%s", name_or(file, "-/-"), kind, name_or(gen.curfile, "-/-"));
  if (file == nullptr || (file == gen.curfile && gen.vdb != nullptr)) return;
  // A program that never started the writer (gen_init) still has the
  // driver's output stream; without one nothing is written.
  if (gen.output == nullptr) gen.output = glbOutFile;
  if (gen_IsSysFile(file, file->name) || (!gen.sepfile && gen.output == nullptr)) {
    gen.curfile = nullptr;
    end_flow_and_metrics();
    return;
  }
  std::string directory = directory_of(file->name);
  filedef* dir = directory.empty() ? nullptr : st_add_file(directory.c_str());
  if (!gen.sepfile)
    single_stream_file(file, kind, dir, directory);
  else
    separate_file(file, kind, directory);
  if (tracing()) trace_line("<gen_file: curFile=%lx, vdbfile=%lx", hx(gen.curfile), stream_id(gen.vdb));
}

void gen_endfile(filedef* next, int lines, int complete, int codelines, int commentlines) {
  if (tracing())
    trace_line("gen_endfile: curFile=%s, complete=%d, nextfile=%s, prevdbfile=%lx", name_or(gen.curfile, "-/-"),
               complete, name_or(next, "-/-"), stream_id(gen.vdbprev));
  if (complete) glbRunStats.lines_processed += lines;
  if (gen.curfile != nullptr) {
    if (complete && gen.curfile->state < kFileIncluded && gen.vdb != nullptr && gen_reopen())
      write_file_counters(gen.curfile, lines, codelines, commentlines);
    if (!gen.sepfile) {
      if (gen.vdb != nullptr) {
        gen.reopen = 1;
        gen.secopen = gen.curfile;
      }
    } else {
      if (gen.vdb == gen.vdbprev) return;
      close_database(gen.vdb);
      gen.vdb = gen.vdbprev;
    }
    if (complete) end_flow_and_metrics();
  }
  if (gen.vdb == nullptr) {
    gen.curfile = nullptr;
    return;
  }
  if (!gen.reopen && next != nullptr) {
    gcf_file(next, 2);
    if (gen.sepfile) qcm_file(next, 1);
  }
  gen.curfile = next;
}

void gen_include(filedef* file, int complete, int line) {
  if (tracing())
    trace_line("gen_include: %s, complete=%d, vdbfile=%lx, curFile=%lx", name_or(file, "-/-"), complete,
               stream_id(gen.vdb), hx(gen.curfile));
  if (file == nullptr || gen.curfile == nullptr || (file->flags & 0x800) != 0) return;
  if (!gen_reopen()) return;
  vdb_xref_file(file->name);
  vdb_include_link(file->name, line - 1);
  if (!complete) return;
  if (gen.sepfile) {
    const char* dot = std::strrchr(file->name, '.');
    bool delayed = dot != nullptr && (strcasecmp(dot + 1, "cpp") == 0 || strcasecmp(dot + 1, "cc") == 0 ||
                                      strcasecmp(dot + 1, "inl") == 0);
    if (delayed && tracing()) trace_line("gen_include: delayed %s", file->name);
    (delayed ? gen.delayed_list : gen.standard_list).push_back(file);
  }
  file->state = kFileIncluded;
}

void gen_append_file(filedef* file) {
  if (file == nullptr) return;
  if (gen.reopen && file == gen.secopen) {
    // Its section is still the open one in the stream.
    gen.curfile = file;
    gcf_file(file, 1);
    qcm_file(file, 1);
    gen.reopen = 0;
    return;
  }
  if (file == gen.curfile && !gen.reopen) return;
  if (tracing())
    trace_line("gen_append_file: newfile=%s vdbfile=%lx oldfile=%s", file->name, stream_id(gen.vdb),
               name_or(gen.curfile, "-/-"));
  if (gen.vdb != nullptr && (gen.curfile != nullptr || gen.reopen)) {
    const OpenBlock* section = innermost_section(gen.vdb);
    if (section != nullptr || gen.sepfile) {
      vdb_select("|");
      vdb_attr('T', gen.curfile != nullptr ? gen.curfile->stmtcnt : 0);
    }
    if (section != nullptr) {
      while (top_is_block_of(gen.vdb)) vdb_block_close();
      vdb_section_close();
    }
    if (gen.sepfile) {
      // A class file read by the body before left this stream as the one
      // to go back to: it must not be closed a second time by gen_final.
      if (gen.vdbprev == gen.vdb) gen.vdbprev = nullptr;
      close_database(gen.vdb);
      gen.vdb = nullptr;
    }
  }
  if (gen_IsSysFile(file, file->name)) {
    gen.curfile = nullptr;
    gen.reopen = 0;
    return;
  }
  gen.curfile = file;
  if (!gen.sepfile) {
    if (gen.vdb == nullptr) gen.vdb = gen.output;
  } else {
    append_to_database(file, gen_loadname(file, 0));
    if (gen.curfile == nullptr) return;
  }
  gcf_file(file, 1);
  qcm_file(file, 1);
  vdb_file_block(file->name);
  gen.reopen = 0;
}

void gen_javalang() {
  if (gen.curfile == nullptr || !gen_reopen()) return;
  vdb_entity2('I', 'z', "#java", "java");
  vdb_entity2('I', 'z', "/#java/#java#lang", "lang");
}

ClassFileResume* gen_begin_classfile(ClassFileResume* record, filedef* class_file, char kind) {
  record->file = gen.curfile;
  record->klass = glbOpenClass;
  record->def = nullptr;
  record->blocks.clear();
  if (gen.vdb != nullptr) {
    // The blocks of the current file's section are entered again when the
    // file resumes; those of a section left for it are only closed.
    const OpenBlock* section = innermost_section(gen.vdb);
    bool own = gen.curfile != nullptr && !gen.reopen && (gen.sepfile || (section && section->file == gen.curfile));
    while (top_is_block_of(gen.vdb)) {
      if (own) record->blocks.insert(record->blocks.begin(), gen.open_blocks.back().reopen);
      vdb_block_close();
    }
  }
  if (glbOpenDef != nullptr && glbOpenDef->text.kind == DefText::Kind::text &&
      (gen.curfile != nullptr || (gen.reopen && gen.vdb != nullptr)))
    record->def = glbOpenDef;
  record->container.clear();
  if (record->def != nullptr && !gen.sepfile) record->container = gen.container;
  if (gen.curfile == nullptr && gen.reopen && gen.vdb != nullptr) {
    close_section_if_open();
    gen.reopen = 0;
  }
  gen_file(class_file, kind);
  return record;
}

void gen_end_classfile(ClassFileResume record) {
  // The class file's database is loaded before the source it was read for
  // (or on a line of its own): without its entry it would never be loaded.
  // A delayed body of a source already finished joins that source's line;
  // otherwise the entry waits for the next line written.
  filedef* class_file = gen.curfile;
  if (gen.sepfile && class_file != nullptr && class_file->db_name != nullptr &&
      !gen_join_loading_line(record.file, class_file))
    gen.standard_list.push_back(class_file);
  gen_endfile(record.file, 0, 1, 0, 0);
  if (record.file == nullptr) {
    if (gen.reopen && gen.vdb != nullptr) {
      close_section_if_open();
      gen.reopen = 0;
    }
    return;
  }
  if (gen.curfile == nullptr || (record.blocks.empty() && record.container.empty()) || !gen_reopen()) return;
  for (const std::string& lines : record.blocks) replay(lines);
  // A method block opened again ("{^" under -locals) names its method first.
  const std::string again = record.container + "^\n";
  bool named = false;
  for (const std::string& lines : record.blocks) named = named || lines.find(again) != std::string::npos;
  if (!record.container.empty() && !named) replay(again);
}

}  // namespace jv

// The shared line forms write every line to the current stream: this writer
// has no filter of files read again. The stack of open blocks follows.
void vdb_emit(VdbLine kind, std::string_view line) {
  if (jv::gen.vdb == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), jv::gen.vdb);
  jv::track_line(kind, line);
}
bool vdb_has_stream() { return jv::gen.vdb != nullptr; }
