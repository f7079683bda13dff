// The symbol-table dump read back as comparable lines.
#include "symbol_dump.h"

#include <stdlib.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "spawn_program.h"

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The key is matched with a space before it and a colon after it, so "size" cannot match inside a
// longer key. In " size:3 qual:0)", "size" gives "3". A missing key gives "", the same as a key
// with an empty value.
std::string field(const std::string& line, const std::string& key) {
  size_t at = line.find(" " + key + ":");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  size_t end = line.find_first_of(" )", at);
  return line.substr(at, end - at);
}

struct Record {
  std::string kind, addr, name, text, rest;
  int indent = 0;
};

// The line must contain '(', whose column becomes the indent; dump_symbols passes only such lines.
Record parse_record(const std::string& line) {
  Record r;
  size_t open = line.find('(');
  r.indent = static_cast<int>(open);
  std::istringstream in(line.substr(open + 1));
  in >> r.kind >> r.addr;
  std::string rest;
  std::getline(in, rest);
  size_t first = rest.find_first_not_of(' ');
  // Exactly one leading space is kept: field() needs it to find the first key, and the pattern
  // below is anchored on it.
  r.rest = " " + (first == std::string::npos ? std::string() : rest.substr(first));
  static const std::regex quoted("^ \"([^\"]*)\"( \"([^\"]*)\")?");
  std::smatch m;
  if (std::regex_search(r.rest, m, quoted)) {
    r.name = m[1];
    r.text = m[3];
  }
  return r;
}

// One element of a type chain: its kind, its size for arrays, its
// qualifier, and for a rename the definition it names.
std::string chain_element(const Record& r, const std::map<std::string, std::string>& names) {
  std::string text = r.kind;
  if (r.kind == "array") text += "[" + field(r.rest, "size") + "]";
  if (r.kind == "struct" || r.kind == "union" || r.kind == "class") text += "(" + field(r.rest, "size") + ")";
  // A qualifier of "0" adds nothing, while a pointer with qual 1 reads "pointer/1".
  std::string q = field(r.rest, "qual");
  if (!q.empty() && q != "0") text += "/" + q;
  if (r.kind == "rename") {
    auto it = names.find(field(r.rest, "typeof"));
    text += " " + (it == names.end() ? std::string("?") : it->second);
  }
  return text;
}

}  // namespace

std::vector<std::string> SymbolDump::named(const std::string& name) const {
  std::vector<std::string> found;
  for (const std::string& l : lines) {
    size_t sp = l.find(' ');
    // The trailing space is part of the comparison, so looking for "ab" does not return the line
    // of "abc".
    if (sp != std::string::npos && l.compare(sp + 1, name.size() + 1, name + " ") == 0) found.push_back(l);
  }
  return found;
}

std::string SymbolDump::one(const std::string& kind, const std::string& name) const {
  for (const std::string& l : lines)
    if (l.rfind(kind + " " + name + " ", 0) == 0) return l;
  return "";
}

bool SymbolDump::has(const std::string& line) const {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// `files` needs at least one entry, as the first is the one analyzed; the others only have to be
// there for it to include.
SymbolDump dump_symbols(const std::vector<std::pair<std::string, std::string>>& files, const std::string& options) {
  char dir_template[] = "/tmp/velmor-decl-XXXXXX";
  std::string dir = mkdtemp(dir_template) ? dir_template : "/tmp";
  // Each temporary stream closes at the end of its statement, so the text is on disk before the
  // analyzer starts.
  for (const auto& f : files) std::ofstream(dir + "/" + f.first) << f.second;
  SymbolDump dump;
  dump.messages = run_in(dir, std::string(VELMOR_NOLK_BIN) + " -maint1 -o/dev/null " + options + " " + files[0].first);
  // The trace is read whole into memory here because the next line deletes its directory.
  std::istringstream trace(read_all(dir + "/vlmrnolk.trc"));
  run_in("/tmp", "rm -rf " + dir);

  // First pass: the scope and definition names by address.
  std::vector<std::string> lines;
  std::string line;
  bool in_dump = false;
  while (std::getline(trace, line)) {
    if (line.find("SYMBOL_TABLE DATABASE DUMP") != std::string::npos) {
      in_dump = line.find("END") == std::string::npos;
      continue;
    }
    if (in_dump && line.find('(') != std::string::npos) lines.push_back(line);
  }
  // Names are collected before any line is built, since a record may refer to an address that is
  // dumped further down.
  std::map<std::string, std::string> names;
  for (const std::string& l : lines) {
    Record r = parse_record(l);
    // Unnamed scopes and parameters are entered too, so a reference to one gives an empty name
    // rather than "?".
    if (!r.name.empty() || r.kind == "scope" || r.kind == "parameter") names[r.addr] = r.name;
  }
  // Second pass: each definition with its chain.
  for (size_t i = 0; i < lines.size(); ++i) {
    Record r = parse_record(lines[i]);
    // Indented records are elements of a type chain, which the inner loop below attaches to their
    // definition.
    if (r.indent != 0 || r.kind == "scope" || r.kind == "keyword" || r.kind == "macro") continue;
    std::string text = r.kind + " " + r.name;
    auto scope = names.find(field(r.rest, "defin"));
    // "-" stands for a zero owner address, "?" for an address that no collected record has.
    std::string in = field(r.rest, "defin") == "0" ? "-" : scope == names.end() ? "?" : scope->second;
    text += " in " + in + " flags:" + field(r.rest, "flags");
    std::string stcl = field(r.rest, "stcl");
    if (!stcl.empty()) text += " stcl:" + stcl;
    text += " qual:" + field(r.rest, "qual");
    std::string chain;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      Record c = parse_record(lines[j]);
      // The next unindented record of whatever kind ends the chain, including the kinds skipped
      // above.
      if (c.indent == 0) break;
      chain += (chain.empty() ? "" : " > ") + chain_element(c, names);
    }
    if (!chain.empty()) text += " : " + chain;
    dump.lines.push_back(text);
  }
  return dump;
}

SymbolDump dump_source(const std::string& text, const std::string& options, const std::string& name) {
  return dump_symbols({{name, text}}, options);
}
