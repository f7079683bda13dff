// A header read again after it was written: what the re-reading writes.
//
// A file whose include completed is not written again (its records are in
// the database already), except for what it adds to a body open in its
// includer. But a header without an include guard may define other things
// each time it is read: the kernel's trace/define_trace.h defines its macros
// only under CREATE_TRACE_POINTS, linux/cgroup_subsys.h expands its list
// under another SUBSYS macro each time, gcc's stddef.h defines another part
// under each __need_* macro. Its includers' records name those definitions,
// so dropping the re-reading loses them and the database cannot load.
//
// So every line written for a file is remembered, as a 64-bit hash of the
// line and its context, and a re-reading writes only the lines not written
// for that file before: nothing is dropped and nothing written twice. The
// context makes a line depending on the previous entity ("Sl 12", "M" links,
// "{@") differ under another entity, and a line inside a block differ from
// the same line in another block. A line left out that a later new line
// needs (the entity record a new attribute belongs to, the blocks a new line
// stands in) is written just before it; a block none of whose lines is new
// leaves nothing, not even its "}". An entity the file wrote before gets no
// further attributes or links from a re-reading (a definition read again is
// an instance of itself at the same place), only blocks that are new. An
// entity is known by its name within the entity whose body holds it: a
// member of a new structure is new though another structure of the same
// file has a member of that name. Lines new to a re-reading join the file's
// lines when the input leaves it, so that they count once for a later
// re-reading, and twice when the re-reading itself wrote them twice.
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reread_filter.h"
#include "vdb_records.h"
#include "writer_state.h"

namespace {

// An open-addressing set of nonzero 64-bit keys.
class LineKeys {
 public:
  bool contains(uint64_t key) const {
    if (slots_.empty()) return false;
    for (size_t i = key & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }
  // Room for `n` keys without growing.
  void reserve(size_t n) {
    size_t size = 64;
    while ((n + 1) * 2 > size) size *= 2;
    if (size > slots_.size()) rehash(size);
  }
  void insert(uint64_t key) {
    if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 64 : slots_.size() * 2);
    size_t i = key & (slots_.size() - 1);
    while (slots_[i] != 0 && slots_[i] != key) i = (i + 1) & (slots_.size() - 1);
    if (slots_[i] == 0) {
      slots_[i] = key;
      count_++;
    }
  }

 private:
  void rehash(size_t size) {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(size, 0);
    count_ = 0;
    for (uint64_t key : old)
      if (key != 0) insert(key);
  }
  std::vector<uint64_t> slots_;
  size_t count_ = 0;
};

// A file's keys. Most files are never read again (an include guard, or no
// later compilation reads them): their keys are only listed, which costs a
// store each; the set is built when the file is first read again.
struct FileKeys {
  LineKeys set;
  std::vector<uint64_t> listed;
  bool built = false;

  void add(uint64_t key) {
    if (built)
      set.insert(key);
    else
      listed.push_back(key);
  }
  LineKeys& lookup() {
    if (!built) {
      set.reserve(listed.size());
      for (uint64_t key : listed) set.insert(key);
      std::vector<uint64_t>().swap(listed);
      built = true;
    }
    return set;
  }
};

struct OpenBlock {
  uint64_t key;
  // The entity whose body the block is (chained with the blocks around it):
  // a member is known by its name within its owner, so that `nmi_count` of
  // one structure is not taken for `nmi_count` of another.
  uint64_t owner;
  bool written;
};

// The lines a re-reading left out that a later new line may need, in the
// order they are written. Their texts stand one after another in one buffer
// (most re-read lines are dropped: a string each was an allocation each), so
// that they are written with one call when a new line needs them.
class PendingLines {
 public:
  bool empty() const { return lines_.empty(); }
  bool last_is_entity() const { return !lines_.empty() && lines_.back().entity; }
  void push(std::string_view line, bool entity) {
    lines_.push_back({text_.size(), entity});
    text_.append(line);
  }
  // The last line's text becomes `line`.
  void replace_last(std::string_view line) {
    text_.resize(lines_.back().start);
    text_.append(line);
  }
  // Adds `line` to the last line's text.
  void extend_last(std::string_view line) { text_.append(line); }
  void pop() {
    text_.resize(lines_.back().start);
    lines_.pop_back();
  }
  void clear() {
    text_.clear();
    lines_.clear();
  }
  std::string_view text() const { return text_; }

 private:
  struct Line {
    size_t start;
    bool entity;
  };
  std::string text_;
  std::vector<Line> lines_;
};

struct FilterState {
  std::unordered_map<const filedef*, FileKeys> keys;  // per file, for the whole run
  const filedef* cached_file = nullptr;
  FileKeys* cached = nullptr;
  std::vector<OpenBlock> blocks;  // blocks open in the current section
  uint64_t last_entity = 0;       // the key of the last entity record
  uint64_t last_named = 0;        // the scoped name key of the last entity record
  PendingLines pending;              // re-reading: lines left out that a new line may need
  std::vector<uint64_t> added;       // re-reading: keys of the new lines written
  // re-reading: the last entity record names an entity this file wrote
  // before; the attributes and links that follow it add nothing
  bool known_entity = false;
  const filedef* added_file = nullptr;
  bool bypass = false;
};

FilterState filter;

uint64_t mix(uint64_t h, uint64_t v) { return vdb_key_mix(h, v); }
uint64_t text_hash(std::string_view text) { return vdb_line_hash(text); }

// The key of the entity an entity record names, within the owner of the
// innermost open block.
uint64_t entity_key(std::string_view line) {
  return vdb_entity_name_key(line, filter.blocks.empty() ? 0 : filter.blocks.back().owner);
}

}  // namespace

uint64_t vdb_key_mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// A 64-bit hash of a line, eight bytes a step (every record line passes
// here: the library's string hash was a tenth of the writer's time). Each
// step is invertible in the word it takes; the length goes in first, so
// that the zero bytes padding the last word tell nothing apart.
uint64_t vdb_line_hash(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = 0x9e3779b97f4a7c15ull ^ (n * 0xff51afd7ed558ccdull);
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    h = (h ^ word) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  // The last bytes: a line of eight bytes or more reads them as the end of
  // its last eight, shifted down to what a copy of the rest would give on
  // this little-endian platform, so that no copy of a variable length is
  // made for every line.
  uint64_t word = 0;
  if (n != 0 && text.size() >= 8) {
    std::memcpy(&word, p + n - 8, sizeof word);
    word >>= (8 - n) * 8;
  } else {
    std::memcpy(&word, p, n);
  }
  h = (h ^ word) * 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 29;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 32);
}

namespace {
// Where `c` first stands in `text`, else its size.
size_t position_of(std::string_view text, char c) {
  const void* at = std::memchr(text.data(), c, text.size());
  return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : text.size();
}
}  // namespace

// The key of the entity an entity record names, whatever its record form:
// a definition read again is written as an instance of itself ("Gv ./x"
// the first time, "Iv x" the next), at the same place.
uint64_t vdb_entity_name_key(std::string_view line, uint64_t owner) {
  std::string_view rest(line);
  if (rest.size() < 3) return 1;
  char type = rest[1];
  rest.remove_prefix(3);
  bool quoted = !rest.empty() && rest[0] == '"';
  if (quoted) rest.remove_prefix(1);
  // The name ends at its closing quote, else at a blank or the line's end
  // (one search for each character: find_first_of asks memchr about every
  // character of the name, and a loop over them was a tenth of the filter).
  rest = rest.substr(0, position_of(rest, quoted ? '"' : ' '));
  if (!quoted) rest = rest.substr(0, position_of(rest, '\n'));
  for (const char* prefix : {"./", "|/"})
    if (rest.substr(0, 2) == prefix) rest.remove_prefix(2);
  uint64_t key = vdb_key_mix(vdb_line_hash(rest), static_cast<unsigned char>(type) + 0x5a5a0000ull);
  if (owner != 0) key = vdb_key_mix(key, owner);
  return key == 0 ? 1 : key;
}

namespace {

// The owner of a block the current line opens: the entity just named for a
// body that follows its record, else the owner around it.
uint64_t owner_of_new_block(VdbLine kind) {
  if (kind == VdbLine::dependent_block) return filter.last_named;
  return filter.blocks.empty() ? 0 : filter.blocks.back().owner;
}

// The map is looked up only when the file changes (every line asks).
[[gnu::noinline]] FileKeys* keys_of_other(const filedef* file) {
  filter.cached_file = file;
  filter.cached = &filter.keys[file];
  return filter.cached;
}
inline FileKeys* keys_of(const filedef* file) {
  if (file == filter.cached_file) return filter.cached;
  return file ? keys_of_other(file) : nullptr;
}

void write(std::string_view line) { fwrite_unlocked(line.data(), 1, line.size(), gen.vdb); }

// A new line of a re-reading: its section opens, then the entry of a file
// whose database is loaded later that an entity record's name lies under
// (gen_reread_entry), then the lines it needs. Out of line: most lines of a
// re-reading are not new.
[[gnu::noinline]] void write_new(std::string_view given, bool record) {
  std::string line(given);  // the record writers' buffer, which the reopen's lines reuse
  if (gen.replay_unopened) gen_reopen_now();
  if (gen.reopen) {
    // The reopen writes section lines, which start the section's context
    // afresh: this one's is kept.
    PendingLines pending = std::move(filter.pending);
    std::vector<OpenBlock> blocks = filter.blocks;
    uint64_t last_entity = filter.last_entity;
    uint64_t last_named = filter.last_named;
    gen_reopen_now();
    filter.pending = std::move(pending);
    filter.blocks = std::move(blocks);
    filter.last_entity = last_entity;
    filter.last_named = last_named;
  }
  if (!gen.vdb) return;
  if (record) gen_reread_entry(line);
  if (!filter.pending.empty()) write(filter.pending.text());
  filter.pending.clear();
  for (OpenBlock& b : filter.blocks) b.written = true;
  write(line);
}

void close_block(std::string_view line) {
  if (filter.blocks.empty()) {
    write(line);
    return;
  }
  OpenBlock block = filter.blocks.back();
  filter.blocks.pop_back();
  filter.last_entity = 0;
  filter.last_named = 0;
  if (gen.replay) {
    if (filter.pending.last_is_entity()) filter.pending.pop();
    if (!block.written) {
      filter.pending.pop();
      return;
    }
  }
  write(line);
}

void merge_added() {
  if (filter.added_file) {
    FileKeys* keys = keys_of(filter.added_file);
    for (uint64_t key : filter.added) keys->add(key);
  }
  filter.added.clear();
  filter.added_file = nullptr;
}

}  // namespace

void vdb_emit(VdbLine kind, std::string_view line) {
  if (!gen.vdb) return;
  if (kind == VdbLine::entity || kind == VdbLine::section) gen.entity_after_head = true;
  if (filter.bypass) {
    write(line);
    return;
  }
  if (kind != VdbLine::dependent && kind != VdbLine::entity) filter.known_entity = false;
  if (kind == VdbLine::section) {
    filter.blocks.clear();
    filter.last_entity = 0;
    filter.last_named = 0;
    filter.pending.clear();
    write(line);
    return;
  }
  if (kind == VdbLine::block_close) {
    close_block(line);
    return;
  }
  // An attribute or link of an entity the re-read file wrote before adds
  // nothing and leaves the context as it is: dropped before its key is made.
  if (kind == VdbLine::dependent && filter.known_entity && gen.replay && gen.curfile && line[0] != '^') return;
  uint64_t key = mix(text_hash(line), filter.blocks.empty() ? 0 : filter.blocks.back().key);
  bool dependent = kind == VdbLine::dependent || kind == VdbLine::dependent_block;
  if (dependent) key = mix(key, filter.last_entity);
  if (key == 0) key = 1;
  bool opens = kind == VdbLine::block_open || kind == VdbLine::dependent_block;
  if (kind == VdbLine::entity) filter.last_entity = key;
  bool record = kind == VdbLine::entity && line[0] != 'E';
  FileKeys* file_keys = keys_of(gen.curfile);
  uint64_t named = 0;
  if (record && file_keys) named = entity_key(line);
  if (kind == VdbLine::entity) filter.last_named = named;
  uint64_t owner = opens ? owner_of_new_block(kind) : 0;
  if (!gen.replay || !file_keys) {
    if (file_keys) {
      file_keys->add(key);
      if (record) file_keys->add(named);
    }
    if (opens) filter.blocks.push_back({key, owner, true});
    write(line);
    return;
  }
  LineKeys* keys = &file_keys->lookup();
  if (kind == VdbLine::entity) filter.known_entity = record && keys->contains(named);
  if ((kind == VdbLine::entity && filter.known_entity) || keys->contains(key)) {
    if (kind == VdbLine::entity && filter.pending.last_is_entity())
      filter.pending.replace_last(line);
    else if (kind == VdbLine::entity || opens)
      filter.pending.push(line, kind == VdbLine::entity);
    else if (line == "^\n" && filter.pending.last_is_entity())
      // The line that makes the entity the container goes with it: a new
      // line in its body ("{^") would otherwise open the block of whatever
      // the loader last made the container.
      filter.pending.extend_last(line);
    if (opens) filter.blocks.push_back({key, owner, false});
    return;
  }
  if (kind == VdbLine::entity && filter.pending.last_is_entity()) filter.pending.pop();
  write_new(line, record);
  filter.added_file = gen.curfile;
  filter.added.push_back(key);
  if (record) filter.added.push_back(named);
  if (opens) filter.blocks.push_back({key, owner, true});
}

void vdb_filter_switch() {
  merge_added();
  filter.known_entity = false;
  filter.blocks.clear();
  filter.last_entity = 0;
  filter.last_named = 0;
  filter.pending.clear();
  gen.replay = gen.curfile && !gen.replay_files.empty() && gen.replay_files.back() == gen.curfile;
}

void vdb_filter_reset() {
  vdb_filter_switch();
  filter.keys.clear();
  filter.cached_file = nullptr;
  filter.cached = nullptr;
}

void vdb_filter_bypass(bool on) { filter.bypass = on; }
