// Merging a header's database into the one an earlier run left in the
// directory.
//
// Every run writes the databases of the files it reads in full, under
// temporary names. A header read by the compilations of several runs into
// one directory (one process per source, as make and xargs start them) has a
// database already when a later run ends: that run's reading is merged into
// it instead of replacing it, as one run reading the header again would
// (reread_filter.cpp): a line of the later reading that the database holds
// already, in the same context, is left out; a line it does not hold is
// appended, after the lines it needs (the record of the entity it belongs
// to, the blocks it stands in, the reopened file section around it). So a
// header read in two forms (another macro defined, another guard first)
// keeps what each form defines, and no run loses what another wrote.
//
// Both sides are read back from their text, so each line gets its key by the
// same rules on both: what a line is to the reader (an entity record, a line
// that uses the previous entity, a block, a section line) is told by its
// first characters, as the record writers chose it (vdb_records.cpp).
//
// A cross-reference to the section of a file whose database is loaded after
// the merged one (an include the later reading met first, as define_trace.h
// includes trace_events.h only under CREATE_TRACE_POINTS) is not appended:
// the section does not exist yet where the merged database is loaded; the
// include link still names the file, as a reading again in one run leaves
// it.
//
// In the same way, an appended entity record named under a file whose
// database is loaded after the merged one (a typedef that another header
// defined first under the same include guard, in the later run's order of
// includes) would have no container there: the file's directory-data records
// and those of its directory chain go before it, unless a part of the
// database holds them already.
//
// The merges of the runs into one directory take their turns under a lock on
// the directory (gen_rename_databases), so that runs started at once give the
// databases of the same runs one after another, in the order of their turns.
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "reread_filter.h"
#include "vdb_records.h"
#include "writer_state.h"

namespace {

enum class Kind { header, top_section, file_block, bar, close, entity, dependent, plain, block_open, dependent_block };

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The operand at the start of `rest` (quoted or up to a blank), removed from
// it.
std::string_view next_operand(std::string_view& rest) {
  size_t end = 0;
  std::string_view operand;
  if (!rest.empty() && rest[0] == '"') {
    end = rest.find('"', 1);
    end = end == std::string_view::npos ? rest.size() : end + 1;
  } else {
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\n') end++;
  }
  operand = rest.substr(0, end);
  rest.remove_prefix(end);
  while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  return operand;
}

// A link whose source or target is the previous entity ("@") depends on it.
bool names_previous_entity(std::string_view line) {
  std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
  std::string_view source = next_operand(rest);
  std::string_view target = next_operand(rest);
  return source == "@" || target == "@";
}

Kind classify(std::string_view line) {
  switch (line[0]) {
    case '#':
      return starts_with(line, "# VDB File") ? Kind::header : Kind::plain;
    case '<':
      return Kind::top_section;
    case '{':
      if (starts_with(line, "{/#root")) return Kind::file_block;
      return line == "{@\n" || line == "{^\n" ? Kind::dependent_block : Kind::block_open;
    case '|':
      return line == "|\n" ? Kind::bar : Kind::plain;
    case '}':
      return Kind::close;
    case 'G':
    case 'C':
    case 'I':
    case 'E':
      return Kind::entity;
    case '^':
    case 'S':
    case 'M':
      return Kind::dependent;
    case 'L':
      return names_previous_entity(line) ? Kind::dependent : Kind::plain;
    default:
      return Kind::plain;
  }
}

struct Block {
  uint64_t key;
  uint64_t owner;
  bool written;
};

struct Pending {
  std::string text;
  bool entity;
};

// The lines of the database first (`seed`), then those of the later reading
// (`merge`), which collects the lines to append in `appended`.
class Merge {
 public:
  Merge(const std::function<bool(std::string_view)>& later_section,
        const std::function<std::string(std::string_view)>& entry_of)
      : later_section_(later_section), entry_of_(entry_of) {}
  void seed(std::string_view text) { each_line(text, false); }
  void merge(std::string_view text) { each_line(text, true); }
  const std::string& appended() const { return appended_; }

 private:
  void each_line(std::string_view text, bool merging) {
    merging_ = merging;
    restart();
    file_block_ = {};
    while (!text.empty()) {
      size_t end = text.find('\n');
      size_t length = end == std::string_view::npos ? text.size() : end + 1;
      std::string line(text.substr(0, length));
      if (line.back() != '\n') line += '\n';
      text.remove_prefix(length);
      if (line.size() > 1) take(line);
    }
    restart();
  }

  // A file switch: the context starts afresh, and the lines this reading
  // added count from now on.
  void restart() {
    for (uint64_t key : added_) known_.insert(key);
    added_.clear();
    blocks_.clear();
    pending_.clear();
    last_entity_ = 0;
    last_named_ = 0;
    known_entity_ = false;
  }

  void take(const std::string& line) {
    Kind kind = classify(line);
    if (kind != Kind::dependent && kind != Kind::entity) known_entity_ = false;
    switch (kind) {
      case Kind::header:
        if (header_.empty()) header_ = line;
        restart();
        return;
      case Kind::top_section:
        restart();
        return;
      case Kind::file_block:
        restart();
        file_block_ = {true, false, line};
        return;
      case Kind::bar:
        if (file_block_.open && !file_block_.written) file_block_.text += line;
        blocks_.clear();
        pending_.clear();
        last_entity_ = 0;
        last_named_ = 0;
        return;
      case Kind::close:
        close(line);
        return;
      default:
        record(kind, line);
        return;
    }
  }

  void close(const std::string& line) {
    if (blocks_.empty()) {
      // The end of a reopened file section; a "}" that closes nothing here
      // is left out rather than close the database's own section.
      if (file_block_.open && file_block_.written && merging_) write(line);
      file_block_ = {};
      blocks_.clear();
      pending_.clear();
      last_entity_ = 0;
      last_named_ = 0;
      return;
    }
    Block block = blocks_.back();
    blocks_.pop_back();
    last_entity_ = 0;
    last_named_ = 0;
    if (merging_) {
      if (!pending_.empty() && pending_.back().entity) pending_.pop_back();
      if (!block.written) {
        if (!pending_.empty()) pending_.pop_back();
        return;
      }
      write(line);
    }
  }

  void record(Kind kind, const std::string& line) {
    uint64_t key = vdb_key_mix(vdb_line_hash(line), blocks_.empty() ? 0 : blocks_.back().key);
    bool dependent = kind == Kind::dependent || kind == Kind::dependent_block;
    if (dependent) key = vdb_key_mix(key, last_entity_);
    if (key == 0) key = 1;
    bool opens = kind == Kind::block_open || kind == Kind::dependent_block;
    if (kind == Kind::entity) last_entity_ = key;
    bool names_entity = kind == Kind::entity && line[0] != 'E';
    uint64_t owner_now = blocks_.empty() ? 0 : blocks_.back().owner;
    uint64_t named = names_entity ? vdb_entity_name_key(line, owner_now) : 0;
    if (kind == Kind::entity) last_named_ = named;
    uint64_t owner = !opens ? 0 : kind == Kind::dependent_block ? last_named_ : owner_now;
    if (names_entity) note_file_entry(line);
    if (!merging_) {
      known_.insert(key);
      if (names_entity) known_.insert(named);
      if (opens) blocks_.push_back({key, owner, true});
      return;
    }
    // As a re-reading in one run does: an entity the database holds gets no
    // further attributes or links, a known line is left out but kept at hand
    // for a new line that needs it.
    // The file's counters ("E|" and its "SL", "SK", "SC", "ST") are those of
    // its first reading, as a reading again in one run writes none.
    if (kind == Kind::entity) known_entity_ = line == "E|\n" || (names_entity && known_.count(named) != 0);
    if (kind == Kind::dependent && known_entity_ && line[0] != '^') return;
    if (known_.count(key) != 0 || (kind == Kind::entity && known_entity_)) {
      if (kind == Kind::entity && !pending_.empty() && pending_.back().entity)
        pending_.back().text = line;
      else if (kind == Kind::entity || opens)
        pending_.push_back({line, kind == Kind::entity});
      else if (line == "^\n" && !pending_.empty() && pending_.back().entity)
        pending_.back().text += line;
      if (opens) blocks_.push_back({key, owner, false});
      return;
    }
    if (line[0] == 'X' && later_section_(std::string_view(line).substr(1, line.size() - 2))) return;
    if (kind == Kind::entity && !pending_.empty() && pending_.back().entity) pending_.pop_back();
    write_new(line, names_entity);
    added_.push_back(key);
    if (names_entity) added_.push_back(named);
    if (opens) blocks_.push_back({key, owner, true});
  }

  void write_new(const std::string& line, bool names_entity) {
    if (file_block_.open && !file_block_.written) {
      write(file_block_.text);
      file_block_.written = true;
    }
    if (names_entity) write_entry_before(line);
    for (const Pending& p : pending_) write(p.text);
    pending_.clear();
    for (Block& b : blocks_) b.written = true;
    write(line);
  }

  // A directory-data record ("GH \"/#root/d/t.h\"") that either side holds:
  // its root name.
  void note_file_entry(const std::string& line) {
    std::string_view name = record_name(line);
    if (name.substr(0, 6) == "/#root") entries_.insert(std::string(name));
  }

  // The entry of the file an entity record's name lies under
  // ("I* \"/d/t.h/#pid*\" pid*": /d/t.h), when its database is loaded after
  // this one and neither side holds the entry yet.
  void write_entry_before(const std::string& line) {
    std::string_view name = record_name(line);
    if (name.size() < 2 || name[0] != '/' || name[1] == '#') return;
    for (size_t slash = name.find('/', 1); slash != std::string_view::npos; slash = name.find('/', slash + 1)) {
      std::string root = "/#root" + std::string(name.substr(0, slash));
      if (entries_.count(root) != 0 || !later_section_(root)) continue;
      std::string entry = entry_of_(name.substr(0, slash));
      if (entry.empty()) continue;
      write(entry);
      for (size_t at = 0; at < entry.size();) {
        size_t end = entry.find('\n', at);
        end = end == std::string::npos ? entry.size() : end + 1;
        std::string entry_line = entry.substr(at, end - at);
        if (classify(entry_line) == Kind::entity) note_file_entry(entry_line);
        at = end;
      }
      return;
    }
  }

  // The name an entity record gives, without its quotes.
  static std::string_view record_name(std::string_view line) {
    if (line.size() < 4) return {};
    std::string_view rest = line.substr(3);
    std::string_view name = next_operand(rest);
    if (name.size() >= 2 && name[0] == '"') name = name.substr(1, name.size() - 2);
    return name;
  }

  void write(const std::string& line) {
    // The appended part begins with a header line, as every opening of a
    // database for appending does.
    if (appended_.empty() && !header_.empty()) appended_ += header_;
    appended_ += line;
  }

  struct FileBlock {
    bool open = false;
    bool written = false;
    std::string text;  // its section line and bar line
  };

  const std::function<bool(std::string_view)>& later_section_;
  const std::function<std::string(std::string_view)>& entry_of_;
  std::unordered_set<std::string> entries_;  // root names of the files whose entries a side holds
  bool merging_ = false;
  std::unordered_set<uint64_t> known_;
  std::vector<uint64_t> added_;
  std::vector<Block> blocks_;
  std::vector<Pending> pending_;
  FileBlock file_block_;
  uint64_t last_entity_ = 0;
  uint64_t last_named_ = 0;
  bool known_entity_ = false;
  std::string header_;
  std::string appended_;
};

}  // namespace

std::string gen_merged_lines(std::string_view database, std::string_view reading,
                             const std::function<bool(std::string_view)>& later_section,
                             const std::function<std::string(std::string_view)>& entry_of) {
  Merge merge(later_section, entry_of);
  merge.seed(database);
  merge.merge(reading);
  return merge.appended();
}
