// What the invocation's own sources declare, for on-demand imports, for the
// classes of a file's own package and for the member classes a class names
// before their declarations (see class_search.h).
//
// `import p.*;` finds the classes that any source named in the invocation
// declares in package p, whether that source is parsed before the importing
// one or after it; a class of p that a later source declares comes before
// an on-demand import's namesake; and a class names its member classes
// anywhere in its body. The driver notes the invocation's sources before the
// first is parsed; the first question reads each of them once with a small
// scanner that knows just enough Java to find a file's package, its
// top-level type declarations and their member types: blanks, comments
// (nested under -nestcom, as the token layer nests them), string, character
// and text-block literals, and the nesting of braces, parentheses and
// brackets. A name counts when it follows `class`, `interface` (so
// `@interface` too) or `enum` (not under -java4, where it is no keyword)
// outside every bracket but the bodies of the classes around it, and not
// after a '.' (`A.class` in an annotation's value is none). Records are not
// taken: the grammar declares none.
//
// The scanner offers nothing it is not sure the parser will declare. A file
// that cannot be read (or is no regular file), whose head (after comments
// and annotations, as in a package-info.java) holds no package declaration,
// whose package line is not a plain dotted name, or that holds a '#' outside
// comments and literals (no Java token has one; the token layer's
// directives, which could hide or make a declaration, do) offers nothing,
// and the import finds its classes as before: only once it is parsed. Names
// are kept as the token layer reads them, byte for byte (every byte from
// 0x80 is a name character there and here). Inside other brackets than the
// classes' bodies (methods' bodies, initializers) only the bytes that nest,
// open a comment or literal, or are '#' are looked at: reading java.base's
// 3,102 files (49 MB) this way takes about a tenth of a second (a few
// hundredths more since the classes' bodies are read for their members).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "class_search.h"
#include "diag.h"
#include "driver.h"
#include "run_state.h"
#include "trace_bits.h"

namespace jv {

namespace {

constexpr uint32_t kTraceImports = TR_GENERAL1 | TR_GENERAL | TR_JAVA;

// The state of the current invocation, replaced by every note.
struct InvocationSources {
  std::vector<std::string> files;  // the sources as the invocation names them
  bool read = false;               // `classes` filled from them
  // A package path ("a/b/") to the top-level classes its sources declare,
  // each once, in the order of the files and of their declarations.
  std::unordered_map<std::string, std::vector<std::string>> classes;
  // The same as "a/b/C", one entry a class.
  std::unordered_set<std::string> class_paths;
  // A class's path ("a/b/C", "a/b/C$D") to its member classes, each once.
  std::unordered_map<std::string, std::vector<std::string>> members;
  // A class's path to the names its extends and implements clauses give,
  // as written ("Base", "a.b.C", "Outer.Inner").
  std::unordered_map<std::string, std::vector<std::string>> bases;
  // A top-level class's path to the imports of its file ("a.b.C", "a.b.*").
  std::unordered_map<std::string, std::shared_ptr<const std::vector<std::string>>> imports;
};

InvocationSources own_sources;

// ---------------------------------------------------------------------------
// The scanner

enum class Tok { word, punct, literal, directive, end };

struct Token {
  Tok kind;
  std::string_view text;  // a word's bytes; a punctuator's one byte

  bool is(char c) const { return kind == Tok::punct && text[0] == c; }
  bool is(std::string_view word) const { return kind == Tok::word && text == word; }
  // A word that can be a name (a number is a word too).
  bool is_name() const { return kind == Tok::word && !(text[0] >= '0' && text[0] <= '9'); }
};

struct Scan {
  std::string_view text;  // followed by a NUL byte (see skip_body)
  size_t at;
  bool nested_comments;  // -nestcom
};

bool is_name_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool ahead(const Scan& s, std::string_view what) { return s.text.substr(s.at, what.size()) == what; }

// Past a block comment whose "/*" is at `at`; one left open ends the text.
void skip_block_comment(Scan& s) {
  if (!s.nested_comments) {
    // A comment's lines mostly begin with '*', and '/' is rare in them: the
    // search goes from one '/' to the next.
    const char* data = s.text.data();
    for (size_t at = s.at + 3; at < s.text.size(); at++) {
      const void* slash = std::memchr(data + at, '/', s.text.size() - at);
      if (slash == nullptr) break;
      at = static_cast<size_t>(static_cast<const char*>(slash) - data);
      if (data[at - 1] == '*') {
        s.at = at + 1;
        return;
      }
    }
    s.at = s.text.size();
    return;
  }
  int depth = 0;
  s.at += 2;
  while (s.at < s.text.size()) {
    if (ahead(s, "*/")) {
      s.at += 2;
      if (depth-- == 0) return;
    } else if (ahead(s, "/*")) {
      s.at += 2;
      depth++;
    } else {
      s.at++;
    }
  }
}

// Past a literal opened by `quote` at `at`: a text block ("""), a string or
// a character. A string or character left open ends with its line.
void skip_literal(Scan& s, char quote) {
  const bool block = quote == '"' && ahead(s, "\"\"\"");
  s.at += block ? 3 : 1;
  // The bytes that can end it or escape one; the span stops at a NUL byte
  // too, which inside the text is passed over.
  const char stops[] = {quote, '\\', block ? '\0' : '\n', '\0'};
  const char* data = s.text.data();
  while (s.at < s.text.size()) {
    s.at += std::strcspn(data + s.at, stops);
    if (s.at >= s.text.size()) break;
    const char c = data[s.at];
    if (c == '\\') {
      s.at += 2;
    } else if (c == quote && (!block || ahead(s, "\"\"\""))) {
      s.at += block ? 3 : 1;
      return;
    } else if (c == '\n') {
      return;
    } else {
      s.at++;
    }
  }
  if (s.at > s.text.size()) s.at = s.text.size();
}

// Past a comment that begins at `at`, if one does.
bool skip_comment(Scan& s) {
  if (ahead(s, "/*")) {
    skip_block_comment(s);
    return true;
  }
  if (!ahead(s, "//")) return false;
  size_t end = s.text.find('\n', s.at);
  s.at = end == std::string_view::npos ? s.text.size() : end;
  return true;
}

Token next_token(Scan& s) {
  while (s.at < s.text.size()) {
    char c = s.text[s.at];
    if (c == '\n' || is_blank(c)) {
      s.at++;
    } else if (c != '/' || !skip_comment(s)) {
      break;
    }
  }
  if (s.at >= s.text.size()) return Token{Tok::end, {}};
  size_t start = s.at;
  char c = s.text[start];
  // No Java token holds '#': the token layer's directives do.
  if (c == '#') return Token{Tok::directive, s.text.substr(start, 1)};
  if (c == '"' || c == '\'') {
    skip_literal(s, c);
    return Token{Tok::literal, s.text.substr(start, s.at - start)};
  }
  if (is_name_byte(static_cast<unsigned char>(c))) {
    while (s.at < s.text.size() && is_name_byte(static_cast<unsigned char>(s.text[s.at]))) s.at++;
    return Token{Tok::word, s.text.substr(start, s.at - start)};
  }
  s.at++;
  return Token{Tok::punct, s.text.substr(start, 1)};
}

// Inside braces, parentheses or brackets only these bytes matter: the
// nesting, what opens a comment or a literal, and '#'. The names and
// operators between them are passed at once (most of a file is bodies),
// with the C library's span of bytes, which stops at a NUL byte too: the
// text ends with one, and one inside it is passed over. The nesting is
// followed here too, so that the scanner's tokens are made only for the
// text outside every bracket: the body, whose opening bracket is just
// passed, ends with its closing one, at a '#' (left for the scanner) or at
// the end of the text.
constexpr char kBodyBytes[] = "{}()[]\"'/#";

void skip_body(Scan& s) {
  int depth = 1;
  const char* data = s.text.data();
  while (s.at < s.text.size()) {
    s.at += std::strcspn(data + s.at, kBodyBytes);
    if (s.at >= s.text.size()) return;
    switch (data[s.at]) {
      case '\0':
        s.at++;
        break;
      case '{':
      case '(':
      case '[':
        ++depth;
        s.at++;
        break;
      case '}':
      case ')':
      case ']':
        s.at++;
        if (--depth == 0) return;
        break;
      case '"':
      case '\'':
        skip_literal(s, data[s.at]);
        break;
      case '/':
        if (!skip_comment(s)) s.at++;
        break;
      default:  // '#'
        return;
    }
  }
}

// ---------------------------------------------------------------------------
// A file's package and top-level classes

// What one source declares; `usable` false when it offers nothing.
struct SourceDeclarations {
  bool usable = false;
  std::string package;  // "a/b/"
  std::vector<std::string_view> classes;
  // The member classes of each class: its path in the file ("C", "C$D")
  // and the member's name.
  std::vector<std::pair<std::string, std::string>> members;
  // The bases each class names: its path in the file and a name as written.
  std::vector<std::pair<std::string, std::string>> bases;
  // The file's single-type and on-demand imports ("a.b.C", "a.b.*"), not
  // the static ones.
  std::vector<std::string> imports;
};

// Past the parenthesized arguments of an annotation: `t` is the token after
// its name; answers the token after them.
Token skip_arguments(Scan& s, Token t) {
  if (!t.is('(')) return t;
  for (int depth = 1; depth > 0;) {
    t = next_token(s);
    if (t.kind == Tok::end || t.kind == Tok::directive) return t;
    if (t.is('(')) depth++;
    if (t.is(')')) depth--;
  }
  return next_token(s);
}

// The head: annotations, then `package a.b;`. The package path in
// `*package`; false when the head holds no such declaration.
bool read_package(Scan& s, std::string* package) {
  Token t = next_token(s);
  while (t.is('@')) {
    t = next_token(s);
    if (!t.is_name() || t.is("interface")) return false;  // an annotation type: no package line
    for (t = next_token(s); t.is('.'); t = next_token(s)) {
      t = next_token(s);
      if (!t.is_name()) return false;
    }
    t = skip_arguments(s, t);
  }
  if (!t.is("package")) return false;
  for (;;) {
    t = next_token(s);
    if (!t.is_name()) return false;
    package->append(t.text);
    *package += '/';
    t = next_token(s);
    if (t.is(';')) return true;
    if (!t.is('.')) return false;
  }
}

// An import declaration, `import` read: its dotted name (with ".*" for an
// on-demand import) up to the ';', noted unless it is static. False at a
// directive.
bool read_import(Scan& s, SourceDeclarations* found) {
  std::string name;
  bool is_static = false;
  for (Token t = next_token(s); t.kind != Tok::end; t = next_token(s)) {
    if (t.kind == Tok::directive) return false;
    if (t.is(';')) break;
    if (name.empty() && t.is("static"))
      is_static = true;
    else if (t.is_name() || t.is('.') || t.is('*'))
      name.append(t.text);
    else
      return true;  // not a plain name: nothing noted
  }
  if (!is_static && !name.empty()) found->imports.push_back(std::move(name));
  return true;
}

// The names of a class's extends and implements clauses, read token by
// token between the class's name and its body: dotted names outside the
// angle brackets of type parameters and arguments, annotations left out.
struct BaseClause {
  bool in_clause = false;  // after `extends` or `implements` of the class
  int angles = 0;
  bool annotation = false;  // a '@' before: the next name is its type
  bool skipping = false;    // reading an annotation's name
  std::string current;

  void start() { *this = BaseClause{}; }
  void flush(const std::string& owner, SourceDeclarations* found) {
    if (!current.empty()) found->bases.emplace_back(owner, current);
    current.clear();
  }
  void take(const Token& t, const Token& before, const std::string& owner, SourceDeclarations* found) {
    if (t.is('<')) {
      angles++;
    } else if (t.is('>')) {
      if (angles > 0) angles--;
    } else if (angles > 0) {
      return;
    } else if (t.is("extends") || t.is("implements")) {
      flush(owner, found);
      in_clause = true;
    } else if (!in_clause) {
      return;
    } else if (t.is('@')) {
      flush(owner, found);
      annotation = true;
    } else if (t.is_name()) {
      if (before.is('.')) {
        if (!skipping && !current.empty()) current.append(".").append(t.text);
        return;
      }
      flush(owner, found);
      skipping = annotation;
      annotation = false;
      if (!skipping) current = std::string(t.text);
    } else if (!t.is('.')) {
      flush(owner, found);
    }
  }
};

bool declares_type(const Token& t) {
  return t.is("class") || t.is("interface") || (t.is("enum") && (JavaLevel & 0x4000) != 0);
}

// The declarations of one level: the file's top level (`outer` empty) or
// the body of the class `outer` ("C", "C$D"), up to its closing brace. A
// class's body is read in turn, for its member classes; every other
// bracket (a method's body, an initializer, an enum constant's body, an
// annotation's arguments) is passed over. False at a directive.
bool read_level(Scan& s, const std::string& outer, SourceDeclarations* found) {
  bool name_next = false;   // a `class`, `interface` or `enum` before
  std::string_view named;   // the class whose body the next '{' opens
  BaseClause clause;        // the named class's bases
  Token before{Tok::punct, ";"};
  auto path_of = [&outer](std::string_view name) {
    return outer.empty() ? std::string(name) : outer + "$" + std::string(name);
  };
  for (Token t = next_token(s); t.kind != Tok::end; before = t, t = next_token(s)) {
    if (t.kind == Tok::directive) return false;
    if (!outer.empty() && t.is('}')) return true;
    if (outer.empty() && named.empty() && t.is("import") && !before.is('.')) {
      if (!read_import(s, found)) return false;
      t = Token{Tok::punct, ";"};
      continue;
    }
    if (!named.empty() && !t.is('{')) clause.take(t, before, path_of(named), found);
    if (name_next && t.is_name()) {
      named = t.text;
      clause.start();
      if (outer.empty())
        found->classes.push_back(t.text);
      else
        found->members.emplace_back(outer, std::string(t.text));
    }
    name_next = !before.is('.') && declares_type(t);
    if (t.is(';')) named = {};
    if (t.is('{') && !named.empty()) {
      std::string inner = path_of(named);
      clause.flush(inner, found);
      named = {};
      if (!read_level(s, inner, found)) return false;
      t = Token{Tok::punct, "}"};
    } else if (t.is('{') || t.is('(') || t.is('[')) {
      skip_body(s);
      // What follows a body is read as after its closing bracket (a '#'
      // that ended it is read next, and ends the file's reading).
      t = Token{Tok::punct, "}"};
    }
  }
  return true;
}

SourceDeclarations read_declarations(std::string_view text) {
  SourceDeclarations found;
  // The token layer passes a UTF-8 byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Scan s{text, 0, glbOpt.nestcom};
  if (!read_package(s, &found.package)) return found;
  found.usable = read_level(s, std::string(), &found);
  return found;
}

// A file's bytes and a NUL byte after them, in a buffer kept from file to
// file (not cleared: the read fills what is used).
struct FileText {
  std::unique_ptr<char[]> bytes;
  size_t capacity = 0;
  size_t size = 0;
  std::string_view text() const { return std::string_view(bytes.get(), size); }
};

// Only a regular file is read: a FIFO named as a source would give its
// text to this read and leave the token layer waiting for a writer (the
// open does not wait for one). Four system calls a file: every source of
// the invocation is read here.
bool read_whole_file(const std::string& name, FileText* text) {
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  const auto want = ok ? static_cast<size_t>(status.st_size) : 0;
  if (ok && want + 1 > text->capacity) {
    text->bytes.reset(new char[want + 1]);
    text->capacity = want + 1;
  }
  // A file that shrank meanwhile is read as far as it goes.
  text->size = 0;
  while (ok && text->size < want) {
    const ssize_t got = read(fd, text->bytes.get() + text->size, want - text->size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    text->size += static_cast<size_t>(got);
  }
  if (ok) text->bytes[text->size] = '\0';
  close(fd);
  return ok;
}

void read_own_sources() {
  own_sources.read = true;
  std::unordered_map<std::string, std::unordered_set<std::string>> seen;
  FileText text;
  for (const std::string& file : own_sources.files) {
    if (!read_whole_file(file, &text)) continue;  // the token layer reports it
    SourceDeclarations found = read_declarations(text.text());
    if (!found.usable) continue;
    std::vector<std::string>& classes = own_sources.classes[found.package];
    for (std::string_view name : found.classes) {
      if (!seen[found.package].emplace(name).second) continue;
      classes.emplace_back(name);
      own_sources.class_paths.insert(found.package + classes.back());
      if (tr(kTraceImports))
        trace_line("own source %s declares %s%s", file.c_str(), found.package.c_str(), classes.back().c_str());
    }
    for (const auto& [outer, name] : found.members) {
      std::vector<std::string>& members = own_sources.members[found.package + outer];
      bool known = false;
      for (const std::string& m : members) known = known || m == name;
      if (!known) members.emplace_back(name);
    }
    // A class declared twice keeps the bases and imports of its first file.
    std::unordered_map<std::string, std::vector<std::string>> bases;
    for (const auto& [owner, name] : found.bases) bases[found.package + owner].push_back(name);
    for (auto& [path, names] : bases) own_sources.bases.emplace(path, std::move(names));
    auto imports = std::make_shared<const std::vector<std::string>>(std::move(found.imports));
    for (std::string_view name : found.classes) own_sources.imports.emplace(found.package + std::string(name), imports);
  }
}

}  // namespace

void jav_note_invocation_sources(const FileArg* files, int count) {
  own_sources = InvocationSources{};
  for (int i = 0; i < count; i++)
    if (files[i].kind == 'J' && files[i].name) own_sources.files.emplace_back(files[i].name);
}

const std::vector<std::string>* jav_own_source_classes(const std::string& package_path) {
  if (!own_sources.read) read_own_sources();
  auto found = own_sources.classes.find(package_path);
  return found == own_sources.classes.end() ? nullptr : &found->second;
}

bool jav_own_source_declares(const std::string& class_path) {
  if (!own_sources.read) read_own_sources();
  return own_sources.class_paths.count(class_path) != 0;
}

const std::vector<std::string>* jav_own_class_bases(const std::string& class_path) {
  if (!own_sources.read) read_own_sources();
  auto found = own_sources.bases.find(class_path);
  return found == own_sources.bases.end() ? nullptr : &found->second;
}

const std::vector<std::string>* jav_own_class_imports(const std::string& class_path) {
  if (!own_sources.read) read_own_sources();
  auto found = own_sources.imports.find(class_path.substr(0, class_path.find('$')));
  return found == own_sources.imports.end() ? nullptr : found->second.get();
}

const std::vector<std::string>* jav_own_member_classes(const std::string& class_path) {
  if (!own_sources.read) read_own_sources();
  auto found = own_sources.members.find(class_path);
  return found == own_sources.members.end() ? nullptr : &found->second;
}

}  // namespace jv
