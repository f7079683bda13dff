// The class search in process: the paths FindClass tries and the orders of
// ImportMode over a class-path directory of sources, the import queues,
// the full names of placeholders, static imports and the on-demand listing
// of a package directory, and what the invocation's own sources offer an
// on-demand import. A tree is written per case into a scratch directory,
// which is the whole class path.
#include <sys/stat.h>

#include <filesystem>

#include "class_search.h"
#include "driver.h"
#include "java_runner.h"
#include "seams.h"
#include "sem_fixture.h"
#include "trace_bits.h"

namespace {

using namespace jv;
using semtest::SemTest;

// Runs each case against a class path of one scratch directory in import mode 2, on top of the
// tables and captured output that SemTest sets up. Cases build their tree first and search it
// afterwards, and read what was reported through `streams.text()`. Two process-wide globals, the
// mode and the run counters, are put back afterwards so that cases do not affect each other.
class ClassSearchTest : public SemTest {
 protected:
  void SetUp() override {
    SemTest::SetUp();
    // Both are globals that outlive a test, so their values are kept here for TearDown. The saved
    // counters also serve as the starting point when a case checks that no search was made.
    saved_mode = ImportMode;
    saved_stats = glbRunStats;
    ImportMode = 2;
    // Replaces the whole list, so a search meets this directory and nothing else; cases that need
    // other entries assign a new list over it.
    jav_search.classpath = lst_append(nullptr, pool_strdup(scratch.dir.c_str()));
    glbInsertionFile = nullptr;
    // Reading the captured text also empties it. Whatever the set-up reported is dropped here, so
    // a case that expects "" sees its own output alone.
    streams.text();
  }
  void TearDown() override {
    // The globals are put back before the base class takes its own state down, the reverse of the
    // order in SetUp.
    ImportMode = saved_mode;
    glbRunStats = saved_stats;
    glbInsertionFile = nullptr;
    SemTest::TearDown();
  }

  // Writes the files (paths relative to the class path) with empty text.
  void tree(std::initializer_list<const char*> files) {
    for (const char* f : files) {
      std::filesystem::path p = scratch.path(f);
      std::filesystem::create_directories(p.parent_path());
      // Empty text is enough for a search by name. An empty .class file can be opened but holds no
      // class, and some cases below depend on that difference.
      write_file(p.string(), "");
    }
  }
  // File records carry the resolved directory, while "Importing" messages repeat the class-path
  // entry as given. Compare records with this and messages with `scratch.path`.
  std::string real(const std::string& name) const { return real_dir(scratch) + "/" + name; }
  // The name of a file record, "-" for none.
  static std::string name_of(const filedef* f) { return f ? f->name : "-"; }

  Scratch scratch;
  uint32_t saved_mode = 0;
  RunStatistics saved_stats{};
};

// ---- FindClass over a directory of sources ----

struct OrderCase {
  const char* what;
  // A set of bits: 1 is -impco, 2 is -impcj, 4 is -impjc and 8 adds -impwopkg, so 4 | 8 prefers
  // sources but also looks for files without their package path.
  uint32_t mode;                      // ImportMode
  std::initializer_list<const char*> files;
  std::initializer_list<const char*> names;
  // How many names at the end belong to the class. With a, b, Outer, Inner, a k of 2 leaves the
  // packages a/b and joins the rest as Outer$Inner, while a k of 1 gives a/b/Outer/Inner.
  int k;
  // 1 for an import, which may be answered by a source and is reported as "import" when it fails;
  // 0 for a plain class reference, which takes class files alone and is reported as ".class".
  int importing;
  const char* source;                 // the source answered, "-" for none
  const char* message;                // a line of what is reported ("": nothing at all)
};

TEST_F(ClassSearchTest, TheImportOrdersOverADirectory) {
  // Where both files exist, the empty C.class shows which was tried first. If the class file comes
  // first, it opens, fails to give a class and ends the search: the answer is "-" with a warning
  // although C.java stands beside it. If the source comes first, C.java is answered and nothing is
  // reported.
  const OrderCase cases[] = {
      {"class files first, then the source (-impcj, the default)", 2, {"a/b/C.java"}, {"a", "b", "C"}, 1, 1,
       "a/b/C.java", ""},
      {"-impco never answers a source", 1, {"a/b/C.java"}, {"a", "b", "C"}, 1, 1, "-",
       "Warning: could not locate import for /a/b/C\n"},
      {"no source for a class reference that is no import", 2, {"a/b/C.java"}, {"a", "b", "C"}, 1, 0, "-",
       "Warning: could not locate .class for /a/b/C\n"},
      {"a class file that opens is taken before the source", 2, {"a/b/C.java", "a/b/C.class"}, {"a", "b", "C"}, 1, 1,
       "-", "Warning: could not locate import for /a/b/C\n"},
      {"-impjc prefers the source", 4, {"a/b/C.java", "a/b/C.class"}, {"a", "b", "C"}, 1, 1, "a/b/C.java", ""},
      {"-impjc -impwopkg tries the class file first", 4 | 8, {"a/b/C.java", "a/b/C.class"}, {"a", "b", "C"}, 1, 1,
       "-", "Warning: could not locate import for /a/b/C\n"},
      {"-impwopkg finds the source without its package path", 2 | 8, {"C.java"}, {"a", "b", "C"}, 1, 1, "C.java",
       ""},
      {"without -impwopkg it is not found there", 2, {"C.java"}, {"a", "b", "C"}, 1, 1, "-",
       "Warning: could not locate import for /a/b/C\n"},
      {"-impwopkg needs two names at least", 2 | 8, {"C.java"}, {"C"}, 1, 1, "C.java", ""},
      {"the last k-1 names are nested classes", 2, {"a/b/Outer$Inner.java"}, {"a", "b", "Outer", "Inner"}, 2, 1,
       "a/b/Outer$Inner.java", ""},
      {"with k 1 they are packages", 2, {"a/b/Outer/Inner.java"}, {"a", "b", "Outer", "Inner"}, 1, 1,
       "a/b/Outer/Inner.java", ""},
  };
  int n = 0;
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory per case: file status is kept for the whole process.
    std::string dir = "case" + std::to_string(n++) + "/";
    jav_search.classpath = lst_append(nullptr, pool_strdup(scratch.path(dir).c_str()));
    // The pool copy outlives the temporary string made from the directory and file name, so the
    // pointer handed to `tree` stays valid.
    for (const char* f : c.files) tree({pool_strdup((dir + f).c_str())});
    ImportMode = c.mode;
    PoolList* names = this->names(c.names);
    // Starts at -1 so that the 0 expected below proves FindClass stored a value, and did not
    // merely leave the variable alone.
    int out = -1;
    filedef* found = FindClass(names, c.importing, c.k, FIND_FIRST_PASS, &out);
    EXPECT_EQ(name_of(found), std::string(c.source) == "-" ? "-" : real(dir + c.source));
    EXPECT_EQ(out, 0);
    std::string text = streams.text();
    // An empty message has to be compared for equality: searching for "" succeeds in whatever text
    // was reported, so it would hide an unexpected warning.
    if (*c.message == '\0')
      EXPECT_EQ(text, "");
    else
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

TEST_F(ClassSearchTest, APathTooLongIsTheLastNameAlone) {
  tree({"Last.java"});
  // Two names of 600 letters make a path of more than 1200 characters before Last is added. The
  // search then falls back to Last alone, directly under the class-path entry. Bit 8 is not set in
  // the mode, so -impwopkg cannot be what finds the file.
  std::string long_name(600, 'p');
  PoolList* names = this->names({pool_strdup(long_name.c_str()), pool_strdup(long_name.c_str()), "Last"});
  int out = 0;
  EXPECT_EQ(name_of(FindClass(names, 1, 1, FIND_FIRST_PASS, &out)), real("Last.java"));
}

TEST_F(ClassSearchTest, EveryEntryOfTheClassPathIsSearchedInOrder) {
  tree({"one/x.txt", "two/q/U.java", "jarlike"});
  jav_search.classpath = names({pool_strdup(scratch.path("missing").c_str()), pool_strdup(scratch.path("one").c_str()),
                                pool_strdup(scratch.path("two").c_str())});
  // The counter runs for the whole process, so the checks compare differences. Three entries are
  // listed but two are counted: `one`, which lacks q/U.java, and `two`, which has it.
  int64_t before = glbRunStats.file_searches;
  int out = 0;
  EXPECT_EQ(name_of(FindClass(names({"q", "U"}), 1, 1, FIND_FIRST_PASS, &out)), real("two/q/U.java"));
  EXPECT_EQ(glbRunStats.file_searches - before, 2);  // the missing entry is skipped
  // No names: nothing is searched.
  EXPECT_EQ(FindClass(nullptr, 1, 1, FIND_WITH_SECOND_CHANCE, &out), nullptr);
  EXPECT_EQ(glbRunStats.file_searches - before, 2);
}

// The second chance drops the last name (a member) and searches again; the
// message names the full path when that fails too.
TEST_F(ClassSearchTest, TheSecondChanceReportsTheFullPath) {
  // Switches on the trace that reports the second chance. It lands in the same captured text as
  // the warnings, so one read covers both.
  MaintMask = TR_JAVA;
  int out = 0;
  // The first search looks for a/b/C/m. The second chance takes m as a member and looks for a/b/C,
  // which fails as well, so the warning goes back to the four names asked for.
  EXPECT_EQ(FindClass(names({"a", "b", "C", "m"}), 0, 1, FIND_WITH_SECOND_CHANCE, &out), nullptr);
  std::string text = streams.text();
  EXPECT_NE(text.find("FindClass: second chance without last name /a/b/C\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Warning: could not locate .class for /a/b/C/m\n"), std::string::npos) << text;
  EXPECT_EQ(out, 0);
  // Not during the first pass, nor for nested classes.
  FindClass(names({"a", "b", "C", "m"}), 0, 1, FIND_FIRST_PASS, &out);
  FindClass(names({"a", "b", "C", "m"}), 0, 2, FIND_WITH_SECOND_CHANCE, &out);
  // This works because the read above emptied the captured text; otherwise the first call's trace
  // line would still be found here.
  EXPECT_EQ(streams.text().find("second chance"), std::string::npos);
}

// ---- class files and jar entries (the committed fixtures) ----

const std::string kFixtures = JAVA_PARSER_FIXTURES;

// a.b.C.m with only a/b/C.class: the first search fails, the second chance
// without the last name reads C, and the request answers 1.
TEST_F(ClassSearchTest, TheSecondChanceReadsTheClassOfAMember) {
  std::filesystem::create_directories(scratch.path("a/b"));
  std::filesystem::copy_file(kFixtures + "/classes/v8/a/b/C.class", scratch.path("a/b/C.class"));
  // After the first pass a request is searched at once instead of queued. With the flag left at 1,
  // javRequestImport would return 0 and C would not be read here.
  glbFirstProcessing = 0;
  glbOpt.pimport = true;
  int64_t imports = glbRunStats.imports;
  EXPECT_EQ(javRequestImport(names({"a", "b", "C", "m"})), 1);
  glbOpt.pimport = false;
  // A lower bound, because reading one class file may lead to further class files being read.
  EXPECT_GE(glbRunStats.imports, imports + 1);
  std::string text = streams.text();
  EXPECT_NE(text.find("Importing " + scratch.path("a/b/C.class") + "\n"), std::string::npos) << text;
  // Neither wording may appear: the failed first search for a/b/C/m must stay silent once the
  // second chance has succeeded.
  EXPECT_EQ(text.find("could not locate import for /a/b/C/m"), std::string::npos) << text;
  EXPECT_EQ(text.find("could not locate .class for /a/b/C/m"), std::string::npos) << text;
  // Walks down from the global scope, each definition's type giving the scope for the next name.
  // This proves that C was entered under package a.b, not just that a file was opened.
  defn* a = st_get_defn_in_scope("a", st_get_global_scope(), DK_TAG, 0);
  ASSERT_NE(a, nullptr);
  defn* b = st_get_defn_in_scope("b", st_get_defof(a->typeof), DK_TAG, 0);
  ASSERT_NE(b, nullptr);
  defn* c = st_get_defn_in_scope("C", st_get_defof(b->typeof), DK_TAG, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->flags & DF_FORWARD, 0);  // read
}

// A jar entry a/b/Outer$Inner.class: found by the path with k 2, and
// through the jar's '$' retry with k 1.
TEST_F(ClassSearchTest, AJarEntryOfANestedClass) {
  for (int k : {2, 1}) {
    SCOPED_TRACE(k);
    // A copy under its own name for each k, because what is learnt about a file is kept for the
    // whole process and the second round must not profit from the first.
    std::string jar = scratch.path("lib" + std::to_string(k) + ".jar");
    std::filesystem::copy_file(kFixtures + "/jars/util-deflated.jar", jar);
    jav_search.classpath = lst_append(nullptr, pool_strdup(jar.c_str()));
    glbOpt.pimport = true;
    int64_t imports = glbRunStats.imports;
    int64_t searches = glbRunStats.file_searches;
    int out = -1;
    // Null does not mean failure here. FindClass returns a source for the caller to analyse, and a
    // class read from a jar leaves nothing to analyse; success shows in the counters and in the
    // "Importing" line.
    EXPECT_EQ(FindClass(names({"a", "b", "Outer", "Inner"}), 1, k, FIND_WITH_SECOND_CHANCE, &out), nullptr);
    glbOpt.pimport = false;
    EXPECT_EQ(out, 0);
    // One search for both values of k: with k 1 the path a/b/Outer/Inner.class is missing and the
    // '$' retry follows inside the same jar, without being counted again.
    EXPECT_EQ(glbRunStats.file_searches, searches + 1);
    EXPECT_GE(glbRunStats.imports, imports + 1);
    std::string text = streams.text();
    EXPECT_NE(text.find("Importing " + jar + "->a/b/Outer$Inner.class\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("could not locate"), std::string::npos) << text;
  }
}

// ---- the import queues ----

TEST_F(ClassSearchTest, RequestsWaitForTheSecondPhaseWhichAnswersTheSources) {
  tree({"a/b/C.java", "a/b/D.java"});
  MaintMask = TR_JAVA;
  // During the first pass a request is only queued, so 0 is returned although the source exists.
  EXPECT_EQ(javRequestImport(names({"a", "b", "C"})), 0);
  EXPECT_EQ(javRequestImport(names({"a", "b", "D"})), 0);
  EXPECT_EQ(javRequestImport(names({"a", "b", "C"})), 0);
  EXPECT_NE(streams.text().find("javRequestImport: delayed import nameSeq#=3 seq=a/b/C/\n"), std::string::npos);
  // The queue keeps requests in order and does not remove repeats. That happens when
  // javDetermineJavaImports works through the three entries and answers two sources, leaving the
  // queue empty.
  EXPECT_EQ(requests(), (std::vector<std::string>{"import a/b/C", "import a/b/D", "import a/b/C"}));
  PoolList* sources = javDetermineJavaImports();
  ASSERT_EQ(lst_count(sources), 2);  // each source once
  EXPECT_EQ(name_of(sources->first->value.as<filedef>()), real("a/b/C.java"));
  EXPECT_EQ(name_of(sources->last->value.as<filedef>()), real("a/b/D.java"));
  EXPECT_TRUE(requests().empty());
}

TEST_F(ClassSearchTest, IgnoredRequestsAreDropped) {
  ImportMode = 2 | 16;  // -impmin
  // The queue is empty at this point. The call is made for its side effect: it takes the -impmin
  // bit over into `ignoreImports`, and from then on requests are dropped.
  javDetermineJavaImports();
  EXPECT_EQ(jav_search.ignoreImports, 16u);
  MaintMask = TR_JAVA;
  // The result is 0 for a dropped request just as for a queued one, so the trace lines and the
  // empty queue are what tell them apart.
  EXPECT_EQ(javRequestImport(names({"a", "X"})), 0);
  EXPECT_EQ(javRequestImport(nullptr), 0);
  std::string text = streams.text();
  EXPECT_NE(text.find("javRequestImport: ignoring import request for X\n"), std::string::npos) << text;
  EXPECT_NE(text.find("javRequestImport: ignoring import request for -\n"), std::string::npos) << text;
  EXPECT_TRUE(requests().empty());
  // Clears the copy of the bit, not ImportMode. The same request is therefore queued again
  // although the mode still contains 16.
  javClearIgnoreImports();
  javRequestImport(names({"a", "X"}));
  EXPECT_EQ(requests().size(), 1u);
}

TEST_F(ClassSearchTest, AKnownClassIsNotSearchedAndAMissingOneOnlyOnce) {
  defn* a = semBuildQualId(nullptr, SourcePos{}, nullptr, "a", at(1), 0);
  defn* known = semBuildQualId(a, at(1), nullptr, "K", at(1), 2);
  // A definition with DF_FORWARD set is a placeholder that may still need a search. Clearing the
  // flag makes K look declared, and the request for it below must not touch the class path.
  known->flags &= static_cast<uint8_t>(~DF_FORWARD);  // declared
  defn* missing = semBuildQualId(a, at(1), nullptr, "M", at(1), 2);
  int64_t before = glbRunStats.file_searches;
  int out = 0;
  EXPECT_EQ(DetermineJavaImports(names({"a", "K"}), 1, &out), nullptr);
  EXPECT_EQ(glbRunStats.file_searches, before);
  EXPECT_EQ(DetermineJavaImports(names({"a", "M"}), 1, &out), nullptr);
  // One class-path entry, hence one search. Its failure clears DF_FORWARD on M, so the flag also
  // records "already searched" and the next request adds nothing to the counter.
  EXPECT_EQ(glbRunStats.file_searches, before + 1);
  EXPECT_EQ(missing->flags & DF_FORWARD, 0);  // searched
  EXPECT_EQ(DetermineJavaImports(names({"a", "M"}), 1, &out), nullptr);
  EXPECT_EQ(glbRunStats.file_searches, before + 1);
}

TEST_F(ClassSearchTest, NamesAfterAKnownClassAreNestedClasses) {
  tree({"a/Outer$Inner.java"});
  defn* a = semBuildQualId(nullptr, SourcePos{}, nullptr, "a", at(1), 0);
  // Entering Outer as a class is what changes the path. No k is passed in, so DetermineJavaImports
  // derives it from the known names: a stays a package, Outer is a class, and Inner becomes
  // Outer$Inner instead of a directory level.
  semBuildQualId(a, at(1), nullptr, "Outer", at(1), 2);
  int out = 0;
  EXPECT_EQ(name_of(DetermineJavaImports(names({"a", "Outer", "Inner"}), 1, &out)), real("a/Outer$Inner.java"));
}

TEST_F(ClassSearchTest, APlaceholdersFullNameIsRequested) {
  defn* a = semBuildQualId(nullptr, SourcePos{}, nullptr, "a", at(1), 0);
  defn* b = semBuildQualId(a, at(1), nullptr, "b", at(1), 0);
  defn* c = semBuildQualId(b, at(1), nullptr, "C", at(1), 2);
  // Building the placeholders may have queued requests too; the exact list compared at the end
  // must hold just the three made below.
  clear_requests();
  EXPECT_EQ(javRequestImportFromDef(c, nullptr), 0);
  // Two names are given, so two levels of the definition (C and b) are skipped and only a is put
  // in front, giving a/b/C. Without the skip the name would come out as a/b/C/b/C.
  EXPECT_EQ(javRequestImportFromDef(c, names({"b", "C"})), 0);  // climbs past the names it has
  // Four names against three levels leave nothing to put in front, so the request uses the names
  // exactly as given.
  EXPECT_EQ(javRequestImportFromDef(c, names({"x", "y", "z", "C"})), 0);  // more names than levels
  EXPECT_EQ(requests(), (std::vector<std::string>{"import a/b/C", "import a/b/C", "import x/y/z/C"}));
}

TEST_F(ClassSearchTest, AFullNameHasTwentyLevelsAtMost) {
  defn* d = nullptr;
  std::vector<std::string> parts;
  for (int i = 0; i < 25; i++) {
    parts.push_back("p" + std::to_string(i));
    // The name is copied into the pool because `parts` may move its strings when it grows, which
    // would leave a pointer into them dangling.
    d = semBuildQualId(d, at(1), nullptr, pool_strdup(parts.back().c_str()), at(1), 0);
  }
  clear_requests();
  javRequestImportFromDef(d, nullptr);
  std::string expected = "import ";
  // Of 25 levels the 20 nearest the definition are kept, so the name starts at p5 (25 - 20 = 5)
  // and the outermost names p0 to p4 are lost.
  for (int i = 5; i < 25; i++) expected += parts[i] + (i < 24 ? "/" : "");
  EXPECT_EQ(requests(), std::vector<std::string>{expected});
}

// ---- static imports ----

TEST_F(ClassSearchTest, AStaticImportCopiesEveryStaticMember) {
  defn* p = semBuildQualId(nullptr, SourcePos{}, nullptr, "p", at(1), 0);
  // Opens p's scope so that the class below becomes p.C. Each class or method created from here on
  // opens a scope of its own and needs its matching close before the next member is declared.
  st_reopen_scope(st_get_defof(p->typeof));
  defn* c = semCreateClass("C", DK_CLASS, 0, at(1), nullptr, nullptr);
  semDeclareField("X", sem_types.int_type, 0, MOD_STATIC, at(2), 0);
  semDeclareField("Y", jav_builtins.string_ref, 0, MOD_STATIC | MOD_FINAL, at(3), 0);
  semDeclareField("own", sem_types.int_type, 0, 0, at(4), 0);
  // Methods are created while C is the open class, which is what makes them C's; the pointer is
  // reset before C's scope is closed.
  glbOpenClass = c;
  defn* m = semCreateMethod("m", sem_types.void_type, MOD_STATIC, at(5));
  st_close_scope();
  semCreateMethod("m", sem_types.int_type, 0, at(6));  // an instance method
  st_close_scope();
  semCreateMethod("z", sem_types.int_type, MOD_STATIC, at(7));  // another name
  st_close_scope();
  glbOpenClass = nullptr;
  st_close_scope();
  st_reopen_scope(st_get_global_scope());
  // The target of the import, a scope separate from both C and the global scope, so whatever is
  // found in it was put there by the import.
  scope* into = st_add_scope("unit");
  st_reopen_scope(st_get_global_scope());
  clear_requests();  // C's implicit base Object

  javRequestStaticImport(c, "m", into);  // the first pass: queued
  EXPECT_EQ(requests(), std::vector<std::string>{"static C m"});
  // Nothing may be copied while the request is merely queued; the copies appear once
  // javDetermineStaticImports has run.
  EXPECT_EQ(st_get_defn_in_scope("X", into, 0, 0), nullptr);
  javDetermineStaticImports();
  EXPECT_TRUE(requests().empty());
  defn* x = st_get_defn_in_scope("X", into, 0, 0);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->kind, DK_STRUCTMEMB);
  EXPECT_EQ(st_get_typeof(x), sem_types.int_type);
  defn* y = st_get_defn_in_scope("Y", into, 0, 0);  // the member name selects nothing
  ASSERT_NE(y, nullptr);
  // The modifiers are copied whole, not reduced to MOD_STATIC, so a constant stays final in the
  // importing scope.
  EXPECT_EQ(y->modifiers, MOD_STATIC | MOD_FINAL);
  EXPECT_EQ(st_get_defn_in_scope("own", into, 0, 0), nullptr);
  // The static method of the imported name comes too, still a method of C
  // (its calls name C's method); the instance method and another static
  // method's name do not.
  defn* copied = st_get_defn_in_scope("m", into, DK_FUNCTION, 0);
  while (copied && copied->kind != DK_FUNCTION) copied = st_get_next_defn(copied, 0);
  ASSERT_NE(copied, nullptr);
  // Comparing with the type of the static `m` tells the two overloads apart: the instance method
  // returns int and has another type.
  EXPECT_EQ(st_get_typeof(copied), st_get_typeof(m));
  EXPECT_EQ(copied->modifiers, MOD_STATIC);
  EXPECT_EQ(st_get_declin(copied), c);
  int methods = 0;
  for (defn* d = st_get_first_defn(into); d; d = st_get_next_scope_defn(d)) methods += d->kind == DK_FUNCTION;
  EXPECT_EQ(methods, 1);
}

TEST_F(ClassSearchTest, AStaticImportOfAClassWithoutStaticsMakesAnIntField) {
  defn* c = klass("Plain");
  scope* into = st_add_scope("unit");
  st_reopen_scope(st_get_global_scope());
  glbFirstProcessing = 0;  // after the first pass: at once
  // Plain has no member K. A final int field is made up in the importing scope so that later uses
  // of K resolve to something, and no error is raised.
  javRequestStaticImport(c, "K", into);
  defn* k = st_get_defn_in_scope("K", into, 0, 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->kind, DK_STRUCTMEMB);
  EXPECT_EQ(st_get_typeof(k), sem_types.int_type);
  EXPECT_EQ(k->modifiers, MOD_FINAL);
  // All members and no name: nothing.
  scope* other = st_add_scope("other");
  st_reopen_scope(st_get_global_scope());
  // With no member name there is nothing to call a made-up field, so the scope stays empty.
  javRequestStaticImport(c, nullptr, other);
  EXPECT_EQ(st_get_first_defn(other), nullptr);
}

TEST_F(ClassSearchTest, AnInterfacesFieldsAreStaticWithoutTheWord) {
  // DK_TEMPLTYPE is the kind used for an interface. LIMIT is declared with modifiers 0, so it can
  // be copied only if the import looks at the kind of its class and not at MOD_STATIC alone.
  defn* i = semCreateClass("I", DK_TEMPLTYPE, 0, at(1), nullptr, nullptr);
  semDeclareField("LIMIT", sem_types.int_type, 0, 0, at(2), 0);
  st_close_scope();
  scope* into = st_add_scope("unit");
  st_reopen_scope(st_get_global_scope());
  javImportStaticMember(i, "LIMIT", into);
  EXPECT_NE(st_get_defn_in_scope("LIMIT", into, 0, 0), nullptr);
}

// ---- on-demand imports of a directory ----

std::vector<std::string> names_of(const PoolList* list) {
  // A null list gives an empty vector, so callers need not tell "no list" from "no entries".
  std::vector<std::string> out;
  for (const PoolNode* n = list ? list->first : nullptr; n; n = n->next) out.push_back(n->value.as<defn>()->name);
  return out;
}

TEST_F(ClassSearchTest, APackageDirectoryListsItsClassesInByteOrder) {
  tree({"lib/b.java", "lib/Zeta.class", "lib/A$1.class", "lib/Alpha.java", "lib/notes.txt", "lib/Beta.class"});
  defn* lib = semBuildQualId(nullptr, SourcePos{}, nullptr, "lib", at(1), 0);
  nameSeq* seq = st_mk_nameseq("lib", file, 1, 8, nullptr);
  PoolList* out = nullptr;
  java_writer_calls_clear();
  EXPECT_EQ(javFindClassList(lib, seq, at(1), &out), 0);
  // Six files give four names. A$1.class goes because of its '$' and notes.txt because of its
  // ending; in byte order capitals sort before small letters, which puts b after Zeta.
  EXPECT_EQ(names_of(out), (std::vector<std::string>{"Alpha", "Beta", "Zeta", "b"}));
  defn* alpha = out->first->value.as<defn>();
  EXPECT_EQ(alpha->defin, st_get_defof(lib->typeof));
  EXPECT_EQ(alpha->typeof->kind, DK_CLASS);
  // The listing only declares names. Both flags together mark a class whose file is yet to be
  // read, so an on-demand import of a large package does not load all of it.
  EXPECT_EQ(alpha->flags & (DF_FORWARD | DF_IMPORT_PENDING), DF_FORWARD | DF_IMPORT_PENDING);
  EXPECT_EQ(calls("gen_classref").front(), "gen_classref Alpha - 0.0 0");
  // Listed again: the same definitions; -impco lists class files only.
  ImportMode = 1;
  // Marks the package as a placeholder again, which makes the next call go back to the directory
  // under the new mode.
  lib->flags |= DF_FORWARD;
  EXPECT_EQ(javFindClassList(lib, seq, at(1), &out), 0);
  EXPECT_EQ(names_of(out), (std::vector<std::string>{"Beta", "Zeta"}));
  // Compares pointers: listing or declaring a name a second time must return the existing
  // definition, since others may already refer to it.
  EXPECT_EQ(javDeclareListedClass("Beta", lib), out->first->value.as<defn>());
  EXPECT_EQ(streams.text(), "");
}

// ---- what the invocation's own sources declare ----

struct OwnSourceCase {
  const char* what;
  std::initializer_list<std::pair<const char*, const char*>> files;  // name (under src/), text
  const char* package;                                                  // a package path
  std::vector<std::string> classes;                                     // what it is offered
};

// Adds a set of source files noted as the invocation's own to the class-path fixture. `note`
// writes the files and hands them over, and `offered` then asks what a package gets from them. The
// strings and the argument array are members because the arguments point into the strings and both
// must outlast the call.
class OwnSourcesTest : public ClassSearchTest {
 protected:
  void TearDown() override {
    // These are globals that a case may change. They are set back here, and the noted sources are
    // dropped while the strings behind them still exist.
    glbOpt.nestcom = false;
    JavaLevel = 0x4000;
    jav_note_invocation_sources(nullptr, 0);
    ClassSearchTest::TearDown();
  }
  // Writes the sources under src/ and notes them, with a class file and a
  // jar beside them (which are no sources), as the invocation's files.
  void note(std::initializer_list<std::pair<const char*, const char*>> files) {
    names.clear();
    for (const auto& f : files) {
      std::filesystem::path path = scratch.path(std::string("src/") + f.first);
      std::filesystem::create_directories(path.parent_path());
      // A null text writes nothing but still names the file, which is how cases describe a missing
      // file, a directory or a FIFO created beforehand.
      if (f.second) write_file(path.string(), f.second);
      names.push_back(path.string());
    }
    args.clear();
    // Pointers are taken in a second loop, after `names` has its final size. Taken while it was
    // still growing, they could be left dangling, since moving a short string moves its
    // characters.
    for (std::string& name : names) args.push_back(FileArg{name.data(), 'J'});
    args.push_back(FileArg{const_cast<char*>("A.class"), 'V'});
    args.push_back(FileArg{const_cast<char*>("lib.jar"), 'F'});
    jav_note_invocation_sources(args.data(), static_cast<int>(args.size()));
  }
  std::vector<std::string> offered(const char* package) {
    const std::vector<std::string>* classes = jav_own_source_classes(package);
    // Null and an empty list look the same through this helper; a test that has to tell them apart
    // calls jav_own_source_classes itself.
    return classes ? *classes : std::vector<std::string>{};
  }

  std::vector<std::string> names;
  std::vector<FileArg> args;
};

TEST_F(OwnSourcesTest, ASourceOffersItsTopLevelClassesInItsPackage) {
  // Most rows come down to brace depth. In "class A { { } class In { }" the depth is 1 when In is
  // reached, so only A counts; in "} } class B { }" the surplus closers do not take the depth
  // below zero, so B counts. The unclosed string in "x; } hides its brace up to the end of the
  // line, which leaves In inside A.
  const OwnSourceCase cases[] = {
      {"the public class, then the others of the file, in their order",
       {{"p/A.java", "package p;\npublic class A { }\nclass B { }\ninterface I { }\nenum E { X }\n@interface N { }\n"}},
       "p/", {"A", "B", "I", "E", "N"}},
      {"nested and local classes are no classes of the package",
       {{"p/A.java", "package p; class A { class In { } static interface J { } void m() { class L { } } }"}},
       "p/", {"A"}},
      {"a package of several names, comments between them",
       {{"a/b/C.java", "package /* x */ a . // y\n b ;\nclass C { }"}}, "a/b/", {"C"}},
      {"a licence comment and a byte-order mark before the package line",
       {{"p/A.java", "\xEF\xBB\xBF/*\n * licence\n */\n// more\npackage p;\nclass A { }"}}, "p/", {"A"}},
      {"names in comments, strings, characters and text blocks are none",
       {{"p/A.java",
         "package p;\n// class G1 { }\n/* class G2 { } */\nclass A {\n  String s = \"class G3 {\";\n"
         "  char c = '{', d = '\\'', e = '\"';\n  String t = \"\"\"\n    \\\"\"\" class G4 { \"\"\";\n}\n"
         "class B { String u = \"\\\"}\"; }\n"}},
       "p/", {"A", "B"}},
      {"a class literal in an annotation's value is no declaration",
       {{"p/A.java", "package p;\n@Ann(value = X.class, other = {Y.class})\nclass A { }"}}, "p/", {"A"}},
      {"a record is none (the grammar takes none), the class after it is",
       {{"p/A.java", "package p;\nrecord R(int x) { }\nclass A { }"}}, "p/", {"A"}},
      {"package-info.java: annotations and comments before its line, no class",
       {{"p/package-info.java", "/** doc */\n@Deprecated\n@Ann(\"x\") @q.Other(a = (1))\npackage p;\n"},
        {"p/A.java", "package p; class A { }"}},
       "p/", {"A"}},
      {"each class once, in the order of the files; other packages apart",
       {{"p/B.java", "package p; class B { }"}, {"q/A.java", "package q; class A { }"},
        {"p/A.java", "package p; class A { } class B { }"}},
       "p/", {"B", "A"}},
      {"no package line: the unnamed package, which no import names",
       {{"A.java", "class A { }"}, {"p/B.java", "package p; class B { }"}}, "p/", {"B"}},
      {"a package line after a class, or after an annotation type, is none",
       {{"p/A.java", "class A { }\npackage p;\nclass B { }"}, {"p/N.java", "@interface N { }\npackage p;"}},
       "p/", {}},
      {"a malformed package line offers nothing",
       {{"p/A.java", "package p q; class A { }"}, {"p/B.java", "package ; class B { }"},
        {"p/C.java", "package p.; class C { }"}, {"p/D.java", "package p"}, {"p/E.java", "package 1p; class E { }"},
        {"p/F.java", "@ package p; class F { }"}},
       "p/", {}},
      {"a directive may hide a declaration: a '#' outside comments and literals, nothing",
       {{"p/A.java", "package p;\n#if 0\nclass Hidden { }\n#endif\nclass A { }"},
        {"p/B.java", "package p; class B { int x = a # b; }"}, {"p/C.java", "# package p; class C { }"},
        {"p/D.java", "package p; class D { String s = \"#\"; char c = '#'; } // #\n/* # */ class E { }"}},
       "p/", {"D", "E"}},
      {"a file that cannot be read, or a directory, offers nothing",
       {{"p/Missing.java", nullptr}, {"p/Dir.java", nullptr}, {"p/A.java", "package p; class A { }"}}, "p/", {"A"}},
      {"bytes from 0x80 are name bytes, as the token layer reads them",
       {{"p/A.java", "package p; /* \xFF\xFE */ class A\xE9 { String s = \"\xC3\x28\"; }\nclass \x80\x81 { }"}},
       "p/", {"A\xE9", "\x80\x81"}},
      {"a string ends with its line, a comment left open with the file",
       {{"p/A.java", "package p; class A { String s = \"x; }\nclass In { }\n"},
        {"p/C.java", "package p; class C { } /* class D { }"}},
       "p/", {"A", "C"}},
      {"comments whose text holds '*' and '/', inside and outside bodies",
       {{"p/A.java",
         "package p; /**/ class A { } /*/ class G1 { } */ /* a/b ** c / */ class B { /* } */ int x = 1 / 2; "
         "/**/ int y = 2 /* } **/ / 1; // }\n }\nclass C { }"}},
       "p/", {"A", "B", "C"}},
      {"text blocks holding quotes, escapes and braces",
       {{"p/A.java", "package p; class A { String t = \"\"\"\n \"\" } \" \\\"\"\" { \"\"\"; }\nclass B { }"}},
       "p/", {"A", "B"}},
      {"unbalanced braces: only what stands outside every one",
       {{"p/A.java", "package p; class A { { } class In { }"}, {"p/B.java", "package p; } } class B { }"}},
       "p/", {"A", "B"}},
  };
  for (const OwnSourceCase& c : cases) {
    std::filesystem::remove_all(scratch.path("src"));
    // A directory with a source's name, present in every round but noted only by the row about
    // unreadable files. It is made again each time because the whole of src/ has just been
    // removed.
    std::filesystem::create_directories(scratch.path("src/p/Dir.java"));
    note(c.files);
    EXPECT_EQ(offered(c.package), c.classes) << c.what;
  }
  // Malformed package lines and missing files pass in silence; reporting them is left to the real
  // parse of the same sources.
  EXPECT_EQ(streams.text(), "");
}

// The names a class's extends and implements clauses give, as written,
// without type arguments, type parameters' bounds and annotations; and the
// imports of its file, not the static ones.
TEST_F(OwnSourcesTest, ASourceNamesItsBasesAndImports) {
  note({{"p/A.java", "package p;\n"
                     "import q.R;\nimport static q.S.*;\nimport a.b.*;\n"
                     "public class A<T extends Comparable<T>> extends R<Map.Entry<T, T>> implements @Ann I, q.J<T> {\n"
                     "  static class B extends A<String>.C implements Outer.Inner { }\n"
                     "  interface K extends I, J { }\n"
                     "  void m() { class L extends Hidden { } }\n"
                     "}\n"
                     "class D { }\n"}});
  auto bases = [](const char* path) {
    const std::vector<std::string>* names = jav_own_class_bases(path);
    return names ? *names : std::vector<std::string>{};
  };
  // The nested type arguments of R go as a whole, and Comparable is a bound of T, not a base. What
  // remains is the extends name followed by the implements names in written order.
  EXPECT_EQ(bases("p/A"), (std::vector<std::string>{"R", "I", "q.J"}));
  // Classes are looked up by package path, with '$' before a nested name. Dropping the arguments
  // from the middle of A<String>.C must still leave the joined name A.C.
  EXPECT_EQ(bases("p/A$B"), (std::vector<std::string>{"A.C", "Outer.Inner"}));
  EXPECT_EQ(bases("p/A$K"), (std::vector<std::string>{"I", "J"}));
  EXPECT_EQ(bases("p/D"), std::vector<std::string>{});
  const std::vector<std::string> imports{"q.R", "a.b.*"};
  // Imports belong to the file, so a nested class and a second top-level class both answer the
  // same list. The null check is an ASSERT because the next line dereferences the pointer.
  ASSERT_NE(jav_own_class_imports("p/A$B"), nullptr);
  EXPECT_EQ(*jav_own_class_imports("p/A$B"), imports);
  ASSERT_NE(jav_own_class_imports("p/D"), nullptr);
  EXPECT_EQ(*jav_own_class_imports("p/D"), imports);
  EXPECT_EQ(jav_own_class_imports("p/Z"), nullptr);
}

TEST_F(OwnSourcesTest, TheTokenLayersReadingOfCommentsAndEnums) {
  const char* nested = "package p; /* /* */ class Hidden { } */ class A { }";
  note({{"p/A.java", nested}});
  EXPECT_EQ(offered("p/"), (std::vector<std::string>{"Hidden", "A"}));
  glbOpt.nestcom = true;
  // Noting the same file again replaces what was read from it before, so Hidden does not linger
  // from the first reading.
  note({{"p/A.java", nested}});
  EXPECT_EQ(offered("p/"), (std::vector<std::string>{"A"}));
  // Under -java4 `enum` is a name, not a declaration.
  JavaLevel = 0x2000;
  note({{"p/A.java", "package p; enum E { } class A { }"}});
  EXPECT_EQ(offered("p/"), (std::vector<std::string>{"A"}));
}

TEST_F(OwnSourcesTest, AFifoIsNotRead) {
  // Its text is the token layer's: read here, the parse would wait for a
  // writer that has gone.
  std::filesystem::create_directories(scratch.path("src/p"));
  ASSERT_EQ(mkfifo(scratch.path("src/p/F.java").c_str(), 0600), 0);
  // The null text matters here: opening the FIFO to write it would block for lack of a reader.
  // Opening it to read would block as well, so a wrong implementation hangs this test instead of
  // failing it.
  note({{"p/F.java", nullptr}, {"p/A.java", "package p; class A { }"}});
  EXPECT_EQ(offered("p/"), (std::vector<std::string>{"A"}));
}

TEST_F(OwnSourcesTest, TheSourcesAreForgottenAtTheNextInvocation) {
  note({{"p/A.java", "package p; class A { }"}});
  EXPECT_EQ(offered("p/"), (std::vector<std::string>{"A"}));
  javInitBuiltins();
  // Checked directly and not through `offered`, which would turn an empty list that was left
  // behind into the same result as none.
  EXPECT_EQ(jav_own_source_classes("p/"), nullptr);
}

TEST_F(OwnSourcesTest, AnOnDemandImportDeclaresThemAsListedClasses) {
  // The class path lists lib/ (a class file and a source); the invocation's
  // sources add theirs, the listed namesake once.
  tree({"lib/Beta.class", "lib/Alpha.java"});
  // These files go under src/, which is no class-path entry, so Own can come only from the noted
  // sources, while Alpha is known both ways and must be listed once.
  note({{"lib/Alpha.java", "package lib; public class Alpha { } class Own { }"},
        {"other/O.java", "package other; class O { }"}});
  defn* lib = semBuildQualId(nullptr, SourcePos{}, nullptr, "lib", at(1), 0);
  PoolList* out = nullptr;
  java_writer_calls_clear();
  EXPECT_EQ(javFindClassList(lib, st_mk_nameseq("lib", file, 1, 8, nullptr), at(1), &out), 0);
  EXPECT_EQ(names_of(out), (std::vector<std::string>{"Alpha", "Beta", "Own"}));
  defn* own = out->last->value.as<defn>();
  EXPECT_EQ(own->defin, st_get_defof(lib->typeof));
  EXPECT_EQ(own->flags & (DF_FORWARD | DF_IMPORT_PENDING), DF_FORWARD | DF_IMPORT_PENDING);
  EXPECT_EQ(calls("gen_classref").back(), "gen_classref Own - 0.0 0");
  // A package that no class-path entry holds: the sources' classes, no warning;
  // the package is still a placeholder, to be searched again.
  defn* other = semBuildQualId(nullptr, SourcePos{}, nullptr, "other", at(1), 0);
  // No directory `other` exists on the class path, but the noted source supplies a class, so the
  // call succeeds without a warning.
  EXPECT_EQ(javFindClassList(other, st_mk_nameseq("other", file, 1, 8, nullptr), at(1), &out), 0);
  EXPECT_EQ(names_of(out), (std::vector<std::string>{"O"}));
  EXPECT_NE(other->flags & DF_FORWARD, 0);
  // A package searched before in vain, which a source then declared: the
  // classes its sources declare or will declare.
  defn* lone = semBuildQualId(nullptr, SourcePos{}, nullptr, "lone", at(1), 0);
  nameSeq* lone_seq = st_mk_nameseq("lone", file, 1, 8, nullptr);
  EXPECT_EQ(javFindClassList(lone, lone_seq, at(1), &out), 0);
  EXPECT_EQ(out, nullptr);
  // The captured text covers the test from its start, so this also shows that the two earlier
  // listings reported nothing.
  EXPECT_EQ(streams.text(), "Warning: could not locate imports for lone/\n");
  // Replaces the noted sources. The package has already been searched in vain, and that earlier
  // result must not keep L from being offered.
  note({{"lone/L.java", "package lone; class L { }"}});
  EXPECT_EQ(javFindClassList(lone, lone_seq, at(1), &out), 0);
  EXPECT_EQ(names_of(out), (std::vector<std::string>{"L"}));
}

TEST_F(ClassSearchTest, AnOnDemandImportOfASourceStopsTheParseOnce) {
  tree({"a/b/C.java"});
  defn* a = semBuildQualId(nullptr, SourcePos{}, nullptr, "a", at(1), 0);
  defn* b = semBuildQualId(a, at(1), nullptr, "b", at(1), 0);
  defn* c = semBuildQualId(b, at(1), nullptr, "C", at(1), 0);
  // Built from the inside out: the last name is the innermost call, and each outer one links to
  // the name after it.
  nameSeq* seq = st_mk_nameseq("a", file, 1, 8, st_mk_nameseq("b", file, 1, 10, st_mk_nameseq("C", file, 1, 12, nullptr)));
  PoolList* out = nullptr;
  // The result 1 tells the parser to stop. The source to analyse first is left in
  // glbInsertionFile, and its `inserted` mark keeps a later request for it from stopping the parse
  // again, which would otherwise repeat for ever.
  EXPECT_EQ(javFindClassList(c, seq, at(1), &out), 1);
  EXPECT_EQ(name_of(glbInsertionFile), real("a/b/C.java"));
  EXPECT_EQ(glbInsertionFile->inserted, 1);
  // Asked again (the parse after the source's, which did not declare C):
  // no second stop, and nothing reported.
  EXPECT_EQ(javFindClassList(c, seq, at(1), &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(streams.text(), "");
  EXPECT_NE(c->flags & DF_FORWARD, 0);
  // -impco does not take sources.
  ImportMode = 1;
  EXPECT_EQ(javFindClassList(c, seq, at(1), &out), 0);
  EXPECT_EQ(streams.text(), "Warning: could not locate imports for a/b/C/\n");
  // With sources excluded the search ends in a real failure: it warns and clears the placeholder
  // flag. In the call before, the flag stayed set and nothing was reported.
  EXPECT_EQ(c->flags & DF_FORWARD, 0);
}

TEST_F(ClassSearchTest, AKnownClassListsItsNestedClasses) {
  defn* outer = semCreateClass("Outer", DK_CLASS, 0, at(1), nullptr, nullptr);
  klass("In1");
  klass("In2", DK_TEMPLTYPE);
  semDeclareField("f", sem_types.int_type, 0, 0, at(2), 0);
  st_close_scope();
  PoolList* out = nullptr;
  EXPECT_EQ(javFindClassList(outer, st_mk_nameseq("Outer", file, 1, 1, nullptr), at(1), &out), 0);
  // A class that is already declared is listed from its own scope. Nested classes and interfaces
  // count, the field f does not.
  EXPECT_EQ(names_of(out), (std::vector<std::string>{"In1", "In2"}));
  EXPECT_EQ(javFindClassList(outer, nullptr, at(1), &out), 0);  // no names: nothing
  EXPECT_EQ(out, nullptr);
  // Compared with the counter saved in SetUp: neither call may have gone to the class path.
  EXPECT_EQ(glbRunStats.file_searches, saved_stats.file_searches);
}

TEST_F(ClassSearchTest, NamesWithADollarAreNestedClassFiles) {
  defn* lib = semBuildQualId(nullptr, SourcePos{}, nullptr, "lib", at(1), 0);
  // The '$' marks the file of a nested class, which an import of the package must not declare as a
  // class of its own, so null is returned.
  EXPECT_EQ(javDeclareListedClass("Outer$Inner", lib), nullptr);
  EXPECT_NE(javDeclareListedClass("Outer", lib), nullptr);
}

}  // namespace
