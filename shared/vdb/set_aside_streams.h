// Output streams that are written in turns: the databases, flow and metrics
// files of a compilation follow the input from a file to the files it
// includes and back, hundreds of times per kernel source. A stream left for another file
// is set aside open, and the next opening of the same file for appending
// takes it up again, instead of closing it and opening it again by name
// (each time an open, a status call, a seek, a write and a close).
//
// Only the stream of the table ever writes its file while it is open, so the
// bytes land in the order they would by name. The files are written in place
// as before; every close is checked and a failed write ends the run with
// "error writing %s". A table keeps at most `limit` streams set aside: beyond
// that the one set aside longest ago is closed. The owner closes what is set
// aside at the end of each compilation (gen_close_set_aside).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

struct SetAsideStreams {
  struct Open {
    std::string name;
    std::unique_ptr<char[]> buffer;  // outlives the stream's last write, made by fclose
    uint64_t set_aside_at = 0;       // order of setting aside, for the oldest
  };
  explicit SetAsideStreams(size_t most, size_t buffer = 16384) : limit(most), buffer_size(buffer) {}
  size_t limit;
  size_t buffer_size;  // each stream's own stdio buffer
  uint64_t turns = 0;
  std::map<FILE*, Open> open;           // every stream opened here and not closed yet
  std::map<std::string, FILE*> aside;   // name -> stream set aside
};

// The file `name` for writing anew (append false) or for appending: a stream
// set aside for it is taken up when appending, and closed first otherwise.
// Null (errno set by fopen) when the file cannot be opened.
FILE* gen_open_stream(SetAsideStreams& table, const std::string& name, bool append);
// The two halves of gen_open_stream, for an owner that opens its files
// itself (the databases open a temporary): the stream set aside for `name`
// when appending (null when none; one set aside is closed when writing
// anew), and a stream just opened for `name` made the table's.
FILE* gen_take_up_stream(SetAsideStreams& table, const std::string& name, bool append);
void gen_adopt_stream(SetAsideStreams& table, FILE* stream, const std::string& name);
// Leaves the stream open for a later opening of its file for appending.
void gen_set_aside_stream(SetAsideStreams& table, FILE* stream);
// Closes a stream of the table (checked); null is nothing.
void gen_close_stream(SetAsideStreams& table, FILE* stream);
// Closes every stream set aside (checked).
void gen_close_set_aside(SetAsideStreams& table);
// Closes every stream of the table, set aside or not (checked).
void gen_close_all_streams(SetAsideStreams& table);
// Closes `stream` (checked): through the table when the table opened it,
// else by itself under `name` (a stream opened elsewhere, as all.qcm).
void gen_close_named_stream(SetAsideStreams& table, FILE* stream, const std::string& name);

// The stream entries a flow or metrics writer hands the shared writers
// (the flow traits, the metrics variant), over the table `table()` gives:
// each writer keeps a table per kind of file.
template <SetAsideStreams& (*table)()>
struct SetAsideEntries {
  static FILE* open(const std::string& name, bool append) { return gen_open_stream(table(), name, append); }
  static void leave(FILE* stream) { gen_set_aside_stream(table(), stream); }
  static void close(FILE* stream, const std::string& name) { gen_close_named_stream(table(), stream, name); }
  static void close_left() { gen_close_set_aside(table()); }
};
