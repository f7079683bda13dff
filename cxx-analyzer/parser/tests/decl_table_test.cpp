// Declarations through the analyzer, read back from the symbol table it
// ends with: each row a small source text and the definitions it must make
// (see symbol_dump.h for the line form).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include <string>
#include <vector>

#include "spawn_program.h"
#include "symbol_dump.h"

namespace {

struct Row {
  const char* what;
  const char* source;
  const char* options;
  std::vector<std::string> lines;  // each must be among the definitions
};

void check_rows(const std::vector<Row>& rows, const std::string& name = "t.c") {
  for (const Row& row : rows) {
    SymbolDump d = dump_source(row.source, row.options, name);
    for (const std::string& want : row.lines) {
      EXPECT_TRUE(d.has(want)) << row.what << "\n  wanted: " << want << "\n  got:\n"
                               << [&] {
                                    std::string all;
                                    for (const auto& l : d.lines) all += "    " + l + "\n";
                                    return all;
                                  }();
    }
  }
}

// Type specifiers merged in every order, and sizes of small structs (read as
// the element count of an array dimensioned by sizeof).
TEST(DeclTable, TypeSpecifiersAndSizes) {
  check_rows({
      {"merge orders",
       "long long unsigned int a; long long unsigned b; long unsigned long c;\n"
       "signed long long d; int long long e; unsigned long long f; long unsigned g;\n"
       "long long int h; unsigned char i; signed char j; long double k; short unsigned l;\n",
       "",
       {"variable a in $GLOBAL$ flags:0 stcl:0 qual:0 : ullong",
        "variable b in $GLOBAL$ flags:0 stcl:0 qual:0 : ullong",
        "variable c in $GLOBAL$ flags:0 stcl:0 qual:0 : ullong",
        "variable d in $GLOBAL$ flags:0 stcl:0 qual:0 : llong",
        "variable e in $GLOBAL$ flags:0 stcl:0 qual:0 : llong",
        "variable f in $GLOBAL$ flags:0 stcl:0 qual:0 : ullong",
        "variable g in $GLOBAL$ flags:0 stcl:0 qual:0 : ulong",
        "variable h in $GLOBAL$ flags:0 stcl:0 qual:0 : llong",
        "variable i in $GLOBAL$ flags:0 stcl:0 qual:0 : uchar",
        "variable j in $GLOBAL$ flags:0 stcl:0 qual:0 : schar",
        "variable k in $GLOBAL$ flags:0 stcl:0 qual:0 : ldouble",
        "variable l in $GLOBAL$ flags:0 stcl:0 qual:0 : ushort"}},
      {"sizes of structs",
       "struct ci { char c; int i; }; char s1[sizeof(struct ci)];\n"
       "struct cc { char a; char b; }; char s2[sizeof(struct cc)];\n"
       "struct cd { char c; double d; }; char s3[sizeof(struct cd)];\n"
       "struct ic { int i; char c; }; char s4[sizeof(struct ic)];\n"
       "struct bf { int a : 3; int b : 7; char c; }; char s5[sizeof(struct bf)];\n"
       "struct cp { char c; char *p; }; char s6[sizeof(struct cp)];\n"
       "struct self { struct self *next; int v; }; char s7[sizeof(struct self)];\n",
       "",
       {"variable s1 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[8] > char",
        "variable s2 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[2] > char",
        "variable s3 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[16] > char",
        "variable s4 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[5] > char",
        "variable s5 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[3] > char",
        "variable s6 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[8] > char",
        "variable s7 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[8] > char"}},
      {"sizes with 64-bit pointers",
       "struct cp { char c; char *p; }; char s6[sizeof(struct cp)];\n"
       "struct cl { char c; long l; }; char s8[sizeof(struct cl)];\n",
       "-m64",
       {"variable s6 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[16] > char",
        "variable s8 in $GLOBAL$ flags:0 stcl:0 qual:0 : array[16] > char"}},
      {"unnamed structs are named after the file and line",
       "int x;\n"
       "struct { int a; } u1; struct { int b; } u2;\n",
       "",
       {"variable u1 in $GLOBAL$ flags:0 stcl:0 qual:0 : rename #t.c@2",
        "variable u2 in $GLOBAL$ flags:0 stcl:0 qual:0 : rename #t.c@2-1",
        "structmemb a in #t.c@2 flags:0 stcl:0 qual:0 : int",
        "tag #t.c@2 in - flags:8 stcl:0 qual:0 : struct(-1)"}},
  });
}

TEST(DeclTable, StructFollowedByTypeSpecifierWarns) {
  SymbolDump d = dump_source("struct X { int a; }\nint y;\n", "-warn");
  EXPECT_NE(d.messages.find("struct specifier followed by type specifier - semicolon missing?"), std::string::npos)
      << d.messages;
}

// Declarations and their specifiers.
TEST(DeclTable, DeclarationsAndSpecifiers) {
  check_rows({
      {"one specifier value for two declarators",
       "static const int x = 1, y;\n",
       "",
       {"variable x in $GLOBAL$ flags:1 stcl:2 qual:0 : int/1",
        "variable y in $GLOBAL$ flags:0 stcl:2 qual:0 : int/1"}},
      {"typedef of merged specifiers", "typedef unsigned long size_t;\n", "",
       {"typedef size_t in $GLOBAL$ flags:0 qual:0 : ulong"}},
      {"the first storage class wins", "extern static int x;\n", "",
       {"vardecl x in $GLOBAL$ flags:0 qual:0 : int"}},
      {"extern without initializer is a declaration, a second file-level variable too",
       "extern int e; int v; int v;\n", "",
       {"vardecl e in $GLOBAL$ flags:0 qual:0 : int", "variable v in $GLOBAL$ flags:0 stcl:0 qual:0 : int",
        "vardecl v in - flags:0 qual:0 : int"}},
      {"members of an unnamed struct declared in a function join its scope",
       "void f(void) { struct { int a; int b; }; }\n", "",
       {"structmemb a in f flags:0 stcl:0 qual:0 : int", "structmemb b in f flags:0 stcl:0 qual:0 : int"}},
      {"dll export and import", "__declspec(dllexport) int f(); int __declspec(dllimport) g();\n", "-msc",
       {"funcdecl f in $GLOBAL$ flags:40 qual:0 : functype > int",
        "funcdecl g in $GLOBAL$ flags:40 qual:0 : functype > int"}},
      {"enumerations", "enum color { RED, GREEN }; enum { A1, B1 } e1; typedef enum { R2 } Color;\n", "",
       {"tag #color in $GLOBAL$ flags:0 stcl:0 qual:0 : enum", "enummemb RED in $GLOBAL$ flags:0 qual:0 : enum",
        "tag #e1 in $GLOBAL$ flags:0 stcl:0 qual:0 : enum", "tag #Color in $GLOBAL$ flags:0 stcl:0 qual:0 : enum",
        "variable e1 in $GLOBAL$ flags:0 stcl:0 qual:0 : rename #e1"}},
      {"forward-declared struct completed later",
       "struct S; struct S *p; struct S { int a; };\n", "",
       {"tag #S in $GLOBAL$ flags:0 stcl:0 qual:0 : struct(-1)",
        "variable p in $GLOBAL$ flags:0 stcl:0 qual:0 : pointer > rename #S",
        "structmemb a in S flags:0 stcl:0 qual:0 : int"}},
      {"bit-fields", "struct B { unsigned a : 3; int : 2; int c; };\n", "",
       {"structmemb a in B flags:0 stcl:0 qual:0 : uint", "structmemb @1 in B flags:0 stcl:0 qual:0 : int",
        "structmemb c in B flags:0 stcl:0 qual:0 : int"}},
      {"a struct nested in a struct body gets its tag outside (C)",
       "struct O { struct I { int i; } in; int o; };\n", "",
       {"tag #I in $GLOBAL$ flags:0 stcl:0 qual:0 : struct(-1)",
        "structmemb in in O flags:0 stcl:0 qual:0 : rename #I"}},
  });
}

// Declarators and parameters.
TEST(DeclTable, DeclaratorsAndParameters) {
  check_rows({
      {"array of pointers and pointer to function", "int *a[3], (*fp)(int);\n", "",
       {"variable a in $GLOBAL$ flags:0 stcl:0 qual:0 : array[3] > pointer > int",
        "variable fp in $GLOBAL$ flags:8 stcl:0 qual:0 : pointer > functype > int",
        "parameter  in fp flags:0 stcl:0 qual:0 : int"}},
      {"pointer to array", "int (*pa)[4];\n", "",
       {"variable pa in $GLOBAL$ flags:0 stcl:0 qual:0 : pointer > array[4] > int"}},
      {"const pointer and pointer to const", "const char *p; char *const q = 0;\n", "",
       {"variable p in $GLOBAL$ flags:0 stcl:0 qual:0 : pointer > char/1",
        "variable q in $GLOBAL$ flags:1 stcl:0 qual:0 : pointer/1 > char"}},
      {"(void) declares no parameter, nor a typedef of void", "typedef void V; int f(void); int g(V);\n", "",
       {"funcdecl f in $GLOBAL$ flags:0 qual:0 : functype > int", "funcdecl g in $GLOBAL$ flags:0 qual:0 : functype > int"}},
      {"unnamed parameter and the variable arguments", "int f(int, ...);\n", "",
       {"parameter  in f flags:0 stcl:0 qual:0 : int", "parameter ... in f flags:0 stcl:0 qual:0 : void"}},
      {"K&R parameters are int until declared", "int f(a, b) char *b; { return a; }\n", "",
       {"parameter a in f flags:0 stcl:0 qual:0 : int", "parameter b in f flags:0 stcl:0 qual:0 : pointer > char",
        "function f in $GLOBAL$ flags:0 stcl:0 qual:0 : functype > int"}},
      {"a parameter of function type is a pointer to it", "void g(int h(int));\n", "",
       {"parameter h in g flags:8 stcl:0 qual:0 : pointer > functype > int"}},
      {"a function returning a pointer", "char *name(int i) { return 0; }\n", "",
       {"function name in $GLOBAL$ flags:0 stcl:0 qual:0 : functype > pointer > char",
        "parameter i in name flags:0 stcl:0 qual:0 : int"}},
      {"locals of a function and of a block", "int f(int n) { int a = n; { int b; } return a; }\n", "",
       {"variable a in f flags:1 stcl:0 qual:0 : int", "variable b in #{} flags:0 stcl:0 qual:0 : int"}},
      {"implicit int", "f(x) { return x; }\nstatic g;\n", "",
       {"function f in $GLOBAL$ flags:0 stcl:0 qual:0 : functype > int",
        "variable g in $GLOBAL$ flags:0 stcl:2 qual:0 : int"}},
  });
}

// Further rows of the declarator, parameter and definition tables.
TEST(DeclTable, MoreDeclaratorAndParameterRows) {
  check_rows(
      {
          {"a constructor defined outside its class without a declaration: a rename of its class",
           "class X { int a; };\nX::X() { }\n", "-c11",
           {"function @X in X flags:0 stcl:0 qual:0 : functype > rename X"}},
          {"a pointer to member has one pointer record", "struct X { int m; };\nint X::*pm;\n", "",
           {"variable pm in $GLOBAL$ flags:0 stcl:0 qual:0 : pointer > int"}},
          {"a parameter pack is declared as ...", "template <class... Args> void h(Args... args);\n", "-c11",
           {"parameter ... in h flags:0 stcl:0 qual:0 : rename Args"}},
          {"a default value marks the parameter initialized", "void g(int x = 3);\n", "",
           {"parameter x in g flags:1 stcl:0 qual:0 : int"}},
          {"an unnamed class in a body is not hoisted", "void f() { class { int c; }; int d; }\n", "",
           {"structmemb c in #t.cpp@1 flags:0 stcl:0 qual:0 : int", "variable d in f flags:0 stcl:0 qual:0 : int"}},
          {"a cast to a function pointer has a parameter scope of its own", "int v = sizeof((int (*)(char))0);\n", "",
           {"parameter  in - abstr2 - flags:0 stcl:0 qual:0 : char"}},
          {"a lambda's parameters have a scope of their own, not the function's",
           "int f(int n) { auto e = [&](char ch, int) { return n == ch; }; return e('a', 1); }\n", "-c11",
           {"parameter n in f flags:0 stcl:0 qual:0 : int", "parameter ch in - lambda - flags:0 stcl:0 qual:0 : char",
            "parameter  in - lambda - flags:0 stcl:0 qual:0 : int"}},
      },
      "t.cpp");
  check_rows({
      {"the later non-zero dll code wins", "__declspec(dllimport) __declspec(dllexport) void f();\n", "-msc",
       {"funcdecl f in $GLOBAL$ flags:40 qual:0 : functype > void"}},
      {"a property names no function", "struct S { __declspec(property(put=p, get=g)) int X; };\n", "-msc",
       {"structmemb X in S flags:0 stcl:0 qual:0 : int"}},
      {"calling-convention and pointer modifiers change nothing", "int __cdecl f(void);\nchar __far *p;\n", "-msc",
       {"funcdecl f in $GLOBAL$ flags:0 qual:0 : functype > int",
        "variable p in $GLOBAL$ flags:0 stcl:0 qual:0 : pointer > char"}},
  });
}

// The storage class of C functions declared twice.
TEST(DeclTable, StaticAndNonStaticFunctions) {
  SymbolDump keeps = dump_source("static int f(void);\nint f(void) { return 0; }\n", "-warn");
  EXPECT_TRUE(keeps.has("function f in $GLOBAL$ flags:0 stcl:2 qual:0 : functype > int"));
  EXPECT_EQ(keeps.messages.find("incompatible"), std::string::npos) << keeps.messages;

  SymbolDump warns = dump_source("int f(void);\nstatic int f(void) { return 0; }\n", "-warn");
  EXPECT_TRUE(warns.has("function f in $GLOBAL$ flags:0 stcl:0 qual:0 : functype > int"));
  EXPECT_NE(warns.messages.find("function declarations incompatible, one static, one non-static; "
                                "previous declaration at line 1"),
            std::string::npos)
      << warns.messages;
}

// C++ declarations that the declaration routines handle already.
TEST(DeclTable, CplusplusDeclarations) {
  check_rows(
      {
          {"const member function defined outside its class",
           "class A { public: void f(int x) const; int m; };\nvoid A::f(int x) const { }\n", "",
           {"function f in A flags:0 stcl:0 qual:1 : functype > void", "parameter x in f flags:0 stcl:0 qual:0 : int"}},
          {"template parameters", "template <class T, int N = 4> struct V { T v; };\n", "-c11",
           {"tag T in - template - flags:2 stcl:0 qual:0 : templtype",
            "structmemb N in - template - flags:3 stcl:0 qual:0 : int"}},
      },
      "t.cpp");
}

// Faults of the declaration rules that are mended.
TEST(DeclTable, AutoAndDecltypeLeaveSharedTypesUnqualified) {
  // An auto variable takes its initializer's type, here the compilation's
  // int of the literal: `auto const x` must not make that record const, so
  // `auto w` after it is a plain int.
  SymbolDump d = dump_source("auto const x = 1;\nauto w = 2;\ntypedef int T;\ndecltype(T) const y = 1;\nT z;\n",
                             "-c11", "t.cpp");
  EXPECT_TRUE(d.has("variable x in $GLOBAL$ flags:1 stcl:3 qual:0 : int")) << d.messages;
  EXPECT_TRUE(d.has("variable w in $GLOBAL$ flags:1 stcl:3 qual:0 : int"));
  EXPECT_TRUE(d.has("typedef T in $GLOBAL$ flags:0 qual:0 : int"));
  EXPECT_TRUE(d.has("variable z in $GLOBAL$ flags:0 stcl:0 qual:0 : rename T"));
  EXPECT_TRUE(d.has("variable y in $GLOBAL$ flags:1 stcl:0 qual:0 : rename/1 T"));
}

TEST(DeclTable, SyntaxErrorInAStructKeepsItsMembers) {
  SymbolDump d = dump_source("struct S {\n  int a;\n  int b c;\n  int d;\n};\nint after;\n");
  EXPECT_TRUE(d.has("structmemb a in S flags:0 stcl:0 qual:0 : int"));
  EXPECT_TRUE(d.has("structmemb d in S flags:0 stcl:0 qual:0 : int"));
  EXPECT_TRUE(d.has("variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int"));
  for (const std::string& l : d.lines) EXPECT_EQ(l.find(" in - error -"), std::string::npos) << l;
}

TEST(DeclTable, StructReferencesAreNoFriends) {
  SymbolDump d = dump_source("struct A *p;\nint x;\nstruct B *q;\nvoid f(void) { struct C *r; }\n", "-locals");
  EXPECT_TRUE(d.has("tag #A in $GLOBAL$ flags:0 stcl:0 qual:0 : struct(-1)"));
  EXPECT_TRUE(d.has("tag #B in $GLOBAL$ flags:0 stcl:0 qual:0 : struct(-1)"));
  EXPECT_TRUE(d.has("tag #C in f flags:0 stcl:0 qual:0 : struct(-1)"));
  SymbolDump cpp = dump_source("class K { friend class F; };\n", "", "t.cpp");
  EXPECT_TRUE(cpp.has("tag F in $GLOBAL$ flags:0 stcl:9 qual:0 : class(-1)"));
}

// A keyword record reaching a primary expression (`operator` taken as a name)
// is no definition: reading its type word would read past the record.
TEST(DeclTable, KeywordAsPrimaryIsNoDefinition) {
  SymbolDump d = dump_source("struct A { int operator()(int); };\nvoid g() { &A::operator(); }\nint after;\n",
                             "", "t.cpp");
  EXPECT_EQ(d.messages.find("fatal"), std::string::npos) << d.messages;
  EXPECT_TRUE(d.has("variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int")) << d.messages;
}

// decltype of a function copies its function type whole, parameter scope
// included: the declared function's signature is written from it.
TEST(DeclTable, DecltypeOfAFunctionKeepsItsParameters) {
  SymbolDump d = dump_source("int f(int a);\ndecltype(f) g;\nint after;\n", "-c11", "t.cpp");
  EXPECT_EQ(d.messages.find("fatal"), std::string::npos) << d.messages;
  EXPECT_TRUE(d.has("variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int")) << d.messages;
}

// A member head whose parameter list reads as a parenthesised initializer,
// followed by a body: the name is declared in the class under a scope of its
// own, the body is set aside, and the members and declarations after it are
// where they belong.
TEST(DeclTable, MemberHeadWithInitializerAndBody) {
  SymbolDump d = dump_source("struct A { int f(x) { return 0; } int after; };\nint later;\n", "", "t.cpp");
  EXPECT_TRUE(d.has("vardecl f in A flags:0 qual:0 : int")) << d.messages;
  EXPECT_TRUE(d.has("structmemb after in A flags:0 stcl:0 qual:0 : int"));
  EXPECT_TRUE(d.has("variable later in $GLOBAL$ flags:0 stcl:0 qual:0 : int"));
  for (const std::string& l : d.lines) EXPECT_EQ(l.find(" in - error -"), std::string::npos) << l;
}

// GNU asm labels after a declarator (the C library's headers rename
// functions this way, the GNU spelling __asm__ standing for __asm), also
// followed by attributes: the declaration stands, the label is skipped.
TEST(DeclTable, AsmLabelsAfterDeclarators) {
  SymbolDump d = dump_source(
      "extern int f(int) __asm (\"\" \"f64\");\n"
      "extern int g(char *s, int n) __asm (\"g64\") __attribute__ ((__nonnull__ (1)));\n"
      "int v __asm (\"w\"), h(void) __asm (\"hh\");\n"
      "int after(void);\n",
      "-gnu -warn");
  EXPECT_EQ(d.messages.find("syntax"), std::string::npos) << d.messages;
  EXPECT_TRUE(d.has("funcdecl f in $GLOBAL$ flags:0 qual:0 : functype > int")) << d.messages;
  EXPECT_TRUE(d.has("funcdecl g in $GLOBAL$ flags:0 qual:0 : functype > int"));
  EXPECT_TRUE(d.has("parameter s in g flags:0 stcl:0 qual:0 : pointer > char"));
  EXPECT_TRUE(d.has("variable v in $GLOBAL$ flags:0 stcl:0 qual:0 : int"));
  EXPECT_TRUE(d.has("funcdecl h in $GLOBAL$ flags:0 qual:0 : functype > int"));
  EXPECT_TRUE(d.has("funcdecl after in $GLOBAL$ flags:0 qual:0 : functype > int"));
}

TEST(DeclTable, ByteDirectiveDeclaresAnInt) {
  SymbolDump d = dump_source("#byte port\nint x;\n", "-ccs");
  EXPECT_TRUE(d.has("variable port in $GLOBAL$ flags:0 stcl:0 qual:0 : int")) << d.messages;
}

}  // namespace

namespace {

// Writes `files` ({name, text}) into a fresh directory, runs the analyzer
// there on all of them in order into one -o stream, and answers the stream.
std::string database_of(const std::vector<std::pair<std::string, std::string>>& files) {
  char dir_template[] = "/tmp/velmor-db-XXXXXX";
  if (!mkdtemp(dir_template)) return "";
  std::string dir = dir_template;
  std::string names;
  for (const auto& f : files) {
    std::ofstream(dir + "/" + f.first) << f.second;
    names += " " + f.first;
  }
  run_in(dir, std::string(VELMOR_NOLK_BIN) + " -oout.vdb" + names);
  std::ifstream in(dir + "/out.vdb");
  std::stringstream db;
  db << in.rdbuf();
  run_in("/tmp", "rm -rf " + dir);
  return db.str();
}

// A source that ends inside `extern "C" {` leaves no C linkage for the next
// compilation of the run: its functions are written under their C++ names.
TEST(DeclTable, UnclosedLinkageBlockDoesNotLeak) {
  std::string db = database_of({{"a.cpp", "extern \"C\" {\nvoid cfun(int);\n"},
                                {"b.cpp", "void later(int x) { }\nint other(char c);\n"}});
  EXPECT_NE(db.find("\nIf cfun\n"), std::string::npos) << db;
  EXPECT_NE(db.find("\nGf ./#nlater(#Aint#E) later\n"), std::string::npos);
  EXPECT_NE(db.find("\nIf #nother(#Achar#E) other\n"), std::string::npos);
}

// An operator new or delete declared without storage class is static: its
// member record carries the static access bits (16 + 2), another member
// function does not.
TEST(DeclTable, OperatorNewAndDeleteAreStatic) {
  std::string db = database_of({{"a.cpp", "struct A {\n  void *operator new(unsigned long n);\n"
                                          "  void operator delete(void *p);\n  void *make(unsigned long n);\n};\n"}});
  EXPECT_NE(db.find("\nIf #A::#nnew(#Aunsigned-long#E) new\nMi /#A 2.17\nSs 18\n"), std::string::npos) << db;
  EXPECT_NE(db.find("\nIf #A::#ndelete(#Avoid*#E) delete\nMi /#A 3.16\nSs 18\n"), std::string::npos);
  EXPECT_NE(db.find("\nIf #A::#nmake(#Aunsigned-long#E) make\nMi /#A 4.8\nSs 16\n"), std::string::npos);
}

}  // namespace

// A name the token layer takes for an unknown type, or for a member function
// a class body did not declare, is entered under its own spelling: the
// token's text buffer is reused by every later token, and a name kept there
// turned into whatever was read last, along with every later definition of
// that spelling (the member function's own definition below).
TEST(DeclTable, NamesDeclaredForUnknownNamesKeepTheirSpelling) {
  SymbolDump c = dump_source("myint_t a;\nint zebra_count;\n");
  EXPECT_EQ(c.named("myint_t").size(), 1u) << c.messages;
  EXPECT_EQ(c.named("zebra_count").size(), 1u);

  SymbolDump cxx = dump_source("struct S { int n; };\nint S::undeclared(int v) { return v; }\nint zebra_count;\n",
                               "", "t.cpp");
  EXPECT_TRUE(cxx.has("funcdecl undeclared in S flags:0 qual:0 : functype > int")) << cxx.messages;
  EXPECT_TRUE(cxx.has("function undeclared in S flags:0 stcl:0 qual:0 : functype > int"));
  EXPECT_EQ(cxx.named("zebra_count").size(), 1u);
}

// A declarator that is no function where a function head stands outside a
// class ("j)" and "p->n = 1;" left at file level by a syntax error, "int w
// {"): the name is entered for the body that may follow, in the scope the
// body is read in, and marked as having no record (flags 0x10), so that the
// writer links nothing to it. After the head the name is what it was
// before: the variable v, not the head "v)".
TEST(DeclTable, FunctionHeadsThatDeclareNoFunction) {
  SymbolDump d = dump_source("int v;\nj);\np->n = 1;\nint w { return w; }\nv) ;\ntypedef int T { }\n");
  for (const char* name : {"j", "p", "w"})
    EXPECT_EQ(d.one("vardecl", name), std::string("vardecl ") + name + " in - error - flags:10 qual:0 : int")
        << d.messages;
  EXPECT_EQ(d.named("v").size(), 2u);
  EXPECT_TRUE(d.has("variable v in $GLOBAL$ flags:0 stcl:0 qual:0 : int"));
  EXPECT_TRUE(d.has("vardecl v in - error - flags:10 qual:0 : int"));
  EXPECT_TRUE(d.has("typedef T in - error - flags:10 qual:0 : int"));
}
