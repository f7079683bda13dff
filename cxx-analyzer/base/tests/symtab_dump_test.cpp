// The symbol-table dump of a small table against a golden file, and the
// end-of-compilation statistics.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "symtab_fixture.h"

namespace {

// Addresses differ from run to run: each distinct address becomes A1, A2, ...
// in order of first appearance, so the golden file still shows which record
// points to which. A null address prints as 0 and stays.
std::string mask_addresses(const std::string& text) {
  static const std::regex address("\\b[0-9a-f]{6,}\\b");
  std::map<std::string, int> seen;
  std::string out;
  auto begin = std::sregex_iterator(text.begin(), text.end(), address);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    out.append(text, last, it->position() - last);
    auto found = seen.emplace(it->str(), int(seen.size()) + 1).first;
    out += "A" + std::to_string(found->second);
    last = it->position() + it->length();
  }
  out.append(text, last, std::string::npos);
  return out;
}

std::string read_file(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using SymtabDump = SymtabTest;

// A file-level variable, a function with a parameter, a struct with two
// members and a typedef of it, a derived class, an enum, and a macro.
void build_small_table() {
  typedecl* int_type = st_add_typedecl(DK_INT);

  defn* counter = st_add_defn(DK_VARIABLE, "counter");
  counter->typeof = int_type;
  counter->stcl = 2;
  st_set_pos(counter, nullptr, 3, 4);

  typedecl* fn_type = st_add_typedecl(DK_FUNCTYPE);
  st_add_typeof(fn_type, int_type);
  defn* f = st_add_defn(DK_FUNCTION, "f");
  f->typeof = fn_type;
  st_set_pos(f, nullptr, 5, 4);
  st_add_defof(f, fn_type, st_add_scope("f"));
  defn* n = st_add_defn(DK_PARAMETER, "n");
  n->typeof = int_type;
  st_set_pos(n, nullptr, 5, 10);
  st_close_scope();

  typedecl* point = st_add_typedecl(DK_STRUCT);
  defn* tag = st_add_defn(DK_TAG, "point");
  tag->typeof = point;
  st_set_pos(tag, nullptr, 8, 7);
  st_add_defof(tag, point, st_add_scope("point"));
  st_add_defn(DK_STRUCTMEMB, "x")->typeof = int_type;
  defn* y = st_add_defn(DK_STRUCTMEMB, "y");
  y->typeof = int_type;
  y->bitfield = 3;
  st_close_scope();
  st_set_size(point, 8);

  typedecl* rename = st_add_typedecl(DK_RENAME);
  st_add_typeof(rename, tag);
  defn* td = st_add_defn(DK_TYPEDEF, "point_t");
  td->typeof = rename;
  td->text = pool_strdup("#point");

  scope* derived = st_add_scope("derived");
  st_close_scope();
  st_add_derivedfrom(derived, st_get_defof(point));

  // An enum and its tag refer to each other.
  typedecl* color = st_add_typedecl(DK_ENUM);
  defn* color_tag = st_add_defn(DK_TAG, "color");
  color_tag->typeof = color;
  st_add_typeof(color, color_tag);
  defn* red = st_add_defn(DK_ENUMMEMB, "red");
  red->typeof = color;
  st_add_members(color, red);

  defn* m = st_add_macro("LIMIT");
  m->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
  m->body->text = pool_strdup("10");
}

TEST_F(SymtabDump, SmallTableMatchesGolden) {
  build_small_table();
  MaintMask = 1u << 2;  // switched off while the dump runs: no trace lines inside
  st_dump();
  EXPECT_EQ(MaintMask, 1u << 2);
  std::string got = mask_addresses(trace_text());
  std::string want = read_file("tests/fixtures/st_dump.golden");
  if (const char* regen = std::getenv("VELMOR_REGENERATE_GOLDEN"); regen && *regen) {
    std::ofstream("tests/fixtures/st_dump.golden") << got;
    GTEST_SKIP() << "golden file rewritten";
  }
  EXPECT_EQ(got, want);
}

TEST_F(SymtabDump, NullRecordAndDepthLimit) {
  st_dump_defn(nullptr, 2);
  for (int i = 0; i < 12; ++i) st_add_scope("nested");
  st_dump_scope(st_global_scope(), 0, 6);
  std::string text = trace_text();
  EXPECT_EQ(text.substr(0, 7), "  NULL\n");
  // Indents 0, 3 and 6 are written; the limit stops at indent 6.
  EXPECT_NE(text.find("\n      (scope"), std::string::npos);
  EXPECT_EQ(text.find("\n         (scope"), std::string::npos);
}

TEST_F(SymtabDump, FinalStatisticsKeepTheirOwnFileName) {
  glbStatistics = AnalysisStatistics{};
  for (const char* name : {"a", "b", "c"}) st_add_defn(DK_VARIABLE, name);

  st_final("quiet.c");  // without trace bit 3 or 28 nothing is counted
  EXPECT_EQ(glbStatistics.total_symbols, 0);

  MaintMask = 1u << 28;
  char* name = xstrdup("first.c");
  st_final(name);
  std::memset(name, 'X', std::strlen(name));
  xfree(name);
  EXPECT_EQ(glbStatistics.total_symbols, 3);
  EXPECT_EQ(glbStatistics.max_symbols, 3);
  ASSERT_NE(glbStatistics.max_symbols_file, nullptr);
  EXPECT_STREQ(glbStatistics.max_symbols_file, "first.c");
  EXPECT_EQ(glbStatistics.max_hash_length, 1);
  EXPECT_STREQ(glbStatistics.max_hash_file, "first.c");
  EXPECT_EQ(trace_text(), "") << "the statistics line needs trace bit 2 or 3";

  MaintMask = 1u << 3;
  st_final("second.c");  // not more symbols: the maximum stays
  EXPECT_EQ(glbStatistics.total_symbols, 6);
  EXPECT_STREQ(glbStatistics.max_symbols_file, "first.c");
  EXPECT_NE(trace_text().find("TRACE:ST Stats: global scope len 3, hash slots 3 (of 100019), "
                              "total symbols 3\n   avg. slot length 1, max length 1"),
            std::string::npos);
}

}  // namespace
