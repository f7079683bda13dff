// Class heads, base classes, access labels, namespaces and using
// declarations through the analyzer, read back from the symbol table it ends
// with (see symbol_dump.h for the line form), and the messages of bases that
// are no class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbol_dump.h"

namespace {

struct Row {
  const char* what;
  const char* source;
  std::vector<std::string> lines;    // each must be among the definitions
  std::vector<std::string> absent;   // none may be
};

std::string all_lines(const SymbolDump& d) {
  std::string all;
  for (const auto& l : d.lines) all += "    " + l + "\n";
  return all;
}

void check_rows(const std::vector<Row>& rows, const std::string& options = "-c11") {
  for (const Row& row : rows) {
    SymbolDump d = dump_source(row.source, options, "t.cpp");
    for (const std::string& want : row.lines)
      EXPECT_TRUE(d.has(want)) << row.what << "\n  wanted: " << want << "\n  got:\n" << all_lines(d) << d.messages;
    for (const std::string& not_wanted : row.absent)
      EXPECT_FALSE(d.has(not_wanted)) << row.what << "\n  not wanted: " << not_wanted;
  }
}

TEST(ClassTable, HeadsAccessAndFriends) {
  check_rows({
      {"a forward declaration then the definition make one tag", "struct S;\nstruct S { int a; };\nS s;\n",
       {"tag S in $GLOBAL$ flags:0 stcl:0 qual:0 : struct(-1)", "structmemb a in S flags:0 stcl:0 qual:0 : int"},
       {}},
      // The access of members (5 in a class until a label, 6 in a struct or a
      // union) is the parser's current access, which the writer reads when
      // it writes each member: the classes_database golden of the writer's
      // tests shows it as the members' "Ss" bits.
      {"members of a class, a struct and a union after access labels",
       "class C { int x; public: int y; protected: int z; private: int w; protected private: int v; };\n"
       "struct D { int s; };\nunion U { int u; };\n",
       {"structmemb x in C flags:0 stcl:0 qual:0 : int", "structmemb v in C flags:0 stcl:0 qual:0 : int",
        "structmemb s in D flags:0 stcl:0 qual:0 : int", "structmemb u in U flags:0 stcl:0 qual:0 : int"},
       {}},
      {"class A::B builds B in A", "class A { class B; };\nclass A::B { int d; };\n",
       {"tag B in A flags:0 stcl:0 qual:0 : class(-1)", "structmemb d in B flags:0 stcl:0 qual:0 : int"},
       {}},
      {"a friend class is declared in the global scope with storage 9", "class K { friend class F; };\n",
       {"tag F in $GLOBAL$ flags:0 stcl:9 qual:0 : class(-1)"},
       {}},
      {"a class template takes the parameter scope and flag 0x4", "template <class T> class V { T v; };\n",
       {"tag V in $GLOBAL$ flags:4 stcl:0 qual:0 : class(-1)", "tag T in - template - flags:2 stcl:0 qual:0 : templtype"},
       {}},
  });
}

// A class template declared without body takes the pending template
// parameter scope as its member scope; its definition reuses the tag.
TEST(ClassTable, TemplateDeclaredBeforeItsDefinition) {
  SymbolDump d = dump_source("template <class T> class F;\ntemplate <class T> class F { T t; };\nF<int> *p;\n", "-c11",
                             "t.cpp");
  EXPECT_EQ(d.named("F"), std::vector<std::string>{"tag F in $GLOBAL$ flags:4 stcl:0 qual:0 : class(-1)"})
      << all_lines(d);
  // The member's type names the parameter T of the scope that F took over.
  std::string member = d.one("structmemb", "t");
  EXPECT_NE(member.find(" : rename T"), std::string::npos) << all_lines(d);
  EXPECT_EQ(d.messages.find("syntax error"), std::string::npos) << d.messages;
}

TEST(ClassTable, BaseClassesAndInjectedNames) {
  check_rows({
      {"a class with a base clause declares its own name in its scope",
       "class B { };\nclass C : public B { };\n",
       {"typedef C in C flags:0 qual:0 : rename C"},
       // B is visible from C's scope: it is not declared again.
       {"typedef B in C flags:0 qual:0 : rename B"}},
      {"a base not visible by its plain name is declared in the class scope",
       "namespace N { class Q { }; }\nclass C : public N::Q { };\n",
       {"typedef Q in C flags:0 qual:0 : rename Q", "typedef C in C flags:0 qual:0 : rename C"},
       {}},
      {"a class without base clause gets no injected names", "class P { };\n",
       {},
       {"typedef P in P flags:0 qual:0 : rename P"}},
      {"a member of a base is found from the derived class's member function",
       "class B { public: int m; };\nclass C : public B { int f() { return m; } };\n",
       {"structmemb m in B flags:0 stcl:0 qual:0 : int"},
       {"function m in $GLOBAL$ flags:0 stcl:0 qual:0 : functype > int"}},
  });
}

TEST(ClassTable, BasesThatAreNoClass) {
  struct Case {
    const char* source;
    const char* message;  // expected among the messages, or "" for none
  };
  const Case cases[] = {
      {"class C : public Missing { };\n", "information - unknown base class Missing"},
      {"class C : Missing<int> { };\n", "information - unknown base class Missing"},
      {"typedef int Known;\nclass C : public Known { };\n", ""},
  };
  for (const Case& c : cases) {
    SymbolDump d = dump_source(c.source, "-c11 -warn3", "t.cpp");
    if (*c.message)
      EXPECT_NE(d.messages.find(c.message), std::string::npos) << c.source << d.messages;
    else
      EXPECT_EQ(d.messages.find("unknown base class"), std::string::npos) << c.source << d.messages;
    EXPECT_EQ(d.messages.find("syntax error"), std::string::npos) << c.source << d.messages;
    EXPECT_TRUE(d.has("tag C in $GLOBAL$ flags:0 stcl:0 qual:0 : class(-1)")) << c.source << all_lines(d);
  }
}

TEST(ClassTable, NamespacesAliasesAndUsing) {
  check_rows({
      {"a namespace opened twice keeps one tag and one scope",
       "namespace N { int a; }\nnamespace N { int b; }\n",
       {"tag N in $GLOBAL$ flags:0 stcl:0 qual:0 : namespace", "variable a in #namespace flags:0 stcl:0 qual:0 : int",
        "variable b in #namespace flags:0 stcl:0 qual:0 : int"},
       {}},
      {"an unnamed namespace's members belong to the enclosing scope", "namespace { int h; }\n",
       {"variable h in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {}},
      {"a namespace alias is a typedef of the namespace", "namespace N { int a; }\nnamespace A = N;\n",
       {"typedef A in $GLOBAL$ flags:0 qual:0 : rename N"},
       {}},
      {"using typename declares a typedef; using ::name of a variable declares nothing",
       "namespace N { class Q { }; int v; }\nusing typename N::Q;\nusing ::v;\n",
       {"typedef Q in $GLOBAL$ flags:0 qual:0 : rename Q"},
       {"typedef v in $GLOBAL$ flags:0 qual:0 : rename v"}},
      {"a using declaration of a function brings it into the current scope",
       "namespace N { int f(int); }\nusing N::f;\n",
       {"funcdecl f in $GLOBAL$ flags:0 qual:0 : functype > int"},
       {}},
      {"after a syntax error inside a namespace the next definitions still belong to it",
       "namespace N {\nint a;\nint f( ;\nint b;\n}\nint c;\n",
       {"variable b in #namespace flags:0 stcl:0 qual:0 : int", "variable c in $GLOBAL$ flags:0 stcl:0 qual:0 : int"},
       {"variable b in $GLOBAL$ flags:0 stcl:0 qual:0 : int"}},
      {"a scoped enumeration owns its enumerators", "enum class E : char { X };\n",
       {"enummemb X in E flags:0 qual:0 : class(-1)"},
       {}},
  });
}

// Names reached through the base scopes that namespaces and using directives
// add: a call of a name that finds no declaration declares it as a function
// in the global scope.
TEST(ClassTable, NamespaceScopesReachedByLookups) {
  check_rows({
      {"an inline namespace is seen from its enclosing namespace",
       "namespace N { inline namespace V { int x(); } int y() { return x(); } }\n",
       {"funcdecl x in #namespace flags:0 qual:0 : functype > int"},
       {"funcdecl x in $GLOBAL$ flags:0 qual:0 : functype > int"}},
      {"a using directive through an alias adds the aliased namespace's scope",
       "namespace N { int a(); }\nnamespace A = N;\nusing namespace A;\nint r() { return a(); }\n",
       {"funcdecl a in #namespace flags:0 qual:0 : functype > int"},
       {"funcdecl a in $GLOBAL$ flags:0 qual:0 : functype > int"}},
  });
}

}  // namespace
