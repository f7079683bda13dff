// Classes, names and imports: placeholders and their imports, the built-in
// classes, class creation with its bases, constructors and initializer
// methods, variables, aliases and the three kinds of import, through the
// symbol table and what the recording writer logged.
#include "file_track.h"
#include "seams.h"
#include "sem_fixture.h"

namespace semtest {
namespace {

using ClassesTest = SemTest;

// Builds a position as it appears in the logged calls: pos_text("src/p/T.java", 4, 2) gives
// "src/p/T.java 4.2". The expected strings join it to a call's name and arguments and are compared
// whole, so a change of spacing here breaks them.
std::string pos_text(const char* file, int line, int column) {
  return std::string(file) + " " + std::to_string(line) + "." + std::to_string(column);
}

// ---- the built-in classes ----

TEST_F(ClassesTest, BuiltinsAreJavaLangObjectStringAndClass) {
  ASSERT_NE(glbJavaLangPackage, nullptr);
  EXPECT_STREQ(glbJavaLangPackage->name, "lang");
  EXPECT_EQ(glbJavaLangPackage->typeof->kind, DK_NAMESPACE);
  defn* java = glbJavaLangPackage->defin->container;
  ASSERT_NE(java, nullptr);
  EXPECT_STREQ(java->name, "java");
  // With this the chain is complete: the global scope holds java, java holds lang, and lang holds
  // the three classes checked below.
  EXPECT_EQ(java->defin, st_get_global_scope());
  scope* lang = st_get_defof(glbJavaLangPackage->typeof);
  defn* builtins[] = {jav_builtins.object_class, jav_builtins.string_class, jav_builtins.class_class};
  typedecl* refs[] = {jav_builtins.object_ref, jav_builtins.string_ref, jav_builtins.class_ref};
  const char* names[] = {"Object", "String", "Class"};
  // The three arrays run in parallel, so index i must stand for the same class in each. A further
  // built-in class needs an entry at the same place in all three and a larger bound.
  for (int i = 0; i < 3; i++) {
    ASSERT_NE(builtins[i], nullptr);
    EXPECT_STREQ(builtins[i]->name, names[i]);
    EXPECT_EQ(builtins[i]->defin, lang);
    EXPECT_EQ(builtins[i]->typeof->kind, DK_CLASS);
    // The flags are compared whole, not masked: a built-in class starts as a forward placeholder
    // whose import is still to be requested, with no other flag set.
    EXPECT_EQ(builtins[i]->flags, DF_FORWARD | DF_IMPORT_PENDING);
    EXPECT_NE(st_get_defof(builtins[i]->typeof), nullptr);
    // The reference is a type node of its own that points at the class's definition. It is not the
    // type of the class, which is what string_type holds.
    EXPECT_EQ(refs[i]->kind, DK_RENAME);
    EXPECT_EQ(refs[i]->typeof, builtins[i]);
  }
  EXPECT_EQ(jav_builtins.string_type, jav_builtins.string_class->typeof);
  // java.lang is a base of the global scope: its classes are found from anywhere.
  EXPECT_EQ(st_get_defn("String", 0), jav_builtins.string_class);
  EXPECT_EQ(st_get_current_scope(), st_get_global_scope());
  ASSERT_NE(jav_search.classpath, nullptr);
  EXPECT_EQ(lst_count(jav_search.classpath), 1);
  EXPECT_STREQ(jav_search.classpath->first->value.as<const char>(), ".");
}

TEST_F(ClassesTest, BuiltinsAreWrittenOnceAndReusedByTheNextInvocation) {
  // The first invocation's references (the fixture cleared the log).
  pool_release();
  // The symbol table is set up afresh before javInitBuiltins, so the built-in classes have to be
  // made again. That is why the five references appear in the log, the outer package first and
  // without a file or line.
  st_init_once();
  st_init();
  java_writer_calls_clear();
  javInitBuiltins();
  EXPECT_EQ(java_writer_calls, (std::vector<std::string>{
                                   "gen_classref java - 0.0 0",
                                   "gen_classref lang - 0.0 0",
                                   "gen_classref Object - 0.0 0",
                                   "gen_classref String - 0.0 0",
                                   "gen_classref Class - 0.0 0",
                               }));
  // Kept to show that the second call below leaves the same definition in place, since no new
  // symbol table is set up in between.
  defn* object = jav_builtins.object_class;
  // Both search settings are changed first, so the checks after the second call show a reset: the
  // class path goes from two entries back to one and ignoreImports from 16 to 0.
  javAddClasspath("lib/a.jar");
  jav_search.ignoreImports = 16;
  java_writer_calls_clear();
  javInitBuiltins();
  EXPECT_TRUE(java_writer_calls.empty());
  EXPECT_EQ(jav_builtins.object_class, object);
  EXPECT_EQ(lst_count(jav_search.classpath), 1);  // the class path starts again
  EXPECT_EQ(jav_search.ignoreImports, 0u);
  javAddClasspath("lib/a.jar");
  javAddClasspath("classes");
  // The count is made of ".", which the initialization put there, then "lib/a.jar" and "classes".
  // Entries are appended, so the search order is the order of the calls.
  EXPECT_EQ(lst_count(jav_search.classpath), 3);
  EXPECT_STREQ(jav_search.classpath->last->value.as<const char>(), "classes");
  jav_search.ignoreImports = 16;
  javClearIgnoreImports();
  EXPECT_EQ(jav_search.ignoreImports, 0u);
}

// ---- placeholders ----

class PlaceholderTest : public SemTest {
 protected:
  // The base set-up has to run first, because the package is made in the symbol table it prepares.
  // The log is cleared last, so that the reference written on entering p does not show up in what
  // the tests expect.
  void SetUp() override {
    SemTest::SetUp();
    package = semBuildQualId(nullptr, SourcePos{}, nullptr, "p", at(1, 8), 0);
    glbPackageScope = semEnterPackage(package, at(1, 8));
    java_writer_calls_clear();
  }
  // glbPackageScope is a global and outlives the test object, so it goes back to null here.
  // Otherwise a later test without a package would place its class placeholders in this test's
  // scope.
  void TearDown() override {
    glbPackageScope = nullptr;
    SemTest::TearDown();
  }
  defn* package = nullptr;
};

TEST_F(PlaceholderTest, UnqualifiedNamesBecomeClassOrPackagePlaceholders) {
  scope* pkg = st_get_defof(package->typeof);
  // One row holds the name, the two inputs that steer the choice, and the expected place and kind.
  // A null place stands for the global scope.
  struct Case {
    const char* name;
    int first_pass;
    int maybe_class;
    scope* where;
    int type_kind;
  } cases[] = {
      {"Foo", 1, 1, pkg, DK_CLASS},                      // upper case in the first pass: a class of the package
      {"util", 1, 1, nullptr, DK_NAMESPACE},             // lower case: a package at the top
      {"Later", 0, 1, nullptr, DK_NAMESPACE},            // after the first pass a name is a package
      {"Known", 0, 2, pkg, DK_CLASS},                    // known to be a class
      {"Plain", 1, 0, nullptr, DK_NAMESPACE},
  };
  for (const Case& c : cases) {
    // The pass, the maybe_class argument and the first letter decide together. "Foo" with 1 and 1
    // becomes a class of p, while "Later" with 0 and 1 becomes a package in spite of its capital.
    // "Known" with 0 and 2 is a class because 2 settles the question.
    glbFirstProcessing = c.first_pass;
    scope* before = st_get_current_scope();
    defn* d = semBuildQualId(nullptr, SourcePos{}, nullptr, c.name, at(4, 6), c.maybe_class);
    ASSERT_NE(d, nullptr) << c.name;
    // The placeholder may go into another scope than the current one, so the current scope must be
    // the same afterwards. Otherwise the next declaration would land in the wrong place.
    EXPECT_EQ(st_get_current_scope(), before) << c.name;
    EXPECT_EQ(d->kind, DK_TAG) << c.name;
    EXPECT_EQ(d->defin, c.where ? c.where : st_get_global_scope()) << c.name;
    EXPECT_EQ(d->typeof->kind, c.type_kind) << c.name;
    EXPECT_EQ(d->flags, DF_FORWARD | DF_IMPORT_PENDING) << c.name;
    EXPECT_EQ(d->pos.line, 4);
    ASSERT_NE(st_get_defof(d->typeof), nullptr) << c.name;
    // A placeholder has a scope of its own from the start, linked back to it, so members can be
    // added before the real declaration is seen.
    EXPECT_EQ(st_get_defof(d->typeof)->container, d) << c.name;
    // A second use finds the same placeholder.
    EXPECT_EQ(semBuildQualId(nullptr, SourcePos{}, nullptr, c.name, at(5, 6), c.maybe_class), d) << c.name;
  }
  // Making or finding an unqualified name writes nothing. References are logged when the name
  // serves as a prefix or is resolved as a class, as the tests below show.
  EXPECT_TRUE(java_writer_calls.empty());
}

TEST_F(PlaceholderTest, WithoutAPackageTheGlobalScopeStandsIn) {
  glbPackageScope = nullptr;
  // The name is still taken for a class. Only its place changes, from the package's scope to the
  // global one.
  defn* d = semBuildQualId(nullptr, SourcePos{}, nullptr, "Foo", at(4), 1);
  EXPECT_EQ(d->defin, st_get_global_scope());
  EXPECT_EQ(d->typeof->kind, DK_CLASS);
}

TEST_F(PlaceholderTest, KnownNamesAreFound) {
  defn* a = klass("A");
  EXPECT_EQ(semBuildQualId(nullptr, SourcePos{}, nullptr, "A", at(4), 1), a);
  // The token layer's definition is taken unless it is a package.
  defn* v = semDeclareLocal("v", sem_types.int_type, 0, 0, at(3), 0, nullptr);
  // The third argument is the definition already found for the name. A variable passed there comes
  // back unchanged.
  EXPECT_EQ(semBuildQualId(nullptr, SourcePos{}, v, "v", at(4), 1), v);
  EXPECT_EQ(semBuildQualId(nullptr, SourcePos{}, package, "p", at(4), 0), package);
  // java.lang's classes: the token layer finds them from anywhere; a
  // lookup of the name itself searches the global scope, whose base java.lang is.
  EXPECT_EQ(semBuildQualId(nullptr, SourcePos{}, jav_builtins.string_class, "String", at(4), 1),
            jav_builtins.string_class);
  EXPECT_EQ(semBuildQualId(nullptr, SourcePos{}, nullptr, "String", at(4), 0), jav_builtins.string_class);
  // An alias stands for its class.
  defn* b = klass("B");
  // With 0 as the last argument q becomes a package placeholder, which gives the alias a scope to
  // live in apart from that of B.
  defn* q = semBuildQualId(nullptr, SourcePos{}, nullptr, "q", at(1), 0);
  semAliasClass(st_get_defof(q->typeof), b, 1);
  // The lookup in q meets the alias, but the result is the class's own definition, so callers can
  // compare definitions by pointer.
  EXPECT_EQ(semBuildQualId(q, at(1), nullptr, "B", at(4), 1), b);
}

TEST_F(PlaceholderTest, AQualifiedPrefixRequestsItsImportOnce) {
  // The first pass matters here: it makes "Foo" a class of p, and only behind a class prefix does
  // x become a field placeholder.
  glbFirstProcessing = 1;
  defn* foo = semBuildQualId(nullptr, SourcePos{}, nullptr, "Foo", at(4, 2), 1);
  defn* x = semBuildQualId(foo, at(4, 2), nullptr, "x", at(4, 6), 0);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->kind, DK_STRUCTMEMB);  // a field placeholder of the class
  EXPECT_EQ(x->typeof, sem_types.int_type);
  EXPECT_EQ(x->defin, st_get_defof(foo->typeof));
  // Using Foo as a prefix clears the flag. That cleared flag is what the second use below runs
  // into, and it keeps the import from being requested twice.
  EXPECT_EQ(foo->flags & DF_IMPORT_PENDING, 0);
  EXPECT_EQ(requests(), std::vector<std::string>{"import p/Foo"});  // its full name
  // The position is that of the prefix, 4.2, and not that of x at 4.6.
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_classref Foo " + pos_text("src/p/T.java", 4, 2) + " 1"});
  // The second time the prefix is a plain class: a type reference only.
  java_writer_calls_clear();
  // The field placeholder made by the first use is found again, so both uses of Foo.x share one
  // definition.
  EXPECT_EQ(semBuildQualId(foo, at(6, 2), nullptr, "x", at(6, 6), 0), x);
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_typeref Foo " + pos_text("src/p/T.java", 6, 2)});
  EXPECT_EQ(requests().size(), 1u);
}

TEST_F(PlaceholderTest, APackagePrefixGivesPackageOrClassPlaceholders) {
  defn* util = semBuildQualId(nullptr, SourcePos{}, nullptr, "util", at(2, 7), 1);
  defn* list = semBuildQualId(util, at(2, 7), nullptr, "List", at(2, 12), 1);
  EXPECT_EQ(list->typeof->kind, DK_NAMESPACE);  // each component may still be a package
  EXPECT_EQ(list->defin, st_get_defof(util->typeof));
  // The argument 2 says the name is known to be a class, so Map skips the package stage that List
  // went through with 1.
  defn* known = semBuildQualId(util, at(2, 7), nullptr, "Map", at(2, 12), 2);
  EXPECT_EQ(known->typeof->kind, DK_CLASS);
  EXPECT_TRUE(requests().empty());  // a package's own import is never requested
  // The flag is cleared although nothing was requested. A cleared flag on a package therefore does
  // not mean that an import was asked for.
  EXPECT_EQ(util->flags & DF_IMPORT_PENDING, 0);
}

TEST_F(PlaceholderTest, LengthAfterAnArrayIsNoDefinition) {
  defn* a = klass("A");
  // The third argument is the number of dimensions: arr is an int array, while obj is a plain
  // reference to A. This difference alone decides how "length" is treated below.
  defn* arr = semDeclareLocal("arr", sem_types.int_type, 1, 0, at(3, 4), 0, nullptr);
  defn* obj = semDeclareLocal("obj", ref(a), 0, 0, at(3, 4), 0, nullptr);
  java_writer_calls_clear();
  scope* before = st_get_current_scope();
  // Null is the proper answer for the length of an array, so a caller must not take it for a
  // failed lookup.
  EXPECT_EQ(semBuildQualId(arr, at(5, 1), nullptr, "length", at(5, 5), 0), nullptr);
  // This check has to come before the next lookup, which does create a field named length in A.
  EXPECT_EQ(st_get_defn_in_scope("length", st_get_defof(a->typeof), 0, 0), nullptr);
  defn* length = semBuildQualId(obj, at(6, 1), nullptr, "length", at(6, 5), 0);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->kind, DK_STRUCTMEMB);
  EXPECT_EQ(length->typeof, sem_types.int_type);
  EXPECT_EQ(length->defin, st_get_defof(a->typeof));
  EXPECT_EQ(length->pos.line, 6);
  EXPECT_EQ(st_get_current_scope(), before);
  // The prefix is logged in both cases, even where the result was null, so the reference to arr is
  // not lost.
  EXPECT_EQ(java_writer_calls, (std::vector<std::string>{"gen_typeref arr " + pos_text("src/p/T.java", 5, 1),
                                                         "gen_typeref obj " + pos_text("src/p/T.java", 6, 1)}));
}

TEST_F(PlaceholderTest, AClassReferenceRequestsAPlaceholdersImport) {
  defn* foo = semBuildQualId(nullptr, SourcePos{}, nullptr, "Foo", at(4), 1);
  // The result is null for a placeholder, for a declared class and for a null definition alike, so
  // these checks rely on the requests and the log to tell the cases apart.
  EXPECT_EQ(semResolveClassRef(foo, names({"Foo"}), at(4, 1), glbPackageScope), nullptr);
  EXPECT_EQ(requests(), std::vector<std::string>{"import p/Foo"});  // its full name
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_classref Foo " + pos_text("src/p/T.java", 4, 1) + " 1"});
  // Only once.
  java_writer_calls_clear();
  EXPECT_EQ(semResolveClassRef(foo, names({"Foo"}), at(5, 1), glbPackageScope), nullptr);
  EXPECT_TRUE(java_writer_calls.empty());
  // A simple name taken for a package is a class of the package after all.
  defn* bar = semBuildQualId(nullptr, SourcePos{}, nullptr, "bar", at(6), 1);
  // Pins down where bar starts, so that the checks below prove a move: from the global scope into
  // the package, and from package to class.
  ASSERT_EQ(bar->defin, st_get_global_scope());
  // The definition is changed in place. Pointers to bar taken earlier stay valid and now lead to a
  // class.
  semResolveClassRef(bar, nullptr, at(6, 1), glbPackageScope);
  EXPECT_EQ(bar->typeof->kind, DK_CLASS);
  EXPECT_EQ(bar->defin, glbPackageScope);
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_classref bar " + pos_text("src/p/T.java", 6, 1) + " 2"});
  // Nothing for a declared class or no definition.
  defn* a = klass("A");
  java_writer_calls_clear();
  EXPECT_EQ(semResolveClassRef(a, nullptr, at(7), glbPackageScope), nullptr);
  EXPECT_EQ(semResolveClassRef(nullptr, nullptr, at(7), glbPackageScope), nullptr);
  EXPECT_EQ(calls("gen_classref").size(), 0u);
}

// ---- classes ----

TEST_F(ClassesTest, AClassWithoutExtendsHasObjectAsBase) {
  // semCreateClass leaves the new class's scope open as the current one, so each call needs its
  // own st_close_scope once the body is done.
  defn* a = semCreateClass("A", DK_CLASS, MOD_PUBLIC, at(2, 13), nullptr, nullptr);
  scope* members = st_get_defof(a->typeof);
  EXPECT_EQ(st_get_current_scope(), members);
  EXPECT_EQ(members->container, a);
  EXPECT_EQ(a->modifiers, MOD_PUBLIC);
  EXPECT_EQ(sem_is_base_of(members, st_get_defof(jav_builtins.object_class->typeof)), 1);
  EXPECT_EQ(semSuperClass(a), jav_builtins.object_class);
  // Object, a placeholder, is asked for as a class naming it would: once.
  EXPECT_EQ(java_writer_calls,
            (std::vector<std::string>{"gen_classdef A 68", "gen_classref Object " + pos_text("src/p/T.java", 2, 13) + " 1",
                                      "gen_declref A Object " + pos_text("src/p/T.java", 2, 13)}));
  EXPECT_EQ(requests(), std::vector<std::string>{"import java/lang/Object"});
  // Without this B would be declared inside A instead of beside it.
  st_close_scope();
  clear_requests();
  java_writer_calls_clear();
  // Object's import was already requested while A was made, so B gets the same base with neither a
  // new request nor a new class reference.
  semCreateClass("B", DK_CLASS, 0, at(3, 7), nullptr, nullptr);
  st_close_scope();
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(calls("gen_classref").size(), 0u);
}

TEST_F(ClassesTest, AnInterfaceWithExtendsTakesOnlyItsBases) {
  // In these tests DK_TEMPLTYPE is the kind passed for an interface and DK_CLASS the one for a
  // class.
  defn* i = klass("I", DK_TEMPLTYPE);
  defn* j = klass("J", DK_TEMPLTYPE);
  java_writer_calls_clear();
  // The nested seq calls build the list from the inside out, giving J and then I. The log below
  // follows that order.
  defn* k = semCreateClass("K", DK_TEMPLTYPE, 0, at(3, 11), seq(j, seq(i, nullptr, 3), 3), nullptr);
  scope* members = st_get_defof(k->typeof);
  EXPECT_EQ(sem_is_base_of(members, st_get_defof(i->typeof)), 1);
  EXPECT_EQ(sem_is_base_of(members, st_get_defof(j->typeof)), 1);
  // Object comes only through the bases' own bases.
  EXPECT_EQ(calls("gen_declref K Object"), std::vector<std::string>{});
  std::string at3 = pos_text("src/p/T.java", 3, 4);
  // Each base gives a type reference followed by the declaration's reference to it. The log is
  // compared whole, so a stray reference to Object would show here.
  EXPECT_EQ(java_writer_calls, (std::vector<std::string>{"gen_classdef K 69", "gen_typeref J " + at3,
                                                         "gen_declref K J " + at3, "gen_typeref I " + at3,
                                                         "gen_declref K I " + at3}));
  st_close_scope();
}

TEST_F(ClassesTest, AClassWithImplementsKeepsObject) {
  defn* i = klass("I", DK_TEMPLTYPE);
  java_writer_calls_clear();
  defn* c = semCreateClass("C", DK_CLASS, 0, at(3, 7), nullptr, seq(i, nullptr, 3));
  EXPECT_EQ(sem_is_base_of(st_get_defof(c->typeof), st_get_defof(i->typeof)), 1);
  // The newest base comes first in the list, but the superclass of a class
  // is never one of its interfaces.
  EXPECT_EQ(semSuperClass(c), jav_builtins.object_class);
  // One reference leads from C to Object and one from C to I.
  EXPECT_EQ(calls("gen_declref").size(), 2u);
  st_close_scope();
}

TEST_F(ClassesTest, ADeclarationFillsItsForwardPlaceholder) {
  // In the first pass the capital makes Foo a class placeholder. No package is entered, so it lies
  // in the global scope, the same scope in which the declaration follows.
  glbFirstProcessing = 1;
  defn* foo = semBuildQualId(nullptr, SourcePos{}, nullptr, "Foo", at(4), 1);
  scope* members = st_get_defof(foo->typeof);
  defn* made = semCreateClass("Foo", DK_TEMPLTYPE, 0, at(9, 10), nullptr, nullptr);
  EXPECT_EQ(made, foo);
  EXPECT_EQ(st_get_current_scope(), members);  // the placeholder's scope is the body's
  // The placeholder was made as a class. The declaration corrects the kind to interface.
  EXPECT_EQ(foo->typeof->kind, DK_TEMPLTYPE);
  EXPECT_EQ(foo->flags & DF_FORWARD, 0);
  EXPECT_EQ(foo->pos.line, 9);
  st_close_scope();
}

TEST_F(ClassesTest, AnAnonymousClassIsNamedByItsPlace) {
  defn* base = klass("Base");
  lx_token.pos = at(7, 20);
  defn* anon = semCreateClass(nullptr, DK_CLASS, 0, at(7, 15), seq(base, nullptr, 7), nullptr);
  EXPECT_STREQ(anon->name, "#T.java@7");
  EXPECT_EQ(semSuperClass(anon), base);
  st_close_scope();
  defn* second = semCreateClass(nullptr, DK_CLASS, 0, at(7, 30), seq(base, nullptr, 7), nullptr);
  // A second anonymous class on the same line would get the same name, so "-1" is added to keep
  // the two definitions apart.
  EXPECT_STREQ(second->name, "#T.java@7-1");
  st_close_scope();
}

TEST_F(ClassesTest, NestedClassesTakeNoNameInTheirPackage) {
  defn* q = semBuildQualId(nullptr, SourcePos{}, nullptr, "q", at(1), 0);
  glbPackageScope = semEnterPackage(q, at(1));
  scope* pkg = glbPackageScope;
  defn* outer = semCreateClass("Outer", DK_CLASS, 0, at(2), nullptr, nullptr);
  glbOpenClass = outer;
  // Neither a static nested class nor another gets an alias in the package
  // (their enclosing class and its subclasses see them through its scope),
  // and a forward placeholder of the name made outside the enclosing class
  // (another class's use) is left to what that name means there.
  lx_token.pos = at(9);
  defn* elsewhere = semBuildQualId(nullptr, SourcePos{}, nullptr, "Inner", at(1, 5), 2);
  ASSERT_NE(elsewhere, nullptr);
  defn* fixed = semCreateClass("Fixed", DK_CLASS, MOD_STATIC, at(3), nullptr, nullptr);
  st_close_scope();
  defn* inner = semCreateClass("Inner", DK_CLASS, 0, at(4), nullptr, nullptr);
  st_close_scope();
  glbOpenClass = nullptr;
  st_close_scope();
  EXPECT_EQ(st_get_defn_in_scope("Fixed", pkg, DK_TAG, 0), nullptr);
  EXPECT_EQ(fixed->defin, st_get_defof(outer->typeof));
  // The package still answers with the placeholder, which shows that the nested Inner neither
  // filled it nor added an alias over it.
  EXPECT_EQ(st_get_defn_in_scope("Inner", pkg, DK_TAG, 0), elsewhere);
  EXPECT_EQ(elsewhere->kind, DK_TAG);
  // It remains a forward placeholder, so a class Inner of the package itself can still fill it.
  EXPECT_NE(elsewhere->flags & DF_FORWARD, 0);
  // The search climbs out of the enclosing classes: from Inner through Outer to the scope of q.
  EXPECT_EQ(semPackageScope(inner), pkg);
  EXPECT_EQ(semPackageScope(outer), pkg);
  EXPECT_EQ(semPackageScope(klass("Top")), pkg);
  EXPECT_EQ(semPackageScope(nullptr), st_get_global_scope());
  glbPackageScope = nullptr;
}

TEST_F(ClassesTest, AFieldTypedWithALaterNestedClassIsRetargeted) {
  glbFirstProcessing = 1;
  defn* outer = semCreateClass("Outer", DK_CLASS, 0, at(1), nullptr, nullptr);
  glbOpenClass = outer;
  // "Later f;" before "class Later {}": a class placeholder of the package.
  defn* ahead = semBuildQualId(nullptr, SourcePos{}, nullptr, "Later", at(2, 3), 1);
  ASSERT_NE(ahead, nullptr);
  // The field's type is a reference node pointing at the placeholder. This pointer is what has to
  // change once the nested class is known.
  symrec* type = semMakeType(ahead, 0, names({"Later"}), at(2, 3));
  defn* f = semDeclareField("f", type, 0, 0, at(2, 9), 0);
  lx_token.pos = at(3, 15);  // the use lies inside Outer, before the token read
  defn* later = semCreateClass("Later", DK_CLASS, 0, at(3, 9), nullptr, nullptr);
  // The nested class gets a definition of its own in Outer's scope and does not fill the
  // placeholder outside it. Until the retargeting, f therefore still points at the wrong
  // definition.
  EXPECT_NE(later, ahead);
  gen_endaggr(later, at(3, 20));
  st_close_scope();
  java_writer_calls_clear();
  // Called after Later's scope is closed, so Outer, which holds the field, is the current scope
  // again.
  semRetargetFieldTypes(later);
  EXPECT_EQ(static_cast<typedecl*>(f->typeof)->typeof, later);
  // The new reference is logged at the position of the field, 2.9, and not where the type was
  // written, 2.3.
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_typeref Later " + pos_text("src/p/T.java", 2, 9)});
  // The placeholder became an alias of the class.
  EXPECT_EQ(ahead->kind, DK_TYPEDEF);
  EXPECT_EQ(sem_tag_of_type(ahead->typeof), later);
  // Once retargeted, nothing more to do.
  java_writer_calls_clear();
  // The field already points at the class by now, so a repeated call writes no second reference.
  semRetargetFieldTypes(later);
  EXPECT_TRUE(java_writer_calls.empty());
  glbOpenClass = nullptr;
  st_close_scope();
}

TEST_F(ClassesTest, FieldsOfTheSameWrittenClassAreLeftAlone) {
  defn* other = klass("Same");
  other->text = DefText{DefText::Kind::text, 0, "#Same"};
  defn* outer = semCreateClass("Outer", DK_CLASS, 0, at(1), nullptr, nullptr);
  defn* f = semDeclareField("f", ref(other), 0, 0, at(2), 0);
  // A second definition with the same name and the same text as the one the field uses. Equal
  // texts mean that both stand for the same written class, so the field's pointer may stay as it
  // is.
  defn* same = st_add_defn(DK_TAG, "Same");
  same->text = DefText{DefText::Kind::text, 0, "#Same"};
  java_writer_calls_clear();
  semRetargetFieldTypes(same);
  EXPECT_EQ(static_cast<typedecl*>(f->typeof)->typeof, other);
  EXPECT_TRUE(java_writer_calls.empty());
  (void)outer;
  st_close_scope();
}

TEST_F(ClassesTest, TypeParametersAreEmptyClassesOfTheirScope) {
  defn* g = semCreateClass("G", DK_CLASS, 0, at(1), nullptr, nullptr);
  scope* members = st_get_current_scope();
  TypeParamSeq u{nullptr, "U", SourcePos{file, 1, 11}, nullptr};
  // u is defined first because t_param links to it. The list reads T and then U, as in the source.
  TypeParamSeq t_param{&u, "T", SourcePos{file, 1, 8}, nullptr};
  TypeParamSeq* params = &t_param;
  java_writer_calls_clear();
  PoolList* made = semCreateTypeParams(params);
  ASSERT_EQ(lst_count(made), 2);
  defn* t = made->first->value.as<defn>();
  EXPECT_STREQ(t->name, "T");
  EXPECT_EQ(t->defin, members);
  EXPECT_EQ(t->typeof->kind, DK_CLASS);
  EXPECT_EQ(st_get_current_scope(), members);
  // Each parameter is ended at its own position right away, as a class without a body would be.
  // The scope opened for it does not stay open.
  EXPECT_EQ(calls("gen_endaggr"), (std::vector<std::string>{"gen_endaggr T " + pos_text("src/p/T.java", 1, 8),
                                                             "gen_endaggr U " + pos_text("src/p/T.java", 1, 11)}));
  // Moved into a method's parameter scope.
  defn* m = semCreateMethod("m", sem_types.void_type, 0, at(2));
  // The definitions move into the current scope, which is m's because semCreateMethod has just
  // opened it. The call has to come between making the method and closing its scope.
  semAdoptDefinitions(made);
  EXPECT_EQ(t->defin, st_get_defof(m->typeof));
  EXPECT_EQ(made->last->value.as<defn>()->defin, st_get_defof(m->typeof));
  // Closes the scope of m. The next call closes that of G.
  st_close_scope();
  st_close_scope();
  (void)g;
}

// ---- methods ----

TEST_F(ClassesTest, MethodsConstructorsAndTheirClass) {
  defn* k = semCreateClass("K", DK_CLASS, 0, at(1), nullptr, nullptr);
  // The methods made below are attached to the class held in this global, so it must be set before
  // them and reset before methods outside a class are made.
  glbOpenClass = k;
  EXPECT_EQ(semFindConstructor(k), nullptr);  // none declared
  // Any value other than 1 would do. It makes the reset by semCreateMethod visible.
  lx_stmt_lines = 9;
  // A null return type marks a constructor. Its name gets an "@" in front, which keeps it apart
  // from an ordinary method named K.
  defn* ctor = semCreateMethod("K", nullptr, MOD_PUBLIC, at(2, 3));
  EXPECT_STREQ(ctor->name, "@K");
  EXPECT_EQ(lx_stmt_lines, 1);
  EXPECT_EQ(ctor->typeof->kind, DK_FUNCTYPE);
  EXPECT_EQ(st_get_declin(ctor), k);
  EXPECT_EQ(ctor->modifiers, MOD_PUBLIC);
  EXPECT_EQ(st_get_current_scope(), st_get_defof(ctor->typeof));
  EXPECT_EQ(st_get_current_scope()->container, ctor);
  st_close_scope();
  defn* m = semCreateMethod("m", sem_types.int_type, 0, at(3, 3));
  EXPECT_EQ(static_cast<typedecl*>(m->typeof)->typeof, sem_types.int_type);
  // Asked about a method, semSuperClass answers for the class that contains it: K extends nothing,
  // so the answer is Object.
  EXPECT_EQ(semSuperClass(m), jav_builtins.object_class);
  st_close_scope();
  glbOpenClass = nullptr;
  st_close_scope();
  EXPECT_EQ(semFindConstructor(k), ctor);
  EXPECT_EQ(semFindConstructor(nullptr), nullptr);
  EXPECT_EQ(semFindConstructor(m), nullptr);
  // Through an alias.
  defn* q = semBuildQualId(nullptr, SourcePos{}, nullptr, "q", at(1), 0);
  semAliasClass(st_get_defof(q->typeof), k, 1);
  defn* alias = st_get_defn_in_scope("K", st_get_defof(q->typeof), 0, 0);
  ASSERT_NE(alias, nullptr);
  // The alias is followed to K before the search, so the constructor is found although q itself
  // holds none.
  EXPECT_EQ(semFindConstructor(alias), ctor);
  EXPECT_TRUE(java_writer_calls.size() > 0);
}

TEST_F(ClassesTest, InterfaceMethodsAreAbstract) {
  defn* i = semCreateClass("I", DK_TEMPLTYPE, 0, at(1), nullptr, nullptr);
  glbOpenClass = i;
  // The open class is an interface, so MOD_ABSTRACT is added to the modifiers given. The method f
  // below, made with no open class, shows that nothing is added otherwise.
  defn* m = semCreateMethod("m", sem_types.void_type, MOD_PUBLIC, at(2));
  EXPECT_EQ(m->modifiers, MOD_PUBLIC | MOD_ABSTRACT);
  st_close_scope();
  glbOpenClass = nullptr;
  st_close_scope();
  // A method outside a class keeps its modifiers and has no class.
  defn* free = semCreateMethod("f", sem_types.void_type, 0, at(3));
  EXPECT_EQ(free->modifiers, 0);
  EXPECT_EQ(st_get_declin(free), nullptr);
  st_close_scope();
}

TEST_F(ClassesTest, InitializerMethodsAreMadeOnce) {
  defn* k = semCreateClass("K", DK_CLASS, 0, at(1), nullptr, nullptr);
  lx_token.pos = at(4, 2);
  // The result is null even when the method was made, so the test has to look the methods up by
  // name.
  EXPECT_EQ(semClassInitFunction(k, 0), nullptr);
  // Only the static bit picks the method: with it the name is K$staticinit, without it K$init.
  // MOD_PUBLIC makes no difference to the name.
  EXPECT_EQ(semClassInitFunction(k, MOD_STATIC | MOD_PUBLIC), nullptr);
  EXPECT_EQ(semClassInitFunction(k, 0), nullptr);
  defn* init = st_get_defn_in_scope("K$init", st_get_current_scope(), 0, 0);
  defn* sinit = st_get_defn_in_scope("K$staticinit", st_get_current_scope(), 0, 0);
  ASSERT_NE(init, nullptr);
  ASSERT_NE(sinit, nullptr);
  EXPECT_EQ(init->kind, DK_FUNCTION);
  EXPECT_EQ(static_cast<typedecl*>(init->typeof)->typeof, sem_types.void_type);
  EXPECT_EQ(init->pos.line, 4);
  EXPECT_EQ(st_get_next_defn(init, 0), nullptr);  // only one
  EXPECT_EQ(semClassInitFunction(nullptr, 0), nullptr);
  EXPECT_NE(st_get_defn("???$init", 0), nullptr);
  st_close_scope();
}

// ---- types and variables ----

TEST_F(ClassesTest, TypesOfDeclarations) {
  defn* a = klass("A");
  java_writer_calls_clear();
  symrec* one = semMakeType(a, 0, nullptr, at(2, 1));
  EXPECT_EQ(one->kind, DK_RENAME);
  EXPECT_EQ(static_cast<typedecl*>(one)->typeof, a);
  // Two dimensions give two array nodes, one inside the other, with the reference to A innermost.
  symrec* two = semMakeType(a, 2, nullptr, at(2, 1));
  ASSERT_EQ(two->kind, DK_ARRAY);
  symrec* inner = static_cast<typedecl*>(two)->typeof;
  ASSERT_EQ(inner->kind, DK_ARRAY);
  EXPECT_EQ(static_cast<typedecl*>(inner)->typeof->kind, DK_RENAME);
  // The count goes by calls and not by dimensions: the two-dimensional type adds one reference, as
  // the plain one does.
  EXPECT_EQ(java_writer_calls.size(), 2u);  // a type reference each
  java_writer_calls_clear();
  symrec* ints = semMakeType(sem_types.int_type, 1, nullptr, at(2, 1));
  EXPECT_EQ(static_cast<typedecl*>(ints)->typeof, sem_types.int_type);
  // Without dimensions a basic type is returned as it is, with no node around it, so basic types
  // can be compared by pointer.
  EXPECT_EQ(semMakeType(sem_types.int_type, 0, nullptr, at(2, 1)), sem_types.int_type);
  EXPECT_TRUE(java_writer_calls.empty());
}

TEST_F(ClassesTest, VariablesAndWhatIsWritten) {
  defn* c = semCreateClass("C", DK_CLASS, 0, at(1), nullptr, nullptr);
  // This path is copied into each logged declaration below, so a field or local written with a
  // stale value would be logged under the wrong class.
  glbClassPath = "#C";
  java_writer_calls_clear();
  defn* f = semDeclareField("f", sem_types.int_type, 0, MOD_PRIVATE, at(2, 14), 1);
  EXPECT_EQ(f->kind, DK_STRUCTMEMB);
  EXPECT_EQ(f->modifiers, MOD_PRIVATE);
  // The last argument only sets the flag. Code that sees DF_HAS_INIT on a field must still expect
  // st_get_init to give null.
  EXPECT_TRUE(f->flags & DF_HAS_INIT);
  EXPECT_EQ(st_get_init(f), nullptr);  // the initializer arrives later
  defn* g = semDeclareField("g", sem_types.int_type, 2, 0, at(3, 14), 0);
  EXPECT_FALSE(g->flags & DF_HAS_INIT);
  EXPECT_EQ(g->typeof->kind, DK_ARRAY);
  defn* m = semCreateMethod("m", sem_types.void_type, 0, at(4));
  // Locals are logged with the method that contains them, taken from this global. That is the "m"
  // in "gen_def v m #C".
  glbOpenDef = m;
  defn* p = semDeclareParam("p", sem_types.long_type, 0, MOD_FINAL, at(4, 12), nullptr);
  EXPECT_EQ(p->kind, DK_PARAMETER);
  EXPECT_EQ(p->defin, st_get_defof(m->typeof));
  expdesc* value = sem_mkexpr(ED_NAME, nullptr, nullptr, nullptr, at(5, 16));
  // The value is stored wrapped in an assignment, with v on the left and the given expression on
  // the right, rather than on its own.
  defn* v = semDeclareLocal("v", sem_types.int_type, 0, 0, at(5, 12), 1, value);
  ASSERT_NE(st_get_init(v), nullptr);
  EXPECT_EQ(st_get_init(v)->kind, ED_ASSIGN);
  EXPECT_EQ(st_get_init(v)->ed2, value);
  EXPECT_EQ(ed_def(st_get_init(v)->ed1), v);
  defn* s = semDeclareLocal("s", sem_types.int_type, 0, MOD_STATIC, at(6, 12), 1, value);
  // The parameter p is missing from the log, since declaring it writes nothing. The static local s
  // gets gen_addinitexpr on top, while v with the same initializer does not.
  EXPECT_EQ(java_writer_calls, (std::vector<std::string>{
                                   "gen_field f #C " + pos_text("src/p/T.java", 2, 14),
                                   "qcm_addop f",
                                   "gen_field g #C " + pos_text("src/p/T.java", 3, 14),
                                   "qcm_addop g",
                                   "gen_def v m #C",
                                   "qcm_addop v",
                                   "gen_def s m #C",
                                   "qcm_addop s",
                                   "gen_addinitexpr",
                               }));
  glbOpenDef = nullptr;
  glbClassPath = "";
  (void)c;
  (void)s;
}

TEST_F(ClassesTest, AVariableOfAMethodsName) {
  defn* c = semCreateClass("C", DK_CLASS, 0, at(1), nullptr, nullptr);
  defn* field = semDeclareField("size", sem_types.int_type, 0, 0, at(2), 0);
  glbOpenClass = c;
  defn* method = semCreateMethod("size", sem_types.int_type, 0, at(3));
  st_close_scope();
  glbOpenClass = nullptr;
  // A field and a method may share a name in one scope. Starting from the method, the search gives
  // the field; starting from the field it gives null.
  EXPECT_EQ(semVariableOfName(method), field);
  EXPECT_EQ(semVariableOfName(field), nullptr);
  defn* lone = semCreateMethod("lone", sem_types.int_type, 0, at(4));
  st_close_scope();
  EXPECT_EQ(semVariableOfName(lone), nullptr);
  EXPECT_EQ(semVariableOfName(nullptr), nullptr);
  st_close_scope();
}

// ---- packages, visibility and imports ----

TEST_F(ClassesTest, EnteringAPackage) {
  defn* p = semBuildQualId(nullptr, SourcePos{}, nullptr, "p", at(1, 8), 0);
  // The package's text is what semEnterPackage puts into both path globals, so a known value is
  // set first.
  p->text = DefText{DefText::Kind::text, 0, "#p"};
  EXPECT_EQ(semEnterPackage(p, at(1, 8)), st_get_defof(p->typeof));
  EXPECT_STREQ(glbClassPath, "#p");
  EXPECT_STREQ(glbPackagePath, "#p");
  EXPECT_EQ(p->flags & DF_IMPORT_PENDING, 0);
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_classref p " + pos_text("src/p/T.java", 1, 8) + " 1"});
  // A null package selects the global scope and also empties both paths, so nothing of the
  // previous package is carried on.
  EXPECT_EQ(semEnterPackage(nullptr, at(1)), st_get_global_scope());
  EXPECT_STREQ(glbClassPath, "");
  EXPECT_STREQ(glbPackagePath, "");
}

TEST_F(ClassesTest, TypesInScope) {
  defn* a = klass("A");
  EXPECT_EQ(semTypeInScope(a), 1);
  EXPECT_EQ(semTypeInScope(jav_builtins.string_class), 1);  // java.lang is a base of the global scope
  defn* q = semBuildQualId(nullptr, SourcePos{}, nullptr, "q", at(1), 0);
  // Opens the scope of q so that Hidden is declared there, out of reach from the global scope that
  // is reopened two lines later.
  st_reopen_scope(st_get_defof(q->typeof));
  defn* hidden = klass("Hidden");
  st_reopen_scope(st_get_global_scope());
  EXPECT_EQ(semTypeInScope(hidden), 0);
  semAliasClass(st_get_global_scope(), hidden, 1);  // as an import makes it visible
  EXPECT_EQ(semTypeInScope(hidden), 1);
  EXPECT_EQ(semTypeInScope(nullptr), 0);
}

// The third argument of semAliasClass chooses how far it goes: 0 only turns an existing forward
// placeholder into the alias, 2 adds an alias if the name is free, and 1 adds one even if the name
// is taken.
TEST_F(ClassesTest, AliasModes) {
  defn* q = semBuildQualId(nullptr, SourcePos{}, nullptr, "q", at(1), 0);
  scope* qs = st_get_defof(q->typeof);
  defn* a = klass("A");
  semAliasClass(qs, a, 0);  // no placeholder to fill
  EXPECT_EQ(st_get_first_defn(qs), nullptr);
  semAliasClass(qs, a, 2);  // the name is free
  defn* alias = st_get_first_defn(qs);
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->kind, DK_TYPEDEF);
  st_reopen_scope(qs);
  defn* other_b = klass("B");
  st_reopen_scope(st_get_global_scope());
  defn* b = klass("B");
  semAliasClass(qs, b, 2);  // taken: nothing
  // No further definition follows other_b in q, so the refused alias left no trace.
  EXPECT_EQ(st_get_next_scope_defn(other_b), nullptr);
  semAliasClass(qs, b, 1);  // always
  EXPECT_NE(st_get_next_scope_defn(other_b), nullptr);

  // A forward placeholder becomes the alias; what derived from it now
  // derives from the class too.
  glbPackageScope = qs;
  defn* fwd = semBuildQualId(nullptr, SourcePos{}, nullptr, "Fwd", at(1), 2);
  glbPackageScope = nullptr;
  ASSERT_EQ(fwd->defin, qs);
  ASSERT_EQ(fwd->flags & DF_FORWARD, DF_FORWARD);
  st_reopen_scope(qs);
  // Sub is derived from the placeholder on purpose, to have a base link that must reach the real
  // class once the placeholder turns into an alias.
  defn* sub = klass("Sub", DK_CLASS, seq(fwd));
  st_reopen_scope(st_get_global_scope());
  defn* real = klass("Fwd");
  // The class has no text of its own, so it takes over that of the placeholder, "#q#Fwd".
  // References written earlier under that text then still fit the class.
  real->text = DefText{};
  fwd->text = DefText{DefText::Kind::text, 0, "#q#Fwd"};
  ASSERT_NE(real, fwd);
  semAliasClass(qs, real, 0);
  EXPECT_EQ(fwd->kind, DK_TYPEDEF);
  EXPECT_EQ(fwd->flags & DF_FORWARD, 0);
  EXPECT_STREQ(sem_text(real), "#q#Fwd");
  EXPECT_EQ(sem_tag_of_type(fwd->typeof), real);
  EXPECT_EQ(sem_is_base_of(st_get_defof(sub->typeof), st_get_defof(real->typeof)), 1);
}

TEST_F(ClassesTest, SingleTypeAndStaticImports) {
  defn* util = semBuildQualId(nullptr, SourcePos{}, nullptr, "util", at(1), 0);
  // The argument 0 makes List a package placeholder, so the import below has something to correct.
  defn* list = semBuildQualId(util, at(1), nullptr, "List", at(1, 12), 0);
  ASSERT_EQ(list->typeof->kind, DK_NAMESPACE);
  java_writer_calls_clear();
  clear_requests();
  semImportClass(list, names({"util", "List"}), at(1, 12));
  EXPECT_EQ(list->typeof->kind, DK_CLASS);  // a placeholder package was a class
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_import List " + pos_text("src/p/T.java", 1, 12)});
  EXPECT_EQ(requests(), std::vector<std::string>{"import util/List"});
  // The alias lies in the global scope, where the import was made, while the class itself stays in
  // util.
  defn* alias = st_get_defn_in_scope("List", st_get_global_scope(), 0, 0);
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->kind, DK_TYPEDEF);
  EXPECT_EQ(sem_tag_of_type(alias->typeof), list);

  defn* math = semBuildQualId(util, at(2), nullptr, "Math", at(2, 19), 2);
  java_writer_calls_clear();
  clear_requests();
  semImportStatic(math, names({"util", "Math"}), at(2, 19), "PI");
  semImportStatic(math, nullptr, at(3, 19), nullptr);
  // The class is requested once, by the first static import. The second adds only its own line,
  // where a null member name stands for all members and is recorded as "*".
  EXPECT_EQ(requests(), (std::vector<std::string>{"import util/Math", "static Math PI", "static Math *"}));
  EXPECT_EQ(calls("gen_import").size(), 2u);
  semImportClass(nullptr, nullptr, at(4));  // an unresolved name: nothing
  semImportStatic(nullptr, nullptr, at(4), "x");
  EXPECT_EQ(calls("gen_import").size(), 2u);
}

// The class search's listing of a package, for the on-demand imports.
PoolList* listed_classes = nullptr;
int listing_answer = 0;
std::string listed_names;
// Stands in for the class search. It ignores the package and hands out whatever list the test
// prepared, and it keeps the names it was given, joined with "/", so that a test can check what
// was asked for.
int list_package(defn*, nameSeq* names, SourcePos, PoolList** out) {
  listed_names.clear();
  for (nameSeq* n = names; n; n = n->next) listed_names += std::string(listed_names.empty() ? "" : "/") + n->name;
  *out = listed_classes;
  return listing_answer;
}

class OnDemandTest : public SemTest {
 protected:
  // The functions are saved after the base set-up, so any that it installs are part of what
  // TearDown puts back. Only the class listing is replaced.
  void SetUp() override {
    SemTest::SetUp();
    saved = java_seams;
    java_seams.javFindClassList = list_package;
    listed_classes = nullptr;
    listing_answer = 0;
  }
  // Undone in reverse order: the saved functions are back in place before the base tear-down runs.
  void TearDown() override {
    java_seams = saved;
    SemTest::TearDown();
  }
  JavaSeams saved{};
};

TEST_F(OnDemandTest, ListedClassesBecomeVisibleUnlessTheirNameIsTaken) {
  defn* pkg = semBuildQualId(nullptr, SourcePos{}, nullptr, "lib", at(1), 0);
  st_reopen_scope(st_get_defof(pkg->typeof));
  defn* one = klass("One");
  defn* two = klass("Two");
  st_reopen_scope(st_get_global_scope());
  defn* mine = klass("Two");  // a class of the importing scope keeps its name
  listed_classes = lst_append(lst_append(nullptr, one), two);
  java_writer_calls_clear();
  EXPECT_EQ(semImportPackage(pkg, names({"lib"}), at(1, 8)), 0);
  EXPECT_EQ(listed_names, "lib");
  // The package is the only reference logged. Making One visible writes nothing.
  EXPECT_EQ(java_writer_calls, std::vector<std::string>{"gen_classref lib " + pos_text("src/p/T.java", 1, 8) + " 1"});
  defn* alias = st_get_defn_in_scope("One", st_get_global_scope(), 0, 0);
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->kind, DK_TYPEDEF);
  // Both the listing and the importing scope have a Two, and the lookup still gives the one
  // declared there.
  EXPECT_EQ(st_get_defn_in_scope("Two", st_get_global_scope(), 0, 0), mine);
}

TEST_F(OnDemandTest, ASourceToAnalyseFirstStopsTheImport) {
  defn* pkg = semBuildQualId(nullptr, SourcePos{}, nullptr, "lib", at(1), 0);
  // A nonzero answer from the listing is passed on as the result of the import. The empty log
  // shows that the listing is asked before the package reference is written, so the import can be
  // repeated without a duplicate.
  listing_answer = 1;
  java_writer_calls_clear();
  EXPECT_EQ(semImportPackage(pkg, names({"lib"}), at(1, 8)), 1);
  EXPECT_TRUE(java_writer_calls.empty());
}

}  // namespace
}  // namespace semtest
