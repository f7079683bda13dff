// Test support for the definition writer (see def_support.h).
#include "def_support.h"

#include <cstdlib>

#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "unique_aggr.h"
#include "writer_hooks.h"
#include "writer_state.h"

// Gives a test a fresh symbol table, default writer state and a simulated parser, and builds the
// symbol records the test hands to the writer. The writer asks for parser state through gen_hooks;
// here those hooks read fake_parser, so a test steers the writer by assigning its fields. Output
// goes to a memory stream, from which out() returns one piece at a time. The builders stack:
// base() makes a bare type record, pointer(), array() and the like attach a target to it, and
// def() and aggregate() place named definitions in scopes.
FakeParser fake_parser;

namespace {

// The hooks look at fake_parser when they are called, not when they are installed, so a field
// assigned in the middle of a test takes effect at the writer's next question.
void install_fake_parser() {
  gen_hooks.current_function = [] { return fake_parser.function; };
  gen_hooks.previous_function = [] { return fake_parser.previous; };
  gen_hooks.definition_context = [] { return fake_parser.context; };
  gen_hooks.definition_context_open = [] { return fake_parser.context ? 1 : 0; };
  gen_hooks.outer_class = [] { return fake_parser.outer; };
  gen_hooks.current_access = [] { return fake_parser.access; };
  gen_hooks.function_open = [] { return fake_parser.function ? 1 : 0; };
  gen_hooks.block_depth = [] { return fake_parser.block_depth; };
  gen_hooks.inline_aggregate = [] { return fake_parser.inline_aggregate; };
  gen_hooks.namespace_path = [] { return fake_parser.nspath.c_str(); };
  // A null path is stored as the empty string, because building a std::string from null is
  // undefined.
  gen_hooks.set_namespace_path = [](const char* p) { fake_parser.nspath = p ? p : ""; };
  gen_hooks.scope_path = [] { return fake_parser.cpath.c_str(); };
}

}  // namespace

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Resuming one character past the last hit counts overlapping matches: "aa" in "aaa" gives 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

void DefRecordsTest::SetUp() {
  WriterTest::SetUp();
  pool_release();
  st_init();
  unique_aggr_init();
  fake_parser = FakeParser{};
  install_fake_parser();
  gen_reset_class_guard();
  LanguageFlags = 0;
  opt_vars = opt_funcs = opt_types = opt_macs = opt_undefs = 1;
  opt_locals = opt_uaggr = opt_vuid = opt_fptronly = opt_mangle = opt_1prog = opt_mingen = opt_trkmem = 0;
  src = file("a.c");
  gen.compilation_file = src;
  gen.curfile = src;
  // The stream brings buffer_ and size_ up to date on a flush or close, so neither can be relied
  // on straight after a write.
  gen.vdb = open_memstream(&buffer_, &size_);
  lx_token.pos = SourcePos{src, 1, 0};
  lx_token.code = 0;
}

void DefRecordsTest::TearDown() {
  // The close has to come before the free, because fclose flushes into the buffer and may still
  // move it.
  if (gen.vdb) std::fclose(gen.vdb);
  std::free(buffer_);
  gen.vdb = nullptr;
  gen.curfile = nullptr;
  LanguageFlags = 0;
  opt_uaggr = opt_vuid = opt_fptronly = opt_locals = opt_trkmem = 0;
  opt_undefs = 1;
  WriterTest::TearDown();
}

std::string DefRecordsTest::out() {
  std::fflush(gen.vdb);
  // taken_ is an offset, not a pointer, because the buffer may be reallocated as the stream grows.
  std::string text(buffer_ + taken_, size_ - taken_);
  taken_ = size_;
  return text;
}

const char* DefRecordsTest::name(const char* text) { return text ? pool_strdup(text) : nullptr; }

SourcePos DefRecordsTest::at(int line, int column, filedef* f) const { return SourcePos{f ? f : src, line, column}; }

typedecl* DefRecordsTest::base(DefKind kind, int qual) {
  typedecl* t = st_add_typedecl(kind);
  t->qual = static_cast<signed char>(qual);
  return t;
}

typedecl* DefRecordsTest::pointer(symrec* to, int qual) {
  typedecl* t = base(DK_POINTER, qual);
  st_add_typeof(t, to);
  return t;
}

typedecl* DefRecordsTest::reference(symrec* to) {
  typedecl* t = base(DK_REFERENCE);
  st_add_typeof(t, to);
  return t;
}

typedecl* DefRecordsTest::array(symrec* element, int32_t size) {
  typedecl* t = base(DK_ARRAY);
  st_add_typeof(t, element);
  st_set_size(t, size);
  return t;
}

typedecl* DefRecordsTest::rename(symrec* to) {
  typedecl* t = base(DK_RENAME);
  st_add_typeof(t, to);
  return t;
}

typedecl* DefRecordsTest::functype(symrec* result, std::initializer_list<std::pair<const char*, symrec*>> params) {
  typedecl* t = base(DK_FUNCTYPE);
  st_add_typeof(t, result);
  scope* sc = st_add_scope(name("params"));
  // Closed at once so that it does not stay the current scope; the parameters still land in it
  // because sc is passed explicitly.
  st_close_scope();
  st_add_defof(nullptr, t, sc);
  for (const auto& p : params) {
    defn* d = st_add_defn_in_scope(DK_PARAMETER, name(p.first ? p.first : ""), sc);
    st_add_typeof(d, p.second);
  }
  return t;
}

defn* DefRecordsTest::def(DefKind kind, const char* text, symrec* type, SourcePos pos, scope* in) {
  defn* d = st_add_defn_in_scope(kind, name(text), in ? in : st_global_scope());
  if (type) st_add_typeof(d, type);
  st_set_pos(d, pos.file, pos.line, pos.column);
  return d;
}

defn* DefRecordsTest::aggregate(const char* text, DefKind kind,
                                std::initializer_list<std::pair<const char*, symrec*>> members, SourcePos pos) {
  defn* tag = def(DK_TAG, text, nullptr, pos);
  typedecl* t = base(kind);
  st_set_pos(t, pos.file, pos.line, pos.column);
  scope* sc = st_add_scope(name(text));
  st_close_scope();
  st_add_defof(tag, t, sc);
  tag->typeof = t;
  for (const auto& m : members) def(DK_STRUCTMEMB, m.first, m.second, pos, sc);
  return tag;
}
