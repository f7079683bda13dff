// Written names: C++ paths, type texts, unique names, tag names, static
// function names, signatures, hash lines and the tests the record writers
// choose their forms by; records built directly in the symbol table.
#include <gtest/gtest.h>

#include <string>

#include "crc.h"
#include "def_support.h"
#include "option_words.h"
#include "pool.h"
#include "writer_state.h"

namespace {

// Builds definitions, types and scopes by hand, passes them to the writer's naming functions, and
// compares the returned string, the record's stored text or the records written to the output
// stream. Language flags, option words and the fake parser's paths are globals that a test sets
// just before the call they should affect, so the order of statements within a test matters. Text
// written to the stream is fetched with out(), which hands back what was written since the
// previous fetch. Positions matter too, since some names carry the line or the file.
class WrittenNames : public DefRecordsTest {};

// A member function f of class C (declaration link) with a type.
defn* member_function(defn* cls, const char* fname, typedecl* type, SourcePos pos) {
  // The function goes into the scope held by the class's type record, or gets a null scope when
  // the class has no type. The name is copied to the pool, so the caller's text need not outlive
  // the call.
  defn* f = st_add_defn_in_scope(DK_FUNCTION, pool_strdup(fname), cls->typeof ? static_cast<typedecl*>(cls->typeof)->defof : nullptr);
  st_add_typeof(f, type);
  st_set_pos(f, pos.file, pos.line, pos.column);
  f->declin = cls;
  return f;
}

TEST_F(WrittenNames, CppPathsOfTheExamples) {
  defn* cls = aggregate("C", DK_CLASS, {}, at(1));
  typedecl* t = functype(base(DK_VOID), {{"i", base(DK_INT)}, {"p", pointer(base(DK_CHAR))}});
  defn* f = member_function(cls, "f", t, at(2));
  // The slashes of the scope path go, "#n" marks the function's name, and the parameter types
  // stand between "#A" and "#E". Parameter names and the return type do not appear.
  EXPECT_STREQ(gen_pathof(f, "/#N/#C"), "#N#C::#nf(#Aint,char*#E)");

  defn* g = member_function(cls, "g", t, at(3));
  g->qual = 1;
  EXPECT_STREQ(gen_pathof(g, "/#N/#C"), "#N#C::#ng(#Aint,char*#E)C");
  // The qualifier is a bit set: 1 adds "C", and 3, which is 1 plus 2, adds "CV" after the closing
  // parenthesis.
  g->qual = 3;
  EXPECT_STREQ(gen_pathof(g, "/#N/#C"), "#N#C::#ng(#Aint,char*#E)CV");

  // A single unnamed void parameter is C's way to write an empty list, so nothing stands between
  // "#A" and "#E". An empty and a null scope path both leave out the "::" part.
  defn* v = def(DK_FUNCTION, "f", functype(base(DK_INT), {{"", base(DK_VOID)}}), at(4));
  EXPECT_STREQ(gen_pathof(v, ""), "#nf(#A#E)");
  EXPECT_STREQ(gen_pathof(v, nullptr), "#nf(#A#E)");
}

// The function stays the same, so a difference in the result comes from the scope text alone. In
// the cases with a "-", the start of the text decides about the "#": "#T-K" gives "K", while "x-K"
// gives "#K".
TEST_F(WrittenNames, ScopeTextForms) {
  defn* f = def(DK_FUNCTION, "f", functype(base(DK_VOID), {}), at(1));
  struct Case {
    const char* scope_text;
    const char* expected;
  } cases[] = {
      {"/#N", "#N::#nf(#A#E)"},
      {"/#N;x", "#N::#nf(#A#E);x"},               // the part after ";" follows the parameters
      {"/#A/#B;3/#C", "#A#B#C::#nf(#A#E);3"},    // ";" up to the next "#" dropped inside
      {"/#A/plain", "#A#plain::#nf(#A#E)"},      // a "/" before no "#" becomes "#"
      {"#K", "#K::#nf(#A#E)"},
      {"#T-K", "K::#nf(#A#E)"},                  // text after the first "-"
      {"K", "#K::#nf(#A#E)"},
      {"x-K", "#K::#nf(#A#E)"},
  };
  for (const Case& c : cases) EXPECT_STREQ(gen_pathof(f, c.scope_text), c.expected) << c.scope_text;
}

TEST_F(WrittenNames, OverloadsDifferAndCollisionsGetTheLine) {
  LanguageFlags = LF_CPP;
  defn* cls = aggregate("C", DK_CLASS, {}, at(1));
  defn* fi = member_function(cls, "f", functype(base(DK_VOID), {{"a", base(DK_INT)}}), at(2));
  defn* fc = member_function(cls, "f", functype(base(DK_VOID), {{"a", base(DK_CHAR)}}), at(3));
  EXPECT_EQ(set_name(fi, "/#C"), 1);
  EXPECT_EQ(set_name(fc, "/#C"), 1);
  EXPECT_STREQ(fi->text, "#C::#nf(#Aint#E)");
  EXPECT_STREQ(fc->text, "#C::#nf(#Achar#E)");
  defn* again = member_function(cls, "f", functype(base(DK_VOID), {{"b", base(DK_INT)}}), at(7));
  set_name(again, "/#C");
  EXPECT_STREQ(again->text, "#C::#nf(#Aint#E);7");
}

// 150 parameters of types nested 60 levels deep: the text grows as needed,
// and from the 100th parameter on each is left empty.
TEST_F(WrittenNames, ManyDeeplyNestedParametersFit) {
  // Each written type is "int" plus 60 stars, 63 characters, so the 99 written ones alone take
  // 6,237 characters and would overrun a small fixed buffer.
  symrec* deep = base(DK_INT);
  for (int i = 0; i < 60; i++) deep = pointer(deep);
  typedecl* t = functype(base(DK_VOID), {});
  for (int i = 0; i < 150; i++) {
    defn* p = st_add_defn_in_scope(DK_PARAMETER, pool_strdup(("p" + std::to_string(i)).c_str()), t->params);
    st_add_typeof(p, deep);
  }
  defn* f = def(DK_FUNCTION, "f", t, at(1));
  std::string path = gen_pathof(f, "");
  std::string one = "int" + std::string(60, '*');
  // 150 parameters less the 99 written leave 51. In the path each of these adds just its comma,
  // hence the run of 51 commas before "#E"; in the signature each shows as "...".
  EXPECT_EQ(occurrences(path, one), 99u);
  EXPECT_NE(path.find(one + std::string(51, ',') + "#E)"), std::string::npos);

  gen_signature(f);
  std::string sg = out();
  EXPECT_EQ(occurrences(sg, one), 99u);
  EXPECT_EQ(occurrences(sg, "..."), 51u);
  EXPECT_EQ(sg.substr(0, 6), "SG f(i");
}

TEST_F(WrittenNames, TypeTexts) {
  defn* point = aggregate("#point", DK_STRUCT, {}, at(1));
  defn* td = def(DK_TYPEDEF, "T", base(DK_INT), at(2));
  // `text` is what gen_typetext must give and `str` what gen_typestr must give. They part on two
  // points: the first keeps the "#" of a tag and looks through a typedef to its type, the second
  // drops the "#" and keeps the typedef's name. A pointer's own qualifier follows its star, and an
  // array's size is not written.
  struct Case {
    const char* what;
    symrec* type;
    const char* text;
    const char* str;
  } cases[] = {
      {"const char *", pointer(base(DK_CHAR, 1)), "const-char*", "const-char*"},
      {"array of unsigned long", array(base(DK_ULONG), 4), "unsigned-long[]", "unsigned-long[]"},
      {"const pointer to volatile int", pointer(base(DK_INT, 2), 1), "volatile-int*const-", "volatile-int*const-"},
      {"reference to double", reference(base(DK_DOUBLE)), "double&", "double&"},
      {"function returning long long", functype(base(DK_LLONG), {}), "long-long()", "long-long()"},
      {"tag", point, "#point", "point"},
      {"rename of a tag", rename(point), "#point", "point"},
      {"typedef of int", td, "int", "T"},
      {"no type", nullptr, "void", "void"},
  };
  for (const Case& c : cases) {
    std::string text, str;
    gen_typetext(c.type, text, 0);
    gen_typestr(c.type, str, 0);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(str, c.str) << c.what;
  }
}

TEST_F(WrittenNames, TypedefOfAnUnnamedTagIsWrittenByItsName) {
  defn* tag = aggregate("@anon", DK_STRUCT, {}, at(1));
  // The flag makes the difference: a typedef is otherwise written as the type behind it, but here
  // that would give the made-up name "@anon", so the typedef's own name is used.
  tag->flags |= TAG_UNNAMED;
  defn* td = def(DK_TYPEDEF, "P", rename(tag), at(1));
  std::string text;
  gen_typetext(td, text, 0);
  EXPECT_EQ(text, "P");
}

TEST_F(WrittenNames, TypesNestedBeyondAHundredLevelsEndInVoid) {
  symrec* t = base(DK_INT);
  // The chain is 20 levels deeper than the limit. The walk gives up after 100 pointers and puts
  // "void" where the rest would be, so the "int" at the bottom is not reached.
  for (int i = 0; i < 120; i++) t = pointer(t);
  std::string text;
  gen_typetext(t, text, 0);
  EXPECT_EQ(text, "void" + std::string(100, '*'));
}

TEST_F(WrittenNames, UniqueNamesCountPerLine) {
  EXPECT_STREQ(gen_uniquename("", "", at(12)), "@12");
  EXPECT_STREQ(gen_uniquename("", "", at(12)), "@12-1");
  EXPECT_STREQ(gen_uniquename("x", "y", at(12)), "xy@12-2");
  EXPECT_STREQ(gen_uniquename("", "", at(13)), "@13");
  EXPECT_STREQ(gen_uniquename("", "", at(12)), "@12-3");
  EXPECT_STREQ(gen_uniquename("", "", at(5)), "@5");
  filedef* other = file("b.c");
  EXPECT_STREQ(gen_uniquename("", "", at(12, 0, other)), "@12");
  // Without a file every name of a line is the same.
  EXPECT_STREQ(gen_uniquename("", "v", SourcePos{nullptr, 12, 0}), "v@12");
  EXPECT_STREQ(gen_uniquename("", "v", SourcePos{nullptr, 12, 0}), "v@12");
  // The end of the compilation empties the counters.
  CBFileFinal(src);
  // Without the reset this would be "@12-4", as four names of this line were made before.
  EXPECT_STREQ(gen_uniquename("", "", at(12)), "@12");
}

// A plain name gets a "#" in front, while one that starts with "#" or contains a "-" is kept. A
// written name takes precedence over the plain one and is cut to its last path component, so
// "/#N/#w" gives "#w".
TEST_F(WrittenNames, TagNames) {
  defn* point = def(DK_TAG, "point", nullptr, at(3));
  EXPECT_STREQ(gen_aggrname(point), "#point");
  defn* hashed = def(DK_TAG, "#x", nullptr, at(3));
  EXPECT_STREQ(gen_aggrname(hashed), "#x");
  defn* dashed = def(DK_TAG, "a-b", nullptr, at(3));
  EXPECT_STREQ(gen_aggrname(dashed), "a-b");
  defn* written = def(DK_TAG, "w", nullptr, at(3));
  written->text = pool_strdup("/#N/#w");
  EXPECT_STREQ(gen_aggrname(written), "#w");

  // Equal paths mean that the tag is declared directly in the namespace, and the last component of
  // the path, "#M", is put before its name.
  fake_parser.nspath = "/#N/#M";
  fake_parser.cpath = "/#N/#M";
  EXPECT_STREQ(gen_aggrname(point), "#M#point");
  fake_parser.cpath = "/#N/#M/#C";  // inside a class: not declared in the namespace
  EXPECT_STREQ(gen_aggrname(point), "#point");
}

TEST_F(WrittenNames, UaggrTagsOfTwoFilesDiffer) {
  opt_uaggr = 1;
  filedef* b = file("b.c");
  defn* p1 = def(DK_TAG, "point", nullptr, at(3));
  defn* p2 = def(DK_TAG, "point", nullptr, at(3, 0, b));
  // Both results are copied at once, so that they can be compared even if the second call reuses
  // the storage of the first.
  std::string n1 = gen_aggrname(p1), n2 = gen_aggrname(p2);
  EXPECT_EQ(n1.substr(0, 7), "#point;");
  EXPECT_EQ(n2.substr(0, 7), "#point;");
  EXPECT_NE(n1, n2);
  std::string key = std::string(src->name) + "@3";
  EXPECT_EQ(n1, "#point;" + std::to_string(compute_crc(key) & 0x7fffffff));
  defn* exported = def(DK_TAG, "point", nullptr, at(3));
  // Same name, file and line as the first tag: the export flag alone keeps the name plain.
  exported->flags |= TAG_DLLEXPORT;
  EXPECT_STREQ(gen_aggrname(exported), "#point");
  // A name that is already special is given its file in C too.
  defn* hashed = def(DK_TAG, "#q", nullptr, at(4));
  EXPECT_EQ(std::string(gen_aggrname(hashed)).substr(0, 3), "#q;");
}

TEST_F(WrittenNames, StaticCFunctionsTakeTheirFileName) {
  typedecl* t = functype(base(DK_INT), {});
  defn* f = def(DK_FUNCTION, "f", t, at(1));
  // Storage class 2 marks a static function. Its name gets the file's name without the directory,
  // so equal static names in a.c and b.c stay apart. Function g, without that class, keeps a null
  // text, and set_name reports this with 0.
  f->stcl = 2;
  EXPECT_EQ(set_name(f, ""), 1);
  EXPECT_STREQ(f->text, "f;a.c");
  defn* g = def(DK_FUNCTION, "g", t, at(2));
  EXPECT_EQ(set_name(g, ""), 0);
  EXPECT_EQ(g->text, nullptr);

  // An earlier declaration's written name is taken over.
  defn* decl = def(DK_FUNCDECL, "h", t, at(3));
  // The header's name differs on purpose: built from its own file, h would be "h;a.c", so "h;x.h"
  // can come only from the declaration.
  decl->text = pool_strdup("h;x.h");
  defn* h = def(DK_FUNCTION, "h", t, at(4));
  h->stcl = 2;
  set_name(h, "");
  EXPECT_STREQ(h->text, "h;x.h");

  // The next compilation, of b.c.
  pool_release();
  st_init();
  // The symbol table has been started anew, so records made above, the type t among them, must not
  // be used from here on; f2 gets a type of its own.
  filedef* b = file("b.c");
  defn* f2 = def(DK_FUNCTION, "f", functype(base(DK_INT), {}), at(1, 0, b));
  f2->stcl = 2;
  set_name(f2, "");
  EXPECT_STREQ(f2->text, "f;b.c");
}

TEST_F(WrittenNames, CLinkageKeepsACppFunctionPlain) {
  LanguageFlags = LF_CPP;
  defn* f = def(DK_FUNCTION, "f", functype(base(DK_INT), {{"x", base(DK_INT)}}), at(1));
  f->c_linkage = 1;
  EXPECT_EQ(set_name(f, ""), 0);
  EXPECT_EQ(f->text, nullptr);
  // The same record is named again with the flag cleared. The first call left the text null, so
  // the C++ path seen now comes from this call. There is no scope, hence no "::".
  f->c_linkage = 0;
  EXPECT_EQ(set_name(f, ""), 1);
  EXPECT_STREQ(f->text, "#nf(#Aint#E)");
}

TEST_F(WrittenNames, Signatures) {
  defn* point = aggregate("#point", DK_STRUCT, {}, at(1));
  // The signature drops the "@" of the function's name, writes a tag without its "#", and shows a
  // void parameter among others as "...".
  defn* f = def(DK_FUNCTION, "@C",
                functype(base(DK_VOID), {{"a", pointer(base(DK_CHAR, 1))}, {"b", rename(point)}, {"c", base(DK_VOID)}}),
                at(2));
  gen_signature(f);
  EXPECT_EQ(out(), "SG C(const-char*,point,...)\n");
  // With this option on, gen_signature writes no record, and the next fetch is empty.
  opt_fptronly = 1;
  gen_signature(f);
  EXPECT_EQ(out(), "");
}

TEST_F(WrittenNames, HashLinesOnlyUnderVuid) {
  defn* v = def(DK_VARIABLE, "x", base(DK_INT), at(1));
  gen_defcrc(v, nullptr);
  EXPECT_EQ(out(), "");
  opt_vuid = 1;
  gen_defcrc(v, nullptr);
  // S2 is the checksum of the whole path, and S1 that of the path without its first character. The
  // expected text is built from the file's name because the test directory changes from run to
  // run.
  std::string text = std::string(src->name) + "/x";
  EXPECT_EQ(out(), "S1 " + std::to_string(compute_crc(text.substr(1)) & 0x7fffffff) + "\nS2 " +
                       std::to_string(compute_crc(text) & 0x7fffffff) + "\n");
  // The middle part brings its own slash, while one is put before the last part.
  gen_filecrc(src, nullptr, "/mid", "last");
  text = std::string(src->name) + "/mid/last";
  EXPECT_EQ(out(), "S1 " + std::to_string(compute_crc(text.substr(1)) & 0x7fffffff) + "\nS2 " +
                       std::to_string(compute_crc(text) & 0x7fffffff) + "\n");
  // A part that does not fit in 2,047 characters is left out.
  std::string long_part(3000, 'z');
  gen_filecrc(src, nullptr, long_part.c_str(), "last");
  // The long part is dropped whole, not cut to size, so the last part follows the file name
  // directly.
  text = std::string(src->name) + "/last";
  EXPECT_EQ(out(), "S1 " + std::to_string(compute_crc(text.substr(1)) & 0x7fffffff) + "\nS2 " +
                       std::to_string(compute_crc(text) & 0x7fffffff) + "\n");
}

TEST_F(WrittenNames, ScopeNamesFilePathsAndPositions) {
  defn* m = def(DK_STRUCTMEMB, "m", base(DK_INT), at(5));
  EXPECT_STREQ(gen_scopename(m, "txt"), ".");
  defn* cls = aggregate("C", DK_CLASS, {}, at(1));
  cls->text = pool_strdup("#C");
  fake_parser.context = cls;
  EXPECT_STREQ(gen_scopename(m, "txt"), ".");  // same file, no include in the body
  // With an include inside the class body, a member may come from another file than its class. The
  // given text is then used as the scope, and an empty text falls back to the class's written name
  // as a path, "/#C".
  cls->flags |= TAG_INCLUDE_IN_BODY;
  EXPECT_STREQ(gen_scopename(m, "txt"), "txt");
  EXPECT_STREQ(gen_scopename(m, ""), "/#C");
  fake_parser.context = nullptr;

  EXPECT_EQ(std::string(gen_filepath(m)), std::string(src->name) + "/m");
  defn* nowhere = def(DK_VARIABLE, "n", base(DK_INT), SourcePos{nullptr, 0, 0});
  EXPECT_EQ(gen_filepath(nowhere), nullptr);

  typedecl* positioned = base(DK_INT);
  st_set_pos(positioned, src, 40, 2);
  typedecl* p = pointer(array(positioned, 3));
  EXPECT_EQ(gen_defline(p, at(7, 9)), 40);
  EXPECT_EQ(gen_defcol(p, at(7, 9)), 2);
  EXPECT_EQ(gen_defline(base(DK_INT), at(7, 9)), 7);
  EXPECT_EQ(gen_defcol(base(DK_INT), at(7, 9)), 9);
}

TEST_F(WrittenNames, VariableTests) {
  scope* inner = st_add_scope(pool_strdup("f"));
  // Closed right away, so that the next scope is not opened inside this one.
  st_close_scope();
  scope* ns = st_add_scope(pool_strdup("#namespace"));
  st_close_scope();
  defn* global = def(DK_VARIABLE, "g", base(DK_INT), at(1));
  defn* local = def(DK_VARIABLE, "l", base(DK_INT), at(1), inner);
  defn* stat = def(DK_VARIABLE, "s", base(DK_INT), at(1), inner);
  stat->stcl = 2;
  defn* in_ns = def(DK_VARIABLE, "n", base(DK_INT), at(1), ns);
  defn* ext = def(DK_VARDECL, "e", base(DK_INT), at(1), inner);
  defn* param = def(DK_PARAMETER, "p", base(DK_INT), at(1), inner);
  defn* fn = def(DK_FUNCTION, "f", functype(base(DK_INT), {}), at(1));
  struct Case {
    defn* d;
    // The last two columns are gen_IsTrackedVar without and with opt_locals. A static local, a
    // variable in a namespace scope and a variable declaration inside a function count as global.
    // An ordinary local and a parameter are tracked just with the option on, and a function is not
    // a variable, so it gives 0 throughout.
    int global, tracked, tracked_locals;
  } cases[] = {
      {global, 1, 1, 1}, {local, 0, 0, 1}, {stat, 1, 1, 1}, {in_ns, 1, 1, 1},
      {ext, 1, 1, 1},    {param, 0, 0, 1}, {fn, 0, 0, 0},
  };
  for (const Case& c : cases) {
    opt_locals = 0;
    EXPECT_EQ(gen_IsGlobalVar(c.d), c.global) << c.d->name;
    EXPECT_EQ(gen_IsTrackedVar(c.d), c.tracked) << c.d->name;
    opt_locals = 1;
    EXPECT_EQ(gen_IsTrackedVar(c.d), c.tracked_locals) << c.d->name;
  }
  EXPECT_EQ(gen_IsGlobalScope(global), 1);
  EXPECT_EQ(gen_IsGlobalScope(local), 0);
}

// A typedef passes when it renames a tag of the same name: `other` fails on the name, and `plain`
// has the name but renames no tag.
TEST_F(WrittenNames, TemplateRenamesAndNestedAggregates) {
  defn* tag = def(DK_TAG, "S", nullptr, at(1));
  defn* same = def(DK_TYPEDEF, "S", rename(tag), at(1));
  defn* other = def(DK_TYPEDEF, "T", rename(tag), at(1));
  defn* plain = def(DK_TYPEDEF, "S", base(DK_INT), at(1));
  EXPECT_EQ(gen_IsTemplateOf(same), 1);
  EXPECT_EQ(gen_IsTemplateOf(other), 0);
  EXPECT_EQ(gen_IsTemplateOf(plain), 0);
  // Once the tag has a written name, the typedef must have a matching one: its plain "S" does not
  // match "#S". Between plain names the "#" makes no difference, as H and "#H" show, and neither
  // does a leading "/" between written ones.
  tag->text = pool_strdup("#S");
  EXPECT_EQ(gen_IsTemplateOf(same), 0);
  same->text = pool_strdup("#S");
  EXPECT_EQ(gen_IsTemplateOf(same), 1);
  defn* hashed = def(DK_TAG, "#H", nullptr, at(1));
  EXPECT_EQ(gen_IsTemplateOf(def(DK_TYPEDEF, "H", rename(hashed), at(1))), 1);
  tag->text = pool_strdup("/#S");  // the path its body gave it
  EXPECT_EQ(gen_IsTemplateOf(same), 1);
  same->text = pool_strdup("#T");
  EXPECT_EQ(gen_IsTemplateOf(same), 0);

  defn* outer = def(DK_TAG, "O", nullptr, at(1));
  // The answer is 1 when two things hold together: an outer aggregate is open, and the tag lies in
  // another file. The checks below take away one condition at a time.
  defn* in_header = def(DK_TAG, "I", nullptr, at(1, 0, file("h.h")));
  EXPECT_EQ(isNestedAggrOtherFile(in_header), 0);
  fake_parser.outer = outer;
  EXPECT_EQ(isNestedAggrOtherFile(in_header), 1);
  EXPECT_EQ(isNestedAggrOtherFile(tag), 0);
}

TEST_F(WrittenNames, QualifierTextsAndKindNames) {
  const char* quals[] = {"", "const-", "volatile-", "const-volatile-", ".", "", "&", "*"};
  // The first four entries follow the bits, 1 for const and 2 for volatile, with both joined at 3;
  // the hyphen at the end belongs to the text.
  for (int q = 0; q < 8; q++) EXPECT_STREQ(gen_qual_text(q), quals[q]) << q;
  EXPECT_STREQ(gen_kind_name(DK_UCHAR), "unsigned-char");
  EXPECT_STREQ(gen_kind_name(DK_LLDOUBLE), "long-long-double");
  EXPECT_STREQ(gen_kind_name(DK_RENAME), "");
  EXPECT_STREQ(gen_kind_name(DK_INCOMPLETE), "");
  EXPECT_STREQ(gen_kind_name(DK_NAMESPACE), "namespace");
  // The trailing blanks are part of the name and are compared too. A kind without a name, or a
  // number outside the known kinds such as 99, gives an empty text rather than null.
  EXPECT_STREQ(gen_kind_name(DK_TYPEDEF), "typedef   ");
  EXPECT_STREQ(gen_kind_name(99), "");
}

TEST_F(WrittenNames, DefnameOfNothingAndOfWrittenNames) {
  // A null definition gives a marker text, so a caller gets a string it can write.
  EXPECT_STREQ(gen_defname(nullptr), "@#!");
  defn* d = def(DK_VARIABLE, "x", base(DK_INT), at(1));
  EXPECT_STREQ(gen_defname(d), "x");
  d->text = pool_strdup("/#N/x");
  // The whole path is returned here, whereas gen_aggrname keeps only the last component of a
  // written name.
  EXPECT_STREQ(gen_defname(d), "/#N/x");
}

}  // namespace
