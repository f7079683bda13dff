// Streams set aside and taken up again; see set_aside_streams.h.
#include "set_aside_streams.h"

#include "database_files.h"

namespace {

// A hit leaves only the `aside` map; the stream keeps its `open` entry, so its name and buffer
// stay valid for more writing or a close.
FILE* take_aside(SetAsideStreams& table, const std::string& name) {
  auto kept = table.aside.find(name);
  if (kept == table.aside.end()) return nullptr;
  FILE* stream = kept->second;
  table.aside.erase(kept);
  return stream;
}

// Scans for the smallest `set_aside_at`. With nothing set aside, `oldest` stays null, which
// gen_close_stream ignores.
void close_oldest(SetAsideStreams& table) {
  FILE* oldest = nullptr;
  uint64_t when = UINT64_MAX;
  for (const auto& kept : table.aside) {
    auto entry = table.open.find(kept.second);
    if (entry != table.open.end() && entry->second.set_aside_at < when) {
      when = entry->second.set_aside_at;
      oldest = kept.second;
    }
  }
  gen_close_stream(table, oldest);
}

}  // namespace

// For writing anew, the kept stream must be closed before the caller truncates the file, or its
// buffered bytes would land in the new contents later.
FILE* gen_take_up_stream(SetAsideStreams& table, const std::string& name, bool append) {
  FILE* kept = take_aside(table, name);
  if (kept && append) return kept;
  // Written anew: what the set-aside stream holds goes out first.
  gen_close_stream(table, kept);
  return nullptr;
}

// Every stream gets a buffer of its own: stdio's one block took several
// writes for the larger files, and a fresh stream asked the file system for
// its block size first.
void gen_adopt_stream(SetAsideStreams& table, FILE* stream, const std::string& name) {
  SetAsideStreams::Open& entry = table.open[stream];
  entry.name = name;
  entry.buffer.reset(new char[table.buffer_size]);
  // setvbuf has to come before any other operation on the stream.
  std::setvbuf(stream, entry.buffer.get(), _IOFBF, table.buffer_size);
}

FILE* gen_open_stream(SetAsideStreams& table, const std::string& name, bool append) {
  if (FILE* kept = gen_take_up_stream(table, name, append)) return kept;
  FILE* stream = std::fopen(name.c_str(), append ? "a" : "w");
  if (stream) gen_adopt_stream(table, stream, name);
  return stream;
}

void gen_set_aside_stream(SetAsideStreams& table, FILE* stream) {
  if (!stream) return;
  auto entry = table.open.find(stream);
  if (entry == table.open.end()) return;
  if (table.limit == 0) {
    gen_close_stream(table, stream);
    return;
  }
  // Making room before the insertion keeps `aside` within the limit. With limit 2 and streams
  // stamped 1 and 2, a third closes stamp 1 and gets stamp 3.
  if (table.aside.size() >= table.limit) close_oldest(table);
  entry->second.set_aside_at = ++table.turns;
  table.aside[entry->second.name] = stream;
}

void gen_close_stream(SetAsideStreams& table, FILE* stream) {
  if (!stream) return;
  auto entry = table.open.find(stream);
  if (entry == table.open.end()) return;
  std::string name = std::move(entry->second.name);
  // Erasing the entry would free the buffer, yet closing still flushes from it, so this local
  // holds it until close_checked returns.
  std::unique_ptr<char[]> buffer = std::move(entry->second.buffer);
  table.open.erase(entry);
  auto kept = table.aside.find(name);
  // The name may by now map to a different stream, which must stay set aside.
  if (kept != table.aside.end() && kept->second == stream) table.aside.erase(kept);
  close_checked(stream, name);
}

void gen_close_set_aside(SetAsideStreams& table) {
  while (!table.aside.empty()) gen_close_stream(table, table.aside.begin()->second);
}

void gen_close_all_streams(SetAsideStreams& table) {
  // Streams set aside are also in `open`, so the loop below still closes them.
  table.aside.clear();
  while (!table.open.empty()) gen_close_stream(table, table.open.begin()->first);
}

void gen_close_named_stream(SetAsideStreams& table, FILE* stream, const std::string& name) {
  // Membership goes by the stream pointer; for a table stream the recorded name is used and `name`
  // is ignored.
  if (table.open.count(stream))
    gen_close_stream(table, stream);
  else
    close_checked(stream, name);
}
