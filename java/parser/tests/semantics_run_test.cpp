// The semantic routines in the programs: every invocation of velmor-java
// starts with the built-in packages and classes (written once per run, as
// the recording writer's log and the symbol-table dump of -maint1 show).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocess_runner.h"

namespace {

TEST(SemanticsRun, EveryInvocationStartsWithTheBuiltinClasses) {
  Scratch scratch;
  TreeRun run = run_tree(
      scratch, {{"A.java", "class A { int x; }\n"}, {"B.java", "class B { }\n"}, {"cmds", "A.java\nB.java\n"}},
      {"-maint1", "-cmmd", "cmds"});
  EXPECT_EQ(run.status, 0);
  // Made and written in the first invocation, found again by the second.
  EXPECT_EQ(lines_with(run.writer, "gen_classref"),
            (std::vector<std::string>{"gen_classref java - 0.0 0", "gen_classref lang - 0.0 0",
                                      "gen_classref Object - 0.0 0", "gen_classref String - 0.0 0",
                                      "gen_classref Class - 0.0 0"}));
  std::string dump = read_file(scratch.path("vlmrnolk.trc"));
  // A tag with the flags "forward" and "import pending"; java.lang was
  // listed along the class path and not found there, so it is no longer
  // "forward" (searched).
  struct Flags {
    const char* name;
    const char* flags;
  };
  for (const Flags& f : {Flags{"\"java\"", "flags:22 "}, Flags{"\"lang\"", "flags:2 "}, Flags{"\"Object\"", "flags:22 "},
                         Flags{"\"String\"", "flags:22 "}, Flags{"\"Class\"", "flags:22 "}}) {
    bool placeholder = false;
    for (const std::string& line : lines_with(dump, f.name))
      if (line.find("(tag") != std::string::npos && line.find(f.flags) != std::string::npos) placeholder = true;
    EXPECT_TRUE(placeholder) << f.name;
  }
  // java.lang's scope has the global scope derived from it.
  bool lang_is_a_base = false;
  for (const std::string& line : lines_with(dump, "(scope"))
    if (line.find("\"lang\"") != std::string::npos && line.find("derivedto: )") == std::string::npos)
      lang_is_a_base = true;
  EXPECT_TRUE(lang_is_a_base);
}

}  // namespace
