// The type, reference, call and import records of velmor-java, written into
// a memory stream from small symbol-table records made by hand: the lines
// each entry point writes, the texts gen_type answers, and the walk over an
// expression's sets and reads (also over a chain far deeper than the call
// stack would allow).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "crc.h"
#include "decl_state.h"
#include "flow_state.h"
#include "java_runner.h"
#include "macro_def.h"
#include "ref_records.h"
#include "run_state.h"
#include "streams.h"
#include "writer.h"
#include "writer_state.h"

namespace {

using namespace jv;

// A stream in memory that collects what is written to it.
class MemStream {
 public:
  MemStream() : stream_(open_memstream(&data_, &size_)) {}
  ~MemStream() {
    std::fclose(stream_);
    std::free(data_);
  }
  FILE* get() const { return stream_; }
  std::string text() {
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

// Records made by hand; they live as long as the test.
class Records {
 public:
  defn* def(DefKind kind, const char* name, const char* path = nullptr) {
    defn& d = defs_.emplace_back();
    d.kind = kind;
    d.name = name;
    if (path) d.text = DefText{DefText::Kind::text, 0, path};
    return &d;
  }
  typedecl* type(DefKind kind, symrec* of = nullptr) {
    typedecl& t = types_.emplace_back();
    t.kind = kind;
    t.typeof = of;
    return &t;
  }
  scope* scope_of(defn* container) {
    scope& s = scopes_.emplace_back();
    s.container = container;
    return &s;
  }
  // `d` is owned by the member scope of `owner`.
  void own(defn* d, defn* owner) { d->defin = scope_of(owner); }
  // A package (type kind 70) or class (68), owned by `owner` when given.
  defn* tag(DefKind type_kind, const char* name, defn* owner = nullptr) {
    defn* d = def(DK_TAG, name);
    d->typeof = type(type_kind);
    if (owner) own(d, owner);
    return d;
  }
  expdesc* expr(int32_t kind, defn* d = nullptr, expdesc* ed1 = nullptr, expdesc* ed2 = nullptr,
                SourcePos pos = {}) {
    expdesc& e = exprs_.emplace_back();
    e.kind = kind;
    ed_set_def(&e, d);
    e.ed1 = ed1;
    e.ed2 = ed2;
    e.pos = pos;
    return &e;
  }

 private:
  std::deque<defn> defs_;
  std::deque<typedecl> types_;
  std::deque<scope> scopes_;
  std::deque<expdesc> exprs_;
};

class JavaRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_.name = const_cast<char*>("/src/p/B.java");
    other_.name = const_cast<char*>("/src/p/U.java");
    gen.vdb = out_.get();
    gen.curfile = &file_;
    gen.reopen = 0;
    glbOpenDef = nullptr;
    glbOpenClass = nullptr;
    glbClassPath = "";
    glbOpt.write_vars = true;
    glbOpt.write_locals = false;
    glbOpt.write_underscore = true;
    glbOpt.write_sys = true;
    glbOpt.unique = false;
    glbOpt.vuid = false;
    saved_msg_ = glbMsgFile;
    glbMsgFile = messages_.get();
    gen_clear_frefs();
    glbOpt.genflow = true;  // the use table is kept for the flow files
    flow.uses.clear();
  }
  void TearDown() override {
    glbOpt.genflow = false;
    flow.uses.clear();
    gen.vdb = nullptr;
    gen.curfile = nullptr;
    glbOpenDef = nullptr;
    glbMsgFile = saved_msg_;
  }
  std::string lines() { return out_.text(); }
  SourcePos at(int line, int column) { return SourcePos{&file_, line, column}; }

  // A class String of package java.lang, with the packages' records.
  defn* string_class() {
    defn* lang = r_.tag(DK_NAMESPACE, "lang", r_.tag(DK_NAMESPACE, "java"));
    defn* string = r_.tag(DK_CLASS, "String", lang);
    gen_classref(string, SourcePos{}, 0);
    return string;
  }
  // A method m of the class #p#B in file_, opened as glbOpenDef.
  defn* open_method() {
    defn* m = r_.def(DK_FUNCTION, "m", "#p#B::#nm(#A#E)");
    typedecl* ft = r_.type(DK_FUNCTYPE);
    ft->params = r_.scope_of(m);
    m->typeof = ft;
    m->pos = at(3, 2);
    glbOpenDef = m;
    return m;
  }

  filedef file_{};
  filedef other_{};
  MemStream out_;
  MemStream messages_;
  FILE* saved_msg_ = nullptr;
  Records r_;
};

// ---------------------------------------------------------------------------
// gen_type

TEST_F(JavaRecordsTest, TypeTexts) {
  defn* string = string_class();
  typedecl* int_type = r_.type(DK_INT);
  typedecl* string_ref = r_.type(DK_RENAME, string);  // no position of its own
  typedecl* placed_ref = r_.type(DK_RENAME, string);
  placed_ref->pos = at(4, 3);
  struct Case {
    const char* what;
    symrec* type;
    const char* text;
    const char* lines;
  };
  const std::vector<Case> cases = {
      {"none", nullptr, "void", ""},
      {"basic", int_type, "int", ""},
      // An array of a basic type is an entity as any other array: the
      // links that name it find it.
      {"array of int", r_.type(DK_ARRAY, int_type), "int[]", "Ia int[]\nMh int 12.5\n"},
      {"array of array of int", r_.type(DK_ARRAY, r_.type(DK_ARRAY, int_type)), "int[][]",
       "Ia int[]\nMh int 12.5\nIa int[][]\nMh int[] 12.5\n"},
      {"pointer to int", r_.type(DK_POINTER, int_type), "int*", ""},
      {"class", string, "#java#lang#String", ""},
      {"rename at its own position", placed_ref, "#java#lang#String", "Lq #java#lang#String | 4.3\n"},
      {"rename at the given position", string_ref, "#java#lang#String", "Lq #java#lang#String | 12.5\n"},
      {"array of a class", r_.type(DK_ARRAY, string_ref), "#java#lang#String[]",
       "Lq #java#lang#String | 12.5\n"
       "Ia #java#lang#String[] String[]\n"
       "Mh #java#lang#String 12.5\n"},
      {"array of array of a class", r_.type(DK_ARRAY, r_.type(DK_ARRAY, string_ref)), "#java#lang#String[][]",
       "Lq #java#lang#String | 12.5\n"
       "Ia #java#lang#String[] String[]\n"
       "Mh #java#lang#String 12.5\n"
       "Ia #java#lang#String[][] String[][]\n"
       "Mh #java#lang#String[] 12.5\n"},
      {"array of a class record", r_.type(DK_ARRAY, string), "#java#lang#String[]",
       "Ia #java#lang#String[] String[]\n"
       "Mh #java#lang#String 12.5\n"
       "Lq #java#lang#String | 12.5\n"},
      {"rename of a type record", r_.type(DK_RENAME, r_.type(DK_ARRAY, int_type)), "int[]", "Ia int[]\nMh int 12.5\n"},
      {"function type", r_.type(DK_FUNCTYPE, int_type), "int()", "In int()\nMh int 12.5\n"},
      {"reference to a class", r_.type(DK_REFERENCE, string), "#java#lang#String&",
       "I* #java#lang#String& x&\nMh #java#lang#String 12.5\n"},
  };
  for (const Case& c : cases) {
    MemStream out;
    gen.vdb = out.get();
    EXPECT_EQ(gen_type(c.type, "x", "", at(12, 5)), c.text) << c.what;
    EXPECT_EQ(out.text(), c.lines) << c.what;
  }
  gen.vdb = out_.get();
}

TEST_F(JavaRecordsTest, CompositeTypesWithoutCurrentFile) {
  gen.curfile = nullptr;
  typedecl* int_type = r_.type(DK_INT);
  EXPECT_EQ(gen_type(r_.type(DK_ARRAY, int_type), "x", "", at(1, 1)), "dont care");
  EXPECT_EQ(gen_type(int_type, "x", "", at(1, 1)), "int");
  EXPECT_EQ(lines(), "");
}

// An aggregate type written in place: its head, then its member block, once.
TEST_F(JavaRecordsTest, AggregateWrittenInPlace) {
  typedecl* aggregate = r_.type(DK_STRUCT);
  aggregate->defof = r_.scope_of(nullptr);
  EXPECT_EQ(gen_type(aggregate, "x", "", at(12, 5)), "x");
  EXPECT_EQ(gen_type(aggregate, "x", "", at(13, 5)), "x");
  EXPECT_EQ(lines(), "Cs ./x\nSl 12.5\n{@\nE.\nSe 12\n}\nCs ./x\nSl 13.5\n");
  EXPECT_EQ(gen_context_path("#p#B::#nm(#A#E)", "y@5"), "/#p#B::#nm(#A#E)/y@5");
}

// Under -unique a unique name keeps its "@line" tail after the suffix.
TEST_F(JavaRecordsTest, TypeUseOfUniqueName) {
  glbOpt.unique = true;
  defn* local = r_.def(DK_TAG, "T", "^/#T@7");
  typedecl* array = r_.type(DK_ARRAY, local);
  EXPECT_EQ(gen_type(array, "t", "", at(9, 4)), "^/#T[]@7");
  EXPECT_EQ(lines(),
            "Ia ^/#T[]@7 T@7[]\n"  // the base "#T" is shown as the element's name
            "Mh ^/#T@7 9.4\n"
            "Lq ^/#T@7 | 9.4\n");
  // A type built on a placeholder class keeps the plain form.
  std::string text = "#T@7";
  defn* placeholder = r_.def(DK_TAG, "T", "#T@7");
  placeholder->flags = 0x20;
  gen_typeuse(text, 'a', "t", r_.type(DK_ARRAY, r_.type(DK_RENAME, placeholder)), at(9, 4), "[]");
  EXPECT_EQ(text, "#T@7[]");
}

// Under -vuid the records of entities carry the CRCs of their full text:
// file, class path, enclosing definition and name.
TEST_F(JavaRecordsTest, UniqueIdentifierLines) {
  glbOpt.vuid = true;
  glbClassPath = "#p#B";
  auto crc_lines = [](const std::string& text) {
    return "S1 " + std::to_string(compute_crc(text.substr(1))) + "\nS2 " + std::to_string(compute_crc(text)) + "\n";
  };
  gen_undefmacroref("NOPE", at(8, 3));
  std::string expected = "Im NOPE\nLc . @ 8.3\n" + crc_lines("/src/p/B.java/#p#B/NOPE");
  open_method();
  typedecl* int_type = r_.type(DK_INT);
  gen_type(r_.type(DK_FUNCTYPE, int_type), "x", "", at(12, 5));
  expected += "In int()\nMh int 12.5\n" + crc_lines("/src/p/B.java/#p#B/#p#B::#nm(#A#E)/int()");
  defn* klass = r_.tag(DK_CLASS, "C", r_.def(DK_TAG, "q", "#q"));
  klass->pos = SourcePos{&other_, 1, 7};
  gen_classref(klass, at(2, 8), 1);
  expected += "Ic /#q/#q#C C\nMq | 2.8\n" + crc_lines("/src/p/U.java/#p#B/#p#B::#nm(#A#E)/C");
  EXPECT_EQ(lines(), expected);
}

// ---------------------------------------------------------------------------
// Classes, packages, imports

TEST_F(JavaRecordsTest, ClassPaths) {
  struct Case {
    const char* package_path;  // null: no package
    const char* name;
    const char* path;
  };
  const std::vector<Case> cases = {
      {nullptr, "C", "#C"},
      {"#a#b", "C", "#a#b#C"},
      {"#java#lang", "String", "#java#lang#String"},
  };
  for (const Case& c : cases) {
    defn* d = r_.tag(DK_CLASS, c.name, c.package_path ? r_.def(DK_TAG, "pkg", c.package_path) : nullptr);
    gen_classref(d, at(1, 1), 0);
    EXPECT_STREQ(gen_defname(d), c.path);
  }
  // Paths are made along the owners, outermost first, and then kept.
  defn* string = string_class();
  EXPECT_STREQ(gen_defname(string), "#java#lang#String");
  EXPECT_STREQ(gen_defname(string->defin->container), "#java#lang");
  EXPECT_STREQ(gen_defname(string->defin->container->defin->container), "#java");
  defn* kept = r_.def(DK_TAG, "K", "#x#K");
  r_.own(kept, string);
  gen_classref(kept, at(1, 1), 0);
  EXPECT_STREQ(gen_defname(kept), "#x#K");
  // A nested class of a class.
  defn* inner = r_.def(DK_TAG, "I");
  r_.own(inner, string);
  gen_classref(inner, at(1, 1), 0);
  EXPECT_STREQ(gen_defname(inner), "#java#lang#String#I");
  EXPECT_EQ(lines(), "");  // mode 0 writes nothing
}

TEST_F(JavaRecordsTest, ClassReferences) {
  defn* string = string_class();
  defn* lang = string->defin->container;
  defn* java = lang->defin->container;
  filedef class_file{};
  class_file.flags = 0x40;
  gen_classref(string, at(3, 4), 1);
  gen_classref(lang, at(3, 4), 1);
  gen_classref(java, at(3, 4), 1);
  gen_classref(string, at(3, 4), 2);  // mode 2 names the path alone
  gen_classref(string, SourcePos{&class_file, 17, 2}, 1);
  EXPECT_EQ(lines(),
            "Ic /#java#lang/#java#lang#String String\nMq | 3.4\n"
            "Iz /#java/#java#lang lang\nMq | 3.4\n"
            "Iz #java java\nMq | 3.4\n"
            "Ic #java#lang#String String\nMq | 3.4\n"
            "Ic /#java#lang/#java#lang#String String\nMq | 0.0\n");
  const std::string written = lines();
  gen.curfile = nullptr;
  gen_classref(string, at(3, 4), 1);
  EXPECT_EQ(lines(), written);  // nothing more without a current file
}

TEST_F(JavaRecordsTest, SingleTypeImport) {
  defn* c = r_.tag(DK_CLASS, "C", r_.tag(DK_NAMESPACE, "b", r_.tag(DK_NAMESPACE, "a")));
  gen_import(c, at(2, 8));
  EXPECT_EQ(lines(), "Ic /#a#b/#a#b#C C\nMq | 2.8\nLI | @ 2\n");
}

TEST_F(JavaRecordsTest, TypeReferencesDeclarationsAndHasType) {
  defn* string = string_class();
  defn* object = r_.def(DK_TAG, "Object", "#java#lang#Object");
  defn* klass = r_.def(DK_TAG, "B", "#p#B");
  defn* field = r_.def(DK_STRUCTMEMB, "f", "#p#B::#f");
  defn* local = r_.def(DK_VARIABLE, "v");
  gen_typeref(string, at(4, 3));
  gen_typeref(string, at(0, 3));  // no line: nothing
  gen_typeref(local, at(4, 3));   // no class: nothing
  gen_declref(klass, object, at(1, 6));
  gen_declref(klass, nullptr, at(1, 6));
  gen_hasref(r_.type(DK_RENAME, string), field, at(4, 3));
  gen_hasref(klass, nullptr, at(5, 1));
  gen_hasref(local, field, at(5, 1));  // a definition given as type: nothing
  gen_hasref(r_.type(DK_INT), nullptr, at(6, 2));
  EXPECT_EQ(lines(),
            "Lq #java#lang#String | 4.3\n"
            "Ld #p#B #java#lang#Object 1.6\n"
            "Lq #java#lang#String | 4.3\n"
            "Lh #p#B::#f #java#lang#String 4.3\n"
            "Lh . #p#B 5.1\n"
            "Lh . int 6.2\n");
}

// ---------------------------------------------------------------------------
// Calls and macro uses

TEST_F(JavaRecordsTest, Calls) {
  defn* m = open_method();
  defn* klass = r_.def(DK_TAG, "B", "#p#B");
  defn* g = r_.def(DK_FUNCTION, "g", "#p#B::#ng(#A#E)");
  g->declin = klass;
  defn* bare = r_.def(DK_FUNCTION, "h");
  bare->declin = klass;
  defn* local_static = r_.def(DK_FUNCTION, "s");
  local_static->modifiers = MOD_STATIC;
  local_static->pos = at(20, 1);
  defn* java_static = r_.def(DK_FUNCTION, "t");
  java_static->modifiers = MOD_STATIC;
  java_static->pos = SourcePos{&other_, 2, 1};
  filedef c_file{};
  c_file.name = const_cast<char*>("lib/u.c");
  defn* c_static = r_.def(DK_FUNCTION, "u");
  c_static->modifiers = MOD_STATIC;
  c_static->pos = SourcePos{&c_file, 2, 1};
  defn* no_file = r_.def(DK_FUNCTION, "w");
  no_file->modifiers = MOD_STATIC;
  defn* hidden = r_.def(DK_FUNCTION, "_x");
  gen_call(nullptr, m, 1, at(7, 9));  // resolution found nothing
  gen_call(g, m, 0, at(7, 9));
  gen_call(bare, m, 0, at(7, 9));
  gen_call(g, m, 1, at(8, 9));
  gen_call(local_static, m, 0, at(9, 1));
  gen_call(java_static, m, 0, at(9, 2));
  gen_call(c_static, m, 0, at(9, 3));
  gen_call(no_file, m, 0, at(9, 4));
  glbOpt.write_underscore = false;
  gen_call(hidden, m, 1, at(9, 5));
  // Each call written is a use of kind 99, in position order.
  ASSERT_EQ(flow.uses.size(), 7u);
  for (const UseEntry& use : flow.uses) EXPECT_EQ(use.kind, 99);
  EXPECT_EQ(flow.uses[2].def, g);
  EXPECT_EQ(flow.uses[2].line, 8);
  EXPECT_EQ(flow.uses[6].def, no_file);
  glbOpenDef = nullptr;
  gen_call(g, nullptr, 1, at(10, 1));
  EXPECT_EQ(lines(),
            "If #p#B::#ng(#A#E) g\nLc ^ @ 7.9\n"
            "If h\nLc ^ @ 7.9\n"
            "Lc ^ #p#B::#ng(#A#E) 8.9\n"
            "Lc ^ \"|/s\" 9.1\n"
            "Lc ^ t 9.2\n"
            "Lc ^ \"/lib/u.c/u\" 9.3\n"
            "Lc ^ w 9.4\n"
            "Lc . #p#B::#ng(#A#E) 10.1\n");
}

TEST_F(JavaRecordsTest, MacroUses) {
  defn* macro = r_.def(DK_MACRO, "M", "M@3");
  macro->pos = at(3, 0);
  // Outside any definition a use is only queued.
  gen_macroref(macro, at(4, 1), 0);
  EXPECT_EQ(gen_fref_count(), 1);
  EXPECT_EQ(lines(), "");
  // With context but no open definition: from the last section.
  gen_macroref(macro, at(4, 2), 1);
  open_method();
  gen_macroref(macro, at(5, 1), 0);
  struct Case {
    const char* file;  // null: the macro has no file
    const char* target;
  };
  const std::vector<Case> cases = {
      {nullptr, "M@3"},
      {"/inc/m.h", "\"/inc/m.h/M@3\""},
      {"inc/m.h", "\"/inc/m.h/M@3\""},
      {"./m.h", "\"/m.h/M@3\""},
      {"", "\"./M@3\""},
  };
  std::string expected = "Lc | \"|/M@3\" 4.2\nLc ^ \"|/M@3\" 5.1\n";
  std::vector<filedef> files(cases.size());
  for (size_t i = 0; i < cases.size(); i++) {
    defn* other = r_.def(DK_MACRO, "M", "M@3");
    if (cases[i].file) {
      files[i].name = const_cast<char*>(cases[i].file);
      other->pos = SourcePos{&files[i], 3, 0};
    }
    gen_macroref(other, at(6, 1), 0);
    expected += std::string("Lc ^ ") + cases[i].target + " 6.1\n";
  }
  // Built-in macros and, under -nosys, macros of system files give nothing.
  MacroBody builtin{};
  builtin.flags = MB_BUILTIN;
  defn* line_macro = r_.def(DK_MACRO, "__LINE__");
  line_macro->body = &builtin;
  gen_macroref(line_macro, at(7, 1), 1);
  glbOpt.write_sys = false;
  macro->modifiers = 0x800;
  gen_macroref(macro, at(7, 1), 1);
  gen_undefmacroref("NOPE", at(8, 3));
  expected += "Im NOPE\nLc ^ @ 8.3\n";
  // The uses inside the method are kind 105; built-in and system macros add none.
  ASSERT_EQ(flow.uses.size(), 1u + cases.size());
  for (const UseEntry& use : flow.uses) EXPECT_EQ(use.kind, 105);
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(gen_fref_count(), 1);
}

TEST_F(JavaRecordsTest, ForwardReferencesQueueCallablesAndMacros) {
  gen_fref(r_.def(DK_FUNCTION, "f"), &file_, 1, 1, "P1");
  gen_fref(r_.def(DK_FUNCDECL, "g"), &file_, 1, 1, nullptr);
  gen_fref(r_.def(DK_MACRO, "M"), &file_, 1, 1, nullptr);
  gen_fref(r_.def(DK_VARIABLE, "v"), &file_, 1, 1, nullptr);
  defn* flagged = r_.def(DK_VARIABLE, "w");
  flagged->flags = 0x8;
  gen_fref(flagged, &file_, 1, 1, nullptr);
  EXPECT_EQ(gen_fref_count(), 4);
  gen_clear_frefs();
  EXPECT_EQ(gen_fref_count(), 0);
  EXPECT_EQ(lines(), "");
}

// ---------------------------------------------------------------------------
// Sets and reads

TEST_F(JavaRecordsTest, VariableTests) {
  scope global{};
  scope* saved = st_table.global;
  st_table.global = &global;
  scope local{};
  scope ns{};
  ns.name = "#namespace";
  defn* vardecl = r_.def(DK_VARDECL, "d");
  defn* global_var = r_.def(DK_VARIABLE, "g");
  global_var->defin = &global;
  defn* static_var = r_.def(DK_VARIABLE, "s");
  static_var->defin = &local;
  static_var->modifiers = MOD_STATIC;
  defn* ns_var = r_.def(DK_VARIABLE, "n");
  ns_var->defin = &ns;
  defn* local_var = r_.def(DK_VARIABLE, "l");
  local_var->defin = &local;
  defn* param = r_.def(DK_PARAMETER, "p");
  defn* field = r_.def(DK_STRUCTMEMB, "f");
  struct Case {
    defn* def;
    int global, tracked, tracked_with_locals;
  };
  const std::vector<Case> cases = {
      {vardecl, 1, 1, 1}, {global_var, 1, 1, 1}, {static_var, 1, 1, 1}, {ns_var, 1, 0, 1},
      {local_var, 0, 0, 1}, {param, 0, 0, 1},    {field, 0, 0, 0},      {nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const char* name = c.def ? c.def->name : "none";
    glbOpt.write_locals = false;
    EXPECT_EQ(gen_IsGlobalVar(c.def), c.global) << name;
    EXPECT_EQ(gen_IsTrackedVar(c.def), c.tracked) << name;
    glbOpt.write_locals = true;
    EXPECT_EQ(gen_IsTrackedVar(c.def), c.tracked_with_locals) << name;
  }
  filedef system_file{};
  system_file.flags = 0x800;
  field->pos = SourcePos{&system_file, 1, 1};
  EXPECT_EQ(gen_IsSysDef(field), 1);
  EXPECT_EQ(gen_IsSysDef(param), 0);
  // Arrays of arrays.
  typedecl* int_type = r_.type(DK_INT);
  defn* matrix = r_.def(DK_VARIABLE, "mx");
  matrix->typeof = r_.type(DK_ARRAY, r_.type(DK_ARRAY, int_type));
  defn* row = r_.def(DK_VARIABLE, "row");
  row->typeof = r_.type(DK_ARRAY, int_type);
  EXPECT_EQ(gen_IsTwoLevelType(matrix), 1);
  EXPECT_EQ(gen_IsTwoLevelType(row), 0);
  EXPECT_EQ(gen_IsTwoLevelType(nullptr), 0);
  st_table.global = saved;
}

// x = y + 1 in a method: with -locals x is set and y read; without, only
// fields are.
TEST_F(JavaRecordsTest, AssignmentSetsAndReads) {
  defn* m = open_method();
  scope body{};
  defn* x = r_.def(DK_VARIABLE, "x", "x@5");
  x->defin = &body;
  defn* y = r_.def(DK_VARIABLE, "y", "y@4");
  y->defin = &body;
  defn* p = r_.def(DK_PARAMETER, "p");
  p->defin = static_cast<typedecl*>(m->typeof)->params;
  defn* f = r_.def(DK_STRUCTMEMB, "f", "#p#B::#f");
  auto assign = [&](defn* target, defn* value) {
    expdesc* sum = r_.expr(ED_SEQUENCE, nullptr, r_.expr(ED_NAME, value, nullptr, nullptr, at(6, 7)));
    return r_.expr(ED_ASSIGN, nullptr, r_.expr(ED_NAME, target, nullptr, nullptr, at(6, 3)), sum);
  };
  gen_exprsetsreads(assign(x, y));
  EXPECT_EQ(lines(), "");
  glbOpt.write_locals = true;
  gen_exprsetsreads(assign(x, y));
  gen_exprsetsreads(assign(f, p));
  gen_exprsetsreads(assign(x, f));
  glbOpt.write_vars = false;
  gen_exprsetsreads(assign(f, f));
  EXPECT_EQ(lines(),
            "LS ^ ^/x@5 6.3\nLR ^ y@4 6.7\n"
            "LS ^ #p#B::#f 6.3\nLR ^ ^/p 6.7\n"
            "LS ^ ^/x@5 6.3\nLR ^ #p#B::#f 6.7\n");
}

// The walk visits operands in the order of the recursive definition.
TEST_F(JavaRecordsTest, WalkOrder) {
  open_method();
  std::vector<defn*> v;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
    v.push_back(r_.def(DK_STRUCTMEMB, name));
  auto name = [&](int i, expdesc* ed1 = nullptr, expdesc* ed2 = nullptr) {
    return r_.expr(ED_NAME, v[i], ed1, ed2, at(1, i));
  };
  // (a + b) + c; then a reference d whose second operand e is read before
  // its first operand f is followed; then a call g(...) whose callee is
  // read before its arguments.
  expdesc* sum = r_.expr(ED_SEQUENCE, nullptr, r_.expr(ED_SEQUENCE, nullptr, name(0), name(1)), name(2));
  expdesc* ref = name(3, name(5), name(4));
  expdesc* call = r_.expr(4, nullptr, name(6), r_.expr(5, nullptr, name(0), nullptr));
  gen_exprsetsreads(r_.expr(ED_SEQUENCE, nullptr, sum, r_.expr(ED_SEQUENCE, nullptr, ref, call)));
  EXPECT_EQ(lines(),
            "LR ^ a 1.0\nLR ^ b 1.1\nLR ^ c 1.2\n"
            "LR ^ d 1.3\nLR ^ e 1.4\nLR ^ f 1.5\n"
            "LR ^ g 1.6\nLR ^ a 1.0\n");
}

// A kind the walk does not know is reported and ends its own chain; the
// operands waiting from outer nodes are still walked.
TEST_F(JavaRecordsTest, UnknownDescriptorKind) {
  open_method();
  defn* a = r_.def(DK_STRUCTMEMB, "a");
  defn* b = r_.def(DK_STRUCTMEMB, "b");
  expdesc* odd = r_.expr(42, nullptr, r_.expr(ED_NAME, a, nullptr, nullptr, at(2, 1)));
  gen_exprsetsreads(r_.expr(ED_SEQUENCE, nullptr, odd, r_.expr(ED_NAME, b, nullptr, nullptr, at(2, 5))));
  EXPECT_EQ(lines(), "LR ^ b 2.5\n");
  EXPECT_NE(messages_.text().find("unexpected expression desc2 42"), std::string::npos);
}

// A left-deep sum of 300,000 terms (as generated code holds) is walked
// without running out of stack, every term read once.
TEST_F(JavaRecordsTest, DeepSumOfThreeHundredThousandTerms) {
  open_method();
  defn* f = r_.def(DK_STRUCTMEMB, "f", "#p#B::#f");
  constexpr int kTerms = 300000;
  std::vector<expdesc> names(kTerms);
  std::vector<expdesc> sums(kTerms - 1);
  for (int i = 0; i < kTerms; i++) {
    names[i].kind = ED_NAME;
    ed_set_def(&names[i], f);
    names[i].pos = at(1, i);
  }
  expdesc* chain = &names[0];
  for (int i = 1; i < kTerms; i++) {
    sums[i - 1].kind = ED_SEQUENCE;
    sums[i - 1].ed1 = chain;
    sums[i - 1].ed2 = &names[i];
    chain = &sums[i - 1];
  }
  // The target of an assignment of that sum, as in a method initializer.
  defn* x = r_.def(DK_STRUCTMEMB, "x", "#p#B::#x");
  expdesc* target = r_.expr(ED_NAME, x, nullptr, nullptr, at(1, 0));
  gen_exprsetsreads(r_.expr(ED_ASSIGN, nullptr, target, chain));
  const std::string text = lines();
  size_t reads = 0;
  for (size_t at = text.find("LR "); at != std::string::npos; at = text.find("LR ", at + 1)) reads++;
  EXPECT_EQ(reads, static_cast<size_t>(kTerms));
  const std::string head = "LS ^ #p#B::#x 1.0\nLR ^ #p#B::#f 1.0\nLR ^ #p#B::#f 1.1\n";
  const std::string tail = "LR ^ #p#B::#f 1.299998\nLR ^ #p#B::#f 1.299999\n";
  ASSERT_GT(text.size(), head.size() + tail.size());
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// `x++ ++ ++ ...` (a fuzzed source): each level sets and reads the one below,
// the same descriptor twice. Sixty levels are walked once each, not 2^60
// times: the variable is set once and read once.
TEST_F(JavaRecordsTest, SharedOperandsAreWalkedOnce) {
  open_method();
  defn* a = r_.def(DK_STRUCTMEMB, "a", "#p#B::#a");
  expdesc* chain = r_.expr(ED_NAME, a, nullptr, nullptr, at(3, 7));
  for (int level = 0; level < 60; level++) chain = r_.expr(ED_ASSIGN, nullptr, chain, chain);
  gen_exprsetsreads(chain);
  EXPECT_EQ(lines(), "LS ^ #p#B::#a 3.7\nLR ^ #p#B::#a 3.7\n");
}

// ---------------------------------------------------------------------------
// Parameter types

TEST_F(JavaRecordsTest, ParameterTypes) {
  defn* m = open_method();
  defn* string = string_class();
  scope* params = static_cast<typedecl*>(m->typeof)->params;
  defn* x = r_.def(DK_PARAMETER, "x");
  x->typeof = r_.type(DK_INT);
  x->pos = at(4, 10);
  defn* s = r_.def(DK_PARAMETER, "s");
  s->typeof = r_.type(DK_ARRAY, r_.type(DK_RENAME, string));
  s->pos = at(4, 17);
  defn* untyped = r_.def(DK_PARAMETER, "u");
  x->scopenext = s;
  s->scopenext = untyped;
  params->firstdefn = x;
  gen_paramtypes(m, "", "^");
  gen_paramtypes(m, "p", "q");
  // A function type reached through an array, without a function.
  gen_fnptrparams("", "fp", r_.type(DK_ARRAY, m->typeof));
  EXPECT_EQ(lines(),
            "Lh ^ int 4.10\n"
            "Lq #java#lang#String | 4.17\n"
            "Ia #java#lang#String[] String[]\nMh #java#lang#String 4.17\n"
            "Lh ^ #java#lang#String[] 4.17\n"
            "Lh p/q int 4.10\n"
            "Lq #java#lang#String | 4.17\n"
            "Ia #java#lang#String[] String[]\nMh #java#lang#String 4.17\n"
            "Lh p/q #java#lang#String[] 4.17\n"
            "Lh fp int 4.10\n"
            "Lq #java#lang#String | 4.17\n"
            "Ia #java#lang#String[] String[]\nMh #java#lang#String 4.17\n"
            "Lh fp #java#lang#String[] 4.17\n");
}

}  // namespace

// ---------------------------------------------------------------------------
// velmor-java over a small tree: an import and fields of class and array
// types, as the parser hands them to the writer.

namespace {

// Whether `wanted` stand in `text` as whole lines, in this order.
::testing::AssertionResult lines_in_order(const std::string& text, const std::vector<std::string>& wanted) {
  std::istringstream in(text);
  size_t next = 0;
  for (std::string line; next < wanted.size() && std::getline(in, line);)
    if (line == wanted[next]) next++;
  if (next == wanted.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "missing or out of order: \"" << wanted[next] << "\" in\n" << text;
}

TEST(JavaReferenceRecordsRun, ImportAndFieldTypes) {
  Scratch scratch;
  const std::string source = std::string(JAVA_WRITER_FIXTURES) + "/references/p/B.java";
  JavaRun run = run_java(scratch, {"-o" + scratch.path("out.vdb"), source});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(lines_in_order(read_file(scratch.path("out.vdb")),
                             {"Ic /#a#b/#a#b#C C", "Mq | 2.11", "LI | @ 2",  // import a.b.C;
                              "Gc /#p/#p#B B",
                              "Ld #p#B #java#lang#Object 3.6",
                              "Ic /#java#lang/#java#lang#String String", "Mq | 4.2",
                              "Lq #java#lang#String | 4.2",  // String s;
                              "Gv ./#p#B::#s s", "Mh #java#lang#String 4.2",
                              "Gv ./#p#B::#a a", "Mh int[] 5.2",  // int[] a: no type-use record
                              "Ia #java#lang#String[] String[]", "Mh #java#lang#String 6.11",
                              "Gv ./#p#B::#names names", "Mh #java#lang#String[] 6.11",
                              "Lq #a#b#C | 7.2", "Gv ./#p#B::#c c", "Mh #a#b#C 7.2"}));
}

}  // namespace
