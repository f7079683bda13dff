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
  NamesRun(const std::vector<File>& files, bool jdk, const std::vector<std::string>& class_path = {}) {
    std::vector<std::string> args = {"-oout.vdb"};
    for (const std::string& entry : class_path) {
      args.push_back("-cp");
      args.push_back(entry);
    }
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

// A member class whose header the grammar lacks (a sealed class with its
// permits clause) is lost with its body. The classes that extend it still
// name it as the member it is (javac: p.O$K), and the database knows that
// class by its name, or the load could not resolve their bases.
TEST(ClassNamesRun, AMemberClassThatIsNotParsedIsStillKnownByItsName) {
  NamesRun names({{"p/O.java", "package p;\n"
                               "public class O {\n"
                               "  public sealed static class K extends Object permits K2 {\n"
                               "    int v() { return 1; }\n"
                               "  }\n"
                               "  public final static class K2 extends K { }\n"
                               "  static class M { }\n"
                               "  static class N extends M { }\n"
                               "}\n"}},
                 false);
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  // Every class of the package that a base link names is declared or
  // imported in the database.
  for (const std::string& record : names.records) {
    if (record.rfind("Ld ", 0) != 0) continue;
    std::istringstream words(record.substr(3));
    std::string source, target;
    words >> source >> target;
    if (target.rfind("#p#", 0) != 0) continue;
    bool declared = false;
    for (const std::string& r : names.records)
      if ((r[0] == 'G' || r[0] == 'I') && r.find("/" + target + " ") != std::string::npos) declared = true;
    EXPECT_TRUE(declared) << record << "\n" << names.run.all;
  }
  EXPECT_TRUE(names.has("Ld #p#O#K2 #p#O#K 6.39")) << names.run.all;
  EXPECT_TRUE(names.has("Ld #p#O#N #p#O#M 8.25")) << names.run.all;
}

// ---- the superclass ----

// `super(...)` and `super.m()` reach the class a class extends, also when it
// implements interfaces named after it, and Object when it extends nothing
// (javac: p/B."<init>":(I)V, p/B.m:()V, java/lang/Object."<init>":()V).
TEST(ClassNamesRun, SuperIsTheExtendedClassBesideInterfaces) {
  NamesRun names({{"p/D.java", "package p;\n"
                               "public class D extends B implements I, J {\n"
                               "  public D() { super(3); }\n"
                               "  public void m() { super.m(); }\n"
                               "}\n"},
                  {"p/E.java", "package p;\npublic class E implements I {\n  public E() { super(); }\n}\n"},
                  {"p/B.java", "package p;\npublic class B { public B(int x) { } public void m() { } }\n"},
                  {"p/I.java", "package p;\npublic interface I { }\n"},
                  {"p/J.java", "package p;\npublic interface J { }\n"}},
                 true);
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  for (const char* line : {"Lc ^ #p#B::#n@B(#Aint#E) 3.15", "Lc ^ #p#B::#nm(#A#E) 4.26",
                           "Lc ^ #java#lang#Object::#n@Object(#A#E) 3.15"})
    EXPECT_TRUE(names.has(line)) << line << "\n" << names.run.all;
}

// ---- member classes inherited ----

// A class names the member classes it inherits by their simple names, also
// from bases and interfaces that later sources declare, and through the
// bases those sources name; each case runs with its files in the order
// given and reversed, and nothing is searched for in vain. The expected
// classes are javac's (javap -c over each case).
struct InheritedCase {
  const char* what;
  std::vector<File> files;
  Lines links;
  std::vector<const char*> not_named;  // a class of the package in the member's place
};

TEST(ClassNamesRun, AMemberClassInheritedFromLaterSources) {
  ASSERT_TRUE(fs::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  const InheritedCase cases[] = {
      {"a base's and an interface's member classes; super(n) calls Base(Inner), not Base(String) "
       "(javac: p.Base$Inner, p.Base$Shape, p.Holder$Unit, Base.<init>(Lp/Base$Inner;)V)",
       {{"p/Derived.java", "package p;\n"
                           "public class Derived extends Base {\n"
                           "  static class N extends Inner { }\n"
                           "  static class S implements Shape { }\n"
                           "  Derived(N n) { super(n); }\n"
                           "}\n"},
        {"p/Other.java", "package p;\nclass Other implements Holder {\n  static class U extends Unit { }\n}\n"},
        {"p/Base.java", "package p;\n"
                        "public class Base {\n"
                        "  public static class Inner { }\n"
                        "  public interface Shape { }\n"
                        "  public Base(Inner i) { }\n"
                        "  public Base(String s) { }\n"
                        "}\n"},
        {"p/Holder.java", "package p;\npublic interface Holder { class Unit { } }\n"}},
       {"Ld #p#Derived#N #p#Base#Inner 3.25", "Ld #p#Derived#S #p#Base#Shape 4.28", "Ld #p#Other#U #p#Holder#Unit 3.25",
        "Lc ^ #p#Base::#n@Base(#AInner#E) 5.17"},
       {"#p#Inner", "#p#Shape", "#p#Unit", "Base::#n@Base(#AString#E) 5."}},
      {"through the bases the later sources name: Base's q.Root (a single-type import), Root's AbstractMap "
       "(a class file) and Deeper (its own package) (javac: p.Base$Inner, q.Deeper$Deep, q.Root$Rooted, "
       "java.util.Map$Entry, Base.<init>(Lp/Base$Inner;)V)",
       {{"p/Derived.java", "package p;\n"
                           "public abstract class Derived extends Base {\n"
                           "  static class N extends Inner { }\n"
                           "  static class D extends Deep { }\n"
                           "  static class R extends Rooted { }\n"
                           "  static abstract class E2 implements Entry<String, String> { }\n"
                           "  Derived(N n) { super(n); }\n"
                           "}\n"},
        {"p/Base.java", "package p;\n"
                        "import q.Root;\n"
                        "public abstract class Base extends Root<String, String> {\n"
                        "  public static class Inner { }\n"
                        "  public Base(Inner i) { }\n"
                        "  public Base(String s) { }\n"
                        "}\n"},
        {"q/Root.java", "package q;\n"
                        "public abstract class Root<K, V> extends java.util.AbstractMap<K, V> implements Deeper {\n"
                        "  public static class Rooted { }\n"
                        "}\n"},
        {"q/Deeper.java", "package q;\npublic interface Deeper { class Deep { } }\n"}},
       {"Ld #p#Derived#N #p#Base#Inner 3.25", "Ld #p#Derived#D #q#Deeper#Deep 4.25",
        "Ld #p#Derived#R #q#Root#Rooted 5.25", "Ld #p#Derived#E2 #java#util#Map#Entry 6.38",
        "Lc ^ #p#Base::#n@Base(#AInner#E) 7.17"},
       {"#p#Inner", "#p#Deep", "#p#Rooted", "#p#Entry"}},
      {"a static on-demand import of a later source's class names its member classes to the file's own "
       "top-level class (javac: h.D implements h.KS$LoadStore, its field is a h.KS$Param)",
       {{"h/D.java", "package h;\nimport static h.KS.*;\npublic class D implements LoadStore {\n  Param p;\n}\n"},
        {"h/KS.java", "package h;\n"
                      "public class KS {\n"
                      "  public interface LoadStore { }\n"
                      "  public static class Param { }\n"
                      "}\n"}},
       {"Ld #h#D #h#KS#LoadStore 3.26", "Lq #h#KS#Param | 4.2"},
       {"#h#LoadStore", "#h#Param"}},
      {"an interface learned ahead (A names T inside it) keeps the order of bases its declaration gives, so "
       "that I.super.with() still calls the default method I inherits from T (javac: p/I.with:()V)",
       {{"p/A.java", "package p;\npublic abstract class A implements I { T t; }\n"},
        {"p/I.java", "package p;\npublic interface I extends T, U { }\n"},
        {"p/C.java", "package p;\nabstract class C implements I {\n  public void with() { I.super.with(); }\n}\n"},
        {"p/T.java", "package p;\npublic interface T { default void with() { } }\n"},
        {"p/U.java", "package p;\npublic interface U { }\n"}},
       {"Lc ^ #p#T::#nwith(#A#E) 3.31"},
       {}},
  };
  for (const InheritedCase& c : cases) {
    for (bool reversed : {false, true}) {
      std::vector<File> files = c.files;
      if (reversed) files.assign(c.files.rbegin(), c.files.rend());
      NamesRun names(files, true);
      const std::string order = std::string(c.what) + (reversed ? ", reversed" : "");
      ASSERT_EQ(names.run.status, 0) << order << "\n" << names.run.all;
      for (const std::string& line : c.links) EXPECT_TRUE(names.has(line)) << line << " - " << order;
      for (const char* wrong : c.not_named) EXPECT_FALSE(names.mentions(wrong)) << wrong << " - " << order;
      EXPECT_TRUE(names.messages("Warning: could not locate").empty()) << order << "\n" << names.run.out;
    }
  }
}

// The same from class files (fixtures/inherited, made by make_inherited.sh
// there): Base and its own base Base0 are read from the class path (javac:
// Derived$N extends p.Base$Inner, Derived$D extends p.Base0$Deep,
// Base.<init>(Lp/Base$Inner;)V). From the JDK: AbstractMap's interface Map
// gives Entry (javac: java.util.Map$Entry), FileChannel its MapMode, and a
// static import of KeyStore's members KeyStore.LoadStoreParameter to the
// file's own top-level class.
TEST(ClassNamesRun, AMemberClassInheritedFromAClassFile) {
  ASSERT_TRUE(fs::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  const std::string lib = std::string(JAVA_PARSER_FIXTURES) + "/inherited/lib";
  NamesRun names({{"p/Derived.java", "package p;\n"
                                     "public class Derived extends Base {\n"
                                     "  static class N extends Inner { }\n"
                                     "  static class D extends Deep { }\n"
                                     "  Derived(N n) { super(n); }\n"
                                     "}\n"},
                  {"q/M.java", "package q;\n"
                               "abstract class M<K, V> extends java.util.AbstractMap<K, V> {\n"
                               "  static final class E<K, V> implements Entry<K, V> {\n"
                               "    public K getKey() { return null; }\n"
                               "    public V getValue() { return null; }\n"
                               "    public V setValue(V v) { return null; }\n"
                               "  }\n"
                               "}\n"},
                  {"q/F.java", "package q;\n"
                               "abstract class F extends java.nio.channels.FileChannel {\n"
                               "  MapMode mode;\n"
                               "}\n"},
                  {"q/K.java", "package q;\n"
                               "import static java.security.KeyStore.*;\n"
                               "class K implements LoadStoreParameter {\n"
                               "  public ProtectionParameter getProtectionParameter() { return null; }\n"
                               "}\n"}},
                 true, {lib});
  ASSERT_EQ(names.run.status, 0) << names.run.all;
  for (const char* line : {"Ld #p#Derived#N #p#Base#Inner 3.25", "Ld #p#Derived#D #p#Base0#Deep 4.25",
                           "Lc ^ #p#Base::#n@Base(#AInner#E) 5.17", "Ld #q#M#E #java#util#Map#Entry 3.40",
                           "Lq #java#nio#channels#FileChannel#MapMode | 3.2",
                           "Ld #q#K #java#security#KeyStore#LoadStoreParameter 3.19"})
    EXPECT_TRUE(names.has(line)) << line;
  for (const char* wrong : {"#p#Inner", "#p#Deep", "#q#Entry", "#q#MapMode", "#q#LoadStoreParameter"})
    EXPECT_FALSE(names.mentions(wrong)) << wrong;
  EXPECT_TRUE(names.messages("Warning: could not locate").empty()) << names.run.out;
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
