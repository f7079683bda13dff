// Which class a simple name means, through the real program: a member class
// named before its declaration, a class of the file's own package against
// the classes of on-demand imports and of java.lang, a nested class against
// a namesake among the bases of a constructor's argument, and the "could
// not locate" warnings, which name only classes that are really missing.
// The expected classes are javac's (javap -v / -c over each fixture); some
// fixtures name the JDK's classes, read from the build's extraction of
// java.base.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "java_runner.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string jdk_classes() {
  const char* dir = std::getenv("VELMOR_BUILD_DIR");
  return fs::absolute(std::string(dir != nullptr ? dir : ".") + "/jdk-classes/java.base").string();
}

struct File {
  const char* path;
  const char* text;
};

// One run over `files` (in this order) into out.vdb, with the JDK's classes
// on the class path when `jdk` is set; the records and the messages.
struct NamesRun {
  Scratch scratch;
  JavaRun run;
  Lines records;
  NamesRun(const std::vector<File>& files, bool jdk) {
    std::vector<std::string> args = {"-oout.vdb"};
    if (jdk) {
      args.push_back("-cp");
      args.push_back(jdk_classes());
    }
    for (const File& f : files) {
      fs::path at = scratch.path(f.path);
      fs::create_directories(at.parent_path());
      write_file(at.string(), f.text);
      args.push_back(f.path);
    }
    run = run_java(scratch, args);
    std::istringstream in(read_file(scratch.path("out.vdb")));
    for (std::string line; std::getline(in, line);) records.push_back(line);
  }
  bool has(const std::string& line) const {
    for (const std::string& r : records)
      if (r == line) return true;
    return false;
  }
  bool mentions(const std::string& text) const {
    for (const std::string& r : records)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  // The message lines that begin with `head`.
  Lines messages(const std::string& head) const {
    Lines out;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(head, 0) == 0) out.push_back(line);
    return out;
  }
};

// ---- member classes ----

// A class names its member classes anywhere in its body: A's base, read
// before Rule is declared, is Outer.Rule as B's is (javac: both
// p.Outer$Rule), and so is a class named through a later member.
TEST(ClassNamesRun, AMemberClassNamedBeforeItsDeclaration) {
  NamesRun names({{"p/Outer.java", "package p;\n"
                                   "public class Outer {\n"
                                   "  static class A implements Rule { public int r() { return 1; } }\n"
                                   "  interface Rule { int r(); }\n"
                                   "  static class B implements Rule { public int r() { return 2; } }\n"
                                   "  static class C extends Later.Inner { }\n"
                                   "  static class Later { static class Inner { } }\n"
                                   "}\n"}},
                 false);
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  for (const char* line : {"Ld #p#Outer#A #p#Outer#Rule 3.28", "Ld #p#Outer#B #p#Outer#Rule 5.28",
                           "Ld #p#Outer#C #p#Outer#Later#Inner 6.31", "Gl ./#p#Outer#Rule Rule"})
    EXPECT_TRUE(names.has(line)) << line;
  // No class of the package under the member's name, and nothing searched.
  EXPECT_FALSE(names.mentions("#p#Rule")) << names.run.all;
  EXPECT_FALSE(names.mentions("#p#Later")) << names.run.all;
  EXPECT_TRUE(names.messages("Warning: could not locate import for").empty()) << names.run.out;
}

// ---- the file's own package ----

// b's own Ext comes before the on-demand import's a.Ext, also when b/Ext.java
// is parsed last (javac: A and C extend b.Ext); a single-type import comes
// before it (D implements a.Ext). b's class is written under b's name.
TEST(ClassNamesRun, TheOwnPackageBeforeOnDemandImports) {
  NamesRun names({{"a/Ext.java", "package a;\npublic interface Ext { }\n"},
                  {"b/A.java", "package b;\nclass A extends Ext { }\n"},
                  {"b/C.java", "package b;\nimport a.*;\nclass C extends Ext { }\n"},
                  {"b/D.java", "package b;\nimport a.Ext;\nclass D implements Ext { }\n"},
                  {"b/Ext.java", "package b;\npublic class Ext { }\n"}},
                 false);
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  for (const char* line : {"Ld #b#A #b#Ext 2.16", "Ld #b#C #b#Ext 3.16", "Ld #b#D #a#Ext 3.19", "Gc /#b/#b#Ext Ext"})
    EXPECT_TRUE(names.has(line)) << line;
  EXPECT_FALSE(names.mentions("/#b/#a#Ext")) << names.run.all;
}

// The package's Record, declared in a later source, before java.lang.Record
// of the class path (javac: R implements b.Record).
TEST(ClassNamesRun, TheOwnPackageBeforeJavaLang) {
  ASSERT_TRUE(fs::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  NamesRun names({{"b/R.java", "package b;\nclass R implements Record { }\n"},
                  {"b/Record.java", "package b;\npublic interface Record { }\n"}},
                 true);
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  EXPECT_TRUE(names.has("Ld #b#R #b#Record 2.19")) << names.run.all;
  EXPECT_FALSE(names.has("Ld #b#R #java#lang#Record 2.19"));
}

// ---- constructors ----

// A Method passed to the nested class Executable's constructor calls it
// (javac: M$Executable.<init>(Method)), not the constructor of Method's base
// java.lang.reflect.Executable, which the on-demand import names too.
TEST(ClassNamesRun, ANestedClassBeforeANamesakeAmongTheArgumentsBases) {
  ASSERT_TRUE(fs::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  NamesRun names({{"M.java", "import java.lang.reflect.*;\n"
                             "class M {\n"
                             "  static final class Executable {\n"
                             "    Executable(Method m) { }\n"
                             "    Executable(Constructor<?> c) { }\n"
                             "  }\n"
                             "  Object f(Method m) { return new Executable(m); }\n"
                             "}\n"}},
                 true);
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  EXPECT_TRUE(names.has("Lc ^ #M#Executable::#n@Executable(#AMethod#E) 7.34")) << names.run.all;
  EXPECT_FALSE(names.mentions("Lc ^ #java#lang#reflect#Executable::"));
}

// ---- "could not locate" warnings ----

// Names that resolve are not searched for: a type parameter named in its own
// bound, an annotation's enum constants through an on-demand import, a
// private nested class named before its declaration. A class that is
// missing still is.
TEST(ClassNamesRun, OnlyMissingClassesAreReportedMissing) {
  ASSERT_TRUE(fs::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  NamesRun names({{"p/U.java", "package p;\n"
                               "public class U<K extends Comparable<K>> {\n"
                               "  static <E extends Comparable<E>> E max(E a, E b) { return a.compareTo(b) >= 0 ? a : b; }\n"
                               "  private Node first;\n"
                               "  private static class Node { }\n"
                               "}\n"},
                  {"p/W.java", "package p;\n"
                               "import java.lang.annotation.*;\n"
                               "@Retention(RetentionPolicy.RUNTIME) @Target({ElementType.METHOD, ElementType.FIELD})\n"
                               "public @interface W { }\n"},
                  {"p/V.java", "package p;\nclass V extends Missing { }\n"}},
                 true);
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  EXPECT_EQ(names.messages("Warning: could not locate"), Lines{"Warning: could not locate import for /p/Missing"})
      << names.run.out;
}

}  // namespace
