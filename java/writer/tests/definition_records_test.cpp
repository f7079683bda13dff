// The definition and class records: the writer's stream is a memory stream,
// the definitions are built in a fresh symbol table, and the lines written
// are compared whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "block_structure.h"
#include "decl_state.h"
#include "def_records.h"
#include "options.h"
#include "pool.h"
#include "run_state.h"
#include "spawn_program.h"
#include "symtab.h"
#include "writer.h"
#include "writer_state.h"

namespace {

using namespace jv;
using Lines = std::vector<std::string>;

class DefRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_release();
    st_init_once();
    st_init();
    reset_options();
    file = st_add_file("src/p/B.java");
    gen = VdbWriterState{};
    buffer = nullptr;
    length = 0;
    consumed = 0;
    gen.vdb = open_memstream(&buffer, &length);
    gen.curfile = file;
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
    glbClassPath = "";
    glbPackagePath = "";
  }
  void TearDown() override {
    std::fclose(gen.vdb);
    std::free(buffer);
    gen = VdbWriterState{};
    glbOpenClass = nullptr;
    glbOpenDef = nullptr;
    glbClassPath = "";
    glbPackagePath = "";
    reset_options();
  }

  // The lines written since the last call.
  Lines lines() {
    std::fflush(gen.vdb);
    Lines out;
    std::string text(buffer, length);
    text.erase(0, consumed);
    consumed = length;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      out.push_back(text.substr(start, nl - start));
    return out;
  }

  SourcePos at(int line, int column) const { return SourcePos{file, line, column}; }

  // A basic type record used at a position (as a declaration's type is).
  symrec* basic(int kind, int line = 0, int column = 0) {
    typedecl* t = st_add_typedecl(kind);
    st_set_pos(t, file, line, column);
    return t;
  }
  // A type naming a class or typedef: a rename of it.
  static symrec* ref(defn* target) {
    typedecl* r = st_add_typedecl(DK_RENAME);
    st_add_typeof(r, target);
    return r;
  }
  static symrec* array_of(symrec* element) {
    typedecl* a = st_add_typedecl(DK_ARRAY);
    st_add_typeof(a, element);
    return a;
  }

  // A class (68) or interface (69) in the global scope, with its member
  // scope; its written path, when given.
  defn* klass(const char* name, const char* path = nullptr, int kind = DK_CLASS, scope* in = nullptr) {
    st_reopen_scope(in != nullptr ? in : st_get_global_scope());
    defn* c = st_add_defn(DK_TAG, name);
    typedecl* t = st_add_typedecl(kind);
    st_add_typeof(c, t);
    st_set_pos(c, file, 1, 6);
    st_add_scope(name);
    st_add_defof(c, t, st_get_current_scope());
    st_reopen_scope(st_get_global_scope());
    if (path != nullptr) c->text = DefText{DefText::Kind::text, 0, path};
    return c;
  }
  static scope* members(defn* c) { return st_get_defof(c->typeof); }
  // A package: a tag whose type is a namespace record, with its member scope.
  defn* package(const char* name, const char* path) { return klass(name, path, DK_NAMESPACE); }

  struct Param {
    const char* name;
    symrec* type;
  };
  // A method of `owner` (its member scope, declin the class) with its
  // parameter scope; at 4.6 by default.
  defn* method(defn* owner, const char* name, symrec* result, std::initializer_list<Param> params,
               uint16_t modifiers = 0, int line = 4, int column = 6) {
    st_reopen_scope(owner != nullptr ? members(owner) : st_get_global_scope());
    defn* m = st_add_defn(DK_FUNCTION, name);
    typedecl* f = st_add_typedecl(DK_FUNCTYPE);
    st_add_typeof(f, result);
    st_add_typeof(m, f);
    st_set_pos(m, file, line, column);
    m->modifiers = modifiers;
    st_add_scope(name);
    st_add_defof(m, f, st_get_current_scope());
    int col = column + 2;
    for (const Param& p : params) {
      defn* d = st_add_defn(DK_PARAMETER, p.name);
      st_add_typeof(d, p.type);
      st_set_pos(d, file, line, col);
      col += 8;
    }
    if (owner != nullptr) st_set_declin(m, owner);
    st_reopen_scope(st_get_global_scope());
    return m;
  }
  // A variable or field of `kind` at `pos`, in the current scope.
  defn* variable(int kind, const char* name, symrec* type, SourcePos pos, uint16_t modifiers = 0) {
    defn* v = st_add_defn(kind, name);
    st_add_typeof(v, type);
    st_set_pos(v, pos.file, pos.line, pos.column);
    v->modifiers = modifiers;
    return v;
  }

  filedef* file = nullptr;
  char* buffer = nullptr;
  size_t length = 0;
  size_t consumed = 0;
};

// ---- written paths ----

TEST_F(DefRecordsTest, MethodPaths) {
  defn* string_class = klass("String", "#java#lang#String");
  defn* c = klass("C", "#a#b#C");
  defn* m = method(c, "m", basic(DK_VOID), {{"i", basic(DK_INT)}, {"s", array_of(ref(string_class))}});
  EXPECT_EQ(gen_pathof("#a#b#C", m), "#a#b#C::#nm(#Aint,String[]#E)");

  defn* none = method(nullptr, "run", basic(DK_VOID), {});
  struct Case {
    const char* scope_text;
    const char* path;
  };
  for (const Case& k : {Case{"", "#nrun(#A#E)"}, Case{"#p#Q", "#p#Q::#nrun(#A#E)"},
                        Case{"/p/Q", "#p#Q::#nrun(#A#E)"}, Case{"/lib-p/Q", "#p#Q::#nrun(#A#E)"},
                        Case{"pkg-Q", "#Q::#nrun(#A#E)"}, Case{"Q", "#Q::#nrun(#A#E)"}})
    EXPECT_EQ(gen_pathof(k.scope_text, none), k.path) << k.scope_text;

  // A void parameter adds only its separator; qualifiers 1-3 add C, V, CV.
  defn* q = method(nullptr, "f", basic(DK_VOID), {{"a", basic(DK_VOID)}, {"b", basic(DK_LONG)}});
  const char* suffixes[] = {"", "C", "V", "CV"};
  for (int qual = 0; qual < 4; ++qual) {
    q->qual = static_cast<uint8_t>(qual);
    EXPECT_EQ(gen_pathof("#Q", q), std::string("#Q::#nf(#A,long#E)") + suffixes[qual]);
  }

  // A rename of a typedef of a basic type is written as the basic type.
  defn* alias = st_add_defn(DK_TYPEDEF, "Count");
  st_add_typeof(alias, basic(DK_INT));
  defn* r = method(nullptr, "g", basic(DK_VOID), {{"n", ref(alias)}, {"s", ref(string_class)}});
  EXPECT_EQ(gen_pathof("#Q", r), "#Q::#ng(#Aint,String#E)");

  EXPECT_EQ(set_name(r, "#Q"), 1);
  EXPECT_STREQ(gen_defname(r), "#Q::#ng(#Aint,String#E)");
}

TEST_F(DefRecordsTest, TypeTextsAndKindNames) {
  struct Case {
    symrec* type;
    const char* text;
  };
  symrec* constant_int = basic(DK_INT);
  constant_int->qual = 1;
  defn* c = klass("C");
  typedecl* fn = st_add_typedecl(DK_FUNCTYPE);
  st_add_typeof(fn, basic(DK_BOOL));
  typedecl* ptr = st_add_typedecl(DK_POINTER);
  st_add_typeof(ptr, basic(DK_CHAR));
  ptr->qual = 2;
  for (const Case& k : {Case{nullptr, "void"}, Case{constant_int, "const-int"}, Case{ref(c), "C"},
                        Case{array_of(array_of(basic(DK_DOUBLE))), "double[][]"}, Case{fn, "bool()"},
                        Case{ptr, "char*volatile-"}, Case{c, "C"}}) {
    std::string text;
    gen_typestr(k.type, text);
    EXPECT_EQ(text, k.text);
  }

  EXPECT_STREQ(gen_kindname(DK_FUNCTION), "function  ");
  EXPECT_STREQ(gen_kindname(DK_INT), "int");
  EXPECT_STREQ(gen_kindname(79), "&");
  EXPECT_STREQ(gen_kindname(80), "");
  EXPECT_STREQ(gen_kindname(5), "");
  EXPECT_EQ(gen_kindletter(DK_CLASS), 'c');
  EXPECT_EQ(gen_kindletter(DK_TEMPLTYPE), 'l');
  EXPECT_EQ(gen_kindletter(DK_NAMESPACE), 'n');
}

// ---- attribute values ----

TEST_F(DefRecordsTest, FieldVisibilityValues) {
  struct Case {
    uint16_t modifiers;
    const char* ss;
  };
  int line = 3;
  for (const Case& k : {Case{MOD_PRIVATE, "Ss 32"}, Case{MOD_PROTECTED, "Ss 64"}, Case{MOD_PUBLIC, "Ss 16"},
                        Case{0, "Ss 256"}, Case{MOD_PRIVATE | MOD_STATIC, "Ss 34"},
                        Case{MOD_PUBLIC | MOD_STATIC, "Ss 18"}, Case{MOD_STATIC, "Ss 258"},
                        Case{MOD_PRIVATE | MOD_PUBLIC, "Ss 32"}}) {
    defn* f = variable(DK_STRUCTMEMB, "f", basic(DK_INT, line, 2), at(line, 6), k.modifiers);
    gen_field(f, "#p#B", at(line, 6));
    std::string l = std::to_string(line);
    EXPECT_EQ(lines(), (Lines{"Gv ./#p#B::#f f", k.ss, "Sl " + l + ".6", "Mh int " + l + ".2"})) << k.ss;
    ++line;
  }
}

TEST_F(DefRecordsTest, StorageLine) {
  struct Case {
    uint16_t modifiers;
    uint8_t flags;
    int dimension;
    Lines expected;
  };
  for (const Case& k : {Case{0, 0, 0, {}}, Case{MOD_FINAL, DF_HAS_INIT, 0, {"Sk 5"}},
                        Case{MOD_VOLATILE, kPlaceholderFlag, 0, {"Sk 10"}}, Case{0, 0, 12, {"SS 12"}},
                        Case{MOD_FINAL | MOD_VOLATILE, 0, 3, {"Sk 3", "SS 3"}}}) {
    typedecl* a = static_cast<typedecl*>(array_of(basic(DK_INT)));
    a->dimension = k.dimension;
    defn* v = variable(DK_VARIABLE, "v", a, at(2, 2), k.modifiers);
    v->flags = k.flags;
    gen_storage(a, v);
    EXPECT_EQ(lines(), k.expected);
  }
}

// Method kinds in a class body: 33 for a constructor, which has no result
// link, 64 native, 32 otherwise; 'x' for an abstract method.
TEST_F(DefRecordsTest, MethodsInTheClassBody) {
  defn* b = klass("B", "#p#B");
  glbOpenClass = b;
  glbClassPath = "#p#B";
  glbPackagePath = "#p";

  defn* ctor = method(b, "@B", nullptr, {}, MOD_PUBLIC, 2, 3);
  gen_def(ctor, nullptr, glbClassPath);
  EXPECT_EQ(lines(), (Lines{"Gf ./#p#B::#n@B(#A#E) @B", "^", "Ss 16", "Sk 33", "Sl 2.3"}));

  defn* g = method(b, "g", basic(DK_INT, 4, 2), {{"x", basic(DK_INT, 4, 8)}});
  gen_def(g, nullptr, glbClassPath);
  EXPECT_EQ(lines(), (Lines{"Gf ./#p#B::#ng(#Aint#E) g", "^", "Ss 256", "Sk 32", "Sl 4.6", "Lh ^ int 4.2"}));

  defn* n = method(b, "n", basic(DK_VOID, 5, 16), {}, MOD_NATIVE | MOD_STATIC | MOD_PROTECTED, 5, 21);
  gen_def(n, nullptr, glbClassPath);
  EXPECT_EQ(lines(), (Lines{"Gf ./#p#B::#nn(#A#E) n", "^", "Ss 66", "Sk 64", "Sl 5.21", "Lh ^ void 5.16"}));

  defn* a = method(b, "a", basic(DK_VOID), {}, MOD_ABSTRACT, 6, 16);
  gen_def(a, nullptr, glbClassPath);
  EXPECT_EQ(lines(), (Lines{"Gx ./#p#B::#na(#A#E) a", "^", "Ss 256", "Sk 32", "Sl 6.16", "Lh ^ void 6.16"}));

  // Again before its delayed body: the path alone, then the parameter types.
  glbOpenClass = nullptr;
  gen_def(g, nullptr, "");
  EXPECT_EQ(lines(), (Lines{"Gf #p#B::#ng(#Aint#E)", "^", "Sk 32", "Sl 4.6", "Lh ^ int 4.2", "Lh ^ int 4.8"}));
  gen_endfunc(g, 7, 3);
  EXPECT_EQ(lines(), (Lines{"E^", "Sb 4", "Se 7", "SK 3"}));
}

// The delayed bodies of all sources are parsed after the last source: a
// method's package-level "Mi" names its own class's package, not the one
// the declaration state holds from the last source.
TEST_F(DefRecordsTest, DelayedMethodNamesItsOwnPackage) {
  defn* p = package("p", "#p");
  defn* b = klass("B", "#p#B", DK_CLASS, members(p));
  defn* inner = klass("I", "#p#B#I", DK_CLASS, members(b));
  defn* loose = klass("L", "#L");
  glbOpenClass = b;
  glbClassPath = "#p#B";
  glbPackagePath = "#p";
  defn* g = method(b, "g", basic(DK_INT, 4, 2), {});
  defn* k = method(inner, "k", basic(DK_INT, 5, 2), {});
  defn* m = method(loose, "m", basic(DK_INT, 6, 2), {});
  for (defn* d : {g, k, m}) gen_def(d, nullptr, glbClassPath);
  lines();

  glbOpenClass = nullptr;
  glbClassPath = "#a";
  glbPackagePath = "#a";
  gen_def(g, nullptr, "");
  EXPECT_EQ(lines(), (Lines{"Gf #p#B::#ng(#A#E)", "^", "Mi #p 4.6", "Sk 32", "Sl 4.6", "Lh ^ int 4.2"}));
  gen_def(k, nullptr, "");
  EXPECT_EQ(lines(), (Lines{"Gf #p#B#I::#nk(#A#E)", "^", "Mi #p 4.6", "Sk 32", "Sl 4.6", "Lh ^ int 5.2"}));
  gen_def(m, nullptr, "");  // a class of no package
  EXPECT_EQ(lines(), (Lines{"Gf #L::#nm(#A#E)", "^", "Sk 32", "Sl 4.6", "Lh ^ int 6.2"}));
}

// With -locals the delayed body gets a block of its own, which gen_endfunc
// closes, and the parameters are entities of their own.
TEST_F(DefRecordsTest, MethodBodyWithLocals) {
  glbOpt.write_locals = true;
  defn* b = klass("B", "#B");
  defn* g = method(b, "g", basic(DK_INT, 4, 2), {{"x", basic(DK_INT, 4, 8)}, {".rest", basic(DK_INT, 4, 16)}});
  glbOpenClass = b;
  glbClassPath = "#B";
  gen_def(g, nullptr, glbClassPath);
  gen_params(g);
  lines();
  glbOpenClass = nullptr;
  gen_def(g, nullptr, "");
  EXPECT_EQ(lines(), (Lines{"Gf #B::#ng(#Aint,int#E)", "^", "Sk 32", "Sl 4.6", "{^", "Lh ^ int 4.2"}));
  gen_params(g);
  EXPECT_EQ(lines(), (Lines{"Cv ^/x", "Ss 132", "Sl 4.8", "Mh int 4.8", "Cv ^/.rest", "Ss 132", "Sl 4.16",
                            "Mh int 4.16"}));
  gen_endfunc(g, 9, 4);
  EXPECT_EQ(lines(), (Lines{"E^", "Sb 4", "Se 9", "SK 4", "}"}));
}

TEST_F(DefRecordsTest, ClassHeadsAndEnds) {
  struct Case {
    const char* package;
    const char* class_path;
    uint16_t modifiers;
    int kind;
    Lines head;
  };
  for (const Case& k :
       {Case{"#a#b", "#a#b", 0, DK_CLASS, {"Gc /#a#b/#a#b#C C", "LC | @", "Sl 1.6", "Sk 16", "{@"}},
        Case{"", "", 0, DK_CLASS, {"Gc ./#C C", "Sl 1.6", "Sk 16", "{@"}},
        Case{"#a#b", "#a#b#O", 0, DK_TEMPLTYPE, {"Gl ./#a#b#O#C C", "Sl 1.6", "Sk 18", "{@"}},
        Case{"", "", MOD_ABSTRACT, DK_CLASS, {"Gc ./#C C", "Sl 1.6", "Sk 18", "{@"}}}) {
    TearDown();
    SetUp();
    glbPackagePath = k.package;
    glbClassPath = k.class_path;
    defn* c = klass("C");
    c->modifiers = k.modifiers;
    gen_classdef(c, k.kind);
    EXPECT_EQ(lines(), k.head);
    EXPECT_EQ(gen.aggrdepth, 1);
    gen_endaggr(c, at(9, 1));
    EXPECT_EQ(lines(), (Lines{"E.", "Se 9", "}"}));
    EXPECT_EQ(gen.aggrdepth, 0);
  }
}

// One "Lo" line per base that holds a method of the same name and parameter
// types; one with other parameter types, or a constructor, gives none.
TEST_F(DefRecordsTest, OverridesLinkEveryBase) {
  defn* base1 = klass("B1", "#B1");
  defn* base2 = klass("B2", "#B2");
  defn* base3 = klass("B3", "#B3");
  defn* d = klass("D", "#D");
  for (defn* base : {base1, base2, base3}) st_add_derivedfrom(members(d), members(base));
  set_name(method(base1, "m", basic(DK_VOID), {{"i", basic(DK_INT)}}), "#B1");
  set_name(method(base2, "m", basic(DK_VOID), {{"i", basic(DK_INT)}}), "#B2");
  set_name(method(base3, "m", basic(DK_VOID), {{"s", basic(DK_LONG)}}), "#B3");
  defn* m = method(d, "m", basic(DK_VOID), {{"i", basic(DK_INT)}});
  set_name(m, "#D");
  EXPECT_EQ(Overrides(m), 1);
  // The bases in the order of the base list (the latest added first).
  EXPECT_EQ(lines(), (Lines{"Lo #D::#nm(#Aint#E) #B2::#nm(#Aint#E)", "Lo #D::#nm(#Aint#E) #B1::#nm(#Aint#E)"}));

  defn* other = method(d, "m", basic(DK_VOID), {{"c", basic(DK_CHAR)}});
  set_name(other, "#D");
  EXPECT_EQ(Overrides(other), 0);
  defn* ctor = method(d, "@D", nullptr, {});
  set_name(ctor, "#D");
  EXPECT_EQ(Overrides(ctor), 0);
  EXPECT_EQ(Overrides(method(d, "u", nullptr, {})), 0);  // no written path
  EXPECT_EQ(lines(), Lines{});
}

// A local variable: without -locals only the has-type link from the
// container; with -locals an entity named by its unique name.
TEST_F(DefRecordsTest, LocalVariables) {
  defn* g = method(nullptr, "g", basic(DK_VOID), {});
  glbOpenDef = g;
  defn* v = variable(DK_VARIABLE, "count", basic(DK_INT, 5, 5), at(5, 9));
  gen_def(v, g, "");
  EXPECT_EQ(lines(), (Lines{"Lh ^ int 5.9"}));

  glbOpt.write_locals = true;
  defn* w = variable(DK_VARIABLE, "total", basic(DK_INT, 6, 5), at(6, 9));
  gen_def(w, g, "");
  EXPECT_EQ(lines(), (Lines{"Cv ^/total@6 total", "Ss 4", "Sl 6.9", "Mh int 6.5"}));
  defn* s = variable(DK_VARIABLE, "shared", basic(DK_INT, 6, 20), at(6, 24), MOD_STATIC | MOD_FINAL);
  gen_def(s, g, "");
  EXPECT_EQ(lines(), (Lines{"Cv ^/shared@6-1 shared", "Ss 6", "Sl 6.24", "Mh int 6.20", "Sk 1"}));
  w->flags |= DF_HAS_INIT;
  gen_varinit(w, file, 6);
  EXPECT_EQ(lines(), (Lines{"E^/total@6", "Sk 4"}));

  glbOpt.write_vars = false;  // -novars
  gen_def(variable(DK_VARIABLE, "none", basic(DK_INT, 7, 5), at(7, 9)), g, "");
  EXPECT_EQ(lines(), Lines{});
}

TEST_F(DefRecordsTest, VariablesOutsideMethods) {
  glbPackagePath = "#p";
  glbClassPath = "#p";
  defn* v = variable(DK_VARIABLE, "x", basic(DK_INT, 3, 1), at(3, 5));
  gen_def(v, nullptr, "");
  EXPECT_EQ(lines(), (Lines{"Gv ./x", "Ss 1", "Sl 3.5", "Mh int 3.1", "Mi #p 3.5"}));
  glbOpt.one_prog = true;
  gen_def(v, nullptr, "");
  EXPECT_EQ(lines(), (Lines{"Iv ./x", "Ss 1", "Sl 3.5", "Mi . 3.5", "Mh int 3.1", "Mi #p 3.5"}));
}

// Class-file members: a field under its plain name, a static one global;
// methods with their result link in every case.
TEST_F(DefRecordsTest, ClassFileMembers) {
  defn* c = klass("C", "#a#C");
  glbOpenClass = c;
  defn* f = variable(DK_STRUCTMEMB, "size", basic(DK_INT), SourcePos{}, MOD_PRIVATE);
  gen_def(f, nullptr, "#a#C");
  EXPECT_EQ(lines(), (Lines{"Cv ./size", "Ss 32", "Sl 0.0", "Mh int 0.0"}));
  EXPECT_STREQ(gen_defname(f), "/#a#C/size");
  defn* s = variable(DK_STRUCTMEMB, "MAX", basic(DK_LONG), SourcePos{}, MOD_PUBLIC | MOD_STATIC | MOD_FINAL);
  gen_def(s, nullptr, "#a#C");
  EXPECT_EQ(lines(), (Lines{"Gv ./MAX", "Ss 18", "Sl 0.0", "Mh long 0.0", "Sk 1"}));

  defn* ctor = method(c, "@C", ref(c), {}, MOD_PUBLIC, 0, 0);
  gen_classfile_func(ctor, "#a#C");
  EXPECT_EQ(lines(), (Lines{"Gf ./#a#C::#n@C(#A#E) @C", "^", "Ss 16", "Sk 1", "Lh ^ #a#C"}));
  defn* fin = method(c, "finalize", basic(DK_VOID), {}, MOD_PROTECTED, 0, 0);
  gen_classfile_func(fin, "#a#C");
  EXPECT_EQ(lines(), (Lines{"Gf ./#a#C::#nfinalize(#A#E) finalize", "^", "Ss 64", "Sk 2", "Lh ^ void"}));
  defn* nat = method(c, "hash", basic(DK_INT), {}, MOD_NATIVE | MOD_ABSTRACT, 0, 0);
  gen_classfile_func(nat, "#a#C");
  EXPECT_EQ(lines(), (Lines{"Gx ./#a#C::#nhash(#A#E) hash", "^", "Ss 256", "Sk 64", "Lh ^ int"}));
  defn* plain = method(c, "get", basic(DK_INT), {}, MOD_PUBLIC, 0, 0);
  gen_classfile_func(plain, "#a#C");
  EXPECT_EQ(lines(), (Lines{"Gf ./#a#C::#nget(#A#E) get", "^", "Ss 16", "Lh ^ int"}));
}

TEST_F(DefRecordsTest, BlocksAndMacros) {
  defn* c = klass("C", "#p#C");
  gen_block(c);
  gen_endblock();
  EXPECT_EQ(lines(), (Lines{"{#p#C", "}"}));

  defn* macro = st_add_macro("DEBUG");
  EXPECT_EQ(gen_macrodef(macro, 12), macro);
  EXPECT_EQ(lines(), (Lines{"Gm |/DEBUG@12 DEBUG", "Sl 12"}));
  EXPECT_EQ(macro->pos.line, 12);
}

// Nothing is written without a current file, but names are still given.
TEST_F(DefRecordsTest, NoCurrentFileWritesNothing) {
  gen.curfile = nullptr;
  glbClassPath = "#q";
  defn* c = klass("C");
  gen_classdef(c, DK_CLASS);
  EXPECT_STREQ(gen_defname(c), "#q#C");
  defn* f = variable(DK_STRUCTMEMB, "f", basic(DK_INT), at(2, 2));
  gen_field(f, "#q#C", at(2, 2));
  EXPECT_STREQ(gen_defname(f), "#q#C::#f");
  gen_endaggr(c, at(3, 1));
  gen_block(c);
  gen_endblock();
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(gen.aggrdepth, 0);
}

// -nound: a definition whose name begins with '_' is not written.
TEST_F(DefRecordsTest, NoUnderscoreNames) {
  glbOpt.write_underscore = false;
  gen_def(variable(DK_VARIABLE, "_hidden", basic(DK_INT), at(2, 2)), nullptr, "");
  EXPECT_EQ(lines(), Lines{});
}

// ---- velmor-java over a fixture tree ----

// Runs velmor-java in the fixture directory with `options` and -o; the
// database's lines.
// The database's text is kept in `text`.
Lines run_java(const std::vector<std::string>& options, const std::string& out_name, std::string& text,
               const std::vector<std::string>& sources = {"p/B.java"}) {
  std::string out = ::testing::TempDir() + out_name;
  std::string log = out + ".log";
  std::vector<std::string> args = options;
  args.push_back("-o" + out);
  args.insert(args.end(), sources.begin(), sources.end());
  SpawnSetup setup;
  setup.cwd = JAVA_WRITER_FIXTURES "/defs";
  setup.stdout_path = log;
  setup.stderr_path = log;
  EXPECT_EQ(wait_program(spawn_program(VELMOR_JAVA_BIN, "velmor-java", args, setup)), 0);
  std::ifstream in(out);
  std::ostringstream whole;
  whole << in.rdbuf();
  text = whole.str();
  std::istringstream split(text);
  Lines lines;
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  std::remove(out.c_str());
  std::remove(log.c_str());
  return lines;
}

// Each of `wanted` is found after the one before it.
void expect_in_order(const Lines& lines, const Lines& wanted) {
  size_t at = 0;
  for (const std::string& w : wanted) {
    while (at < lines.size() && lines[at] != w) ++at;
    ASSERT_LT(at, lines.size()) << "not found in order: " << w;
    ++at;
  }
}

// A package with a field and two methods: the class head, the field, the
// method in the class body, and the method again before its delayed body
// with its parameter type and its end.
TEST(DefRecordsRun, PackageClassFieldAndMethods) {
  std::string text;
  Lines lines = run_java({}, "defs_plain.vdb", text);
  expect_in_order(lines, {"Iz #p p", "Mq | 1.8", "Gc /#p/#p#B B", "LC | @", "Sl 2.6", "Sk 16", "{@",
                          "Gv ./#p#B::#f f", "Ss 256", "Sl 3.6", "Mh int 3.2", "Gf ./#p#B::#ng(#Aint#E) g", "^",
                          "Ss 256", "Sk 32", "Sl 4.6", "Lh ^ int 4.2", "Gf ./#p#B::#nh(#A#E) h", "Sk 32",
                          "Lh ^ void 5.2", "E.", "Se 6", "}", "Gf #p#B::#ng(#Aint#E)", "Sk 32", "Lh ^ int 4.2",
                          "Lh ^ int 4.8", "E^", "Sb 4", "Se 4", "Gf #p#B::#nh(#A#E)", "Lh ^ int 5.17", "E^",
                          "Sb 5"});
  EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single));

  // With -locals the parameter and the local variable are entities of their
  // own, and each delayed body is a block.
  lines = run_java({"-locals"}, "defs_locals.vdb", text);
  expect_in_order(lines, {"Gf ./#p#B::#ng(#Aint#E) g", "Lh ^ int 4.2", "Cv ^/x", "Ss 132", "Sl 4.12", "Mh int 4.8",
                          "Gf #p#B::#ng(#Aint#E)", "{^", "E^", "Sb 4", "}", "Gf #p#B::#nh(#A#E)", "{^",
                          "Cv ^/y@5 y", "Ss 4", "Sl 5.17", "Mh int 5.13", "E^/y@5", "Sk 4", "E^", "Sb 5", "}"});
  EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single));
}

// The delayed bodies follow the last source (of package q): the methods of
// p.B still name their own package.
TEST(DefRecordsRun, DelayedBodiesAfterASourceOfAnotherPackage) {
  std::string text;
  Lines lines = run_java({}, "defs_two.vdb", text, {"p/B.java", "q/Main.java"});
  expect_in_order(lines, {"Gc /#q/#q#Main Main", "Gf #p#B::#ng(#Aint#E)", "^", "Mi #p 4.6", "Sk 32",
                          "Gf #p#B::#nh(#A#E)", "^", "Mi #p 5.7"});
  EXPECT_EQ(text.find("Mi #q"), std::string::npos);
  EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single));
}

// A syntax error in one field declaration: the next field is still written.
TEST(DefRecordsRun, FieldAfterASyntaxError) {
  std::string text;
  Lines lines = run_java({}, "defs_error.vdb", text, {"C.java"});
  expect_in_order(lines, {"Gc ./#C C", "{@", "Gv ./#C::#k k", "Ss 256", "Sl 4.6", "Mh int 4.2", "E.", "}"});
  EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single));
}

}  // namespace
