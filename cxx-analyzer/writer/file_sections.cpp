// File sections: keeping every record inside the section of the file it
// belongs to while the input moves between a source file and its headers.
//
// Single stream: only one section is open at a time. Entering a file for the
// first time closes the open section ("}"), writes the directory-data records
// of the file (and, once per run, of its directory chain) and opens the
// file's section ("{/#root/<path>" and a bar line). Every other switch only
// marks the section for reopening: the next record's reopen step closes the
// open section and reopens the current file's, so a file that contributes no
// records leaves no empty section behind.
//
// Separate files (-genvdb): every file has its own database file whose top
// section is the file's ("</#root/<path>"). A switch to an included file
// keeps the includer's stream in vdbprev and opens the included file's; the
// end of the included file closes it and returns to vdbprev. A file left for
// one it includes has its stream set aside open until it is returned to.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

#include "def_records.h"
#include "diag.h"
#include "dir_data.h"
#include "file_table.h"
#include "option_words.h"
#include "stats.h"
#include "streams.h"
#include "reread_filter.h"
#include "vdb_records.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

bool tracing() { return maint_bit(0) || maint_bit(2); }

unsigned long address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }
const char* name_of(const filedef* file) { return file ? file->name : "-"; }
// Streams in traces: 2 stands for the output stream.
unsigned long stream_code(FILE* stream) { return stream && stream == glbOutFile ? 2 : address(stream); }

void close_section() {
  vdb_section_close();
  gen.secclosed = 1;
}

// Closes the current database file; vdbprev never keeps a closed stream.
void close_current_database() {
  if (gen.vdbprev == gen.vdb) gen.vdbprev = nullptr;
  closevdbfile(gen.vdb);
  gen.vdb = nullptr;
}

// The file stops being written for now: no current file, no flow or metrics
// output for it.
void stop_writing() {
  gen.curfile = nullptr;
  gen_flow_end(0);
  gen_metrics_close();
}

// The directory part of a path ("/" for a file in the root), or "" when the
// path has no "/".
std::string directory_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) return std::string();
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

bool ends_with(const char* text, const char* suffix) {
  size_t length = std::strlen(text);
  size_t suffix_length = std::strlen(suffix);
  return suffix_length <= length && std::strcmp(text + length - suffix_length, suffix) == 0;
}

void write_file_entry(filedef* file, const std::string& directory, char type, FILE* stream) {
  DirDataEntry(file->name, directory.empty() ? nullptr : directory.c_str(), gen_basename(file), stream, type,
               opt_keeplinks != 0);
}

// A file written before is written again only for what it adds to a body
// open in its includer: a function body, or the members of an aggregate
// (an enum whose enumerators a header included twice lists, each time
// under another macro, as the kernel's sched/sd_flags.h does); what the
// body links to must exist.
bool inside_a_body() { return gen_in_function() || gen_block_depth() != 0 || gen_in_enum_body(); }

// A file written before, entered again outside any body: what this reading
// writes goes through the filter of reread_filter.cpp. The flow and metrics
// files take nothing of it (a function written before would stand there
// twice).
void read_again(filedef* file) {
  gen.replay_files.push_back(file);
  gen_flow_end(0);
  gen_metrics_close();
}

// With a database per file, a file entered inside the body of an aggregate
// another file defines writes the members it makes under the aggregate's
// path (the kernel's lsm_hook_defs.h makes the members of union
// security_list_options and of struct security_hook_heads). Its database is
// completed, and so loaded, before the includer's, where the aggregate is
// defined: the path would have no container. The aggregate's instance record
// goes first; the includer's definition later finds the same entity.
void open_aggregate_entry(const filedef* file) {
  if (!gen.vdb || !gen.curfile) return;
  // Outermost first: a C++ class nested in another is named under its path.
  // They belong to no reading of the file: a re-reading of a file written
  // before (its members are new under another aggregate) writes them when
  // its first new line opens the database.
  vdb_filter_bypass(true);
  for (const VdbWriterState::OpenAggregate& a : gen.open_aggregates)
    if (a.file != file && !a.path.empty() && a.path[0] == '/')
      vdb_entity2('I', a.letter, a.path.c_str(), a.shown.empty() ? nullptr : a.shown.c_str());
  vdb_filter_bypass(false);
}

// ---- single stream ----

void first_section(filedef* file, char type, filedef* dir, const std::string& directory) {
  if (gen.vdb && (gen.curfile || gen.secopen) && !gen.secclosed) close_section();
  if (!gen.vdb && maint_bit(22) && gen.output_name.empty()) openuniquevdb();
  gen.vdb = glbOutFile;
  gen.reopen = 0;
  gen.samefile = 0;
  if (dir && dir->state == kFileUnwritten) {
    DirDataParents(directory.c_str(), gen.vdb, 0, opt_keeplinks != 0);
    dir->state = kFileOpen;
  }
  write_file_entry(file, directory, type, gen.vdb);
  file->state = kFileOpen;
  vdb_file_block(file->name);
  gen.secclosed = 0;
  gen.curfile = file;
  gen_flow_file(file, 0);
  gen_metrics_file(file, 0);
}

// The file's section opens with the next record (the reopen step).
void pending_section(filedef* file) {
  gen.vdb = glbOutFile;
  gen.reopen = 1;
  gen.samefile = 0;
  gen.secopen = gen.curfile;
  gen.curfile = file;
}

void single_stream_file(filedef* file, char type, filedef* dir, const std::string& directory) {
  switch (file->state) {
    case kFileUnwritten:
      first_section(file, type, dir, directory);
      break;
    case kFileOpen:
      pending_section(file);
      break;
    default:
      // Written before: line by line (-msrc), or for a function body or an
      // aggregate body that is parsed right now; otherwise only what the
      // re-reading adds.
      if (!opt_msrc && !inside_a_body()) {
        read_again(file);
        pending_section(file);
        break;
      }
      if (opt_msrc) gen_mergelines(file);
      pending_section(file);
      break;
  }
}

// ---- separate files ----

// Opens the file's database for appending and makes it current; on failure
// the includer's stream stays and the file's records are dropped.
void append_to_database(filedef* file, const std::string& name) {
  if (FILE* stream = openvdbfile(name, "a")) {
    gen.vdb = stream;
    gen.curfile = file;
  } else {
    gen.curfile = nullptr;
  }
}

void separate_file(filedef* file, char type, const std::string& directory) {
  if (gen.vdb) gen.vdbprev = gen.vdb;
  switch (file->state) {
    case kFileUnwritten: {
      std::string name = gen_vdbname(file);
      FILE* stream = openvdbfile(name, "w");
      if (!stream) {
        stop_writing();
        break;
      }
      gen.vdb = stream;
      if (!directory.empty()) DirDataParents(directory.c_str(), stream, 0, opt_keeplinks != 0);
      write_file_entry(file, directory, type, stream);
      AddFile(file, kFileOpen, name.c_str(), 0);
      vdb_file_section(file->name);
      gen.curfile = file;
      open_aggregate_entry(file);
      gen_flow_file(file, 0);
      gen_metrics_file(file, 0);
      break;
    }
    case kFileOpen:
      append_to_database(file, file->dbname ? file->dbname : gen_vdbname(file));
      if (gen.curfile) {
        open_aggregate_entry(file);
        gen_flow_file(file, 1);
        gen_metrics_file(file, 1);
      } else {
        stop_writing();
      }
      break;
    default:
      if (opt_msrc) {
        if (!file->dbname) {
          std::string name = gen_vdbname(file);
          if (tracing())
            trace_line("++gen_file: didn't find previous file description (%lx) for %s", address(file), file->name);
          AddFile(file, 0, name.c_str(), 0);
        }
        append_to_database(file, file->dbname);
        gen_mergelines(file);
        gen_flow_end(0);
        gen_metrics_close();
      } else if (file->dbname && !inside_a_body()) {
        // The database is opened by the first line the re-reading writes.
        read_again(file);
        gen.curfile = file;
        gen.replay_unopened = true;
      } else if (file->dbname) {
        append_to_database(file, file->dbname);
        open_aggregate_entry(file);
        gen_flow_end(0);
        gen_metrics_close();
      } else {
        stop_writing();
      }
      break;
  }
}

}  // namespace

void gen_reopen() {
  // A file read again opens its section only for a line it writes.
  if (!gen.replay) gen_reopen_now();
}

void gen_reopen_now() {
  if (gen.replay_unopened) {
    gen.replay_unopened = false;
    filedef* file = gen.curfile;
    append_to_database(file, file->dbname);
    if (!gen.curfile)
      gen.vdb = nullptr;
    else
      open_aggregate_entry(file);
    return;
  }
  if (!gen.reopen) return;
  if (gen.vdb && gen.secopen && gen.curfile && !gen.secclosed) close_section();
  gen.vdb = glbOutFile;
  if (gen.curfile) {
    vdb_file_block(gen.curfile->name);
    gen.secclosed = 0;
    if (!gen.replay) {
      gen_flow_file(gen.curfile, 1);
      gen_metrics_file(gen.curfile, 1);
    }
  }
  gen.reopen = 0;
}

void gen_file(filedef* file, char type) {
  gen.main_file_ended = false;
  if (!file || file == gen.curfile) return;
  // The main source opened after the forced includes is the compilation's
  // own file.
  if ((type == 'C' || type == 'X') && !gen.incfiles) gen.compilation_file = file;
  if (tracing())
    trace_line(">gen_file: %s (type=%c), curfile=%s, msrc=%d, IsFileDone=%d", file->name, type,
               name_of(gen.curfile), opt_msrc, gen_IsFileDone(file));
  if (gen_IsSysFile(file, file->name)) {
    stop_writing();
  } else {
    if (opt_msrcf && *opt_msrcf && ends_with(file->name, opt_msrcf)) file->unfiltered = 1;
    std::string directory = directory_of(file->name);
    filedef* dir = nullptr;
    if (!directory.empty()) {
      dir = st_add_file(directory.c_str());
      dir->noreopen = kNoreopenDirectory;
    }
    if (gen.sepfile)
      separate_file(file, type, directory);
    else
      single_stream_file(file, type, dir, directory);
  }
  vdb_filter_switch();
  if (tracing()) trace_line("<gen_file: curFile=%lx, vdbfile=%lx", address(gen.curfile), stream_code(gen.vdb));
}

void gen_endfile(filedef* next, int lines, int complete, int codelines, int commentlines) {
  if (tracing())
    trace_line("gen_endfile: curFile=%s, complete=%d, nextfile=%s, prevdbfile=%lx, msrc=%d", name_of(gen.curfile),
               complete, name_of(next), stream_code(gen.vdbprev), opt_msrc);
  if (!next && complete) {
    // A main file ends once: a repeated report would write its counters
    // again (its stream stays current after its end) and count its lines
    // twice.
    if (gen.main_file_ended) return;
    gen.main_file_ended = true;
  }
  // The instances owed to the file's classes go before the file is left; a
  // re-reading writes them through the filter, which drops those an earlier
  // reading wrote and opens the database for one that is new (a member
  // defined under another macro using another member type).
  if (complete && gen.curfile) gen_write_owed_instances();
  // A re-reading that wrote nothing new never opened its section or its
  // database: the input leaves it as it leaves a file not written.
  bool unopened = gen.replay && (gen.reopen || gen.replay_unopened);
  if (!gen.replay_files.empty() && gen.replay_files.back() == gen.curfile) {
    gen.replay_files.pop_back();
    gen.replay_unopened = false;
  }
  if (unopened) gen.curfile = nullptr;
  if (filedef* file = gen.curfile) {
    if (complete && file->state < kFileIncluded && gen.vdb) {
      gen_reopen();
      vdb_select("|");
      vdb_attr('L', lines);
      vdb_attr('K', codelines);
      vdb_attr('C', commentlines);
      vdb_attr('T', file->stmtcnt);
    }
    if (!gen.sepfile) {
      if (gen.vdb) {
        gen.reopen = 1;
        gen.samefile = 0;
        gen.secopen = file;
      }
    } else if (gen.vdb == gen.vdbprev) {
      // Back in the file that holds the includer's stream: nothing to switch.
      if (complete && lines > 0) glbStatistics.lines_processed += lines;
      vdb_filter_switch();
      return;
    } else {
      // An include left for a file it includes is returned to: its stream
      // waits open for that.
      FILE* back = gen.vdbprev;
      if (complete)
        closevdbfile(gen.vdb);
      else
        parkvdbfile(gen.vdb);
      gen.vdb = back;
    }
    if (complete) {
      // Not final: the statements of an include inside a function body are
      // written after the include ends, and still stand at the line of the
      // inclusion point that the flow writer saved. gen_final ends the
      // compilation's flow file for good.
      gen_flow_end(0);
      gen_metrics_close();
    }
  }
  if (!gen.vdb) {
    gen.curfile = nullptr;
  } else {
    // Single stream: back in the file whose section is still open; it
    // simply continues.
    if (unopened && next && next == gen.secopen) gen.reopen = 0;
    if (!gen.reopen && next) {
      gen_flow_file(next, 2);
      if (gen.sepfile) gen_metrics_file(next, 1);
    }
    // A file that is not written never becomes current by returning to it.
    gen.curfile = next && next->combo != kComboSystemHeader ? next : nullptr;
  }
  vdb_filter_switch();
  if (complete && lines > 0) glbStatistics.lines_processed += lines;
}

namespace {

// With a database per file, an include that did not complete of a file
// still open in this compilation goes back to one of the current file's
// includers (an include cycle through a guard, as between two headers that
// need each other). That file's database is completed, and so listed for
// loading, only after the current one's, so a cross-reference to its section
// could never be followed when the current database is loaded. The include
// link still names it; the loader settles that once the file is there. A
// file that includes itself refers to the section being loaded and keeps its
// cross-reference.
bool includes_an_open_includer(const filedef* file, int complete) {
  return gen.sepfile && !complete && file->state == kFileOpen && file != gen.curfile;
}

// In the same way, a file read again after it was written (its database is
// loaded where its first reading put it) may include a file written for the
// first time since, whose database is loaded later.
bool completed_after_current(const filedef* file) {
  if (!gen.sepfile || !gen.replay) return false;
  auto current = gen.completion_order.find(gen.curfile);
  auto included = gen.completion_order.find(file);
  return current != gen.completion_order.end() &&
         (included == gen.completion_order.end() || included->second > current->second);
}

}  // namespace

void gen_include(filedef* file, int complete, int line) {
  if (tracing())
    trace_line("gen_include: %s, complete=%d, vdbfile=%lx, curFile=%lx", name_of(file), complete,
               stream_code(gen.vdb), address(gen.curfile));
  if (!file) return;
  if (gen.curfile && !gen_linefilter(gen.curfile, line) && !gen_IsSysFile(file, file->name)) {
    gen_reopen();
    if (!includes_an_open_includer(file, complete) && !completed_after_current(file)) vdb_xref_file(file->name);
    vdb_include_link(file->name, line - 1);
  }
  if (!complete) return;
  if (gen.sepfile && file->dbname && file->combo != kComboSystemHeader) {
    const char* dot = std::strrchr(file->name, '.');
    const char* ext = dot ? dot + 1 : "";
    if (strcasecmp(ext, "cpp") == 0 || strcasecmp(ext, "cc") == 0 || strcasecmp(ext, "inl") == 0) {
      if (tracing()) trace_line("gen_include: delayed %s", file->name);
      gen.delayed_list.push_back(file);
    } else {
      gen.standard_list.push_back(file);
    }
  }
  if (gen.sepfile) gen.completion_order.emplace(file, gen.completion_order.size());
  file->state = kFileIncluded;
}

namespace {

// The kind letter of a file's directory-data record when another database
// names it: a header's, or the compilation's own source's.
char entry_kind(const filedef* file) {
  bool source = file == gen.compilation_file || (file->dbname && ends_with(file->dbname, ".vdb"));
  return !source ? 'H' : gen_is_cpp() ? 'X' : 'C';
}

void write_entry_of(const filedef* file, FILE* stream) {
  std::string directory = directory_of(file->name);
  if (!directory.empty()) DirDataParents(directory.c_str(), stream, 0, opt_keeplinks != 0);
  DirDataEntry(file->name, directory.empty() ? nullptr : directory.c_str(), gen_basename(file), stream,
               entry_kind(file), opt_keeplinks != 0);
}

// Where a file's database comes in the run's loading list, as far as the run
// knows it now: {0, place} in the line of a finished compilation; in the
// current compilation's line {1, group, place}, the groups in the order the
// line names them (the standard list, the delayed list, the source), a file
// still open after every file of its group listed so far, since its include
// completes later. False for a file no line names (a source never written).
using LoadPlace = std::tuple<int, int, uint64_t>;

int list_group(const filedef* file) {
  const char* dot = std::strrchr(file->name, '.');
  const char* ext = dot ? dot + 1 : "";
  return strcasecmp(ext, "cpp") == 0 || strcasecmp(ext, "cc") == 0 || strcasecmp(ext, "inl") == 0 ? 1 : 0;
}

bool load_place(const filedef* file, LoadPlace& place) {
  auto finished = gen.load_places.find(file);
  if (finished != gen.load_places.end()) {
    place = LoadPlace{0, 0, finished->second};
    return true;
  }
  if (file == gen.compilation_file) {
    place = LoadPlace{1, 2, 0};
    return true;
  }
  const std::vector<filedef*>& list = list_group(file) == 0 ? gen.standard_list : gen.delayed_list;
  for (size_t i = 0; i < list.size(); i++)
    if (list[i] == file) {
      place = LoadPlace{1, list_group(file), i};
      return true;
    }
  if (file->state != kFileOpen) return false;
  place = LoadPlace{1, list_group(file), UINT64_MAX};
  return true;
}

// Whether the database of `file` is loaded after the current file's.
bool loads_after_current(const filedef* file) {
  LoadPlace named, current;
  return load_place(file, named) && load_place(gen.curfile, current) && named > current;
}

// The file whose database a name standing for an entity under a file lies in
// ("/dir/t.h/#pid*": /dir/t.h): the shortest leading part of it up to a "/"
// that is a file with a database; none for a name not given as a path.
filedef* file_of_name(std::string_view name) {
  if (name.size() < 2 || name[0] != '/' || name[1] == '#') return nullptr;
  for (size_t slash = name.find('/', 1); slash != std::string_view::npos; slash = name.find('/', slash + 1)) {
    filedef* file = st_find_file(std::string(name.substr(0, slash)).c_str());
    if (file && file->dbname && file->combo != kComboSystemHeader) return file;
  }
  return nullptr;
}

// The name an entity record gives, without its quotes ("I* \"/d/t.h/#p*\" p*").
std::string_view record_name(std::string_view line) {
  if (line.size() < 4) return {};
  std::string_view rest = line.substr(3);
  if (rest[0] == '"') {
    rest.remove_prefix(1);
    return rest.substr(0, rest.find('"'));
  }
  return rest.substr(0, std::min(rest.find(' '), rest.find('\n')));
}

}  // namespace

// With a database per file, an includer of the current file (a file still
// open in this compilation) has its database completed, and so loaded, after
// the current one. A type it defines before the include and the included
// file uses is named by a path under the includer's entity, which would not
// exist yet when the use is loaded: the includer's entry (and its directory
// chain) is written first, once per database; the includer's own database
// later finds the same entity. A file read again leaves this to the filter,
// which writes such an entry before each new record that needs one
// (gen_reread_entry): its database is not open until its first new line.
void gen_includer_entry(const char* path) {
  if (!gen.sepfile || gen.replay || !gen.curfile || !gen.vdb || !path || path[0] != '/') return;
  const char* hash = std::strstr(path, "/#");
  if (!hash) return;
  filedef* file = st_find_file(std::string(path, static_cast<size_t>(hash - path)).c_str());
  if (!file || file == gen.curfile || file->state != kFileOpen) return;
  std::pair<const filedef*, const filedef*> key{gen.curfile, file};
  for (const auto& entry : gen.includer_entries)
    if (entry == key) return;
  gen.includer_entries.push_back(key);
  gen.file_entries.insert(key);
  char kind = file != gen.compilation_file ? 'H' : gen_is_cpp() ? 'X' : 'C';
  std::string directory = directory_of(file->name);
  if (!directory.empty()) DirDataParents(directory.c_str(), gen.vdb, 0, opt_keeplinks != 0);
  write_file_entry(file, directory, kind, gen.vdb);
}

// A file read again after it was written keeps its database's place in the
// loading list, so what a new form of it names may lie in a file whose
// database is loaded later: a typedef of a file that its includer includes
// only in this form, or one that another header defined first under the
// same include guard. The record's container would not exist when the
// record is loaded; the file's entry goes first, as for an includer.
void gen_reread_entry(std::string_view line) {
  if (!gen.sepfile || !gen.curfile || !gen.vdb) return;
  filedef* file = file_of_name(record_name(line));
  if (!file || file == gen.curfile || !loads_after_current(file)) return;
  if (!gen.file_entries.insert({gen.curfile, file}).second) return;
  write_entry_of(file, gen.vdb);
}

std::string gen_file_entry_text(std::string_view path) {
  filedef* file = st_find_file(std::string(path).c_str());
  if (!file || !file->dbname || file->combo == kComboSystemHeader) return std::string();
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  if (!stream) return std::string();
  write_entry_of(file, stream);
  std::fclose(stream);
  std::string entry(text, size);
  std::free(text);
  return entry;
}

namespace {

void append_file(filedef* file) {
  if (gen.reopen && file && file == gen.secopen) {
    // The file's section is still open: it simply continues.
    gen.curfile = file;
    gen_flow_file(file, 1);
    gen_metrics_file(file, 1);
    gen.samefile = 0;
    gen.reopen = 0;
    return;
  }
  if (file != gen.curfile) {
    if (tracing())
      trace_line("gen_append_file: newfile=%s vdbfile=%lx oldfile=%s\n", name_of(file), stream_code(gen.vdb),
                 name_of(gen.curfile));
    if (gen.curfile || (gen.reopen && gen.vdb && !gen.secclosed)) {
      close_section();
      if (gen.sepfile) close_current_database();
    }
    if (!file || gen_IsSysFile(file, file->name)) {
      gen.curfile = nullptr;
      gen.samefile = 0;
      gen.reopen = 0;
      return;
    }
    gen.curfile = file;
    if (!gen.sepfile) {
      // The output stream stays open for the whole run: it is taken up
      // again, never reopened by name.
      if (!gen.vdb) {
        if (tracing()) trace_line("gen_append_file: WARNING vdbfile was closed");
        gen.vdb = glbOutFile;
      }
    } else {
      if (!file->dbname) {
        std::string name = gen_vdbname(file);
        AddFile(file, 0, name.c_str(), 0);
      }
      append_to_database(file, file->dbname);
      if (!gen.curfile) {
        gen.samefile = 0;
        gen.reopen = 0;
        return;
      }
    }
    gen_flow_file(file, 1);
    gen_metrics_file(file, 1);
    vdb_file_block(file->name);
    gen.secclosed = 0;
  }
  gen.samefile = 0;
  gen.reopen = 0;
}

}  // namespace

void gen_append_file(filedef* file) {
  append_file(file);
  vdb_filter_switch();
}

void gen_error_close() {
  if (!gen.curfile) return;
  bool in_function = gen_in_function() != 0;
  if (!in_function && !gen_in_definition_context()) return;
  gen_reopen();
  vdb_error_close();
  if (in_function) {
    if (gen_hooks.clear_function) gen_hooks.clear_function();
    gen.samefile = 0;
  } else if (gen_hooks.clear_definition_context) {
    gen_hooks.clear_definition_context();
  }
}
