// Templates, alias declarations and members defined in class bodies, read
// back from the symbol table the analyzer ends with (symbol_dump.h gives
// the line form): where each declared entity lives and its flags (4: a
// template or an explicitly instantiated entity).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_run.h"
#include "symbol_dump.h"

namespace {

// Feeds small C++ sources to the analyzer and compares what comes out with exact expected text.
// The first four tests are tables of these rows: check_rows runs each row's source through
// dump_source and looks up the expected and forbidden lines in the resulting dump. The last two
// tests use run_recording instead, because they check the order of the recorded calls as well as
// their content. Expected strings must follow the dump's spelling to the character, including
// flags, qualifiers and double spaces where a name is empty.
struct Row {
  const char* what;
  const char* source;
  // An empty string runs the row without options; several rows depend on the dialect chosen here,
  // such as -cpp against -c11 for the same variable template.
  const char* options;
  std::vector<std::string> lines;    // each must be among the definitions
  std::vector<std::string> absent;   // none may be
};

// Builds the text shown when an expectation fails. Lines containing " in  in template " are left
// out of this listing only; the lookups in check_rows go to the dump itself and are not affected.
std::string all_lines(const SymbolDump& d) {
  std::string all;
  for (const auto& l : d.lines)
    if (l.find(" in  in template ") == std::string::npos) all += "    " + l + "\n";
  return all + d.messages;
}

// Runs every row even after a mismatch, since the EXPECT macros do not stop the test. The row's
// description is printed with each failure, which is the only way to tell which row of a table
// went wrong.
void check_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SymbolDump d = dump_source(row.source, row.options, "t.cpp");
    for (const std::string& want : row.lines)
      EXPECT_TRUE(d.has(want)) << row.what << "\n  wanted: " << want << "\n  got:\n" << all_lines(d);
    // A forbidden line that no longer matches the dump's format passes unnoticed, so these strings
    // have to be updated together with the wanted ones when the format changes.
    for (const std::string& no : row.absent)
      EXPECT_FALSE(d.has(no)) << row.what << "\n  not wanted: " << no << "\n  got:\n" << all_lines(d);
    // Applies to rows with empty lists too. Only messages containing "syntax" fail a row; other
    // diagnostics are tolerated. Without this check, a source the parser gave up on could still
    // satisfy an absent list.
    EXPECT_EQ(d.messages.find("syntax"), std::string::npos) << row.what << "\n" << d.messages;
  }
}

// Many sources end with "int after;", which must appear in $GLOBAL$: if the parameter scope stayed
// open after a template, the variable would land in "- template -" instead. Because a class
// template uses that scope for its members, A<T>::f defined outside the class is expected there
// twice, as a funcdecl with flags 0 and as a function with flags 4, and must not show up as a
// global function.
TEST(TemplateTable, DeclaredEntitiesLeaveTheParameterScope) {
  check_rows({
      {"a class template takes the parameter scope as its member scope",
       "template <class T> class A { T item; };\nint after;\n", "",
       {"tag A in $GLOBAL$ flags:4 stcl:0 qual:0 : class(-1)",
        "tag T in - template - flags:2 stcl:0 qual:0 : templtype",
        "structmemb item in - template - flags:0 stcl:0 qual:0 : rename T"},
       {}},
      {"a function template with a body", "template <class T> T maxv(T a, T b) { return a; }\n", "",
       {"function maxv in $GLOBAL$ flags:4 stcl:0 qual:0 : functype > rename T"},
       {}},
      {"a function template declared without body", "template <class T> T minv(T a, T b);\nint after;\n", "",
       {"funcdecl minv in $GLOBAL$ flags:4 qual:0 : functype > rename T",
        "variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {}},
      {"a variable template stays in the parameter scope before C++11", "template <class T> T v = T(1);\n", "-cpp",
       {"variable v in - template - flags:5 stcl:0 qual:0 : rename T"},
       {}},
      {"a variable template is a name of its scope in C++11", "template <class T> T v = T(1);\n", "-c11",
       {"variable v in $GLOBAL$ flags:5 stcl:0 qual:0 : rename T"},
       {}},
      {"a member function template defined in its class",
       "struct S { template <class U> void g(U u) { } int m; };\n", "",
       {"function g in S flags:4 stcl:0 qual:0 : functype > void", "structmemb m in S flags:0 stcl:0 qual:0 : int"},
       {}},
      {"a member of a class template defined outside with its own head keeps its class",
       "template <class T> struct A { void f(); };\ntemplate <class T> void A<T>::f() { }\nint after;\n", "",
       {"function f in - template - flags:4 stcl:0 qual:0 : functype > void",
        "funcdecl f in - template - flags:0 qual:0 : functype > void",
        "variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {"function f in $GLOBAL$ flags:4 stcl:0 qual:0 : functype > void"}},
      {"nested heads", "template <class T> struct A { template <class U> void f(U u); };\n"
                       "template <class T> template <class U> void A<T>::f(U u) { }\nint after;\n", "",
       {"variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {}},
  });
}

// C is an ordinary class, so its flags can only become 4 through the later "template class C;" or
// "extern template class C;". The row with a plain "class C;" is the counterpart and must leave
// them at 0. The function row checks only that parsing carries on in the global scope.
TEST(TemplateTable, ExplicitInstantiationsMarkTheClass) {
  check_rows({
      {"extern template", "class C { int m; };\nextern template class C;\nint after;\n", "",
       {"tag C in $GLOBAL$ flags:4 stcl:0 qual:0 : class(-1)", "variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {}},
      {"template without parameter list", "class C { int m; };\ntemplate class C;\n", "",
       {"tag C in $GLOBAL$ flags:4 stcl:0 qual:0 : class(-1)"},
       {}},
      {"a plain class declaration is no template", "class C { int m; };\nclass C;\n", "",
       {"tag C in $GLOBAL$ flags:0 stcl:0 qual:0 : class(-1)"},
       {}},
      {"an explicitly instantiated function", "template <class T> T id(T t) { return t; }\n"
                                              "extern template int id(int t);\nint after;\n", "",
       {"variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {}},
  });
}

// Types read from the outside in: J = I * gives "pointer > rename I", and the const of K appears
// as "char/1". A variable declared with an alias keeps the alias as its type, so j is "rename J"
// rather than the expanded pointer.
TEST(TemplateTable, AliasDeclarations) {
  check_rows({
      {"an alias of a type name declares a typedef of the complete type",
       "typedef int I;\nusing J = I *;\nusing K = const char;\nJ j;\n", "-c11",
       {"typedef J in $GLOBAL$ flags:0 qual:0 : pointer > rename I", "typedef K in $GLOBAL$ flags:0 qual:0 : char/1",
        "variable j in $GLOBAL$ flags:0 stcl:0 qual:0 : rename J"},
       {}},
      {"an alias of an unknown name is an int", "using U = nowhere;\nU u;\n", "-c11",
       {"typedef U in $GLOBAL$ flags:0 qual:0 : int", "variable u in $GLOBAL$ flags:0 stcl:0 qual:0 : rename U"},
       {}},
      {"an alias of a class", "struct P { int x; };\nusing Q = P;\nQ q;\n", "-c11",
       {"typedef Q in $GLOBAL$ flags:0 qual:0 : rename P"},
       {}},
      {"an alias template", "template <class T> using Ptr = T *;\nint after;\n", "-c11",
       {"typedef Ptr in $GLOBAL$ flags:4 qual:0 : pointer > rename T",
        "variable after in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {}},
      {"an alias member", "struct S { using V = int; V v; };\n", "-c11",
       {"typedef V in S flags:0 qual:0 : int", "structmemb v in S flags:0 stcl:0 qual:0 : rename V"},
       {}},
  });
}

// The property source runs twice, and only -msc may produce getx and putx. The putter returns void
// and takes one unnamed int, hence the two spaces in "parameter  in putx". An unnamed bit-field is
// listed under a made-up name, @1.
TEST(TemplateTable, MembersOfClassBodies) {
  check_rows({
      {"a property member declares its getter and putter",
       "struct S { __declspec(property(get=getx, put=putx)) int x; };\n", "-msc",
       {"structmemb x in S flags:0 stcl:0 qual:0 : int", "funcdecl getx in S flags:0 qual:0 : functype > int",
        "funcdecl putx in S flags:0 qual:0 : functype > void", "parameter  in putx flags:0 stcl:0 qual:0 : int"},
       {}},
      {"without -msc the property is no declaration specifier",
       "struct S { __declspec(property(get=getx, put=putx)) int x; };\n", "",
       {}, {"funcdecl getx in S flags:0 qual:0 : functype > int"}},
      {"an anonymous union's members join the enclosing struct", "struct O { union { int i; float f; }; int k; };\n",
       "", {"structmemb i in O flags:0 stcl:0 qual:0 : int", "structmemb f in O flags:0 stcl:0 qual:0 : float"},
       {}},
      {"a body calling a member declared later", "struct L { int first() { return later(); } int later(); };\n", "",
       {"function first in L flags:0 stcl:0 qual:0 : functype > int",
        "funcdecl later in L flags:0 qual:0 : functype > int"},
       {}},
      {"bit-fields, one unnamed", "struct B { int a : 3, : 2; };\n", "",
       {"structmemb a in B flags:0 stcl:0 qual:0 : int", "structmemb @1 in B flags:0 stcl:0 qual:0 : int"},
       {}},
      {"a namespace, an alias, an opaque enumeration and a static_assert as members",
       "struct M { enum E : int; using A = char; static_assert(1, \"m\"); int after; };\n", "-c11",
       {"typedef A in M flags:0 qual:0 : char", "structmemb after in M flags:0 stcl:0 qual:0 : int"},
       {}},
  });
}

// Member bodies are parsed after the end of the main input, each written
// again as the context of its body and ended with its own line; a syntax
// error in one body does not lose the next, whose call of a member declared
// later in the class is a call.
TEST(TemplateTable, DelayedBodiesAfterTheMainInput) {
  RecordingRun run = run_recording(
      "struct E {\n  int bad() { return ) ; }\n  int good() { return later(); }\n  int later();\n};\nint after;\n",
      "-c11 -warn", "e.cpp");
  EXPECT_NE(run.messages.find("e.cpp, 2: warning - minor syntax problem at )"), std::string::npos) << run.messages;
  std::vector<std::string> got = run.named({"gen_def", "gen_endfile", "gen_append_file", "gen_endfunc",
                                           "gen_expr_calls"});
  // The prefix is 16 characters long with its space. Cutting the path down to the part after its
  // last '/' keeps the comparison independent of the directory the source was in.
  for (std::string& c : got)
    if (c.compare(0, 16, "gen_append_file ") == 0) c = "gen_append_file " + c.substr(c.rfind('/') + 1);
  // Each body's function has two gen_def entries, one from the class and one when its body is
  // parsed after gen_endfile. The faulty body still gets its gen_endfunc, but has no
  // gen_expr_calls.
  std::vector<std::string> want = {
      "gen_def bad - ",        "gen_def good - ",       "gen_def later - ",          "gen_def after - ",
      "gen_endfile - 6 1 6 0", "gen_append_file e.cpp", "gen_def bad - ",            "gen_endfunc bad 2 1 -",
      "gen_append_file e.cpp", "gen_def good - ",       "gen_expr_calls good later", "gen_endfunc good 3 1 -"};
  EXPECT_EQ(got, want);
}

// A member function template named after '.' or '->' and followed by '<':
// the token layer reads its template arguments, and the calls are calls of
// the member (without the template, the '<' would be a comparison).
TEST(TemplateTable, MemberFunctionTemplateWithArguments) {
  RecordingRun run = run_recording(
      "struct S { template <class T> T as() { return T(); } };\n"
      "int f(S *p, S s) { return p->as<int>() + s.as<char>(); }\n",
      "-c11 -warn", "r.cpp");
  EXPECT_EQ(run.messages.find("syntax"), std::string::npos) << run.messages;
  // The arrow call is recorded as a dereference and a dot, "*p.as", and the template arguments do
  // not appear. The call T() inside as comes last although it is written first, because that
  // member body waits until f has been parsed.
  std::vector<std::string> want = {"gen_expr_calls f *p.as", "gen_expr_calls f s.as", "gen_expr_calls as @T"};
  EXPECT_EQ(run.named({"gen_expr_calls"}), want);
}

}  // namespace
