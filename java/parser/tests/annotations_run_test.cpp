// Annotations where the grammar's reading rests on the token layer, through
// velmor-java: an annotation right before a generic method's type
// parameters (the '<' after its name opens them, not type arguments of the
// annotation), and an annotation type first in its file (the grammar would
// take its '@' for one more annotation of the package). Each source here
// compiles with javac; the database must declare all it declares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "java_runner.h"

namespace {

bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

struct DeclaringRun {
  JavaRun run;
  std::string records;
};

// velmor-java under -warn over `source` (written as `name`) in `scratch`.
DeclaringRun declare(const Scratch& scratch, const std::string& name, const std::string& source) {
  write_file(scratch.path(name), source);
  JavaRun run = run_java(scratch, {"-warn", "-o" + scratch.path("out.vdb"), name});
  return DeclaringRun{run, read_file(scratch.path("out.vdb"))};
}

// Every method and the constructor, their type parameters, the member after
// them and the class after that: the whole file read, no syntax report.
TEST(AnnotationsRun, AnnotationsBeforeTypeParameters) {
  Scratch scratch;
  const std::string name = "AnnotatedTypeParameters.java";
  DeclaringRun d = declare(scratch, name, read_file("tests/fixtures/" + name));
  ASSERT_EQ(d.run.status, 0) << d.run.all;
  EXPECT_EQ(d.run.out.find("syntax"), std::string::npos) << d.run.out;
  const std::string cls = "Gf ./#AnnotatedTypeParameters::#n";
  for (const std::string& line :
       {cls + "first(#AClass#E) first", cls + "second(#AClass#E) second", cls + "third(#AK#E) third",
        cls + "fourth(#A#E) fourth", cls + "fifth(#AClass#E) fifth", cls + "sixth(#AClass#E) sixth",
        cls + "seventh(#AT#E) seventh", cls + "@AnnotatedTypeParameters(#AE#E) @AnnotatedTypeParameters",
        cls + "less(#Aint,int#E) less", std::string("Gc ./#AnnotatedTypeParameters#K K"),
        std::string("Gc ./#AnnotatedTypeParameters#V V"), std::string("Gc ./#AnnotatedTypeParameters#E E"),
        std::string("Gv ./#AnnotatedTypeParameters::#after after"), std::string("Gc ./#Later Later"),
        std::string("Gv ./#Later::#g g")})
    EXPECT_TRUE(has_line(d.records, line)) << line << "\n" << d.records;
  // The type parameters are no classes to import.
  EXPECT_EQ(d.run.out.find("could not locate import for /K"), std::string::npos) << d.run.out;
}

struct AnnotationTypeCase {
  const char* what;
  std::string source;
  std::vector<std::string> records;
};

// An annotation type first in its file, with nothing but comments or
// annotations before it, is declared with its elements, as it is after a
// package line, and the classes after it too.
TEST(AnnotationsRun, AnAnnotationTypeFirstInItsFile) {
  const std::vector<AnnotationTypeCase> cases = {
      {"after comments", "// A.java\n/* an annotation type */\n@interface A { int v() default 1; }\n",
       {"Gl ./#A A", "Gx ./#A::#nv(#A#E) v"}},
      {"after an annotation, a class after it", "@Deprecated @interface M { }\nclass Marked { int g; }\n",
       {"Gl ./#M M", "Gc ./#Marked Marked", "Gv ./#Marked::#g g"}},
      {"after an annotation with arguments",
       "@SuppressWarnings(\"x\") @interface S { String[] names() default { }; }\n",
       {"Gl ./#S S", "Gx ./#S::#nnames(#A#E) names"}},
      {"after an annotation of a qualified name", "@java.lang.Deprecated\n@interface Q { int v(); }\n",
       {"Gl ./#Q Q", "Gx ./#Q::#nv(#A#E) v"}},
      {"after a package line, as before", "package p;\n@interface A { int v() default 1; }\n",
       {"Gl /#p/#p#A A", "Gx ./#p#A::#nv(#A#E) v"}},
  };
  for (const AnnotationTypeCase& c : cases) {
    Scratch scratch;
    DeclaringRun d = declare(scratch, "A.java", c.source);
    ASSERT_EQ(d.run.status, 0) << c.what << "\n" << d.run.all;
    EXPECT_EQ(d.run.out.find("syntax"), std::string::npos) << c.what << "\n" << d.run.out;
    for (const std::string& line : c.records) EXPECT_TRUE(has_line(d.records, line)) << c.what << ": " << line;
  }
}

}  // namespace
